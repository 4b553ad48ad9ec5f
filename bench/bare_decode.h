// The PNG and JPEG libraries decoding a file from disk into 8-bit RGBA rows, the
// plainest way, timed. Built twice: into image-bench with the libraries the project
// builds, and into native-decode with Debian's own, so both sides run the same code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Memory for the decoded pixels: the block for `bytes` bytes, or null.
using PixelMemory = std::function<uint8_t*(size_t bytes)>;

bool BarePng(const char* name, const PixelMemory& memory);
bool BareJpeg(const char* name, const PixelMemory& memory);

// The best time, in milliseconds, of `runs` decodes of `name` by `decode` into fresh
// memory (a block obtained from the system for each decode and given back after it, as
// a new image's pixels are) and into `reused`, a block kept from decode to decode.
struct DecodeTimes {
    double fresh;
    double reused;
};
DecodeTimes TimeDecodes(bool (*decode)(const char*, const PixelMemory&), const char* name, int runs,
                        std::vector<uint8_t>& reused);

// Provided by each program: the platform's clock and its fresh memory.
double NowMs();
uint8_t* FreshBlock(size_t bytes);
void FreeBlock(uint8_t* block, size_t bytes);
