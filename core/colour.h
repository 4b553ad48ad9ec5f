// Packed colours: red in the lowest byte, then green and blue, and alpha in the top
// byte where one is kept. Components contribute only their low eight bits, so 256
// packs as 0 and -1 as 255.
#pragma once

#include <cstdint>

struct ColourComponents {
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 255;
};

inline uint32_t PackColour(const ColourComponents& c) {
    return (static_cast<uint32_t>(c.red) & 0xFF) | (static_cast<uint32_t>(c.green) & 0xFF) << 8 |
           (static_cast<uint32_t>(c.blue) & 0xFF) << 16;
}

inline uint32_t PackColourAlpha(const ColourComponents& c) {
    return PackColour(c) | (static_cast<uint32_t>(c.alpha) & 0xFF) << 24;
}

inline ColourComponents UnpackColourAlpha(uint32_t packed) {
    ColourComponents c;
    c.red = static_cast<int>(packed & 0xFF);
    c.green = static_cast<int>((packed >> 8) & 0xFF);
    c.blue = static_cast<int>((packed >> 16) & 0xFF);
    c.alpha = static_cast<int>(packed >> 24);
    return c;
}
