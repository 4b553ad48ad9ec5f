// Which documents a close asks about, and how.
#include <gtest/gtest.h>

#include "ide_logic/close_prompt.h"

namespace {

using Kind = ClosePrompt::Kind;

// A row gives the modified flag of each open tab and expects the kind of prompt together with the
// exact tabs it names.
TEST(ClosePrompt, AsksAboutUnsavedChangesOnce) {
    struct Case {
        std::vector<bool> modified;
        CloseScope scope;
        // Index into modified of the tab being closed. The CloseScope::All rows pass 0 without
        // effect: with {false, true, false} tab 0 is unchanged and tab 1 is still asked about.
        size_t tab;
        Kind kind;
        // Indexes into modified in ascending order, empty when kind is None.
        std::vector<size_t> asked;
        const char* why;
    } cases[] = {
        {{false, true}, CloseScope::Tab, 0, Kind::None, {}, "a tab without changes closes at once"},
        {{false, true}, CloseScope::Tab, 1, Kind::One, {1}, "a tab's own changes, never another's"},
        {{true, true, true}, CloseScope::Tab, 2, Kind::One, {2}, "one tab is one question even among others"},
        {{false, false}, CloseScope::All, 0, Kind::None, {}, "nothing to save"},
        {{false, true, false}, CloseScope::All, 0, Kind::One, {1}, "one changed script: its own prompt"},
        {{true, false, true, true}, CloseScope::All, 0, Kind::List, {0, 2, 3}, "several: one list, in tab order"},
        {{}, CloseScope::All, 0, Kind::None, {}, "no tab at all"},
        {{true}, CloseScope::Tab, 5, Kind::None, {}, "a tab that is not there"},
    };
    for (const Case& c : cases) {
        // The tab index may lie past the end, as 5 does for the single tab of the last row, and
        // the call must answer None with no documents.
        ClosePrompt prompt = PromptForClose(c.modified, c.scope, c.tab);
        EXPECT_EQ(c.kind, prompt.kind) << c.why;
        EXPECT_EQ(c.asked, prompt.documents) << c.why;
    }
}

}  // namespace
