#include "ide/variables_window.h"

#include "core/script_file.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/resource.h"

namespace {

// The gap between the lists, in pixels at 96 DPI.
constexpr int kListGap = 3;

// The Variables list's glyphs, in its small image list: a value without entries, a closed
// table and an open one.
enum Glyph { kNoGlyph, kClosedGlyph, kOpenGlyph, kGlyphCount };

// The lists own their rows (LVS_OWNERDATA): telling them the new count is the whole
// update, however many rows came or went, and no row is measured.
void SetRowCount(HWND list, size_t count) {
    SendMessageW(list, LVM_SETITEMCOUNT, count, LVSICF_NOSCROLL);
    InvalidateRect(list, nullptr, TRUE);
}

int ChosenRow(HWND list) { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED)); }

void ChooseRow(HWND list, int row) {
    LVITEMW item = {};
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
    SendMessageW(list, LVM_ENSUREVISIBLE, row, FALSE);
}

// The part (LVIR_ICON, LVIR_LABEL...) of a row's first column, in the list's client area.
bool RowPart(HWND list, int row, int part, RECT& box) {
    box = {};
    box.left = part;
    return row >= 0 && SendMessageW(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&box)) != 0;
}

void AddColumn(HWND list, int column, const wchar_t* title, int width) {
    LVCOLUMNW format = {};
    format.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    format.pszText = const_cast<wchar_t*>(title);
    format.cx = width;
    format.iSubItem = column;
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&format));
}

int ColumnWidth(HWND list, int column) { return static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)); }

void SetListStyle(HWND list, DWORD extended) {
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
}

// Cut at the list's buffer, never between the halves of a character beyond the BMP.
void CopyText(wchar_t* buffer, int size, const std::string& text) {
    if (size <= 0) return;
    std::wstring wide = WideFromUtf8(text);
    size_t length = std::min(wide.size(), static_cast<size_t>(size - 1));
    if (length > 0 && length < wide.size() && IS_HIGH_SURROGATE(wide[length - 1])) --length;
    wide.copy(buffer, length);
    buffer[length] = L'\0';
}

void ShowText(LVITEMW& item, const std::string& text) { CopyText(item.pszText, item.cchTextMax, text); }

// A box with a plus or a minus, drawn for the small icon size at `dpi`.
HIMAGELIST MakeGlyphs(UINT dpi) {
    const COLORREF kClear = RGB(255, 0, 255);
    int size = SystemMetricForDpi(SM_CXSMICON, dpi);
    HIMAGELIST glyphs = ImageList_Create(size, size, ILC_COLOR24 | ILC_MASK, kGlyphCount, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, size * kGlyphCount, size);
    ReleaseDC(nullptr, screen);
    HGDIOBJ kept = SelectObject(dc, strip);
    RECT all = {0, 0, size * kGlyphCount, size};
    HBRUSH clear = CreateSolidBrush(kClear);
    FillRect(dc, &all, clear);
    DeleteObject(clear);
    // Lines a pixel wide, and bars two pixels short of the box, for every 16 pixels of the glyph.
    HPEN pen = CreatePen(PS_SOLID, std::max(1, size / 16), RGB(0, 0, 0));
    int inset = std::max(2, size / 8);
    HGDIOBJ keptPen = SelectObject(dc, pen);
    // Odd, so that the bars lie in the middle.
    int box = (size / 2) | 1;
    int top = (size - box) / 2;
    for (int glyph = kClosedGlyph; glyph < kGlyphCount; ++glyph) {
        int left = glyph * size + (size - box) / 2;
        int middle = box / 2;
        Rectangle(dc, left, top, left + box, top + box);
        MoveToEx(dc, left + inset, top + middle, nullptr);
        LineTo(dc, left + box - inset, top + middle);
        if (glyph == kClosedGlyph) {
            MoveToEx(dc, left + middle, top + inset, nullptr);
            LineTo(dc, left + middle, top + box - inset);
        }
    }
    SelectObject(dc, keptPen);
    DeleteObject(pen);
    SelectObject(dc, kept);
    DeleteDC(dc);
    ImageList_AddMasked(glyphs, strip, kClear);
    DeleteObject(strip);
    return glyphs;
}

