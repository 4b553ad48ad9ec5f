// The two parts of a command's status text: the prompt shown in the status bar comes
// before the first "\n", the toolbar tooltip after it. Plain string work, no windows.
#pragma once

#include <string>

std::string PromptPart(const std::string& statusText);
std::string TooltipPart(const std::string& statusText);
