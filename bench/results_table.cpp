#include "results_table.h"

#include "window/draw_rules.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

namespace {

double quantile(std::vector<double> values, double q)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return 0;
    // nearest rank
    const auto rank = std::size_t(std::max(1.0, std::ceil(q * double(values.size()))));
    return values[rank - 1];
}

double median(const std::vector<double> &values)
{
    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

std::string number(double value, int decimals)
{
    char text[64];
    (void)std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// median (min–max)
std::string spread(const std::vector<double> &values, int decimals)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return number(median(values), decimals) + " (" + number(*low, decimals) + "–" +
           number(*high, decimals) + ")";
}

// The median of the ratios of runs made back to back, which cancels drift of the machine.
std::string paired_ratio(const std::vector<double> &ours, const std::vector<double> &floor)
{
    std::vector<double> ratios;
    for (std::size_t run = 0; run < ours.size() && run < floor.size(); ++run) {
        if (floor[run] <= 0)
            return "–";
        ratios.push_back(ours[run] / floor[run]);
    }
    return number(median(ratios), 3) + "×";
}

template <class Figures, class Field>
std::vector<double> field(const std::vector<Figures> &runs, Field Figures::*member)
{
    std::vector<double> values(runs.size());
    std::transform(runs.begin(), runs.end(), values.begin(),
                   [member](const Figures &run) { return double(run.*member); });
    return values;
}

std::vector<double> offsets(const std::vector<double> &values, double minus, double scale)
{
    std::vector<double> result(values.size());
    std::transform(values.begin(), values.end(), result.begin(),
                   [minus, scale](double value) { return (value - minus) * scale; });
    return result;
}

std::vector<double> differences(const std::vector<double> &a, const std::vector<double> &b,
                                double scale)
{
    std::vector<double> result;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        result.push_back((a[i] - b[i]) * scale);
    return result;
}

void print_row(const std::string &figure, const std::string &ours, const std::string &floor,
               const std::string &ratio, const std::string &target)
{
    std::printf("| %s | %s | %s | %s | %s |\n", figure.c_str(), ours.c_str(), floor.c_str(),
                ratio.c_str(), target.c_str());
}

// One figure of the program next to the same figure of the baseline.
template <class Field>
void compare_row(const std::string &figure, const std::vector<StartFigures> &program,
                 const std::vector<StartFigures> &baseline, Field StartFigures::*member,
                 int decimals, const std::string &target)
{
    const auto ours = field(program, member);
    const auto floor = field(baseline, member);
    print_row(figure, spread(ours, decimals), spread(floor, decimals), paired_ratio(ours, floor),
              target);
}

} // namespace

void print_header()
{
    std::printf("| figure | program | baseline | ratio | target |\n|---|---|---|---|---|\n");
}

void print_start_up(const std::string &state, const StartRuns &runs,
                    const std::string &frame_target)
{
    const std::string start_up = "start-up, " + state + ": ";
    compare_row(start_up + "window mapped (ms)", runs.program, runs.baseline,
                &StartFigures::mapped_ms, 1, "");
    compare_row(start_up + "first frame painted (ms)", runs.program, runs.baseline,
                &StartFigures::painted_ms, 1, frame_target);
    compare_row(start_up + "CPU time until the first frame (ms)", runs.program, runs.baseline,
                &StartFigures::start_cpu_ms, 1, "≤ 1.10×");
    const std::string same_texts = " (ms; baseline: the same texts)";
    compare_row(start_up + "window mapped" + same_texts, runs.program, runs.same_texts,
                &StartFigures::mapped_ms, 1, "");
    compare_row(start_up + "first frame painted" + same_texts, runs.program, runs.same_texts,
                &StartFigures::painted_ms, 1, "");
    compare_row(start_up + "CPU time until the first frame" + same_texts, runs.program,
                runs.same_texts, &StartFigures::start_cpu_ms, 1, "");
}

