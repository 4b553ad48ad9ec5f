// The floating "Output" tool window: a read-only edit control showing what scripts
// print. Its close box only hides it (the frame's View Output shows it again).
//
// Appended text is collected and written into the control at most every tenth of a
// second (at once after a quiet spell), always at the end of the control: the edit
// control spends about as long on inserting one line as on inserting thousands, so a
// script printing many lines keeps the IDE responsive and its output linear in time.
#pragma once

#include <windows.h>

#include <string>

#include "ide/framework/dialog.h"

class COutputBar : public CDialog {
public:
    COutputBar();
    ~COutputBar() override;

    // Creates the window from its template, owned by `frame`, which also receives the
    // command that hides it.
    bool Create(HWND frame);
    void AppendText(const std::string& text);
    void ClearText();
    // Writes the collected text into the control now.
    void Flush();
    // The control's whole text, after a flush.
    std::string GetText();

protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnOK() override {}
    void OnCancel() override;

private:
    HWND Edit() const;
    void RequestHide();

    HFONT m_font = nullptr;
    HWND m_frame = nullptr;
    std::string m_pending;
    bool m_flushTimerSet = false;
    DWORD m_lastFlush = 0;
    DWORD m_flushInterval;
};
