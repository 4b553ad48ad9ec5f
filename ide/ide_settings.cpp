/*
 * Loads and stores the IDE's session state as separate registry values under one key of the
 * current user. Loading starts from a default IdeSettings and replaces a field only when its value
 * passes the checks on type, size and range, so one damaged value costs only itself. Saving writes
 * the same names in the same formats and goes on past a failure. A change to a value's name or
 * layout must therefore be made in its reader and its writer together.
 */
#include "ide/ide_settings.h"

#include <algorithm>

#include "core/wide_text.h"

const wchar_t kSettingsKey[] = L"Software\\Torvale";

namespace {

const wchar_t kFrame[] = L"Frame";
const wchar_t kOutput[] = L"Output";
const wchar_t kFrameDpi[] = L"FrameDpi";
const wchar_t kOutputDpi[] = L"OutputDpi";
const wchar_t kOutputDock[] = L"OutputDock";
const wchar_t kVariablesDock[] = L"VariablesDock";
const wchar_t kToolBar[] = L"ToolBar";
const wchar_t kStatusBar[] = L"StatusBar";
const wchar_t kZoom[] = L"Zoom";
const wchar_t kBreakpoints[] = L"BreakpointsEnabled";
const wchar_t kWarnings[] = L"Warnings";
const wchar_t kLastFolder[] = L"LastFolder";
const wchar_t kMemoryLimit[] = L"MemoryLimitMB";
const wchar_t kRecentPrefix[] = L"Recent";
// 1 light, 2 dark; missing while the user has not chosen.
const wchar_t kTheme[] = L"Theme";
const wchar_t kOpenPrefix[] = L"OpenTab";
const wchar_t kShownTab[] = L"ShownTab";
// Scintilla's own limits.
const int kMinZoom = -10;
const int kMaxZoom = 20;
// The DPIs of 25 % to 500 % scaling.
const DWORD kMinDpi = 24;
const DWORD kMaxDpi = 480;

// The values of a numbered list: PREFIX1, PREFIX2...
std::wstring ItemName(const wchar_t* prefix, size_t index) { return prefix + std::to_wstring(index + 1); }

// The buffer may be filled even when the answer is false, as by a four-byte value of another type,
// so callers must look at the result before they use `value`.
bool ReadDword(HKEY key, const wchar_t* name, DWORD& value) {
    DWORD type = 0, size = sizeof value;
    return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

bool ReadFlag(HKEY key, const wchar_t* name, bool fallback) {
    DWORD value = 0;
    // The && binds before the ?:, so a stored 2 gives the fallback, not true.
    return ReadDword(key, name, value) && value <= 1 ? value == 1 : fallback;
}

UINT ReadDpi(HKEY key, const wchar_t* name) {
    DWORD dpi = 0;
    // 0 stands for an unknown DPI, so a stored 0 and one out of range, such as 20 or 500, come out
    // alike.
    return ReadDword(key, name, dpi) && dpi >= kMinDpi && dpi <= kMaxDpi ? dpi : 0;
}

bool ReadString(HKEY key, const wchar_t* name, std::string& value) {
    DWORD type = 0, size = 0;
    // The first query gets only the type and the size in bytes. An odd size cannot be UTF-16 text,
    // and the upper limit keeps a damaged value from causing a huge allocation.
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ ||
        size % sizeof(wchar_t) != 0 || size > 32768 * sizeof(wchar_t))
        return false;
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (size > 0 &&
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&text[0]), &size) != ERROR_SUCCESS)
        return false;
    // The stored terminator, when there is one, is not part of the text.
    text.resize(std::min(text.find(L'\0'), text.size()));
    value = Utf8FromWide(text);
    // An empty text counts as missing, so ReadList leaves it out and the last folder keeps its
    // default.
    return !value.empty();
}

