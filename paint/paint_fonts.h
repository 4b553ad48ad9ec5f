// The fonts scripts choose for text: a face, a size in points, bold and italic. A run keeps
// the fonts it uses in a small cache, so drawing the same text frame after frame creates
// no GDI object, and frees them when it ends.
#pragma once

#include <windows.h>

#include <list>
#include <string>

struct FontSpec {
    std::wstring face;  // empty: the face of the standard GUI font
    double points = 8;  // the standard GUI font's size
    bool bold = false;
    bool italic = false;
};

// The largest size a script may ask for, in points.
constexpr double kMaxFontPoints = 1000;

class CFontCache {
public:
    CFontCache() = default;
    ~CFontCache();
    CFontCache(const CFontCache&) = delete;
    CFontCache& operator=(const CFontCache&) = delete;

    // The font for `wanted` in the pixels the calling thread's script counts (a point is
    // 1/72 inch, as GuiFont's size is; see ScriptDpi), made when missing. A face the system
    // lacks gets the system's choice of a similar one. Valid until the next call: the cache
    // holds kCapacity fonts and deletes the one used longest ago to make room.
    HFONT Get(const FontSpec& wanted);

    static constexpr size_t kCapacity = 32;

private:
    struct Entry {
        std::wstring face;
        int height;
        bool bold, italic;
        HFONT font;
    };
    std::list<Entry> m_fonts;  // the one used last first
};
