// The library's catalogue: Lua's part names what a Lua state opens, Torvale's part is
// what docs/reference.md documents, call by call (what a run registers is held to it in
// core_globals_test.cpp), and the completions and call tips the editor shows come from it.
#include <gtest/gtest.h>

#include <sstream>

#include "core/script_engine.h"
#include "tests/library_names.h"
#include "tests/test_files.h"

namespace {

// Holds one table, the library catalogue, against the places that must agree with it: the globals
// of a newly created Lua state, the Markdown reference and the HTML page made from it. An entry's
// origin is a set of bits, so a name can belong to Lua, to Torvale or to both, and the tests pick
// entries by those bits. The remaining tests give the editor's lookups (completions, keywords,
// call tips, anchors, keyword lists) fixed names and compare exact answers, empty ones for unknown
// names included.
TEST(LibraryCatalogue, LuasPartNamesWhatLuaOpens) {
    CScriptEngine engine;
    ASSERT_TRUE(engine.Create(true));
    EXPECT_EQ(GlobalNames(engine.GetState()), CatalogueNames(kFromLua));
}

TEST(LibraryCatalogue, EveryEntryIsNamedOnceAndDescribed) {
    const std::vector<LibraryName>& catalogue = LibraryCatalogue();
    for (size_t i = 0; i < catalogue.size(); ++i) {
        const LibraryName& entry = catalogue[i];
        // Strictly less checks order and uniqueness at once, since a repeated name would be equal
        // to its neighbour. The std::string on the left makes this a comparison of text.
        if (i > 0) {
            EXPECT_LT(std::string(catalogue[i - 1].name), entry.name) << "sorted, each name once";
        }
        EXPECT_NE(0u, entry.origin) << entry.name;
        std::string description = entry.description;
        EXPECT_TRUE(!description.empty() && description.back() == '.' && description.find('\n') == std::string::npos)
            << entry.name << ": one line that ends a sentence";
        // Compares addresses, not contents: the lookup must return the entry in the catalogue
        // itself, not a copy or a namesake.
        EXPECT_EQ(&entry, FindLibraryName(entry.name));
    }
    EXPECT_EQ(nullptr, FindLibraryName("window"));
    EXPECT_EQ(nullptr, FindLibraryName("window.nosuch"));
}

// Each Torvale name has a heading of its own, "### name", and each of its calls appears
// as code in its section, so the reference, the catalogue and the tips cannot drift apart.
TEST(LibraryCatalogue, TheReferenceDocumentsEveryTorvaleNameAndCall) {
    std::string reference = ReadAll(TestDirectory() + "data/reference.md");
    ASSERT_FALSE(reference.empty());
    for (const LibraryName& entry : LibraryCatalogue()) {
        // A bit test, not an equality, so names that Lua has too but Torvale replaces must be
        // documented as well.
        if (!(entry.origin & kFromTorvale)) continue;
        // The newlines on both sides make the match a whole line: the heading of window.create is
        // not found in that of window.createbutton.
        std::string heading = std::string("\n### ") + entry.name + "\n";
        size_t start = reference.find(heading);
        if (start == std::string::npos) {
            // Drops the two newlines for the message. The loop then goes on, so one run reports
            // all the missing headings.
            ADD_FAILURE() << "docs/reference.md has no heading " << heading.substr(1, heading.size() - 2);
            continue;
        }
        // The section ends before the next line that starts with #, whatever its level; start + 1
        // steps over the heading's own. In the last section find gives npos, and the length is
        // still large enough for substr to take the rest.
        std::string section = reference.substr(start, reference.find("\n#", start + 1) - start);
        // The calls stand one to a line. An entry without calls, such as a value, needs only its
        // heading.
        std::istringstream calls(entry.calls);
        for (std::string call; std::getline(calls, call);)
            EXPECT_NE(std::string::npos, section.find("`" + call + "`")) << entry.name << " documents `" << call << "`";
    }
}

TEST(LibraryCatalogue, CompletionsOfATypedName) {
    using Names = std::vector<std::string>;
    // The lists are compared whole, so order counts. A name typed in full is listed only together
    // with longer ones: window.create has three, print has none and gives an empty list. Keywords
    // are ruled out before prefixes count: do gives nothing, dof gives dofile.
    const struct {
        const char* word;
        Names names;
        const char* why;
    } cases[] = {
        {"window.create",
         {"window.create", "window.createbutton", "window.createedit", "window.createstatic"},
         "a member's name completes to the longer ones"},
        {"paint.p", {"paint.print", "paint.printsize"}, "members of the module typed"},
        {"math.ra", {"math.rad", "math.random", "math.randomseed"}, "Lua's modules as Torvale's"},
        {"pr", {"print", "prompt"}, "globals of both libraries"},
        {"ta", {"table"}, "a module's name, once however many members it has"},
        {"co", {"collectgarbage", "confirm", "coroutine"}, "globals and modules together, sorted"},
        {"p", {}, "one character is too little to ask"},
        {"print", {}, "a name typed out in full needs nothing more"},
        {"string.format", {}, "a member typed out in full neither"},
        {"nosuch.", {}, "no such module"},
        {"w.window", {}, "a field of a table of the script's"},
        {"window.create.x", {}, "no module is nested"},
        {"do", {}, "a keyword, though dofile begins with it"},
        {"in", {}, "a keyword, though input begins with it"},
        {"dof", {"dofile"}, "past the keyword the names come back"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.names, LibraryCompletions(c.word)) << c.word << ": " << c.why;
    // A module and its dot are enough to ask for its members. Only the prefix and one known member
    // are checked, so adding a function to window does not break this test.
    Names members = LibraryCompletions("window.");
    EXPECT_NE(members.end(), std::find(members.begin(), members.end(), "window.create"));
    for (const std::string& name : members) EXPECT_EQ(0u, name.find("window.")) << name;
}

TEST(LibraryCatalogue, NoKeywordOffersACompletion) {
    std::istringstream keywords(LuaKeywords());
    int count = 0;
    for (std::string word; keywords >> word; ++count) {
        EXPECT_TRUE(IsLuaKeyword(word)) << word;
        EXPECT_EQ(std::vector<std::string>(), LibraryCompletions(word)) << word;
    }
    // Also keeps the loop from passing on an empty list, where it would check nothing.
    EXPECT_EQ(21, count) << "Lua 5.1 has 21 keywords";
    // Names that begin with a keyword, the empty string and single letters out of "do" would slip
    // through a test by prefix or by substring.
    for (const char* name : {"dofile", "input", "", "d", "o"}) EXPECT_FALSE(IsLuaKeyword(name)) << name;
}

TEST(LibraryCatalogue, CallTipsGiveTheCallsAndTheDescription) {
    // A tip is the calls, one to a line, then the description. Where there are no calls the whole
    // tip is empty, even if the entry has a description, as math.pi does.
    EXPECT_EQ(
        "window.create([title [, x, y [, width, height [, resize]]]])\nwindow.create(table)\n"
        "Opens a window and returns its table.",
        LibraryCallTip("window.create"));
    EXPECT_EQ("string.format(formatstring, ...)\nFormats its arguments as printf does: %d, %5.2f, %s, %q, %x...",
              LibraryCallTip("string.format"));
    EXPECT_EQ("", LibraryCallTip("math.pi")) << "a value has no call";
    EXPECT_EQ("", LibraryCallTip("window")) << "nor has a module";
    EXPECT_EQ("", LibraryCallTip("myfunction"));
}

TEST(LibraryCatalogue, ReferenceAnchorsOfNames) {
    // Names documented by Torvale lose their dot and their capitals: window.create becomes
    // windowcreate. Names that are Lua's alone lead to the section on their library, so
    // math.random and math.floor part ways within one module. An empty anchor means there is
    // nothing to open.
    const struct {
        const char* name;
        const char* anchor;
        const char* why;
    } cases[] = {
        {"window.create", "windowcreate", "a Torvale function: its own section"},
        {"paint.circle", "paintcircle", "another module's"},
        {"input.key", "inputkey", "a table of the library"},
        {"_TORVALE_VERSION", "_torvale_version", "underscores stay, capitals go small"},
        {"onpaint", "onpaint", "an event"},
        {"print", "print", "Torvale's version of one of Lua's names"},
        {"math.random", "mathrandom", "in a Lua library"},
        {"string.format", "lua-string", "Lua's own: the part on its library"},
        {"math.floor", "lua-math", "Lua's own beside Torvale's in one module"},
        {"pairs", "lua-basic-functions", "a basic function of Lua's"},
        {"window", "", "a module is no name of the catalogue"},
        {"myfunction", "", "the script's own"},
        {"onnothing", "", "no such event"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.anchor, ReferenceAnchor(c.name)) << c.name << ": " << c.why;
}

// F1 opens the reference's page at these anchors: the page made from docs/reference.md,
// as the package ships it, must have every one.
TEST(LibraryCatalogue, TheReferencePageHasEveryNamesAnchor) {
    std::string page = ReadAll(TestDirectory() + "../docs/reference.html");
    ASSERT_FALSE(page.empty()) << "the build makes docs/reference.html";
    // Events are added from their own list, since they have anchors as well.
    std::vector<std::string> names = LibraryEvents();
    for (const LibraryName& entry : LibraryCatalogue()) names.push_back(entry.name);
    for (const std::string& name : names) {
        std::string anchor = ReferenceAnchor(name);
        EXPECT_FALSE(anchor.empty()) << name;
        // The closing quote belongs to the search: without it windowcreate would be found in
        // windowcreatebutton.
        EXPECT_NE(std::string::npos, page.find(" id=\"" + anchor + "\"")) << name << " has no #" << anchor;
    }
}

TEST(LibraryCatalogue, KeywordListsSplitLuasNamesFromTorvalesOwn) {
    // A space at each end lets the first and last words be found like the others, as whole words
    // between spaces. So window is in neither list, although window.create is in one.
    std::string lua = " " + LuaLibraryKeywords() + " ", torvale = " " + TorvaleLibraryKeywords() + " ";
    const struct {
        const char* name;
        bool lua, torvale;
    } cases[] = {
        {"string.format", true, false},    {"print", true, false},  // Torvale's own print keeps the colour of Lua's
        {"math.random", true, false},      {"window.create", false, true},
        {"_TORVALE_VERSION", false, true}, {"window", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.lua, lua.find(std::string(" ") + c.name + " ") != std::string::npos) << c.name;
        EXPECT_EQ(c.torvale, torvale.find(std::string(" ") + c.name + " ") != std::string::npos) << c.name;
    }
}

}  // namespace
