// SFMT-19937, the SIMD-oriented Fast Mersenne Twister with period 2^19937 - 1, with
// its 64-bit output. Portable code: the 128-bit lanes are handled as pairs of 64-bit
// halves, so no vector unit is needed.
#pragma once

#include <cstdint>

class CSfmt19937 {
public:
    explicit CSfmt19937(uint32_t seed = 0) { Seed(seed); }

    // Fills the state from one 32-bit seed and certifies the period.
    void Seed(uint32_t seed);
    // The next two state words as one value, the lower-addressed word low.
    uint64_t Next64();

private:
    static const int kBlocks = 156;      // 128-bit blocks of state
    static const int kWords = kBlocks * 4;

    void Regenerate();
    void CertifyPeriod();

    uint32_t m_words[kWords];
    int m_position = kWords;  // in 32-bit words; kWords means the state is used up
};