void PutOnClipboard(HWND owner, const std::string& text) {
    std::wstring wide = WideFromUtf8(text);
    size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (memory == nullptr) return;
    std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
    GlobalUnlock(memory);
    if (!OpenClipboard(owner)) {
        GlobalFree(memory);
        return;
    }
    EmptyClipboard();
    // The system offers it in the ANSI code page too.
    if (SetClipboardData(CF_UNICODETEXT, memory) == nullptr) GlobalFree(memory);
    CloseClipboard();
}

}  // namespace

CVariablesWindow::CVariablesWindow() : CToolWindow(IDD_VARIABLES, ID_VIEW_VARIABLES) {}

bool CVariablesWindow::Create(HWND owner, IDebugSource& source) {
    m_source = &source;
    return CToolWindow::Create(owner);
}

HWND CVariablesWindow::CallStack() const { return GetDlgItem(IDC_CALL_STACK); }

HWND CVariablesWindow::Variables() const { return GetDlgItem(IDC_VARIABLES); }

bool CVariablesWindow::OnInitDialog() {
    // A narrow and a wide column, in dialog units, so that they follow the font.
    RECT widths = {40, 0, 90, 0};
    MapDialogRect(GetSafeHwnd(), &widths);
    m_stackColumns = {{widths.right, widths.left}, {}, 0};
    m_variableColumns = {{widths.right, widths.left, widths.right}, {}, 2};
    AddColumn(CallStack(), 0, L"Function", widths.right);
    AddColumn(CallStack(), 1, L"Line", widths.left);
    AddColumn(Variables(), 0, L"Name", widths.right);
    AddColumn(Variables(), 1, L"Type", widths.left);
    AddColumn(Variables(), 2, L"Value", widths.right);
    SetListStyle(CallStack(), LVS_EX_FULLROWSELECT);
    SetListStyle(Variables(), LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
    // The list destroys its image list with itself.
    SendMessageW(Variables(), LVM_SETIMAGELIST, LVSIL_SMALL,
                 reinterpret_cast<LPARAM>(MakeGlyphs(WindowDpi(GetSafeHwnd()))));
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    Layout(client.right, client.bottom);
    return true;
}

void CVariablesWindow::ApplyTheme(const ThemePalette& theme) {
    ApplyListViewTheme(CallStack(), theme);
    ApplyListViewTheme(Variables(), theme);
    m_fill = theme.window.background;
    ApplyTitleBarTheme(GetSafeHwnd(), theme.dark);
    InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

// The call stack above, a third of the height; the variables below.
void CVariablesWindow::Layout(int width, int height) {
    if (CallStack() == nullptr) return;
    int gap = ScaleForDpi(kListGap, WindowDpi(GetSafeHwnd()));
    int stackHeight = height / 3;
    MoveWindow(CallStack(), 0, 0, width, stackHeight, TRUE);
    MoveWindow(Variables(), 0, stackHeight + gap, width, std::max(0, height - stackHeight - gap), TRUE);
    FitColumns();
}

// Each list's columns fill its width, so that no column lies out of sight. A width the
// user dragged a column to is the one it keeps.
void CVariablesWindow::FitColumns() {
    for (auto [list, columns] : {std::pair<HWND, Columns*>{CallStack(), &m_stackColumns},
                                 std::pair<HWND, Columns*>{Variables(), &m_variableColumns}}) {
        const std::vector<int>& given = columns->given;
        for (int i = 0; i < static_cast<int>(given.size()); ++i)
            if (i != columns->rest && ColumnWidth(list, i) != given[i]) columns->preferred[i] = ColumnWidth(list, i);
        // Columns wider than the list showed a horizontal scroll bar, which may have needed
        // a vertical one: once they fit, both may go and the list grow wider.
        bool widthChanged = true;
        for (int tries = 0; widthChanged && tries < 3; ++tries) widthChanged = FitListColumns(list, *columns);
    }
}

// The others keep their widths while the column that takes the rest gets at least half,
// and shrink in proportion when it would not. True when the list's width changed meanwhile.
bool CVariablesWindow::FitListColumns(HWND list, Columns& columns) {
    RECT client;
    GetClientRect(list, &client);
    const int width = client.right;
    const std::vector<int>& preferred = columns.preferred;
    std::vector<int>& given = columns.given;
    int count = static_cast<int>(preferred.size());
    int others = 0;
    for (int i = 0; i < count; ++i)
        if (i != columns.rest) others += preferred[i];
    int room = width - width / 2;
    given.assign(preferred.size(), 0);
    int left = width;
    for (int i = 0; i < count; ++i) {
        if (i == columns.rest) continue;
        given[i] = others <= room ? preferred[i] : MulDiv(preferred[i], room, others);
        left -= given[i];
    }
    if (count > 0) given[columns.rest] = std::max(0, left);
    for (int i = 0; i < count; ++i) SendMessageW(list, LVM_SETCOLUMNWIDTH, i, given[i]);
    GetClientRect(list, &client);
    return client.right != width;
}

// The columns keep their widths in proportion; the glyphs are drawn again at their new size.
void CVariablesWindow::OnDpiChanged(UINT before, UINT dpi) {
    for (Columns* columns : {&m_stackColumns, &m_variableColumns}) {
        for (int& width : columns->preferred) width = ScaleBetweenDpis(width, before, dpi);
        columns->given.clear();
    }
    FitColumns();
    HIMAGELIST old = reinterpret_cast<HIMAGELIST>(
        SendMessageW(Variables(), LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(MakeGlyphs(dpi))));
    if (old != nullptr) ImageList_Destroy(old);
}

bool CVariablesWindow::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    result = 0;
    switch (message) {
        case WM_SIZE: Layout(LOWORD(lParam), HIWORD(lParam)); return true;
        case WM_ERASEBKGND: {
            // The gap between the lists.
            RECT client;
            GetClientRect(GetSafeHwnd(), &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client, m_fillBrush.Get(m_fill));
            result = 1;
            return true;
        }
        case WM_NOTIFY: return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
        case WM_CONTEXTMENU:
            if (reinterpret_cast<HWND>(wParam) != Variables()) break;
            ShowContextMenu(lParam);
            return true;
        case WM_COMMAND:
            if (HIWORD(wParam) != 0 || LOWORD(wParam) != ID_EDIT_COPY) break;
            CopyValue(ChosenRow(Variables()));
            return true;
    }
    return CToolWindow::OnMessage(message, wParam, lParam, result);
}

// The dialog is a Unicode window, so the lists ask in UTF-16.
bool CVariablesWindow::OnNotify(NMHDR& header) {
    if (header.hwndFrom == CallStack()) {
        if (header.code == LVN_GETDISPINFOW) {
            DescribeFrame(reinterpret_cast<NMLVDISPINFOW&>(header).item);
            return true;
        }
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        if (header.code == LVN_ITEMCHANGED && (change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED))
            ChooseLevel(change.iItem);
        return false;
    }
    if (header.hwndFrom != Variables()) return false;
    switch (header.code) {
        case LVN_GETDISPINFOW:
            DescribeRow(reinterpret_cast<NMLVDISPINFOW&>(header).item);
            return true;
        case LVN_GETINFOTIPW: {
            auto& tip = reinterpret_cast<NMLVGETINFOTIPW&>(header);
            if (tip.iItem >= 0 && static_cast<size_t>(tip.iItem) < m_rows.size())
                CopyText(tip.pszText, tip.cchTextMax, m_rows[tip.iItem].value.text);
            return true;
        }
        case NM_CLICK: {
            const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
            if (OnGlyph(click)) Activate(click.iItem);
            return true;
        }
        case NM_DBLCLK: {
            // The first click of a double click on the glyph already opened or closed the value.
            const auto& click = reinterpret_cast<const NMITEMACTIVATE&>(header);
            if (!OnGlyph(click)) Activate(click.iItem);
            return true;
        }
    }
    return false;
}

void CVariablesWindow::DescribeFrame(LVITEMW& item) const {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_frames.size() || !(item.mask & LVIF_TEXT)) return;
    const DebugFrame& frame = m_frames[item.iItem];
    if (item.iSubItem == 0) {
        ShowText(item, frame.function);
        return;
    }
    // The script's lines are where the editor now shows them; a loaded file's are named
    // with the file.
    if (!frame.file.empty()) {
        ShowText(item, frame.line > 0 ? "line " + std::to_string(frame.line) + " of " + FileNamePart(frame.file)
                                      : std::string());
        return;
    }
    int line = frame.line > 0 ? m_source->EditorLine(frame.line) : 0;
    ShowText(item, line > 0 ? "line " + std::to_string(line) : std::string());
}

