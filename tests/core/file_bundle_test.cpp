// The bundle of an exported program's files: packed by the exporter, read in place by
// the program, found by the names scripts give.
#include <gtest/gtest.h>

#include <string>

#include "core/file_bundle.h"

namespace {

// A script with a picture in a subfolder and a library, as the exporter packs them.
BundleContents GameContents() {
    BundleContents contents;
    contents.script = "game.lua";
    // The length of 6 has to be given, since the picture's bytes include a zero at which a plain C
    // string would end. The empty lib.lua covers a file of size 0.
    contents.files = {{"game.lua", "print('hi')"}, {"art/Star.png", std::string("\x89PNG\0\1", 6)}, {"lib.lua", ""}};
    return contents;
}

TEST(FileBundleTest, NamesAsScriptsGiveThemFindTheirFiles) {
    const struct {
        const char* name;
        const char* key;
        const char* why;
    } cases[] = {
        {"art/Star.png", "art/star.png", "the system's names are case-blind"},
        {"art\\star.png", "art/star.png", "either separator"},
        {"./art//./star.png", "art/star.png", "'.' and empty parts are no folders"},
        {"sounds/../art/star.png", "art/star.png", "'..' takes back a folder"},
        {"../game.lua", "", "above the script's folder is the disk's"},
        {"C:\\game.lua", "", "a drive's path is absolute"},
        {"/game.lua", "", "so is a rooted one"},
        {"\\\\server\\game.lua", "", "and a share's"},
        {"", "", "no name"},
    };
    // An empty key means that the bundle does not answer for the name. In `sounds/../art/star.png`
    // the '..' has `sounds` to take back; in `../game.lua` it has nothing, so the name leaves the
    // script's folder.
    for (const auto& c : cases) EXPECT_EQ(c.key, BundleKey(c.name)) << c.why;
}

TEST(FileBundleTest, APackedBundleReadsBackInPlace) {
    // The block is declared before the bundle and so outlives it, which matters because entries
    // point into the block.
    std::string block = PackFileBundle(GameContents());
    CFileBundle bundle;
    ASSERT_TRUE(bundle.Open(block.data(), block.size()));
    EXPECT_EQ(3u, bundle.Count());
    EXPECT_EQ("game.lua", bundle.ScriptName());
    EXPECT_FALSE(bundle.HideOutput());
    // Packed as `art/Star.png` and asked for in another case: both spellings come down to one key.
    const CFileBundle::Entry* star = bundle.Find("ART/star.PNG");
    ASSERT_NE(nullptr, star);
    EXPECT_EQ(std::string("\x89PNG\0\1", 6), std::string(star->data, star->size)) << "zero bytes and all";
    EXPECT_TRUE(star->data > block.data() && star->data < block.data() + block.size()) << "read in place, not copied";
    ASSERT_NE(nullptr, bundle.Find("lib.lua"));
    // An empty file is found with size 0, unlike a missing one, which gives null.
    EXPECT_EQ(0u, bundle.Find("lib.lua")->size);
    EXPECT_EQ(nullptr, bundle.Find("missing.png"));
    // A folder that files lie in is no entry itself.
    EXPECT_EQ(nullptr, bundle.Find("art"));
}

TEST(FileBundleTest, TheOutputWindowsChoiceTravels) {
    BundleContents contents = GameContents();
    // Left alone, the flag is false, as the test above reads it back, so true is the value that
    // proves it is packed.
    contents.hideOutput = true;
    std::string block = PackFileBundle(contents);
    CFileBundle bundle;
    ASSERT_TRUE(bundle.Open(block.data(), block.size()));
    EXPECT_TRUE(bundle.HideOutput());
}

TEST(FileBundleTest, ABlockThatIsNoWholeBundleIsRefused) {
    std::string block = PackFileBundle(GameContents());
    BundleContents scriptless = GameContents();
    scriptless.script = "other.lua";
    const struct {
        std::string block;
        const char* why;
    } cases[] = {
        {block.substr(0, block.size() - 1), "cut short in the last file"},
        {block.substr(0, 12), "cut short in the head"},
        {block + "x", "bytes after the last file"},
        {"X" + block.substr(1), "another tag"},
        {PackFileBundle(scriptless), "its script is not among its files"},
        {PackFileBundle(BundleContents{}), "no files at all"},
    };
    for (const auto& c : cases) {
        CFileBundle bundle;
        EXPECT_FALSE(bundle.Open(c.block.data(), c.block.size())) << c.why;
        // A refused block must leave nothing to find, even when it lacks just its last byte and
        // game.lua could still be read from it.
        EXPECT_EQ(nullptr, bundle.Find("game.lua")) << c.why;
    }
}

}  // namespace
