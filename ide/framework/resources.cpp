#include "ide/framework/resources.h"

#include "core/wide_text.h"

HINSTANCE ResourceInstance() { return GetModuleHandleW(nullptr); }

std::string LoadResourceString(UINT id) {
    // Asked for a zero-length buffer, LoadString hands back a pointer to the string in
    // the resource itself; that string is UTF-16 and not terminated.
    const wchar_t* text = nullptr;
    int length = LoadStringW(ResourceInstance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return std::string();
    return Utf8FromWide(std::wstring(text, static_cast<size_t>(length)));
}
