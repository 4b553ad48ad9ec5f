// The open documents: tab order, the active tab, finding a script by its path, the titles
// of untitled ones, the files a run names.
#include <gtest/gtest.h>

#include "ide_logic/document_list.h"

namespace {

// The least a document needs for these tests: the DocumentState base with its path and title set.
// An empty path marks a document as untitled.
struct PlainDocument : DocumentState {
    PlainDocument(const std::string& p, const std::string& t) {
        path = p;
        title = t;
    }
};

using Documents = DocumentList<PlainDocument>;

// Each document is handed over to the list as a unique_ptr. An added document becomes active, so
// the last pair is the active tab when this returns, and the tests count from there.
void AddAll(Documents& list, const std::vector<std::pair<std::string, std::string>>& documents) {
    for (const auto& d : documents) list.Add(std::make_unique<PlainDocument>(d.first, d.second));
}

TEST(DocumentList, SamePathAsWindowsComparesIt) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
        const char* why;
    } cases[] = {
        {"C:\\Games\\main.lua", "C:\\Games\\main.lua", true, "the very path"},
        {"C:\\Games\\main.lua", "c:\\games\\MAIN.LUA", true, "letters in either case"},
        {"C:\\Games\\main.lua", "C:/Games/main.lua", true, "both slashes"},
        {"C:\\Games\\main.lua", "C:\\Games\\main.lu", false, "shorter"},
        {"C:\\Games\\main.lua", "C:\\Other\\main.lua", false, "same name, other folder"},
        {"C:\\Игры\\main.lua", "C:\\Игры\\main.lua", true, "other scripts' bytes equal"},
        {"C:\\Игры\\main.lua", "C:\\ИГРЫ\\main.lua", false, "the plain comparison folds ASCII alone"},
    };
    // Letter case is ignored for ASCII letters and the two slashes count as one. Other letters
    // must match as they are, so the last row differs although only the case of its folder name
    // does.
    for (const Case& c : cases) EXPECT_EQ(c.same, PlainSamePath(c.a, c.b)) << c.why;
}

