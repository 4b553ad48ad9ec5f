// The Go to Line dialog: asks for a line number within the script's lines. A number out
// of range, or no number, is explained and the dialog stays open.
#pragma once

#include <string>

#include "ide/framework/dialog.h"
#include "ide/framework/user_dialogs.h"

class CGoToLineDialog : public CDialog {
public:
    // Offers `current` in a script of `count` lines; the explanations go through `dialogs`.
    CGoToLineDialog(IUserDialogs& dialogs, int current, int count);
    // The line chosen, from 1, once the dialog ended with IDOK.
    int Line() const { return m_line; }

    // The line number `text` gives in a script of `count` lines (surrounding blanks
    // allowed), or 0 when it gives none within them.
    static int ParseLine(const std::string& text, int count);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    IUserDialogs& m_dialogs;
    int m_line;
    int m_count;
};
