#pragma once
// The seedable random source: a PCG32 generator behind the uniform-real interface.

#include <cstdint>

#include "platform/platform.h"

namespace rf::platform {

class SeededRandom final : public Random {
public:
    explicit SeededRandom(std::uint64_t seed = 1) { reseed(seed); }
    void reseed(std::uint64_t seed);
    float range(float a, float b) override;
    std::uint32_t next_u32();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace rf::platform