TEST(DocumentList, UntitledTitlesTakeTheLowestFreeNumber) {
    struct Case {
        // The titles already taken by open untitled documents, in no required order and possibly
        // with gaps. With "Untitled" and "Untitled 3" open, 2 is the lowest number not in use.
        std::vector<std::string> open;
        const char* title;
        const char* why;
    } cases[] = {
        {{}, "Untitled", "the first as the title bar always named it"},
        {{"Untitled"}, "Untitled 2", "the second"},
        {{"Untitled", "Untitled 2"}, "Untitled 3", "counting on"},
        {{"Untitled 2"}, "Untitled", "the first closed: its name is free again"},
        {{"Untitled", "Untitled 3"}, "Untitled 2", "a gap is filled"},
        {{"Copy of bounce.lua"}, "Untitled", "an example's copy has a title of its own"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.title, UntitledTitle(c.open)) << c.why;

    // The second document bears the title "Untitled 2" but has a path, so it does not occupy that
    // number. Only "Untitled" is taken and the next title is "Untitled 2"; counting titles without
    // looking at paths would give "Untitled 3".
    Documents list;
    AddAll(list, {{"", "Untitled"}, {"C:\\a\\Untitled 2", "Untitled 2"}});
    EXPECT_EQ("Untitled 2", list.NewUntitledTitle()) << "a saved file's name is no untitled title";
}

TEST(DocumentList, ClosingATabActivatesItsNeighbour) {
    struct Case {
        // count, active and removed describe the list before the removal, while after is an index
        // into the shortened list. Removing tab 0 of three while tab 2 is active gives 1, the same
        // document one place to the left. For a single tab the result is 0 although no tab
        // remains.
        size_t count, active, removed, after;
        const char* why;
    } cases[] = {
        {3, 1, 1, 1, "the active one: the tab after it takes its place"},
        {3, 2, 2, 1, "the last and active one: the one before it"},
        {3, 2, 0, 1, "one before the active one: the active one moves up"},
        {3, 0, 2, 0, "one after the active one: nothing moves"},
        {1, 0, 0, 0, "the only one"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.after, ActiveAfterRemoval(c.count, c.active, c.removed)) << c.why;

    Documents list;
    AddAll(list, {{"C:\\a.lua", "a.lua"}, {"C:\\b.lua", "b.lua"}, {"C:\\c.lua", "c.lua"}});
    EXPECT_EQ(2u, list.ActiveIndex()) << "an added document is active";
    list.Activate(1);
    // Remove gives ownership back to the caller, so the title can still be read. The tabs behind
    // move down: c.lua goes from index 2 to 1 and becomes the active one.
    std::unique_ptr<PlainDocument> removed = list.Remove(1);
    EXPECT_EQ("b.lua", removed->title) << "the closed document is handed back";
    EXPECT_EQ("c.lua", list.Active()->title);
    // Two tabs are left here, a.lua at 0 and c.lua at 1. The last one goes first, so index 0 is
    // still valid for the second call.
    list.Remove(1);
    list.Remove(0);
    EXPECT_EQ(nullptr, list.Active()) << "no tab left";
}

TEST(DocumentList, CtrlTabGoesRoundTheEnds) {
    Documents list;
    AddAll(list, {{"", "Untitled"}, {"", "Untitled 2"}, {"", "Untitled 3"}});
    // Neighbour only reports an index and leaves the active tab alone: both calls start from tab 2
    // of three, giving 0 forward and 1 back. Had the first call moved to tab 0, the second would
    // give 2.
    EXPECT_EQ(0u, list.Neighbour(true)) << "forward from the last to the first";
    EXPECT_EQ(1u, list.Neighbour(false));
    list.Activate(0);
    EXPECT_EQ(2u, list.Neighbour(false)) << "back from the first to the last";
    EXPECT_EQ(1u, list.Neighbour(true));
}

TEST(DocumentList, FindsAnOpenScriptByPath) {
    // The comparison that decides whether two paths name one file is passed in, so the list itself
    // does not depend on how paths are compared.
    Documents list([](const std::string& a, const std::string& b) { return PlainSamePath(a, b); });
    AddAll(list,
           {{"", "Untitled"}, {"C:\\Games\\main.lua", "main.lua"}, {"C:\\Games\\lib\\enemies.lua", "enemies.lua"}});
    struct Case {
        const char* path;
        // The expected tab, or nullopt when no open document matches. The untitled document at
        // index 0 has an empty path, so a search for "" that compared paths alone would wrongly
        // give 0.
        std::optional<size_t> tab;
        const char* why;
    } cases[] = {
        {"C:\\Games\\main.lua", 1, "open"},
        {"c:/games/LIB/enemies.lua", 2, "named otherwise, the same file"},
        {"C:\\Games\\other.lua", std::nullopt, "not open"},
        {"", std::nullopt, "an untitled document has no path to find it by"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.tab, list.Find(c.path)) << c.why;
    // IndexOf goes by the document's address and not by its path, so the argument has to be a
    // document held in this list.
    EXPECT_EQ(std::optional<size_t>(2), list.IndexOf(&list.At(2)));
}

// A relative name is joined to the folder, then "." parts vanish and each ".." removes the part
// before it. From C:\Games\pong, ..\shared\helpers.lua loses pong and becomes
// C:\Games\shared\helpers.lua. From C:\a the first of three ".." removes a and the other two find
// nothing left to remove.
TEST(DocumentList, TheFileARunNamesIsFoundFromItsFolder) {
    struct Case {
        const char* name;
        const char* folder;
        const char* path;
        const char* why;
    } cases[] = {
        {"enemies.lua", "C:\\Games", "C:\\Games\\enemies.lua", "relative, as require finds it"},
        {".\\enemies.lua", "C:\\Games", "C:\\Games\\enemies.lua", "require's own form"},
        {"lib/../enemies.lua", "C:\\Games\\", "C:\\Games\\enemies.lua", "a part taken back, slashes mended"},
        {"..\\shared\\helpers.lua", "C:\\Games\\pong", "C:\\Games\\shared\\helpers.lua", "the folder above"},
        {"D:\\Work\\x.lua", "C:\\Games", "D:\\Work\\x.lua", "a full path stays"},
        {"\\\\server\\share\\.\\x.lua", "C:\\Games", "\\\\server\\share\\x.lua", "a share stays one"},
        {"..\\..\\..\\x.lua", "C:\\a", "C:\\x.lua", "never above the root"},
        {"Игры\\мир.lua", "C:\\Пользователь", "C:\\Пользователь\\Игры\\мир.lua", "any script's names"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.path, LoadedFilePath(c.name, c.folder)) << c.why;

    Documents list;
    AddAll(list, {{"C:\\Games\\main.lua", "main.lua"}, {"C:\\Games\\enemies.lua", "enemies.lua"}});
    // The name resolves to C:\Games\ENEMIES.lua, which matches the second document since case is
    // ignored. This list was built without a comparison, so its default one must fold ASCII case
    // too.
    EXPECT_EQ(std::optional<size_t>(1), list.FindLoaded(".\\ENEMIES.lua", "C:\\Games"));
    // Resolved against C:\Other the name is a different path, and an equal file name alone is not
    // a match.
    EXPECT_EQ(std::nullopt, list.FindLoaded("enemies.lua", "C:\\Other")) << "another folder's file";
}

}  // namespace
