// The IDE's benchmarks measure with ten scripts open, as a learner's game with its
// modules has them: nine tabs beside the measured one, each holding `text` with changes
// not saved, and the first tab, the measured one, shown again.
#pragma once

#include <Scintilla.h>
#include <windows.h>

#include <string>

#include "ide/main_window.h"
#include "ide/resource.h"

constexpr int kBenchTabs = 10;

inline void OpenBenchTabs(CMainWindow& frame, const std::string& text) {
    for (int i = 1; i < kBenchTabs; ++i) {
        SendMessageA(frame.GetSafeHwnd(), WM_COMMAND, ID_FILE_NEW, 0);
        SendMessageA(frame.GetEditor(), SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    frame.ActivateDocument(0);
}
