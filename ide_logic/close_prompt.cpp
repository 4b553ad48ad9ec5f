/*
 * Collects the modified tabs a close concerns and picks the prompt from how many there are.
 */
#include "ide_logic/close_prompt.h"

ClosePrompt PromptForClose(const std::vector<bool>& modified, CloseScope scope, size_t tab) {
    ClosePrompt prompt;
    if (scope == CloseScope::Tab) {
        // A tab index past the end counts as unmodified, so nothing is asked.
        if (tab < modified.size() && modified[tab]) prompt.documents.push_back(tab);
    } else {
        for (size_t i = 0; i < modified.size(); ++i)
            if (modified[i]) prompt.documents.push_back(i);
    }
    prompt.kind = prompt.documents.empty()       ? ClosePrompt::Kind::None
                  : prompt.documents.size() == 1 ? ClosePrompt::Kind::One
                                                 : ClosePrompt::Kind::List;
    return prompt;
}
