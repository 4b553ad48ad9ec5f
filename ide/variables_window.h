// The "Variables" tool window (floating beside the Output window, or docked to a side of
// the main window), shown while a script is paused: a Call Stack list (one line per level:
// function name and script line) and the variables of the chosen level as Name, Type and
// Value, where a table opens one level at a time and shows its entries a page at a time,
// with a "more" line for the rest.
// Its close box and Escape only hide it.
//
// It knows no Lua and no engine: what it shows comes from an IDebugSource, which the
// frame answers by asking the paused worker.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <set>
#include <string>
#include <vector>

#include "core/debug_values.h"
#include "ide/framework/tool_window.h"
#include "ide/window_theme.h"

class IDebugSource {
public:
    virtual ~IDebugSource() = default;
    virtual std::vector<DebugFrame> CallStack() = 0;
    virtual std::vector<DebugValue> Variables(int level) = 0;
    virtual DebugEntries Entries(DebugNode node, size_t first) = 0;
    // The user chose `level`, shown as `frame`, in the Call Stack list (the bar already
    // shows its variables).
    virtual void OnLevelChosen(int level, const DebugFrame& frame) = 0;
    // Where the frames' lines (lines of the running script) now are in the editor; 0
    // where they are gone.
    virtual int EditorLine(int line) { return line; }
};

class CVariablesWindow : public CToolWindow {
public:
    CVariablesWindow();

    // Creates the window from its template, hidden, owned by `owner` (see
    // CToolWindow::Create), showing what `source` reads.
    bool Create(HWND owner, IDebugSource& source);
    // The script paused: reads the call stack and shows level 0 and its variables.
    void ShowPause();
    // The script went on or ended: both lists empty. The values open at level 0 are
    // remembered by their names, and open again at the next pause where they are found.
    void Clear();
    // The editor's lines moved: the Call Stack list shows its lines where they are now.
    void ShowLinesMoved();
    // The lists, the fill between them and the title bar in the theme's colours.
    void ApplyTheme(const ThemePalette& theme);
    // The level chosen in the Call Stack list; 0 while none.
    int SelectedLevel() const;
    // The window's dialog keys (Escape hides it). Enter, Right and Left open and close the
    // chosen value, before the dialog takes Enter for OK and the list scrolls with the arrows.
    bool PreTranslateMessage(MSG& msg) override;

protected:
    bool OnInitDialog() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
    void OnDpiChanged(UINT before, UINT dpi) override;

private:
    // A line of the Variables list: a value, or, where `more` is not 0, the line that stands
    // for the entries of the table `value.node` after its first `shown`.
    struct Row {
        DebugValue value;
        int depth = 0;
        bool expanded = false;
        size_t shown = 0;
        size_t more = 0;
    };

    // A list's columns: the width each would have, the widths last given, and the column
    // that takes what the others leave.
    struct Columns {
        std::vector<int> preferred;
        std::vector<int> given;
        int rest = 0;
    };

    HWND CallStack() const;
    HWND Variables() const;
    void Layout(int width, int height);
    void FitColumns();
    bool FitListColumns(HWND list, Columns& columns);
    bool OnNotify(NMHDR& header);
    void DescribeFrame(LVITEMW& item) const;
    void DescribeRow(LVITEMW& item) const;
    void ChooseLevel(int level);
    void ShowVariables(int level);
    bool OnVariablesKey(WPARAM key);
    bool OnGlyph(const NMITEMACTIVATE& click) const;
    void Activate(int row);
    void Open(int row);
    void Close(int row);
    void Expand(int row);
    void Collapse(int row);
    void LoadMore(int row);
    void InsertEntries(size_t at, DebugNode table, size_t shownBefore, int depth);
    // The names from a variable down to each open value, and opening them again.
    std::set<std::vector<std::string>> OpenPaths() const;
    void Reopen(const std::set<std::vector<std::string>>& paths);
    void RowsChanged(int chosen);
    void ShowContextMenu(LPARAM screenPoint);
    void CopyValue(int row);

    Columns m_stackColumns;
    Columns m_variableColumns;
    IDebugSource* m_source = nullptr;
    std::vector<DebugFrame> m_frames;
    std::vector<Row> m_rows;
    int m_level = 0;
    std::set<std::vector<std::string>> m_openPaths;
    COLORREF m_fill = GetSysColor(COLOR_BTNFACE);
    CThemeBrush m_fillBrush;
};