void CVariablesWindow::DescribeRow(LVITEMW& item) const {
    if (item.iItem < 0 || static_cast<size_t>(item.iItem) >= m_rows.size()) return;
    const Row& row = m_rows[item.iItem];
    if (item.mask & LVIF_TEXT) {
        if (row.more > 0)
            ShowText(item, item.iSubItem == 0 ? "(" + std::to_string(row.more) + " more)" : std::string());
        else
            ShowText(item, item.iSubItem == 0 ? row.value.name : item.iSubItem == 1 ? row.value.type : row.value.text);
    }
    if (item.mask & LVIF_IMAGE) {
        bool opens = row.more == 0 && row.value.node != 0;
        item.iImage = !opens ? kNoGlyph : row.expanded ? kOpenGlyph : kClosedGlyph;
    }
    if (item.mask & LVIF_INDENT) item.iIndent = row.depth;
}

void CVariablesWindow::ShowPause() {
    Clear();
    if (GetSafeHwnd() == nullptr) return;
    m_frames = m_source->CallStack();
    SetRowCount(CallStack(), m_frames.size());
    FitColumns();
    if (m_frames.empty()) return;
    ShowVariables(0);
    Reopen(m_openPaths);
    // Level 0 is already the chosen one, so the selection tells the source nothing.
    ChooseRow(CallStack(), 0);
}

