// The rows of the benchmark table that bench/run prints, and the arithmetic behind them: each
// program adds its own rows.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

constexpr int BitsPerByte = 10; // start bit, eight data bits, stop bit

// bench/run gives verdicts only on a machine that can give the program its threads: it says so
// through NUVAR_BENCH_JUDGE=1.
inline bool Judging() {
    const char* judge = std::getenv("NUVAR_BENCH_JUDGE");
    return judge != nullptr && std::string(judge) == "1";
}

// `met` is printed as "yes" or "no" when judging; a figure without a target passes `target` empty.
inline void Row(const std::string& figure, const std::string& measured, const std::string& target,
                bool met = true) {
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(),
                target.empty() ? "-" : target.c_str(),
                target.empty() || !Judging() ? "-"
                : met                        ? "yes"
                                             : "no");
    std::fflush(stdout);
}

inline std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

inline double Ms(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

inline double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// "2400,9600,38400" as numbers; empty when any is not a positive number.
inline std::vector<int> ParseBauds(const char* text) {
    std::vector<int> bauds;
    for (const char* p = text; *p != '\0';) {
        char* end = nullptr;
        const long baud = std::strtol(p, &end, 10);
        if (end == p || baud <= 0)
            return {};
        bauds.push_back(static_cast<int>(baud));
        p = *end == ',' ? end + 1 : end;
    }
    return bauds;
}

} // namespace bench
