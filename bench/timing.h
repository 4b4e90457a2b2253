// The clock of both benchmarks, and how they report the game's times over those of a floor.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

inline constexpr double RATIO_GOAL = 1.10;

using Clock = std::chrono::steady_clock;

inline double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median, which the machine's occasional stalls do not move.
inline double median(std::vector<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The ratio is taken round by round, which cancels the machine's drift.
inline void print_ratio(const char* name, const std::vector<double>& game_ms,
                        const std::vector<double>& floor_ms) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < game_ms.size(); i++) ratios.push_back(game_ms[i] / floor_ms[i]);
    const double ratio = median(ratios);
    std::printf("  %-15s %7.3f ms, floor %7.3f ms, ratio %.3f (goal at most %.2f: %s)\n", name,
                median(game_ms), median(floor_ms), ratio, RATIO_GOAL,
                ratio <= RATIO_GOAL ? "met" : "NOT met");
}
