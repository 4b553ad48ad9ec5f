// Text between the platform's wide strings, UTF-8 and the ANSI code page. Paths travel
// through Torvale as UTF-8, so a file name in any language survives; they become wide
// strings at each call into the platform. Script text stays in the ANSI code page.
#pragma once

#include <string>
#include <vector>

std::wstring WideFromUtf8(const std::string& utf8);
std::string Utf8FromWide(const std::wstring& wide);
// The ANSI code page's bytes for `utf8`; a character it lacks becomes '?'.
std::string AnsiFromUtf8(const std::string& utf8);
std::string Utf8FromAnsi(const std::string& ansi);

// This process's command line arguments after the program's name, in UTF-8.
std::vector<std::string> CommandLineArguments();
