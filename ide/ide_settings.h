// What the IDE remembers between sessions, kept under HKEY_CURRENT_USER in the key named
// after the program. Read at start and written at exit; a value that is missing or
// damaged (wrong type, size or range, a window off every screen) gives its default.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ide/framework/tool_window.h"
#include "ide_logic/theme.h"

// The key under HKEY_CURRENT_USER.
extern const wchar_t kSettingsKey[];

struct IdeSettings {
    static constexpr size_t kRecentFiles = 8;
    // The tabs kept for the next start, at most.
    static constexpr size_t kOpenFiles = 64;

    // Placements are kept in pixels, as the system gives them, with the DPI they were
    // measured at: a window comes back at the same size for its contents on a screen of
    // another scaling. A DPI of 0 (settings of a version that kept none) is taken as the
    // DPI the window comes back at.
    bool hasFramePlacement = false;  // else the main window takes its first size
    WINDOWPLACEMENT frame = {};
    UINT frameDpi = 0;
    bool hasOutputPlacement = false;  // else the output window goes to the main window's corner
    WINDOWPLACEMENT output = {};      // showCmd SW_HIDE while the window is hidden
    UINT outputDpi = 0;
    // Whether the tool windows are docked, where, and how large (Variables keeps no
    // floating placement: it floats beside the Output window).
    ToolWindowPlace outputDock;
    ToolWindowPlace variablesDock;
    bool toolBar = true;
    bool statusBar = true;
    int zoom = 0;  // Scintilla's zoom, points added to every font
    std::vector<std::string> recentFiles;  // UTF-8 paths, the newest first
    // The saved scripts open in tabs, in tab order (UTF-8 paths), and which of them was
    // shown; they open again at the next start.
    std::vector<std::string> openFiles;
    size_t shownFile = 0;
    bool breakpointsEnabled = false;
    bool warnings = true;  // the editor shows the linter's warnings
    std::string lastFolder;  // UTF-8; empty for none
    DWORD memoryLimitMegabytes = 1024;  // what each run's Lua state may hold; 1 up
    ThemeChoice theme = ThemeChoice::kFollowSystem;  // kept once the user chose
};

IdeSettings LoadIdeSettings();
// False when the key cannot be written; nothing is kept then.
bool SaveIdeSettings(const IdeSettings& settings);