void print_growth(const std::string &state, long few_fonts, long many_fonts, const StartRuns &few,
                  const StartRuns &many)
{
    // Each run's start with many fonts less its start with few, run by run.
    const auto growth = [](const std::vector<StartFigures> &from,
                           const std::vector<StartFigures> &to, double StartFigures::*member) {
        return differences(field(to, member), field(from, member), 1);
    };
    const std::string rows = "start-up, " + state + ": growth from " + std::to_string(few_fonts) +
                             " to " + std::to_string(many_fonts) + " fonts, ";
    for (const auto &[figure, member] :
         {std::pair{"first frame painted", &StartFigures::painted_ms},
          {"CPU time until the first frame", &StartFigures::start_cpu_ms}}) {
        const auto ours = growth(few.program, many.program, member);
        const auto floor = growth(few.baseline, many.baseline, member);
        const auto same = growth(few.same_texts, many.same_texts, member);
        print_row(rows + figure + " (ms)", spread(ours, 1), spread(floor, 1),
                  paired_ratio(ours, floor), "≤ 1.10×");
        print_row(rows + figure + " (ms; baseline: the same texts)", spread(ours, 1),
                  spread(same, 1), paired_ratio(ours, same), "");
    }
}

void print_skipped(const std::string &state, const std::string &reason)
{
    print_row("start-up, " + state, "skipped: " + reason, "", "", "");
}

void print_table(const StartRuns &runs, const DrawFigures &draws)
{
    const std::vector<StartFigures> &program = runs.program;
    const std::vector<StartFigures> &baseline = runs.baseline;
    const double ideal_s = std::chrono::duration<double>(total_pause(DrawPauses{})).count();
    const std::string ideal = number(ideal_s, 1) + " s";
    constexpr double pauses = values_per_draw;
    const auto row = print_row;

    print_header();
    print_start_up(quiet_warm, runs, "≤ 1.05×");
    compare_row("peak RSS after start-up (MiB)", program, baseline, &StartFigures::rss_started_mib,
                1, "≤ 1.10×");
    const auto rss_drawn = field(program, &StartFigures::rss_drawn_mib);
    const auto rss_floor = field(baseline, &StartFigures::rss_started_mib);
    row("peak RSS after one draw (MiB; baseline: after start-up)", spread(rss_drawn, 1),
        spread(rss_floor, 1), paired_ratio(rss_drawn, rss_floor), "≤ 1.10×");
    compare_row("idle 10 s: CPU time (ms)", program, baseline, &StartFigures::idle_cpu_ms, 3, "");
    compare_row("idle 10 s: context switches, all threads", program, baseline,
                &StartFigures::idle_wake_ups, 0, "0 (no periodic wake-up)");
    compare_row("one draw: CPU user+sys (s; baseline: its digit through the same " +
                    std::to_string(queued_calls_per_draw) + " updates)",
                program, baseline, &StartFigures::draw_cpu_s, 4, "< 0.05");

    row("draw start to finish, real pauses (s; baseline: bare sleep loop)", spread(draws.draw_s, 4),
        spread(draws.loop_s, 4), paired_ratio(draws.draw_s, draws.loop_s), "");
    row("… minus the ideal " + ideal + " (ms)", spread(offsets(draws.draw_s, ideal_s, 1000), 2),
        spread(offsets(draws.loop_s, ideal_s, 1000), 2), "", "");
    row("… minus the bare loop run just before (ms)",
        spread(differences(draws.draw_s, draws.loop_s, 1000), 2), "–", "", "≤ 10");
    row("mean extra delay per pause (ms)", spread(offsets(draws.draw_s, ideal_s, 1000 / pauses), 3),
        spread(offsets(draws.loop_s, ideal_s, 1000 / pauses), 3), "", "");

    std::vector<double> all;
    for (const auto &draw : draws.latency_us)
        all.insert(all.end(), draw.begin(), draw.end());
    for (const auto &[name, q] : {std::pair{"p50", 0.5}, {"p99", 0.99}, {"max", 1.0}}) {
        std::vector<double> per_draw(draws.latency_us.size());
        std::transform(
            draws.latency_us.begin(), draws.latency_us.end(), per_draw.begin(),
            [q = q](const std::vector<double> &draw) { return quantile(draw, q) / 1000; });
        row(std::string("update latency ") + name + " (ms; " + std::to_string(all.size()) +
                " updates)",
            number(quantile(all, q) / 1000, 3) + " (" +
                number(*std::min_element(per_draw.begin(), per_draw.end()), 3) + "–" +
                number(*std::max_element(per_draw.begin(), per_draw.end()), 3) + ")",
            "–", "", name == std::string("p99") ? "< 2" : "");
    }
}
