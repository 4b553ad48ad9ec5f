/*
 * Builds the text shown before a run and turns a failed run's result into its report, leaving
 * halts and errors without a position unchanged.
 */
#include "host/run_text.h"

#include <cstdlib>

std::string RunHeader(const std::string& title) {
    return "\n______________" + std::string(title.size(), '_') + "\nExecuting " + title + "...\n\n";
}

namespace {

std::string Trim(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return std::string();
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string ReportText(const std::string& resultText, int* line) {
    *line = -1;
    if (resultText.compare(0, 7, "ERROR: ") != 0) return resultText;
    // Position 6 lies past the colon of "ERROR: " itself.
    size_t first = resultText.find(':', 6);
    if (first == std::string::npos) return resultText;
    size_t second = resultText.find(':', first + 1);
    if (second == std::string::npos) return resultText;
    *line = std::atoi(resultText.substr(first + 1, second - first - 1).c_str());
    return "ERROR: line " + std::to_string(*line) + ", " + Trim(resultText.substr(second + 1));
}
