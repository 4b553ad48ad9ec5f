// The Find and Replace dialog: modeless, owned by the main window, it stays open while the user
// goes on editing. Its fields are the search that Find Next and Find Previous repeat
// after it is hidden; its buttons hand each request to a listener, the main window.
#pragma once

#include <string>

#include "ide/editor.h"
#include "ide/framework/dialog.h"

enum class FindAction { Next, Previous, Replace, ReplaceAll };

class IFindListener {
public:
    virtual ~IFindListener() = default;
    virtual void OnFindAction(FindAction action) = 0;
};

class CFindDialog : public CDialog {
public:
    explicit CFindDialog(IFindListener& listener);

    // Shows the dialog, made the first time, in the top right corner of `owner`. A
    // `suggestion` that is not empty becomes the text to find; the keyboard focus goes to
    // the find field, or with `replace` to the replace field once there is text to find.
    bool Show(HWND owner, const std::string& suggestion, bool replace);
    // The search as the fields give it; empty before the dialog was first shown.
    SearchOptions Options() const;

protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnOK() override;

private:
    IFindListener& m_listener;
};
