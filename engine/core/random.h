// The engine-wide random generator (PCG32): seedable, the same sequence on every platform.
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 0x853c49e6748fea9bULL) { Seed(seed); }

    void Seed(uint64_t seed);                  // restarts the sequence
    uint32_t NextUInt();                       // 32 random bits
    float Value();                             // 0..1, both ends included
    float Range(float min, float max);         // min..max, both ends included
    int Range(int min, int max);               // min..max-1; returns min when max <= min
    uint64_t state() const { return state_; }  // for state hashes

  private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace engine