// A placement that shows a window of a usable size on some screen.
bool ReadPlacement(HKEY key, const wchar_t* name, WINDOWPLACEMENT& placement) {
    // Read into a local, so that the caller's placement stays as it was when a check fails.
    WINDOWPLACEMENT read = {};
    DWORD type = 0, size = sizeof read;
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&read), &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size != sizeof read || read.length != sizeof read)
        return false;
    const RECT& r = read.rcNormalPosition;
    const LONG kMinSide = 40, kMaxSide = 32000;
    // MONITOR_DEFAULTTONULL gives null when the rectangle touches no monitor, as after a second
    // screen was unplugged.
    if (r.right - r.left < kMinSide || r.bottom - r.top < kMinSide || r.right - r.left > kMaxSide ||
        r.bottom - r.top > kMaxSide || MonitorFromRect(&r, MONITOR_DEFAULTTONULL) == nullptr)
        return false;
    // SW_HIDE is accepted because the Output window is kept that way while hidden. Another state,
    // such as minimized, refuses the whole placement.
    if (read.showCmd != SW_HIDE && read.showCmd != SW_SHOWNORMAL && read.showCmd != SW_SHOWMAXIMIZED) return false;
    placement = read;
    return true;
}

// Kept as four DWORDs: docked (0 or 1), the side, the size, its DPI.
ToolWindowPlace ReadDock(HKEY key, const wchar_t* name) {
    DWORD values[4] = {};
    DWORD type = 0, size = sizeof values;
    ToolWindowPlace place;
    // The four numbers stand or fall together: one out of range gives the default place, not a
    // mixture. The side is kept as the enumerator's number, so renumbering DockSide would change
    // the meaning of places already stored. A DPI of 0 is let through as unknown.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(values), &size) != ERROR_SUCCESS ||
        type != REG_BINARY || size != sizeof values || values[0] > 1 || values[1] > DWORD(DockSide::kRight) ||
        values[2] > 32000 || (values[3] != 0 && (values[3] < kMinDpi || values[3] > kMaxDpi)))
        return place;
    place.docked = values[0] == 1;
    place.side = static_cast<DockSide>(values[1]);
    place.size = static_cast<int>(values[2]);
    place.dpi = values[3];
    return place;
}

bool WriteDock(HKEY key, const wchar_t* name, const ToolWindowPlace& place) {
    // A negative size is raised to 0 first: cast directly, -1 would become 4294967295, and
    // ReadDock would refuse the whole record.
    const DWORD values[4] = {place.docked ? 1u : 0u, static_cast<DWORD>(place.side),
                             static_cast<DWORD>(std::max(0, place.size)), place.dpi};
    return RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(values), sizeof values) ==
           ERROR_SUCCESS;
}

bool WriteDword(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

bool WriteString(HKEY key, const wchar_t* name, const std::string& value) {
    std::wstring text = WideFromUtf8(value);
    // The size is in bytes and counts the terminator: "abc" is written as (3 + 1) * 2 = 8 bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool WritePlacement(HKEY key, const wchar_t* name, bool has, const WINDOWPLACEMENT& placement) {
    // With no placement to keep, the old one must go, or the next load would bring it back. A
    // value that was not there is no failure.
    if (!has) {
        LONG result = RegDeleteValueW(key, name);
        return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
    }
    return RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&placement), sizeof placement) ==
           ERROR_SUCCESS;
}

// The list's items; one missing or damaged is left out.
std::vector<std::string> ReadList(HKEY key, const wchar_t* prefix, size_t most) {
    std::vector<std::string> items;
    std::string item;
    // A gap does not end the list: when only the first and third values are readable, the result
    // holds two items, and later ones move up.
    for (size_t i = 0; i < most; ++i)
        if (ReadString(key, ItemName(prefix, i).c_str(), item)) items.push_back(item);
    return items;
}

// Writes `items` and removes the values of a longer list kept before.
bool WriteList(HKEY key, const wchar_t* prefix, const std::vector<std::string>& items, size_t most) {
    bool ok = true;
    // Runs over all `most` slots, not just the items, so a list shrunk from 5 to 3 also has values
    // 4 and 5 removed. Items past `most` are not written. A failed removal does not count, as the
    // value is usually missing already.
    for (size_t i = 0; i < most; ++i) {
        if (i < items.size())
            ok = WriteString(key, ItemName(prefix, i).c_str(), items[i]) && ok;
        else
            RegDeleteValueW(key, ItemName(prefix, i).c_str());
    }
    return ok;
}

}  // namespace

