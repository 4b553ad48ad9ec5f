/*
 * Keeps 624 words of generator state and hands them out two at a time as 64-bit values. Seeding
 * fills the state, corrects it for the full period and marks it used up, so the first draw
 * regenerates before anything is returned. Each regeneration rewrites the whole state in place,
 * block by block, which makes the order of the loop part of the algorithm.
 */
#include "core/sfmt.h"

namespace {

// The SFMT-19937 parameter set.
const int kPos1 = 122;
const int kSl1 = 18;
const int kSl2Bytes = 1;
const int kSr1 = 11;
const int kSr2Bytes = 1;
const uint32_t kMask[4] = {0xdfffffefu, 0xddfecb7fu, 0xbffaffffu, 0xbffffff6u};
const uint32_t kParity[4] = {0x00000001u, 0x00000000u, 0x00000000u, 0x13c9e684u};

// One 128-bit block as two 64-bit halves; word 0 is the least significant.
struct Block128 {
    uint64_t low;
    uint64_t high;
};

Block128 Load(const uint32_t* w) {
    return {static_cast<uint64_t>(w[1]) << 32 | w[0], static_cast<uint64_t>(w[3]) << 32 | w[2]};
}

Block128 ShiftLeftBytes(Block128 v, int bytes) {
    int bits = bytes * 8;
    // Bits leaving the low half enter the high one. The count must stay within 1 to 7 bytes: with
    // 0, `64 - bits` would shift by the full width, which is undefined.
    return {v.low << bits, v.high << bits | v.low >> (64 - bits)};
}

Block128 ShiftRightBytes(Block128 v, int bytes) {
    int bits = bytes * 8;
    return {v.low >> bits | v.high << (64 - bits), v.high >> bits};
}

// r = a ^ (a <<128 SL2) ^ ((b >>32 SR1) & mask) ^ (c >>128 SR2) ^ (d <<32 SL1)
void Recurse(uint32_t* r, const uint32_t* a, const uint32_t* b, const uint32_t* c, const uint32_t* d) {
    Block128 x = ShiftLeftBytes(Load(a), kSl2Bytes);
    Block128 y = ShiftRightBytes(Load(c), kSr2Bytes);
    // Both shifted blocks are complete before the first write to `r`, so `r` may be the same block
    // as `a`, as it is in Regenerate.
    uint32_t xw[4] = {static_cast<uint32_t>(x.low), static_cast<uint32_t>(x.low >> 32),
                      static_cast<uint32_t>(x.high), static_cast<uint32_t>(x.high >> 32)};
    uint32_t yw[4] = {static_cast<uint32_t>(y.low), static_cast<uint32_t>(y.low >> 32),
                      static_cast<uint32_t>(y.high), static_cast<uint32_t>(y.high >> 32)};
    for (int i = 0; i < 4; ++i)
        r[i] = a[i] ^ xw[i] ^ ((b[i] >> kSr1) & kMask[i]) ^ yw[i] ^ (d[i] << kSl1);
}

}  // namespace

void CSfmt19937::Seed(uint32_t seed) {
    m_words[0] = seed;
    for (int i = 1; i < kWords; ++i)
        m_words[i] = 1812433253u * (m_words[i - 1] ^ (m_words[i - 1] >> 30)) + static_cast<uint32_t>(i);
    m_position = kWords;
    CertifyPeriod();
}

// The period is 2^19937 - 1 only when the first block, masked by the parity vector,
// has odd parity; otherwise the lowest set bit of the parity vector is flipped in.
void CSfmt19937::CertifyPeriod() {
    uint32_t inner = 0;
    for (int i = 0; i < 4; ++i) inner ^= m_words[i] & kParity[i];
    // Folds the word onto itself until bit 0 holds the parity of all 32 bits.
    for (int shift = 16; shift > 0; shift >>= 1) inner ^= inner >> shift;
    if (inner & 1) return;
    for (int i = 0; i < 4; ++i) {
        for (uint32_t bit = 1; bit != 0; bit <<= 1) {
            if (kParity[i] & bit) {
                m_words[i] ^= bit;
                return;
            }
        }
    }
}

void CSfmt19937::Regenerate() {
    const uint32_t* r1 = &m_words[(kBlocks - 2) * 4];
    const uint32_t* r2 = &m_words[(kBlocks - 1) * 4];
    for (int i = 0; i < kBlocks; ++i) {
        uint32_t* block = &m_words[i * 4];
        // Wraps round the state: block 0 reads block 122, while block 34 reads block 0, which this
        // pass has already renewed.
        const uint32_t* ahead = &m_words[((i + kPos1) % kBlocks) * 4];
        Recurse(block, block, ahead, r1, r2);
        r1 = r2;
        r2 = block;
    }
}

uint64_t CSfmt19937::Next64() {
    if (m_position >= kWords) {
        Regenerate();
        m_position = 0;
    }
    uint64_t value = static_cast<uint64_t>(m_words[m_position + 1]) << 32 | m_words[m_position];
    // Moves from 0 in steps of two towards the even kWords, so `m_position + 1` stays inside the
    // array; one regeneration serves 312 values.
    m_position += 2;
    return value;
}
