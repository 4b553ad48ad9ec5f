// Turning generator outputs into the numbers scripts draw.
#pragma once

#include <cmath>
#include <cstdint>

// The output read as a signed 64-bit integer, its magnitude scaled by 2^-63. Outputs
// whose magnitude lies within 2^9 of 2^63 would round to exactly 1.0; they give the
// largest double below 1 instead, so every draw lies in [0, 1) and every other draw is
// exactly the scaled magnitude.
inline double UnitReal(uint64_t output) {
    uint64_t magnitude = output >> 63 ? ~output + 1 : output;
    double r = static_cast<double>(magnitude) * 0x1p-63;
    return r < 1.0 ? r : 0x1.fffffffffffffp-1;
}

// floor(count * r) + lower with count taken as the 32-bit wrap of upper - lower + 1.
// For r below 1 and a positive count the result never reaches lower + count.
inline double ScaleToRange(double r, int32_t lower, int32_t upper) {
    int32_t count = static_cast<int32_t>(static_cast<uint32_t>(upper) - static_cast<uint32_t>(lower) + 1u);
    return std::floor(count * r) + lower;
}

// The clock seed of math.randomseed: the UTC day of the month, hour, minute, second and
// millisecond combined into one count of milliseconds, in 32-bit arithmetic.
inline uint32_t ClockSeed(unsigned day, unsigned hour, unsigned minute, unsigned second,
                          unsigned milliseconds) {
    return (((day * 24u + hour) * 60u + minute) * 60u + second) * 1000u + milliseconds;
}
