/*
 * Turns a face, size and style into a GDI font, kept in a list ordered by last use. A hit moves to
 * the front; a miss builds a font and, when the list is full, deletes the one at the back. The
 * cache owns its fonts, so callers must not delete them.
 */
#include "paint/paint_fonts.h"

#include <cmath>

#include "platform/gdi_text.h"
#include "platform/thread_dpi.h"

CFontCache::~CFontCache() {
    for (const Entry& entry : m_fonts) DeleteObject(entry.font);
}

HFONT CFontCache::Get(const FontSpec& wanted) {
    // Sizes that give the same pixels share a font.
    int height = -static_cast<int>(std::lround(wanted.points * ScriptDpi() / 72.0));
    // A height of 0 would ask for GDI's default size; 12 points at 96 DPI give -16.
    if (height == 0) height = -1;
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it) {
        if (it->height == height && it->bold == wanted.bold && it->italic == wanted.italic &&
            it->face == wanted.face) {
            m_fonts.splice(m_fonts.begin(), m_fonts, it);
            return it->font;
        }
    }
    // The standard font's character set and quality carry over to every face.
    LOGFONTW face = {};
    GetObjectW(GuiFont(), sizeof face, &face);
    if (!wanted.face.empty()) lstrcpynW(face.lfFaceName, wanted.face.c_str(), LF_FACESIZE);
    face.lfHeight = height;
    face.lfWidth = 0;
    face.lfWeight = wanted.bold ? FW_BOLD : FW_NORMAL;
    face.lfItalic = wanted.italic ? TRUE : FALSE;
    HFONT font = CreateFontIndirectW(&face);
    // Left out of the list, so the cache never deletes the standard font.
    if (font == nullptr) return GuiFont();
    if (m_fonts.size() >= kCapacity) {
        DeleteObject(m_fonts.back().font);
        m_fonts.pop_back();
    }
    m_fonts.push_front(Entry{wanted.face, height, wanted.bold, wanted.italic, font});
    return font;
}
