#include "platform/random.h"

namespace rf::platform {

void SeededRandom::reseed(std::uint64_t seed) {
    state_ = 0;
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    next_u32();
}

std::uint32_t SeededRandom::next_u32() {
    std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

float SeededRandom::range(float a, float b) {
    // 2^24 + 1 equally likely points from 0 to 1 inclusive: every one is exact in a float, and
    // the two ends are returned as the bounds themselves.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uint32_t k = next_u32() % (kSteps + 1);
    if (k == 0) return a;
    if (k == kSteps) return b;
    float t = static_cast<float>(k) / static_cast<float>(kSteps);
    float v = a + (b - a) * t;
    // Rounding must not step outside the interval.
    float lo = a < b ? a : b;
    float hi = a < b ? b : a;
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

}  // namespace rf::platform