void CVariablesWindow::Clear() {
    // Rows are gone already when the main window clears twice (at a step, then at the pause).
    if (m_level == 0 && !m_rows.empty()) m_openPaths = OpenPaths();
    m_frames.clear();
    m_rows.clear();
    m_level = 0;
    if (GetSafeHwnd() == nullptr) return;
    SetRowCount(CallStack(), 0);
    SetRowCount(Variables(), 0);
}

void CVariablesWindow::ShowLinesMoved() {
    if (GetSafeHwnd() != nullptr && !m_frames.empty()) InvalidateRect(CallStack(), nullptr, TRUE);
}

int CVariablesWindow::SelectedLevel() const { return m_level; }

void CVariablesWindow::ChooseLevel(int level) {
    if (level == m_level || level < 0 || static_cast<size_t>(level) >= m_frames.size()) return;
    ShowVariables(level);
    m_source->OnLevelChosen(level, m_frames[static_cast<size_t>(level)]);
}

void CVariablesWindow::ShowVariables(int level) {
    m_level = level;
    m_rows.clear();
    for (DebugValue& value : m_source->Variables(level)) {
        m_rows.emplace_back();
        m_rows.back().value = std::move(value);
    }
    RowsChanged(-1);
}

bool CVariablesWindow::PreTranslateMessage(MSG& msg) {
    if (msg.message == WM_KEYDOWN && msg.hwnd != nullptr && msg.hwnd == Variables() && OnVariablesKey(msg.wParam))
        return true;
    return CToolWindow::PreTranslateMessage(msg);
}

bool CVariablesWindow::OnVariablesKey(WPARAM key) {
    int row = ChosenRow(Variables());
    switch (key) {
        case VK_RETURN: Activate(row); return true;
        case VK_RIGHT: Open(row); return true;
        case VK_LEFT: Close(row); return true;
    }
    return false;
}

// Only a value that opens shows a glyph.
bool CVariablesWindow::OnGlyph(const NMITEMACTIVATE& click) const {
    RECT glyph;
    if (!RowPart(Variables(), click.iItem, LVIR_ICON, glyph) || !PtInRect(&glyph, click.ptAction)) return false;
    const Row& row = m_rows[click.iItem];
    return row.more == 0 && row.value.node != 0;
}

// Enter and a double click: a "more" line loads the next entries, a value with entries
// opens or closes.
void CVariablesWindow::Activate(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    if (m_rows[row].more > 0)
        LoadMore(row);
    else if (m_rows[row].expanded)
        Collapse(row);
    else if (m_rows[row].value.node != 0)
        Expand(row);
}

// Right, as in a tree: opens a closed value, or goes to the first entry of an open one.
void CVariablesWindow::Open(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    if (m_rows[row].expanded)
        ChooseRow(Variables(), row + 1);
    else
        Activate(row);
}

// Left, as in a tree: closes an open value, or goes to the value the line belongs to.
void CVariablesWindow::Close(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return;
    if (m_rows[row].expanded) {
        Collapse(row);
        return;
    }
    int parent = row - 1;
    while (parent >= 0 && m_rows[parent].depth >= m_rows[row].depth) --parent;
    if (parent >= 0) ChooseRow(Variables(), parent);
}

