// How long the linter takes: making its state (luacheck loaded) once, and linting a
// script of 5,000 lines, best of five, as the editor's background check will.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "host/known_names.h"
#include "core/script_lint.h"

namespace {

double MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Functions of ten lines each, with locals, loops, library calls and a warning or two,
// as a long script of a learner's has them.
std::string LongScript(int lines) {
    std::string script = "local w = window.create(\"bench\", 10, 10, 320, 240)\n";
    for (int i = 0; i < lines / 10; ++i) {
        std::string n = std::to_string(i);
        script += "local function step" + n + "(p, x, y)\n"
                  "  local total = 0\n"
                  "  for k = 1, 10 do\n"
                  "    total = total + math.sin(k * x) + y\n"
                  "  end\n"
                  "  p:rectangle(x, y, 10, 10, rgb(0, 0, 0))\n"
                  "  local unused" + n + " = string.format(\"%d\", total)\n"
                  "  return total\n"
                  "end\n"
                  "print(step" + n + "(w, " + n + ", 1))\n";
    }
    return script;
}

}  // namespace

int main() {
    const KnownNames& known = RunKnownNames();
    auto start = std::chrono::steady_clock::now();
    CScriptLinter linter(known.names, known.values);
    double setUp = MillisecondsSince(start);
    std::string script = LongScript(5000);
    std::vector<double> times;
    size_t count = 0;
    for (int i = 0; i < 5; ++i) {
        std::vector<LintWarning> warnings;
        std::string failure;
        start = std::chrono::steady_clock::now();
        if (!linter.Lint(script, &warnings, &failure)) {
            std::printf("lint: failed: %s\n", failure.c_str());
            return 1;
        }
        times.push_back(MillisecondsSince(start));
        count = warnings.size();
    }
    std::printf("lint set-up %.1f ms; %d-line script %.1f ms best of 5, %.1f ms worst (%zu warnings)\n", setUp,
                static_cast<int>(std::count(script.begin(), script.end(), '\n')), *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), count);
    return 0;
}
