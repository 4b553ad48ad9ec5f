#include "core/wide_text.h"

#include <windows.h>
#include <shellapi.h>

#include "core/utf8.h"

namespace {

// With `flags` MB_ERR_INVALID_CHARS, false when `text` holds bytes that are no character
// of the code page; without, such bytes become U+FFFD or the code page's default.
bool WideFrom(UINT codePage, DWORD flags, const std::string& text, std::wstring& wide) {
    wide.clear();
    if (text.empty()) return true;
    int length = MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return false;
    wide.assign(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return true;
}

std::string BytesFrom(UINT codePage, const std::wstring& wide) {
    if (wide.empty()) return std::string();
    int length = WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr,
                                     nullptr);
    std::string text(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), &text[0], length, nullptr, nullptr);
    return text;
}

// Whether anything follows the program's name, which runs to the next quote when it
// begins with one and otherwise to the first space or tab, as CommandLineToArgvW reads it.
bool HasArguments(const wchar_t* line) {
    if (*line == L'"') {
        ++line;
        while (*line != L'\0' && *line != L'"') ++line;
        if (*line == L'"') ++line;
    } else {
        while (*line != L'\0' && *line != L' ' && *line != L'\t') ++line;
    }
    while (*line == L' ' || *line == L'\t') ++line;
    return *line != L'\0';
}

}  // namespace

std::wstring WideFromUtf8(const std::string& utf8) {
    std::wstring wide;
    WideFrom(CP_UTF8, 0, utf8, wide);
    return wide;
}

std::string Utf8FromWide(const std::wstring& wide) { return BytesFrom(CP_UTF8, wide); }

unsigned LegacyCodePage() {
    UINT codePage = 0;
    GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                   reinterpret_cast<LPWSTR>(&codePage), sizeof codePage / sizeof(wchar_t));
    // A system set to UTF-8 for every program leaves no older code page to read in: the
    // Western one is the likeliest origin of a file that is not UTF-8.
    return codePage == 0 || codePage == CP_UTF8 ? 1252 : codePage;
}

ScriptFileText ScriptTextFromFile(const std::string& bytes) {
    ScriptFileText file;
    const size_t markSize = sizeof kUtf8ByteOrderMark - 1;
    file.byteOrderMark = bytes.compare(0, markSize, kUtf8ByteOrderMark) == 0;
    if (file.byteOrderMark || IsUtf8(bytes)) {
        file.text = bytes.substr(file.byteOrderMark ? markSize : 0);
        return file;
    }
    file.legacyCodePage = LegacyCodePage();
    std::wstring wide;
    file.unreadable = !WideFrom(file.legacyCodePage, MB_ERR_INVALID_CHARS, bytes, wide);
    if (file.unreadable) WideFrom(file.legacyCodePage, 0, bytes, wide);
    file.text = Utf8FromWide(wide);
    return file;
}

std::vector<std::string> CommandLineArguments() {
    std::vector<std::string> arguments;
    // A plain start leaves the shell's library unloaded until the window shows.
    const wchar_t* line = GetCommandLineW();
    if (!HasArguments(line)) return arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(line, &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
    LocalFree(wide);
    return arguments;
}

bool PathExists(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring FullPath(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    if (full.empty()) return path;
    full.resize(GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), &full[0], nullptr));
    return full;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

std::wstring ProgramPath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (length < path.size()) return path.substr(0, length);
        path.resize(path.size() * 2);
    }
}

std::string WorkingFolder() {
    DWORD length = GetCurrentDirectoryW(0, nullptr);
    std::wstring folder(length, L'\0');
    DWORD written = length != 0 ? GetCurrentDirectoryW(length, &folder[0]) : 0;
    folder.resize(written < length ? written : 0);
    return Utf8FromWide(folder);
}
