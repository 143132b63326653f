// The program's Windows code in a small program of its own, run under Wine by tst_wine.sh:
//   windows_probe open URL    opens URL, as a click on the link does
//   windows_probe seed        prints digits drawn by a generator seeded as the program seeds it
//   windows_probe timer URL LOG
//                             a finished draw's website timer, then the end of the process as
//                             the program ends, with an abandoned draw worker still asleep; what
//                             happens is written to the file LOG, unflushed
#include "lottery_random.h"
#include "platform.h"
#include "website_timer.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <thread>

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
    start_website_timer(std::chrono::milliseconds(1000), [url, log] {
        write_line(log, "fired");
        open_url(url);
    });
    write_line(log, "waiting");
    wait_for_website_timers();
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
    } else if (mode == "timer" && argc == 4) {
        fire_timer_and_end(argv[2], argv[3]);
    } else {
        write_line(stderr, "usage: windows_probe open URL | seed | timer URL LOG");
        return EXIT_FAILURE;
    }
    end_process(EXIT_SUCCESS);
}
