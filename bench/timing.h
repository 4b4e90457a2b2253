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

inline void print_ratio(const char* name, const std::vector<double>& game_ms,
                        const std::vector<double>& floor_ms) {
    const double game = median(game_ms);
    const double floor = median(floor_ms);
    std::printf("  %-15s %7.3f ms, floor %7.3f ms, ratio %.3f (goal at most %.2f: %s)\n", name,
                game, floor, game / floor, RATIO_GOAL,
                game / floor <= RATIO_GOAL ? "met" : "NOT met");
}
