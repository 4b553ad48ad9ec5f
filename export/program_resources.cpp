#include "export/program_resources.h"

#include "core/utf8.h"

namespace {

void Put(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

uint32_t Get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// UTF-16 (little-endian) of UTF-8 text, ending in a zero; a byte that begins no
// character becomes U+FFFD.
std::string Utf16(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t length = Utf8SequenceLength(static_cast<unsigned char>(text[at]));
        char32_t c = 0xFFFD;
        if (length == 0 || !DecodeOneCharacter(text.substr(at, length), c)) {
            c = 0xFFFD;
            length = 1;
        }
        if (c >= 0x10000) {
            Put(out, 0xD800 + ((c - 0x10000) >> 10), 2);
            Put(out, 0xDC00 + ((c - 0x10000) & 0x3FF), 2);
        } else {
            Put(out, c, 2);
        }
        at += length;
    }
    Put(out, 0, 2);
    return out;
}

void Align(std::string& out) {
    while (out.size() % 4 != 0) out.push_back('\0');
}

// One block of a version resource: its length, its value's length, its type (1 for
// text), its key, then its value and its children, each on a 4-byte boundary.
std::string Block(const std::string& key, const std::string& value, uint32_t valueLength, bool text,
                  const std::string& children) {
    std::string out(6, '\0');
    out += Utf16(key);
    Align(out);
    out += value;
    if (!children.empty()) {
        Align(out);
        out += children;
    }
    std::string head;
    Put(head, static_cast<uint32_t>(out.size()), 2);
    Put(head, valueLength, 2);
    Put(head, text ? 1 : 0, 2);
    out.replace(0, 6, head);
    return out;
}

std::string StringEntry(const std::string& key, const std::string& value) {
    std::string wide = Utf16(value);
    std::string block = Block(key, wide, static_cast<uint32_t>(wide.size() / 2), true, "");
    Align(block);
    return block;
}

}  // namespace

std::string VersionResource(const std::string& title, const std::string& fileName, const std::string& torvaleVersion) {
    // VS_FIXEDFILEINFO: its signature and structure version, version 1.0.0.0 of file and
    // product, no flags, for Windows NT, an application.
    std::string fixed;
    for (uint32_t value : {0xFEEF04BDu, 0x00010000u, 0x00010000u, 0u, 0x00010000u, 0u, 0x3Fu, 0u, 0x40004u, 1u, 0u, 0u, 0u})
        Put(fixed, value, 4);
    std::string strings = StringEntry("FileDescription", title) + StringEntry("ProductName", title) +
                          StringEntry("FileVersion", "1.0") + StringEntry("ProductVersion", "1.0") +
                          StringEntry("InternalName", fileName) + StringEntry("OriginalFilename", fileName) +
                          StringEntry("Comments", "Made with Torvale " + torvaleVersion);
    std::string table = Block("040904B0", "", 0, true, strings);
    Align(table);
    std::string stringInfo = Block("StringFileInfo", "", 0, true, table);
    Align(stringInfo);
    std::string translation;
    Put(translation, 0x0409, 2);
    Put(translation, 0x04B0, 2);
    std::string var = Block("Translation", translation, 4, false, "");
    Align(var);
    std::string varInfo = Block("VarFileInfo", "", 0, true, var);
    Align(varInfo);
    return Block("VS_VERSION_INFO", fixed, static_cast<uint32_t>(fixed.size()), false, stringInfo + varInfo);
}

bool IconFromFile(const std::string& bytes, uint16_t firstId, IconResources& icon, std::string* problem) {
    icon = IconResources{};
    const std::string png("\x89PNG\r\n\x1A\n", 8);
    std::string entries;
    uint32_t count = 0;
    if (bytes.compare(0, 8, png) == 0) {
        if (bytes.size() < 24) return *problem = "the picture is cut short", false;
        uint32_t width = 0, height = 0;
        for (int i = 0; i < 4; ++i) {
            width = width << 8 | static_cast<unsigned char>(bytes[16 + i]);
            height = height << 8 | static_cast<unsigned char>(bytes[20 + i]);
        }
        if (width == 0 || height == 0 || width > 256 || height > 256)
            return *problem = "an icon's picture is at most 256 pixels a side", false;
        Put(entries, width & 0xFF, 1);
        Put(entries, height & 0xFF, 1);
        Put(entries, 0, 2);
        Put(entries, 1, 2);
        Put(entries, 32, 2);
        Put(entries, static_cast<uint32_t>(bytes.size()), 4);
        Put(entries, firstId, 2);
        icon.pictures.push_back(bytes);
        count = 1;
    } else {
        if (bytes.size() < 6 || Get(bytes, 0, 2) != 0 || Get(bytes, 2, 2) != 1 || Get(bytes, 4, 2) == 0)
            return *problem = "it is neither an .ico nor a .png file", false;
        count = Get(bytes, 4, 2);
        if (bytes.size() < 6 + 16ull * count) return *problem = "the icon file is cut short", false;
        for (uint32_t i = 0; i < count; ++i) {
            size_t entry = 6 + 16 * i;
            uint32_t size = Get(bytes, entry + 8, 4), offset = Get(bytes, entry + 12, 4);
            if (offset > bytes.size() || size > bytes.size() - offset) return *problem = "the icon file is cut short", false;
            entries += bytes.substr(entry, 12);
            Put(entries, static_cast<uint32_t>(firstId + i), 2);
            icon.pictures.push_back(bytes.substr(offset, size));
        }
    }
    Put(icon.group, 0, 2);
    Put(icon.group, 1, 2);
    Put(icon.group, count, 2);
    icon.group += entries;
    return true;
}
