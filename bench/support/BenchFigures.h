#pragma once
// What every benchmark prints: the median of repeated runs, and one row per
// figure with the empty store, the ten-year store and their ratio.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Median wall time of `runs` calls of body(i), in milliseconds.
template <typename Body> double MedianMs(int runs, Body body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        body(i);
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline void PrintFigureHeader(int labelWidth) {
    std::printf("%-*s %12s %12s %8s\n", labelWidth, "median", "empty store", "ten years", "ratio");
}

inline void PrintFigureRow(int labelWidth, const char* label, double empty, double tenYears) {
    std::printf("%-*s %9.3f ms %9.3f ms %8.2f\n", labelWidth, label, empty, tenYears, tenYears / empty);
}
