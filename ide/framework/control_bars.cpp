#include "ide/framework/control_bars.h"

#include <algorithm>

#include "core/wide_text.h"
#include "ide/framework/dpi.h"
#include "ide/framework/window_ids.h"
#include "ide/framework/resources.h"

namespace {

const COLORREF kTransparent = RGB(255, 0, 255);
// Around a button's image, and between groups of buttons, at 96 DPI: the common
// controls' own defaults, which they keep at every DPI.
const int kButtonPaddingX = 7;
const int kButtonPaddingY = 6;
// Scaled like the paddings: 8 becomes 12 at 144 DPI.
const int kSeparatorWidth = 8;
// Around an indicator's text in the status bar, at 96 DPI, besides the pane's edges.
const int kPaneMargin = 8;

// The layout resource's WORDs: version, set count, the sets, item count, the items.
const WORD kLayoutVersion = 2;

}  // namespace

CToolBar::~CToolBar() {
    // A toolbar control does not destroy the image list it was given, so this object owns it.
    if (m_images != nullptr) ImageList_Destroy(m_images);
}

bool CToolBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExW(0, TOOLBARCLASSNAMEW, L"", style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    if (m_hwnd == nullptr) return false;
    SendMessageW(m_hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return true;
}

bool CToolBar::LoadToolBar(UINT id) {
    HINSTANCE instance = ResourceInstance();
    HRSRC info = FindResourceW(instance, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(RT_TOOLBAR_LAYOUT));
    if (m_hwnd == nullptr || info == nullptr) return false;
    HGLOBAL handle = LoadResource(instance, info);
    size_t size = SizeofResource(instance, info) / sizeof(WORD);
    const WORD* words = handle != nullptr ? static_cast<const WORD*>(LockResource(handle)) : nullptr;
    if (words == nullptr || size < 2 || words[0] != kLayoutVersion) return false;
    size_t sets = words[1];
    size_t at = 2 + 2 * sets;
    if (sets == 0 || size < at + 1 || size < at + 1 + words[at]) return false;
    m_imageSets.clear();
    for (size_t i = 0; i < sets; ++i) m_imageSets.push_back({words[2 + 2 * i], words[3 + 2 * i]});
    m_items.assign(words + at + 1, words + at + 1 + words[at]);
    return UpdateDpi();
}

bool CToolBar::UpdateDpi() {
    if (m_hwnd == nullptr || m_imageSets.empty()) return false;
    UINT dpi = WindowDpi(m_hwnd);
    std::vector<int> sides;
    for (const ImageSet& set : m_imageSets) sides.push_back(set.side);
    int side = ArtSizeForDpi(sides, dpi);
    UINT bitmapId = m_imageSets[std::find(sides.begin(), sides.end(), side) - sides.begin()].bitmap;
    HBITMAP bitmap = static_cast<HBITMAP>(
        LoadImageW(ResourceInstance(), MAKEINTRESOURCEW(bitmapId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap == nullptr) return false;
    int count = static_cast<int>(std::count_if(m_items.begin(), m_items.end(), [](UINT item) { return item != 0; }));
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, count, 0);
    int added = images != nullptr ? ImageList_AddMasked(images, bitmap, kTransparent) : -1;
    DeleteObject(bitmap);
    if (added < 0) {
        if (images != nullptr) ImageList_Destroy(images);
        return false;
    }

    // The buttons are made again for the new sizes, in the states they are in now.
    std::vector<BYTE> states(m_items.size(), TBSTATE_ENABLED);
    for (int i = 0, n = std::min(GetButtonCount(), static_cast<int>(states.size())); i < n; ++i) {
        TBBUTTON button = {};
        if (SendMessageW(m_hwnd, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) states[i] = button.fsState;
    }
    while (SendMessageW(m_hwnd, TB_DELETEBUTTON, 0, 0)) continue;
    SendMessageW(m_hwnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(side, side));
    SendMessageW(m_hwnd, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    std::vector<TBBUTTON> buttons;
    int image = 0;
    for (size_t i = 0; i < m_items.size(); ++i) {
        TBBUTTON button = {};
        button.idCommand = static_cast<int>(m_items[i]);
        button.fsState = states[i];
        if (m_items[i] == 0) {
            button.fsStyle = BTNS_SEP;
            button.iBitmap = ScaleForDpi(kSeparatorWidth, dpi);
        } else {
            button.iBitmap = image++;
            button.fsStyle = BTNS_BUTTON;
        }
        buttons.push_back(button);
    }
    bool ok = SendMessageW(m_hwnd, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())) != 0;
    SendMessageW(m_hwnd, TB_SETBUTTONSIZE, 0,
                 MAKELPARAM(side + ScaleForDpi(kButtonPaddingX, dpi), side + ScaleForDpi(kButtonPaddingY, dpi)));
    SendMessageW(m_hwnd, TB_AUTOSIZE, 0, 0);
    if (m_images != nullptr) ImageList_Destroy(m_images);
    m_images = images;
    m_imageSize = side;
    return ok;
}

int CToolBar::GetButtonCount() const { return static_cast<int>(SendMessageW(m_hwnd, TB_BUTTONCOUNT, 0, 0)); }

UINT CToolBar::GetItemId(int index) const {
    TBBUTTON button = {};
    if (!SendMessageW(m_hwnd, TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button))) return 0;
    return (button.fsStyle & BTNS_SEP) ? 0 : static_cast<UINT>(button.idCommand);
}

SIZE CToolBar::GetButtonSize() const {
    LRESULT size = SendMessageW(m_hwnd, TB_GETBUTTONSIZE, 0, 0);
    return {LOWORD(size), HIWORD(size)};
}

SIZE CToolBar::GetIdealSize() const {
    SIZE size = {};
    SendMessageW(m_hwnd, TB_GETMAXSIZE, 0, reinterpret_cast<LPARAM>(&size));
    return size;
}

void CToolBar::SetOwner(HWND owner) { SendMessageW(m_hwnd, TB_SETPARENT, reinterpret_cast<WPARAM>(owner), 0); }

bool CReBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExW(WS_EX_TOOLWINDOW, REBARCLASSNAMEW, L"", style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    return m_hwnd != nullptr;
}

bool CReBar::AddBar(HWND child, SIZE size, UINT bandStyle) {
    REBARBANDINFOW band = {};
    band.cbSize = sizeof band;
    band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE;
    band.fStyle = bandStyle;
    band.hwndChild = child;
    band.cxMinChild = static_cast<UINT>(size.cx);
    band.cyMinChild = static_cast<UINT>(size.cy);
    band.cx = static_cast<UINT>(size.cx);
    return SendMessageW(m_hwnd, RB_INSERTBANDW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) != 0;
}

bool CReBar::SetBarSize(HWND child, SIZE size) {
    for (int i = 0, n = static_cast<int>(SendMessageW(m_hwnd, RB_GETBANDCOUNT, 0, 0)); i < n; ++i) {
        REBARBANDINFOW band = {};
        band.cbSize = sizeof band;
        band.fMask = RBBIM_CHILD;
        if (!SendMessageW(m_hwnd, RB_GETBANDINFOW, i, reinterpret_cast<LPARAM>(&band)) || band.hwndChild != child)
            continue;
        band.fMask = RBBIM_CHILDSIZE | RBBIM_SIZE;
        band.cxMinChild = static_cast<UINT>(size.cx);
        band.cyMinChild = static_cast<UINT>(size.cy);
        band.cx = static_cast<UINT>(size.cx);
        return SendMessageW(m_hwnd, RB_SETBANDINFOW, i, reinterpret_cast<LPARAM>(&band)) != 0;
    }
    return false;
}

CStatusBar::~CStatusBar() {
    if (m_font != nullptr) DeleteObject(m_font);
}

bool CStatusBar::Create(HWND parent, DWORD style, UINT id) {
    m_hwnd = CreateWindowExW(0, STATUSCLASSNAMEW, L"", style | SBARS_SIZEGRIP, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ResourceInstance(), nullptr);
    if (m_hwnd == nullptr) return false;
    UpdateDpi();
    return true;
}

void CStatusBar::UpdateDpi() {
    UINT dpi = WindowDpi(m_hwnd);
    NONCLIENTMETRICSW metrics = NonClientMetricsForDpi(dpi);
    HFONT font = CreateFontIndirectW(&metrics.lfStatusFont);
    if (font == nullptr) return;
    // Room for a small icon, as the control gives itself at the screen's DPI; the font
    // then sets the height.
    SendMessageW(m_hwnd, SB_SETMINHEIGHT,
                 SystemMetricForDpi(SM_CYSMICON, dpi) + 2 * SystemMetricForDpi(SM_CYBORDER, dpi), 0);
    SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (m_font != nullptr) DeleteObject(m_font);
    m_font = font;
    MeasurePanes();
    RecalcPanes();
}

bool CStatusBar::SetIndicators(const UINT* ids, int count) {
    if (m_hwnd == nullptr || count <= 0) return false;
    m_ids.assign(ids, ids + count);
    MeasurePanes();
    RecalcPanes();
    UpdateKeyIndicators();
    return true;
}

void CStatusBar::MeasurePanes() {
    UINT dpi = WindowDpi(m_hwnd);
    m_widths.assign(m_ids.size(), 0);
    HDC dc = GetDC(m_hwnd);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(m_hwnd, WM_GETFONT, 0, 0)));
    for (size_t i = 0; i < m_ids.size(); ++i) {
        if (m_ids[i] == ID_SEPARATOR) continue;
        std::wstring text = WideFromUtf8(LoadResourceString(m_ids[i]));
        if (text.empty()) continue;
        SIZE extent = {};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        m_widths[i] = extent.cx + 2 * SystemMetricForDpi(SM_CXEDGE, dpi) + ScaleForDpi(kPaneMargin, dpi);
    }
    SelectObject(dc, old);
    ReleaseDC(m_hwnd, dc);
}

