// SPDX-License-Identifier: MIT
// Order statistics of a set of timings.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// Summary of a set of timings, filled by Summarise. Without samples all fields stay 0, and Count
// tells that apart from real zeros.
struct TStats {
    double Median = 0, P10 = 0, P90 = 0, P99 = 0, Min = 0, Max = 0;
    size_t Count = 0;
};

// The samples must be in ascending order.
inline double Quantile(const std::vector<double> &sorted, double q)
{
    if (sorted.empty())
        return 0;
    // Interpolates between neighbours: for 10, 20, 30, 40 the median lies at 1.5, giving 25.
    const double at = q * double(sorted.size() - 1);
    const size_t low = static_cast<size_t>(at);
    const size_t high = std::min(low + 1, sorted.size() - 1);
    return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
}

// Sorts its own copy.
inline TStats Summarise(std::vector<double> samples)
{
    TStats s;
    if (samples.empty())
        return s;
    std::sort(samples.begin(), samples.end());
    s.Count = samples.size();
    s.Median = Quantile(samples, 0.5);
    s.P10 = Quantile(samples, 0.1);
    s.P90 = Quantile(samples, 0.9);
    s.P99 = Quantile(samples, 0.99);
    s.Min = samples.front();
    s.Max = samples.back();
    return s;
}
