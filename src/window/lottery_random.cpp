#include "lottery_random.h"

#include "platform/platform.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace {

std::mt19937 unpredictable_generator()
{
    // A single 32-bit seed would allow only 2^32 different runs; fill the whole state instead.
    std::random_device device(system_entropy_source());
    std::array<std::uint32_t, std::mt19937::state_size> words{};
    std::generate(words.begin(), words.end(), std::ref(device));
    std::seed_seq sequence(words.begin(), words.end());
    return std::mt19937(sequence);
}

} // namespace

LotteryRandom::LotteryRandom() : generator(unpredictable_generator()) {}

LotteryRandom::LotteryRandom(std::mt19937 generator) : generator(generator) {}

int LotteryRandom::draw_jo()
{
    return jo_values(generator);
}

int LotteryRandom::draw_digit()
{
    return digit_values(generator);
}
