#include "ide/framework/control_bars.h"

#include <algorithm>

#include "ide/framework/frame_ids.h"
#include "ide/framework/resources.h"

namespace {

const COLORREF kTransparent = RGB(255, 0, 255);

// The layout resource as stored: WORD version, width, height, count, then the items.
struct ToolBarLayout {
    int width = 0;
    int height = 0;
    std::vector<UINT> items;
};

bool ReadToolBarLayout(UINT id, ToolBarLayout& layout) {
    HINSTANCE instance = ResourceInstance();
    HRSRC info = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(RT_TOOLBAR_LAYOUT));
    if (info == nullptr) return false;
    HGLOBAL handle = LoadResource(instance, info);
    DWORD size = SizeofResource(instance, info);
    const WORD* words = handle != nullptr ? static_cast<const WORD*>(LockResource(handle)) : nullptr;
    if (words == nullptr || size < 4 * sizeof(WORD) || words[0] != 1) return false;
    size_t count = words[3];
    if (size < (4 + count) * sizeof(WORD)) return false;
    layout.width = words[1];
    layout.height = words[2];
    layout.items.assign(words + 4, words + 4 + count);
    return true;
}

}  // namespace

CToolBar::~CToolBar() {
    if (m_images != nullptr) ImageList_Destroy(m_images);
}

bool CToolBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    if (m_hwnd == nullptr) return false;
    SendMessageA(m_hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return true;
}

bool CToolBar::LoadToolBar(UINT id) {
    ToolBarLayout layout;
    if (m_hwnd == nullptr || !ReadToolBarLayout(id, layout)) return false;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageA(ResourceInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return false;
    int images = static_cast<int>(std::count_if(layout.items.begin(), layout.items.end(),
                                                [](UINT item) { return item != 0; }));
    m_images = ImageList_Create(layout.width, layout.height, ILC_COLOR24 | ILC_MASK, images, 0);
    int added = m_images != nullptr ? ImageList_AddMasked(m_images, bitmap, kTransparent) : -1;
    DeleteObject(bitmap);
    if (added < 0) return false;
    SendMessageA(m_hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));

    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (UINT item : layout.items) {
        TBBUTTON button = {};
        button.idCommand = static_cast<int>(item);
        if (item == 0) {
            button.fsStyle = BTNS_SEP;
        } else {
            button.iBitmap = image++;
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(button);
    }
    if (!SendMessageA(m_hwnd, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())))
        return false;
    SendMessageA(m_hwnd, TB_AUTOSIZE, 0, 0);
    return true;
}

int CToolBar::GetButtonCount() const { return static_cast<int>(SendMessageA(m_hwnd, TB_BUTTONCOUNT, 0, 0)); }

UINT CToolBar::GetItemId(int index) const {
    TBBUTTON button = {};
    if (!SendMessageA(m_hwnd, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return 0;
    return (button.fsStyle & BTNS_SEP) ? 0 : static_cast<UINT>(button.idCommand);
}

SIZE CToolBar::GetIdealSize() const {
    SIZE size = {};
    SendMessageA(m_hwnd, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    return size;
}

void CToolBar::SetOwner(HWND owner) { SendMessageA(m_hwnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner), 0); }

bool CReBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExA(WS_EX_TOOLWINDOW, REBARCLASSNAMEA, "", style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    return m_hwnd != nullptr;
}

bool CReBar::AddBar(HWND child, SIZE size, UINT bandStyle) {
    REBARBANDINFOA band = {};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.fStyle = bandStyle;
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(size.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = static_cast<UINT>(size.cx);
    return SendMessageA(m_hwnd, RB_INSERTBANDA, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) != 0;
}

bool CStatusBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExA(0, STATUSCLASSNAMEA, "", style | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    return m_hwnd != nullptr;
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (m_hwnd == nullptr || count <= 0) return false;
    m_ids.assign(ids, ids + count);
    m_widths.assign(m_ids.size(), 0);
    HDC dc = GetDC(m_hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(m_hwnd, WM_GETFONT, 0, 0)));
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        std::string text = LoadResourceString(m_ids[i]);
        if (text.empty()) continue;
        SIZE extent = {};
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        m_widths[i] = extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) + 8;
    }
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
    RecalcPanes();
    UpdateKeyIndicators();
    return true;
}

int CStatusBar::CommandToIndex(UINT id) const {
    auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return;
    if (GetPaneText(index) == text) return;
    SendMessageA(m_hwnd, SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.c_str()));
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return std::string();
    int length = LOWORD(SendMessageA(m_hwnd, SB_GETTEXTLENGTHA, static_cast<WPARAM>(index), 0));
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(m_hwnd, SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return text;
}

void CStatusBar::RecalcPanes() {
    if (m_hwnd == nullptr || m_ids.empty()) return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The indicators keep their widths at the right, the last one with room for the
    // size grip; the message pane takes the rest.
    int right = client.right - GetSystemMetrics(SM_CXVSCROLL);
    std::vector<int> edges(m_ids.size(), -1);
    for (size_t i = m_ids.size() - 1; i-- > 0;) {
        right -= m_widths[i + 1];
        edges[i] = std::max(right, 0);
    }
    SendMessageA(m_hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::UpdateKeyIndicators() {
    const struct {
        UINT id;
        int key;
    } keys[] = {{ID_INDICATOR_CAPS, VK_CAPITAL}, {ID_INDICATOR_NUM, VK_NUMLOCK}, {ID_INDICATOR_SCRL, VK_SCROLL}};
    for (const auto& k : keys) {
        int index = CommandToIndex(k.id);
        if (index < 0) continue;
        SetPaneText(index, (GetKeyState(k.key) & 1) ? LoadResourceString(k.id) : std::string());
    }
}
