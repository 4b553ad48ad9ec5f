// The "Output" tool window (floating, or docked to a side of the main window): a read-only
// Scintilla control showing what scripts print. Its close box and Escape only hide it
// (View Output shows it again). Its context menu copies, selects all and clears; a
// double-clicked line goes to the main window, which may know the
// script line it names.
//
// Scintilla takes in many thousands of lines in one edit at a small cost per line, where
// the platform's edit control measures every line it is given. Text is added at the end
// without touching the selection, so the user can select and copy while a script prints,
// and the view follows the end unless the user scrolled up to read; a key typed into the
// read-only text moves nothing. Long lines wrap. Past the text limit the oldest lines are
// dropped, and the first line says how many.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ide/framework/tool_window.h"
#include "ide_logic/theme.h"

class COutputWindow : public CToolWindow {
public:
    // The text the window keeps unless told otherwise, in bytes.
    static constexpr size_t kDefaultTextLimit = 8 << 20;

    COutputWindow();

    void AppendText(const std::string& text);
    // Shows the end of the text and follows it from now on: a new run's.
    void FollowEnd();
    void ClearText();
    // The text, its fill, selection and title bar in the theme's colours.
    void ApplyTheme(const ThemePalette& theme);
    // The control's whole text.
    std::string GetText();
    // Past `bytes` of text (line ends count two), the oldest lines go until a quarter of
    // it is free again.
    void SetTextLimit(size_t bytes) { m_textLimit = bytes; }
    // `handler` receives the text of each line the user double-clicks, without its line end.
    void SetLineHandler(std::function<void(const std::string&)> handler) { m_lineHandler = std::move(handler); }
    // Escape hides the window: the control asks for every key, so the dialog never sees it.
    bool PreTranslateMessage(MSG& msg) override;

protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnDpiChanged(UINT before, UINT dpi) override;

private:
    HWND Text() const;
    // The text's font at the window's DPI.
    void ApplyFontSize();
    LRESULT SendText(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    void DropOldestLines();
    // Whether the last line is in sight, wrapped lines counted as shown.
    bool EndInSight() const;
    std::string LineText(LRESULT line) const;
    void ShowContextMenu(LPARAM screenPoint);
    bool OnCommand(UINT id);

    size_t m_textLimit = kDefaultTextLimit;
    // Lines dropped since the window was last cleared; the first line says so when not 0.
    long long m_droppedLines = 0;
    // The view keeps to the end of the text; the user's scrolling up ends that, and
    // scrolling back down to the end brings it back. The first line the view showed when
    // it was last put at the end.
    bool m_following = true;
    LRESULT m_followedTop = 0;
    std::function<void(const std::string&)> m_lineHandler;
};
