// What a close asks before documents with unsaved changes go. Closing one tab asks about
// that tab alone, with the save prompt of a single script ("Save changes to NAME?": Yes,
// No, Cancel). Closing every tab (the program's close) asks once: one modified script
// gets that same prompt; several get one list of them, in tab order, answered with
//   Save All: each is saved in the list's order, an untitled one through Save As; the
//             first that is not saved (cancelled, or the file cannot be written) stops
//             the close, and every document stays open, those saved so far saved;
//   Discard:  every document closes without saving, and its recovery copy goes;
//   Cancel:   nothing closes.
#pragma once

#include <cstddef>
#include <vector>

enum class CloseScope { Tab, All };

struct ClosePrompt {
    enum class Kind { None, One, List };
    Kind kind = Kind::None;
    // The documents asked about, by tab, in the order asked.
    std::vector<size_t> documents;
};

// `modified`: each tab's flag, in tab order; `tab`: the tab a Tab close closes.
ClosePrompt PromptForClose(const std::vector<bool>& modified, CloseScope scope, size_t tab = 0);

// The answers of the list.
enum class SaveAllAnswer { SaveAll, Discard, Cancel };
