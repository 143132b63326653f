// The program's Windows code in a small program of its own, run under Wine by tst_wine.sh:
//   windows_probe open URL    opens URL, as a click on the link does
//   windows_probe seed        prints digits drawn by a generator seeded as the program seeds it
//   windows_probe pause MS    pauses MS milliseconds as the draw does
//   windows_probe pauses      takes a draw's pauses with pause_thread and with
//                             std::this_thread::sleep_for, both at once, and prints for each the
//                             pauses' total and how much the shortest and the longest pause
//                             outlasted what was asked, in milliseconds
//   windows_probe timer URL LOG
//                             a finished draw's website timer, then the end of the process as
//                             the program ends, with an abandoned draw worker still asleep and,
//                             as Qt leaves it, a hidden top-level window; what happens is written
//                             to the file LOG, unflushed
#include "platform/platform.h"
#include "website/website_timer.h"
#include "window/draw_rules.h"
#include "window/lottery_random.h"

#include <windows.h>

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

// A line that cannot be written is missing from what the test reads.
void write_line(std::FILE *stream, const char *line)
{
    static_cast<void>(std::fprintf(stream, "%s\n", line));
}

// The end of the process destroys no static object; this one would say so.
struct Witness
{
    Witness() = default;
    Witness(const Witness &) = delete;
    Witness &operator=(const Witness &) = delete;
    ~Witness() { write_line(stderr, "a static object was destroyed"); }
} witness;

void print_seeded_digits()
{
    LotteryRandom random;
    for (int digit = 0; digit < 24; ++digit)
        std::printf("%d", random.draw_digit());
    std::printf("\n");
}

struct PauseTimes
{
    double total_ms = 0;
    double least_over_ms = 1e9;
    double most_over_ms = -1e9;
};

struct NoValues
{
    int draw_jo() { return jo_min; }
    int draw_digit() { return digit_min; }
};

// The pauses of one draw, in the order the workers take them.
std::vector<std::chrono::milliseconds> draw_pauses()
{
    const DrawPauses pauses;
    std::vector<std::chrono::milliseconds> all;
    NoValues values;
    draw_jo_sequence(values, [&](int, bool is_final) {
        all.push_back(is_final ? pauses.jo_final : pauses.jo_spin);
    });
    draw_digit_sequence(values, [&](std::size_t, int, bool is_final) {
        all.push_back(is_final ? pauses.digit_final : pauses.digit_spin);
    });
    return all;
}

template <class Pause> PauseTimes time_pauses(Pause pause)
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    PauseTimes times;
    for (const std::chrono::milliseconds asked : draw_pauses()) {
        const auto began = std::chrono::steady_clock::now();
        pause(asked);
        const double took = Milliseconds(std::chrono::steady_clock::now() - began).count();
        const double over = took - Milliseconds(asked).count();
        times.total_ms += took;
        times.least_over_ms = std::min(times.least_over_ms, over);
        times.most_over_ms = std::max(times.most_over_ms, over);
    }
    return times;
}

void print_pause_times()
{
    PauseTimes paused;
    std::thread paused_thread(
        [&paused] { paused = time_pauses([](auto asked) { pause_thread(asked); }); });
    const PauseTimes plain = time_pauses([](auto asked) { std::this_thread::sleep_for(asked); });
    paused_thread.join();
    for (const auto &[name, times] :
         {std::pair{"pause_thread", paused}, std::pair{"sleep_for", plain}})
        std::printf("%s %.1f %.3f %.3f\n", name, times.total_ms, times.least_over_ms,
                    times.most_over_ms);
}

[[noreturn]] void fire_timer_and_end(const char *url, const char *log_name)
{
    // Unlike Wine's stdout, a file is buffered: what the end of the process does not flush is
    // lost.
    std::FILE *log = std::fopen(log_name, "w");
    if (!log)
        std::abort();
    std::thread([] {
        for (;;)
            std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }).detach();
    // Qt watches for display changes with one, which gets every message sent to all top-level
    // windows, such as a DDE browser's.
    WNDCLASSW kind{};
    kind.lpfnWndProc = DefWindowProcW;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"windows_probe_hidden";
    if (!RegisterClassW(&kind) ||
        !CreateWindowExW(0, kind.lpszClassName, nullptr, WS_OVERLAPPED, CW_USEDEFAULT,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                         kind.hInstance, nullptr))
        std::abort();
    start_website_timer(std::chrono::milliseconds(1000), [url, log] {
        write_line(log, "fired");
        open_url(url);
    });
    write_line(log, "waiting");
    end_process(EXIT_SUCCESS);
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string_view mode = argc > 1 ? argv[1] : "";
    if (mode == "open" && argc == 3) {
        open_url(argv[2]);
    } else if (mode == "seed" && argc == 2) {
        print_seeded_digits();
    } else if (mode == "pause" && argc == 3) {
        pause_thread(std::chrono::milliseconds(std::strtol(argv[2], nullptr, 10)));
    } else if (mode == "pauses" && argc == 2) {
        print_pause_times();
    } else if (mode == "timer" && argc == 4) {
        fire_timer_and_end(argv[2], argv[3]);
    } else {
        write_line(stderr,
                   "usage: windows_probe open URL | seed | pause MS | pauses | timer URL LOG");
        return EXIT_FAILURE;
    }
    end_process(EXIT_SUCCESS);
}
