#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

// What the parts of the performance driver share: one clock, and one way to give up.

using Clock = std::chrono::steady_clock;

[[noreturn]] inline void fail(const std::string &what)
{
    throw std::runtime_error(what);
}

inline double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}