void CVariablesWindow::Expand(int row) {
    Row& opened = m_rows[row];
    opened.expanded = true;
    InsertEntries(row + 1, opened.value.node, 0, opened.depth + 1);
    RowsChanged(row);
}

void CVariablesWindow::Collapse(int row) {
    m_rows[row].expanded = false;
    size_t end = row + 1;
    while (end < m_rows.size() && m_rows[end].depth > m_rows[row].depth) ++end;
    m_rows.erase(m_rows.begin() + row + 1, m_rows.begin() + end);
    RowsChanged(row);
}

// The "more" line gives way to the next entries, and to a "more" line of its own when
// some still follow.
void CVariablesWindow::LoadMore(int row) {
    Row more = m_rows[row];
    m_rows.erase(m_rows.begin() + row);
    InsertEntries(row, more.value.node, more.shown, more.depth);
    RowsChanged(row);
}

void CVariablesWindow::InsertEntries(size_t at, DebugNode table, size_t shownBefore, int depth) {
    DebugEntries entries = m_source->Entries(table, shownBefore);
    std::vector<Row> rows(entries.values.size() + (entries.more > 0 ? 1 : 0));
    for (size_t i = 0; i < entries.values.size(); ++i) {
        rows[i].value = std::move(entries.values[i]);
        rows[i].depth = depth;
    }
    if (entries.more > 0) {
        Row& more = rows.back();
        more.value.node = table;
        more.depth = depth;
        more.shown = shownBefore + entries.values.size();
        more.more = entries.more;
    }
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
}

// The rows below `chosen` changed (all of them when it is -1); it stays the chosen one,
// where it was on the screen.
std::set<std::vector<std::string>> CVariablesWindow::OpenPaths() const {
    std::set<std::vector<std::string>> paths;
    std::vector<std::string> path;
    for (const Row& row : m_rows) {
        if (row.more > 0) continue;
        path.resize(static_cast<size_t>(row.depth));
        path.push_back(row.value.name);
        if (row.expanded) paths.insert(path);
    }
    return paths;
}

// Rows opened here are walked in turn, so values open below them open too.
void CVariablesWindow::Reopen(const std::set<std::vector<std::string>>& paths) {
    if (paths.empty()) return;
    std::vector<std::string> path;
    for (size_t row = 0; row < m_rows.size(); ++row) {
        Row& value = m_rows[row];
        if (value.more > 0) continue;
        path.resize(static_cast<size_t>(value.depth));
        path.push_back(value.value.name);
        if (value.value.node == 0 || value.expanded || paths.count(path) == 0) continue;
        value.expanded = true;
        InsertEntries(row + 1, value.value.node, 0, value.depth + 1);
    }
    RowsChanged(-1);
}

void CVariablesWindow::RowsChanged(int chosen) {
    SetRowCount(Variables(), m_rows.size());
    FitColumns();
    if (chosen >= 0 && static_cast<size_t>(chosen) < m_rows.size()) ChooseRow(Variables(), chosen);
}

// At the pointer, or below the chosen line when the menu key asked for it.
void CVariablesWindow::ShowContextMenu(LPARAM screenPoint) {
    int row = ChosenRow(Variables());
    POINT at = {GET_X_LPARAM(screenPoint), GET_Y_LPARAM(screenPoint)};
    if (at.x == -1 && at.y == -1) {
        RECT line;
        if (!RowPart(Variables(), row, LVIR_LABEL, line)) GetClientRect(Variables(), &line);
        at = {line.left, line.bottom};
        ClientToScreen(Variables(), &at);
    }
    bool hasValue = row >= 0 && static_cast<size_t>(row) < m_rows.size() && m_rows[row].more == 0;
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING | (hasValue ? 0 : MF_GRAYED), ID_EDIT_COPY, L"&Copy Value");
    // The chosen command comes back as WM_COMMAND once the menu has closed.
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, at.x, at.y, 0, GetSafeHwnd(), nullptr);
    DestroyMenu(menu);
}

void CVariablesWindow::CopyValue(int row) {
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || m_rows[row].more > 0) return;
    PutOnClipboard(GetSafeHwnd(), m_rows[row].value.text);
}

