// Reading program files: the sections, where the image ends, and resources found through
// the resource directory, on images built here byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "export/pe_image.h"

namespace {

// A small 64-bit program file is put together in memory and read back through ReadPeImage, whose
// PeImage is then handed with the same bytes to FindPeResource and PeResourceNumbers. Put writes a
// little-endian number of the given size and lengthens the string when needed, so SmallImage can
// fill in header fields by their offsets. The refusal cases start from that good image and spoil
// one field or cut it short. Offsets in the image depend on one another, so moving a part means
// changing the fields that point to it.
void Put(std::string& bytes, size_t at, uint32_t value, int size) {
    if (bytes.size() < at + size) bytes.resize(at + size);
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 64-bit image with a .text section and a .rsrc section at 0x2000 (file offset 0x600)
// holding one resource: type 10, named "FILES", language 1033, the bytes "payload".
std::string SmallImage() {
    // 0x800 is the end of the last section, 0x600 plus 0x200; ReadPeImage must report the same
    // number as imageEnd.
    std::string b(0x800, '\0');
    b[0] = 'M';
    b[1] = 'Z';
    Put(b, 0x3C, 0x80, 4);
    // The length is given because the signature holds zero bytes, at which a plain C string would
    // end.
    b.replace(0x80, 4, std::string("PE\0\0", 4));
    Put(b, 0x84, 0x8664, 2);  // machine
    Put(b, 0x86, 2, 2);       // sections
    Put(b, 0x94, 240, 2);     // optional header size
    // The signature at 0x80 takes 4 bytes and the file header 20, which gives 0x98.
    size_t optional = 0x98;
    Put(b, optional, 0x20B, 2);
    // In a 64-bit optional header the data directories begin at 112 and take 8 bytes each; the
    // resource directory is the third, hence 16 more.
    Put(b, optional + 112 + 16, 0x2000, 4);  // the resource directory
    Put(b, optional + 112 + 20, 0x100, 4);
    size_t table = optional + 240;
    b.replace(table, 5, ".text");
    Put(b, table + 8, 0x100, 4);
    Put(b, table + 12, 0x1000, 4);
    Put(b, table + 16, 0x200, 4);
    Put(b, table + 20, 0x400, 4);
    b.replace(table + 40, 5, ".rsrc");
    Put(b, table + 48, 0x200, 4);
    Put(b, table + 52, 0x2000, 4);
    Put(b, table + 56, 0x200, 4);
    Put(b, table + 60, 0x600, 4);
    // The resource tree: type directory, name directory, language directory, leaf, name.
    size_t r = 0x600;
    Put(b, r + 14, 1, 2);
    Put(b, r + 16, 10, 4);
    // The top bit says that the entry leads to another directory, and the rest is its offset from
    // the section's start: 0x18, after a 16-byte header and one 8-byte entry.
    Put(b, r + 20, 0x80000018, 4);
    Put(b, r + 0x18 + 12, 1, 2);
    // Here the top bit marks a name instead of a number, with its text at 0x60.
    Put(b, r + 0x18 + 16, 0x80000060, 4);
    Put(b, r + 0x18 + 20, 0x80000030, 4);
    Put(b, r + 0x30 + 14, 1, 2);
    Put(b, r + 0x30 + 16, 1033, 4);
    // Without the top bit the offset leads to a leaf.
    Put(b, r + 0x30 + 20, 0x48, 4);
    // A leaf gives an address in the loaded image, not a file offset: 0x2080 lies 0x80 into the
    // section, so the bytes are at 0x680 in the file.
    Put(b, r + 0x48, 0x2080, 4);
    Put(b, r + 0x48 + 4, 7, 4);
    Put(b, r + 0x60, 5, 2);
    for (int i = 0; i < 5; ++i) Put(b, r + 0x62 + 2 * i, "FILES"[i], 2);
    b.replace(r + 0x80, 7, "payload");
    return b;
}

TEST(PeImageTest, AWellFormedImageEndsWithItsLastSection) {
    std::string bytes = SmallImage(), problem;
    PeImage image;
    ASSERT_TRUE(ReadPeImage(bytes, image, &problem)) << problem;
    EXPECT_TRUE(image.is64);
    EXPECT_EQ(0x8664, image.machine);
    ASSERT_EQ(2u, image.sections.size());
    EXPECT_EQ(".rsrc", image.sections[1].name);
    EXPECT_EQ(bytes.size(), image.imageEnd);
    ASSERT_TRUE(ReadPeImage(bytes + "appended", image, &problem));
    EXPECT_EQ(bytes.size(), image.imageEnd) << "bytes appended lie past the image's end";
}

TEST(PeImageTest, ResourcesAreFoundByTypeAndName) {
    std::string bytes = SmallImage(), data;
    PeImage image;
    ASSERT_TRUE(ReadPeImage(bytes, image, nullptr));
    ASSERT_TRUE(FindPeResource(bytes, image, PeResourceId{10, nullptr}, PeResourceId{0, "FILES"}, data));
    EXPECT_EQ("payload", data);
    const struct {
        PeResourceId type, name;
        const char* why;
    } missing[] = {
        {{10, nullptr}, {0, "OTHER"}, "another name"},
        {{3, nullptr}, {0, "FILES"}, "another type"},
        {{10, nullptr}, {1, nullptr}, "a number where the name is"},
    };
    for (const auto& c : missing) EXPECT_FALSE(FindPeResource(bytes, image, c.type, c.name, data)) << c.why;
    EXPECT_TRUE(PeResourceNumbers(bytes, image, PeResourceId{10, nullptr}).empty()) << "named, not numbered";
}

TEST(PeImageTest, WhatIsNoWellFormedImageIsRefused) {
    std::string image = SmallImage();
    std::string symbols = image, cut = image.substr(0, 0x700), notPe = image, magic = image;
    // 0x8C is the file header's pointer to a symbol table, which is 0 in the good image.
    Put(symbols, 0x8C, 0x700, 4);
    notPe[0x81] = 'X';
    Put(magic, 0x98, 0x999, 2);
    const struct {
        std::string bytes;
        const char* problem;
        const char* why;
    } cases[] = {
        {"", "it is not a Windows program", "nothing"},
        {notPe, "it is not a Windows program", "no PE signature"},
        {magic, "its headers are of no known kind", "neither 32 nor 64 bits"},
        {cut, "a section lies past its end", "cut short in the last section"},
        {symbols, "it holds a symbol table", "a symbol table lies past the sections"},
    };
    for (const auto& c : cases) {
        PeImage read;
        std::string problem;
        EXPECT_FALSE(ReadPeImage(c.bytes, read, &problem)) << c.why;
        EXPECT_EQ(c.problem, problem) << c.why;
    }
}

}  // namespace
