// What an export writes besides the files: the version resource, the icon, and which
// files it takes.
#include <gtest/gtest.h>

#include <string>

#include "export/export_files.h"
#include "export/program_resources.h"

namespace {

// Resources built in memory are picked apart byte by byte, and file names are tried against the
// rules for what an export takes. Get reads a little-endian number and Utf16 spells ASCII text as
// it is stored in a version resource; the tests of VersionResource and IconFromFile use them to
// look inside the blocks returned. IsEmbeddedKind and MatchesPattern work on names alone and touch
// no file.
uint32_t Get(const std::string& bytes, size_t at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::string Utf16(const std::string& ascii) {
    std::string out;
    // Putting a zero after the byte gives UTF-16 for ASCII only, which is why the Russian title
    // below is spelled out in bytes.
    for (char c : ascii) out += std::string(1, c) + '\0';
    return out;
}

TEST(ProgramResourcesTest, TheVersionResourceNamesTheProgram) {
    std::string version = VersionResource("Star catcher", "star.exe", "1.2");
    EXPECT_EQ(version.size(), Get(version, 0, 2)) << "the outer block's length is the whole";
    EXPECT_EQ(52u, Get(version, 2, 2)) << "its value is the fixed file information";
    // Three 2-byte fields come first, then 15 characters of 2 bytes. With the closing zero the key
    // ends at 38, so 2 bytes of padding bring the value to 40.
    EXPECT_EQ(Utf16("VS_VERSION_INFO"), version.substr(6, 30));
    EXPECT_EQ(0xFEEF04BDu, Get(version, 40, 4)) << "which starts on a 4-byte boundary with its signature";
    for (const char* text : {"FileDescription", "Star catcher", "OriginalFilename", "star.exe", "Made with Torvale 1.2",
                             "StringFileInfo", "040904B0", "VarFileInfo", "Translation"})
        EXPECT_NE(std::string::npos, version.find(Utf16(text))) << text;
    std::string russian = VersionResource("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0", "game.exe", "1.2");
    // The UTF-8 title must come out as UTF-16: D0 98 becomes 18 04. The length of 10 keeps the
    // closing zero character in the search.
    EXPECT_NE(std::string::npos, russian.find(std::string("\x18\x04\x33\x04\x40\x04\x30\x04\0\0", 10))) << "a title in any language";
}

TEST(ProgramResourcesTest, AnIcoFileBecomesAGroupAndItsPictures) {
    // Two pictures: 16 and 32 pixels, 3 and 2 bytes.
    std::string ico("\0\0\1\0\2\0", 6);
    // The last field is where the picture starts: 0x26 is 38, after the 6-byte header and two
    // 16-byte entries. The second starts 3 bytes later, at 0x29.
    ico += std::string("\x10\x10\0\0\1\0\x20\0\3\0\0\0\x26\0\0\0", 16);
    ico += std::string("\x20\x20\0\0\1\0\x20\0\2\0\0\0\x29\0\0\0", 16);
    ico += "abcde";
    IconResources icon;
    std::string problem;
    ASSERT_TRUE(IconFromFile(ico, 1, icon, &problem)) << problem;
    ASSERT_EQ(2u, icon.pictures.size());
    EXPECT_EQ("abc", icon.pictures[0]);
    EXPECT_EQ("de", icon.pictures[1]);
    // An entry shrinks from 16 bytes to 14, because a 2-byte picture number takes the place of the
    // 4-byte offset.
    ASSERT_EQ(6u + 2 * 14, icon.group.size());
    EXPECT_EQ(2u, Get(icon.group, 4, 2));
    EXPECT_EQ(32u, Get(icon.group, 6 + 14, 1)) << "the second picture's width";
    // Numbering starts from the 1 passed to IconFromFile, so the second picture is 2.
    EXPECT_EQ(2u, Get(icon.group, 6 + 14 + 12, 2)) << "numbered after the first";
}

TEST(ProgramResourcesTest, APngBecomesAnIconOfOnePicture) {
    // These 24 bytes reach just to the end of the width and height, which a PNG stores high byte
    // first: 0 0 1 0 is 256 and 0x30 is 48.
    std::string png("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\1\0\0\0\0\x30", 24);
    IconResources icon;
    std::string problem;
    ASSERT_TRUE(IconFromFile(png, 1, icon, &problem)) << problem;
    ASSERT_EQ(1u, icon.pictures.size());
    EXPECT_EQ(png, icon.pictures[0]) << "kept whole: Windows shows a PNG picture as it is";
    // The width field is a single byte, which cannot hold 256.
    EXPECT_EQ(0u, Get(icon.group, 6, 1)) << "256 pixels wide is written 0";
    EXPECT_EQ(48u, Get(icon.group, 7, 1));

    const struct {
        std::string bytes;
        const char* problem;
    } refused[] = {
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\0\0\2\0\0\0\0\x30", 24), "an icon's picture is at most 256 pixels a side"},
        {png.substr(0, 20), "the picture is cut short"},
        {"GIF89a", "it is neither an .ico nor a .png file"},
        {std::string("\0\0\1\0\1\0", 6), "the icon file is cut short"},
    };
    for (const auto& c : refused) {
        // The same icon and problem serve all the rows, so a refusal has to replace the message
        // left by the one before.
        EXPECT_FALSE(IconFromFile(c.bytes, 1, icon, &problem)) << c.problem;
        EXPECT_EQ(c.problem, problem);
    }
}

TEST(ExportFilesTest, TheKindsAnExportTakesByItself) {
    for (const char* name : {"a.png", "b.JPG", "c.jpeg", "d.bmp", "e.wav", "f.Ogg", "sub/g.lua"})
        EXPECT_TRUE(IsEmbeddedKind(name)) << name;
    // The last extension decides, so a.png.bak is no picture, and the bare name "png" has no
    // extension at all.
    for (const char* name : {"notes.txt", "save.dat", "png", "a.png.bak", "game.exe"})
        EXPECT_FALSE(IsEmbeddedKind(name)) << name;
}

TEST(ExportFilesTest, PatternsMatchRelativeNames) {
    const struct {
        const char* pattern;
        const char* path;
        bool matches;
        const char* why;
    } cases[] = {
        {"*.txt", "notes.txt", true, "a star within a name"},
        {"*.txt", "data/notes.txt", false, "a star stays within its folder"},
        {"data/*.txt", "data/notes.txt", true, "a folder named"},
        {"data\\*.TXT", "data/Notes.txt", true, "either separator, either case"},
        {"**/*.txt", "notes.txt", true, "** may be no folder"},
        {"**/*.txt", "a/b/c/notes.txt", true, "or many"},
        {"levels/**", "levels/1/map.dat", true, "everything under a folder"},
        {"level?.dat", "level1.dat", true, "? is one character"},
        {"level?.dat", "level10.dat", false, "only one"},
        {"notes.txt", "notes.txt.bak", false, "the whole name"},
    };
    // The pattern comes first and the path second; swapping them would still compile, as both are
    // strings.
    for (const auto& c : cases) EXPECT_EQ(c.matches, MatchesPattern(c.pattern, c.path)) << c.why;
}

}  // namespace