int CStatusBar::CommandToIndex(UINT id) const {
    auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

// The panes' text is UTF-8; the wide messages keep it whole, since the narrow length
// message counts characters rather than bytes.
void CStatusBar::SetPaneText(int index, const std::string& text) {
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return;
    if (GetPaneText(index) == text) return;
    std::wstring wide = WideFromUtf8(text);
    SendMessageW(m_hwnd, SB_SETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string CStatusBar::GetPaneText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_ids.size())) return std::string();
    int length = LOWORD(SendMessageW(m_hwnd, SB_GETTEXTLENGTHW, static_cast<WPARAM>(index), 0));
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    SendMessageW(m_hwnd, SB_GETTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(static_cast<size_t>(length));
    return Utf8FromWide(text);
}

void CStatusBar::RecalcPanes() {
    if (m_hwnd == nullptr || m_ids.empty()) return;
    RECT client;
    GetClientRect(m_hwnd, &client);
    // The indicators keep their widths at the right, the last one with room for the
    // size grip; the message pane takes the rest.
    int right = client.right - SystemMetricForDpi(SM_CXVSCROLL, WindowDpi(m_hwnd));
    std::vector<int> edges(m_ids.size(), -1);
    for (size_t i = m_ids.size() - 1; i-- > 0;) {
        right -= m_widths[i + 1];
        edges[i] = std::max(right, 0);
    }
    SendMessageW(m_hwnd, SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

void CStatusBar::UpdateKeyIndicators() {
    const struct {
        UINT id;
        int key;
    } keys[] = {{ID_INDICATOR_CAPS, VK_CAPITAL}, {ID_INDICATOR_NUM, VK_NUMLOCK}, {ID_INDICATOR_SCRL, VK_SCROLL}};
    for (const auto& k : keys) {
        int index = CommandToIndex(k.id);
        if (index < 0) continue;
        // The low bit of GetKeyState is the lock's toggle state. The text shown is the string that
        // sized the pane, so it fits.
        SetPaneText(index, (GetKeyState(k.key) & 1) ? LoadResourceString(k.id) : std::string());
    }
}