IdeSettings LoadIdeSettings() {
    IdeSettings settings;
    HKEY key = nullptr;
    // No key, as at a first start, gives all the defaults.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return settings;
    settings.hasFramePlacement = ReadPlacement(key, kFrame, settings.frame);
    settings.hasOutputPlacement = ReadPlacement(key, kOutput, settings.output);
    settings.frameDpi = ReadDpi(key, kFrameDpi);
    settings.outputDpi = ReadDpi(key, kOutputDpi);
    settings.outputDock = ReadDock(key, kOutputDock);
    settings.variablesDock = ReadDock(key, kVariablesDock);
    // The field's own default serves as the fallback, so the defaults are stated only in
    // IdeSettings.
    settings.toolBar = ReadFlag(key, kToolBar, settings.toolBar);
    settings.statusBar = ReadFlag(key, kStatusBar, settings.statusBar);
    settings.breakpointsEnabled = ReadFlag(key, kBreakpoints, settings.breakpointsEnabled);
    settings.warnings = ReadFlag(key, kWarnings, settings.warnings);
    DWORD zoom = 0;
    // The zoom is signed but kept as a DWORD: -3 is stored as 4294967293 and becomes -3 again
    // through the cast, which is why the range is checked after it.
    if (ReadDword(key, kZoom, zoom) && static_cast<int>(zoom) >= kMinZoom && static_cast<int>(zoom) <= kMaxZoom)
        settings.zoom = static_cast<int>(zoom);
    std::string folder;
    if (ReadString(key, kLastFolder, folder)) settings.lastFolder = folder;
    DWORD megabytes = 0;
    if (ReadDword(key, kMemoryLimit, megabytes) && megabytes >= 1) settings.memoryLimitMegabytes = megabytes;
    DWORD theme = 0;
    if (ReadDword(key, kTheme, theme) && (theme == 1 || theme == 2))
        settings.theme = theme == 2 ? ThemeChoice::kDark : ThemeChoice::kLight;
    settings.recentFiles = ReadList(key, kRecentPrefix, IdeSettings::kRecentFiles);
    settings.openFiles = ReadList(key, kOpenPrefix, IdeSettings::kOpenFiles);
    DWORD shown = 0;
    // This must follow the reading of openFiles, whose size as actually read limits the index.
    // With no files open, shownFile stays 0.
    if (ReadDword(key, kShownTab, shown) && shown < settings.openFiles.size()) settings.shownFile = shown;
    RegCloseKey(key);
    return settings;
}

bool SaveIdeSettings(const IdeSettings& settings) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return false;
    bool ok = WritePlacement(key, kFrame, settings.hasFramePlacement, settings.frame);
    // The call stands before `&& ok` so that it is made even after a failure; the other way round,
    // the first failure would skip all later writes. A false result can thus mean that one value
    // failed while the others were written.
    ok = WritePlacement(key, kOutput, settings.hasOutputPlacement, settings.output) && ok;
    ok = WriteDword(key, kFrameDpi, settings.frameDpi) && ok;
    ok = WriteDword(key, kOutputDpi, settings.outputDpi) && ok;
    ok = WriteDock(key, kOutputDock, settings.outputDock) && ok;
    ok = WriteDock(key, kVariablesDock, settings.variablesDock) && ok;
    ok = WriteDword(key, kToolBar, settings.toolBar ? 1 : 0) && ok;
    ok = WriteDword(key, kStatusBar, settings.statusBar ? 1 : 0) && ok;
    ok = WriteDword(key, kBreakpoints, settings.breakpointsEnabled ? 1 : 0) && ok;
    ok = WriteDword(key, kWarnings, settings.warnings ? 1 : 0) && ok;
    ok = WriteDword(key, kZoom, static_cast<DWORD>(settings.zoom)) && ok;
    ok = WriteString(key, kLastFolder, settings.lastFolder) && ok;
    ok = WriteDword(key, kMemoryLimit, settings.memoryLimitMegabytes) && ok;
    // A missing value is what LoadIdeSettings takes as following the system, so an earlier choice
    // is deleted.
    if (settings.theme == ThemeChoice::kFollowSystem)
        RegDeleteValueW(key, kTheme);
    else
        ok = WriteDword(key, kTheme, settings.theme == ThemeChoice::kDark ? 2 : 1) && ok;
    ok = WriteList(key, kRecentPrefix, settings.recentFiles, IdeSettings::kRecentFiles) && ok;
    ok = WriteList(key, kOpenPrefix, settings.openFiles, IdeSettings::kOpenFiles) && ok;
    ok = WriteDword(key, kShownTab, static_cast<DWORD>(settings.shownFile)) && ok;
    RegCloseKey(key);
    return ok;
}
