/*
 * Cuts a command's status text at its newlines, so "Open a file\nOpen" yields "Open a file" and
 * "Open".
 */
#include "ide/framework/status_text.h"

std::string PromptPart(const std::string& statusText) {
    return statusText.substr(0, statusText.find('\n'));
}

std::string TooltipPart(const std::string& statusText) {
    size_t newline = statusText.find('\n');
    if (newline == std::string::npos) return std::string();
    std::string tip = statusText.substr(newline + 1);
    return tip.substr(0, tip.find('\n'));
}
