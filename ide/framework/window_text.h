// A window's text as UTF-8, through the wide calls, so that it is whole in any code page.
#pragma once

#include <windows.h>

#include <string>

std::string WindowTextUtf8(HWND window);
bool SetWindowTextUtf8(HWND window, const std::string& text);
