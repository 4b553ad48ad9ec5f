// Command routing for frames: a table of {id, handler, update handler} rows per frame
// class, and the user-interface element an update handler enables or checks.
#pragma once

#include <windows.h>

#include <cstddef>

// One element showing a command while its state is updated: a menu item, a toolbar
// button, or nothing when the state is only asked for (before a command is carried out).
class CCmdUI {
public:
    static CCmdUI ForMenuItem(UINT id, HMENU menu, UINT position);
    static CCmdUI ForToolButton(UINT id, HWND toolbar);
    static CCmdUI ForQuery(UINT id);

    UINT Id() const { return m_id; }
    bool IsEnabled() const { return m_enabled; }
    void Enable(bool enabled);
    void SetCheck(bool checked);

private:
    CCmdUI(UINT id, HMENU menu, UINT position, HWND toolbar);

    UINT m_id;
    HMENU m_menu;
    UINT m_position;
    HWND m_toolbar;
    bool m_enabled = true;
};

template <class T>
struct CommandEntry {
    UINT id;
    void (T::*handler)();
    void (T::*update)(CCmdUI&);  // nullptr: enabled whenever there is a handler
};

template <class T, size_t N>
const CommandEntry<T>* FindCommand(const CommandEntry<T> (&table)[N], UINT id) {
    for (const CommandEntry<T>& entry : table)
        if (entry.id == id) return &entry;
    return nullptr;
}

// Carries out `id` when the table has a handler for it; false otherwise.
template <class T, size_t N>
bool ExecuteCommand(T& target, const CommandEntry<T> (&table)[N], UINT id) {
    const CommandEntry<T>* entry = FindCommand(table, id);
    if (entry == nullptr || entry->handler == nullptr) return false;
    (target.*(entry->handler))();
    return true;
}

// A command with a handler is enabled unless its update handler says otherwise; a
// command without one is disabled. The element is told its state once: enabling it
// first and letting the update handler disable it again would repaint a toolbar
// button at every idle update, and so keep the main window from ever being idle.
template <class T, size_t N>
void UpdateCommand(T& target, const CommandEntry<T> (&table)[N], CCmdUI& ui) {
    const CommandEntry<T>* entry = FindCommand(table, ui.Id());
    bool handled = entry != nullptr && entry->handler != nullptr;
    if (handled && entry->update != nullptr)
        (target.*(entry->update))(ui);
    else
        ui.Enable(handled);
}
