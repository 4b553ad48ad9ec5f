// Control notifications: the WM_COMMAND a button, edit box or static control sends to
// its window becomes an event on the control's own table.
#include "core/script_stack.h"
#include "windows/script_windows.h"
#include "windows/window_events.h"

namespace {

const struct {
    unsigned kind;
    WORD code;
    const char* eventName;
} kNotificationEvents[] = {
    {kKindButton, BN_CLICKED, "onclick"},    {kKindButton, BN_HILITE, "onpushed"},
    {kKindButton, BN_UNHILITE, "onunpushed"}, {kKindButton, BN_DOUBLECLICKED, "ondblclick"},
    {kKindButton, BN_SETFOCUS, "onfocus"},   {kKindButton, BN_KILLFOCUS, "onblur"},
    {kKindEdit, EN_SETFOCUS, "onfocus"},     {kKindEdit, EN_KILLFOCUS, "onblur"},
    {kKindEdit, EN_CHANGE, "onchange"},      {kKindEdit, EN_UPDATE, "onupdate"},
    {kKindEdit, EN_MAXTEXT, "onmaxtext"},    {kKindEdit, EN_HSCROLL, "onhscroll"},
    {kKindEdit, EN_VSCROLL, "onvscroll"},    {kKindStatic, STN_CLICKED, "onclick"},
    {kKindStatic, STN_DBLCLK, "ondblclick"},
};

// The event of a notification from a control of kind `typeId`, or null.
const char* NotificationEvent(const WindowRunState& windows, int typeId, WORD code) {
    for (const auto& entry : kNotificationEvents)
        if (windows.TypeId(entry.kind) == typeId && entry.code == code) return entry.eventName;
    return nullptr;
}

}  // namespace

LRESULT OnCommandMessage(lua_State* L, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    HWND control = reinterpret_cast<HWND>(lParam);
    // Menus and accelerators name no control, so they find no kind and no event.
    const WindowRunState& windows = ScriptWindows(L);
    const char* eventName = NotificationEvent(windows, windows.FindChildKind(hwnd, control), HIWORD(wParam));
    if (eventName == nullptr) return DefWindowProcW(hwnd, WM_COMMAND, wParam, lParam);
    if (!WindowHasHandler(L, control, eventName)) return 0;
    CScriptStack s(L);
    s.NewTable();
    PushWindowTable(L, hwnd);
    s.SetField(-2, "parent");
    FireWindowEventOrRaise(L, control, eventName, 0);
    return 0;
}
