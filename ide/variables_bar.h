// The floating "Variables" tool window shown beside the Output window while a script is
// paused: a Call Stack list (one line per level: function name and script line) and the
// variables of the chosen level as Name, Type and Value, where a table opens one level
// at a time and shows its entries a page at a time, with a "more" line for the rest.
// Its close box and Escape only hide it.
//
// It knows no Lua and no engine: what it shows comes from an IDebugSource, which the
// frame answers by asking the paused worker.
#pragma once

#include <windows.h>

#include <vector>

#include "host/debug_values.h"
#include "ide/framework/dialog.h"

class IDebugSource {
public:
    virtual ~IDebugSource() = default;
    virtual std::vector<DebugFrame> CallStack() = 0;
    virtual std::vector<DebugValue> Variables(int level) = 0;
    virtual DebugEntries Entries(DebugNode node, size_t first) = 0;
    // The user chose `level` in the Call Stack list (the bar already shows its variables).
    virtual void OnLevelChosen(int level) = 0;
};

class CVariablesBar : public CDialog {
public:
    // Creates the window from its template, hidden, owned by `frame`, which also
    // receives the command that hides it (ID_VIEW_VARIABLES).
    bool Create(HWND frame, IDebugSource& source);
    // The script paused: reads the call stack and shows level 0 and its variables.
    void ShowPause();
    // The script went on or ended: both lists empty.
    void Clear();
    // The level chosen in the Call Stack list; 0 while none.
    int SelectedLevel() const;
    bool PreTranslateMessage(MSG& msg);
    // ... the implementer's
};
