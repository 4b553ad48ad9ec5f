// torvale-run: runs one script file through the same run sequence as the IDE, with a
// hidden message window as its view. Printed text streams to stdout, the closing
// report goes to stderr; --transcript prints the output window's final text instead.
// Text is UTF-8: files and pipes take its bytes, a console is shown the characters.
// A script that does not stop within a few seconds of its halt (stuck in a call that
// never returns) is left behind: the program reports the halt and ends. --check only
// compiles the script and prints its syntax error as FILE:LINE: MESSAGE, or else lints it
// and prints each warning as FILE:LINE:COLUMN: warning: TEXT (--strict makes them fail).
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/known_names.h"
#include "host/run_controller.h"
#include "core/error_hint.h"
#include "core/script_file.h"
#include "core/script_lint.h"
#include "core/syntax_check.h"
#include "core/utf8.h"
#include "core/wide_text.h"
#include "runner/export.h"

namespace {

const char kViewClass[] = "TorvaleRunnerFrame";
const UINT WM_RUNNER_HALT = WM_APP + 1;
const UINT_PTR kTimeoutTimer = 1;
const UINT_PTR kStuckTimer = 2;
const char kUsageText[] = "usage: torvale-run [--timeout SECONDS] [--memory MB] [--transcript] SCRIPT.lua\n"
                          "       torvale-run --check [--strict] SCRIPT.lua";

enum ExitCode { kFinished = 0, kError = 1, kHalted = 2, kUsage = 3 };

// One of the standard streams. A console shows text in a code page of its own, whatever
// the program's: it is handed the characters, through the wide call. A file or a pipe
// gets the bytes as they are.
class CStandardStream {
public:
    CStandardStream(std::FILE* file, DWORD handleId) : m_file(file), m_console(GetStdHandle(handleId)) {
        DWORD mode = 0;
        if (m_console == INVALID_HANDLE_VALUE || !GetConsoleMode(m_console, &mode)) m_console = nullptr;
    }

    void Write(const std::string& text) {
        if (m_console == nullptr) {
            std::fwrite(text.data(), 1, text.size(), m_file);
            std::fflush(m_file);
            return;
        }
        // A character may be split between two writes: its first bytes wait for the rest.
        m_partial += text;
        size_t complete = CompleteLength(m_partial);
        ShowOnConsole(m_partial.substr(0, complete));
        m_partial.erase(0, complete);
    }

    // Shows what is left of a character that never came whole.
    void Finish() {
        if (m_console != nullptr) ShowOnConsole(m_partial);
        m_partial.clear();
    }

private:
    // The length of `text` up to the start of its last character when that character's
    // bytes are not all there yet.
    static size_t CompleteLength(const std::string& text) {
        size_t lead = text.size();
        while (lead > 0 && text.size() - lead < 4) {
            size_t needed = Utf8SequenceLength(static_cast<unsigned char>(text[--lead]));
            if (needed == 0) continue;
            return text.size() - lead < needed ? lead : text.size();
        }
        return text.size();
    }

    void ShowOnConsole(const std::string& text) {
        std::wstring wide = WideFromUtf8(text);
        for (size_t at = 0; at < wide.size();) {
            DWORD written = 0;
            if (!WriteConsoleW(m_console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr) ||
                written == 0)
                return;
            at += written;
        }
    }

    std::FILE* m_file;
    HANDLE m_console;
    std::string m_partial;
};

CStandardStream* g_out = nullptr;
CStandardStream* g_err = nullptr;

// The longest wait a timer takes, in whole seconds.
constexpr double kLongestTimeout = USER_TIMER_MAXIMUM / 1000;

struct Options {
    double timeoutSeconds = -1;
    size_t memoryLimit = CScriptEngine::kDefaultMemoryLimit;
    bool transcript = false;
    bool check = false;
    bool strict = false;
    std::string script;
};

// Shows the run on the standard streams; a hint for the report follows it on stderr.
class CConsoleView : public IRunView {
public:
    CConsoleView(bool transcript, const std::string& script) : m_transcript(transcript), m_script(script) {}
    // What the run notes, read at its end.
    void SetFacts(const RunFacts* facts) { m_facts = facts; }

    void AppendText(const std::string& text, Text kind) override {
        m_text += text;
        if (!m_transcript && kind == Text::Printed) g_out->Write(text);
    }
    void ClearText() override { m_text.clear(); }
    void SetErrorMarker(int) override {}
    void OnRunEnded(bool finished, const std::string& report) override {
        m_exitCode = finished ? kFinished : report.compare(0, 6, "HALT: ") == 0 ? kHalted : kError;
        g_out->Finish();
        g_err->Write(report + "\n");
        std::string hint = RunHint(report, m_script, *m_facts, RunKnownNames().names);
        if (!hint.empty()) g_err->Write("hint: " + hint + "\n");
        if (m_transcript) g_out->Write(m_text);
        g_out->Finish();
        PostQuitMessage(m_exitCode);
    }
    int ExitCodeValue() const { return m_exitCode; }

private:
    bool m_transcript;
    const std::string& m_script;
    const RunFacts* m_facts = nullptr;
    std::string m_text;
    int m_exitCode = kError;
};

CRunController* g_controller = nullptr;
HWND g_view = nullptr;
bool g_stuckTimerSet = false;

// Halts the run, and gives it as long as a closing view gives it to end before the
// program ends without it.
void HaltRun(HWND hwnd) {
    g_controller->Halt("User abort.");
    if (g_stuckTimerSet) return;
    g_stuckTimerSet = true;
    SetTimer(hwnd, kStuckTimer, CRunController::kStuckMs, nullptr);
}

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (g_controller != nullptr && g_controller->HandleMessage(message, wParam, lParam, &result))
        return result;
    if (message == WM_TIMER && wParam == kTimeoutTimer) {
        // Ask again until the run has ended: a halt before the worker has started
        // executing would otherwise be lost.
        SetTimer(hwnd, kTimeoutTimer, 50, nullptr);
        HaltRun(hwnd);
        return 0;
    }
    if (message == WM_TIMER && wParam == kStuckTimer && g_controller->IsBusy()) {
        // The worker holds the run and cannot be stopped from here: the process ends
        // with it, as the halt it did not answer.
        g_out->Finish();
        g_err->Write("torvale-run: the script did not stop when halted; it was ended with the program\n"
                     "HALT: User abort.\n");
        ExitProcess(kHalted);
    }
    if (message == WM_RUNNER_HALT) {
        HaltRun(hwnd);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

BOOL WINAPI OnConsoleBreak(DWORD type) {
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) return FALSE;
    PostMessageA(g_view, WM_RUNNER_HALT, 0, 0);
    return TRUE;
}

int Usage(const char* problem) {
    g_err->Write("torvale-run: " + std::string(problem) + "\n" + kUsageText + "\n");
    return kUsage;
}

bool ParseOptions(const std::vector<std::string>& args, Options& options, const char** problem) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--transcript") {
            options.transcript = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--timeout") {
            const char* kTimeoutProblem = "--timeout needs a number of seconds from 0 to 2147483";
            if (i + 1 >= args.size()) return *problem = kTimeoutProblem, false;
            char* end = nullptr;
            options.timeoutSeconds = std::strtod(args[++i].c_str(), &end);
            // Written so that NaN fails too; a wait beyond the timer's would wrap.
            if (*end != '\0' || args[i].empty() || !(options.timeoutSeconds >= 0 && options.timeoutSeconds <= kLongestTimeout))
                return *problem = kTimeoutProblem, false;
        } else if (arg == "--memory") {
            if (i + 1 >= args.size() || !CScriptEngine::ParseMemoryLimit(args[++i], options.memoryLimit))
                return *problem = "--memory needs a whole number of megabytes from 1 up", false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            return *problem = "unknown option", false;
        } else if (options.script.empty()) {
            options.script = arg;
        } else {
            return *problem = "only one script can be run", false;
        }
    }
    if (options.script.empty()) return *problem = "no script given", false;
    if (options.strict && !options.check) return *problem = "--strict goes with --check", false;
    return true;
}

// Exit status 0 when the script compiles; else its error, as editors and compilers write one.
// A script that compiles is linted: its warnings follow, and fail it only when strict.
int CheckScript(const std::string& path, const std::string& text, bool strict) {
    SyntaxProblem problem;
    if (!CheckSyntax(text, &problem)) {
        std::string position = problem.line > 0 ? ":" + std::to_string(problem.line) : std::string();
        g_out->Write(path + position + ": " + problem.message + "\n");
        return kError;
    }
    const KnownNames& known = RunKnownNames();
    CScriptLinter linter(known.names, known.values);
    std::vector<LintWarning> warnings;
    std::string failure;
    if (!linter.Lint(text, &warnings, &failure)) {
        g_err->Write("torvale-run: the script could not be linted: " + failure + "\n");
        return strict ? kError : kFinished;
    }
    for (const LintWarning& w : warnings)
        g_out->Write(path + ":" + std::to_string(w.line) + ":" + std::to_string(w.column) + ": warning: " + w.text +
                     "\n");
    return strict && !warnings.empty() ? kError : kFinished;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    CStandardStream out(stdout, STD_OUTPUT_HANDLE), err(stderr, STD_ERROR_HANDLE);
    g_out = &out;
    g_err = &err;
    Options options;
    const char* problem = nullptr;
    // The script's path may hold any character: it is read from the wide command line.
    std::vector<std::string> args = CommandLineArguments();
    if (IsExportCommand(args)) return RunExport(args, [&](const std::string& text) { err.Write(text); });
    if (!ParseOptions(args, options, &problem)) return Usage(problem);
    std::string bytes;
    if (!ReadScriptFile(options.script, bytes)) {
        err.Write("torvale-run: cannot read " + options.script + "\n");
        return kUsage;
    }
    // A script an older editor wrote in the system's code page runs as the IDE shows it.
    std::string text = ScriptTextFromFile(bytes).text;
    if (options.check) return CheckScript(options.script, text, options.strict);

    g_view = CreateMessageWindow(kViewClass, ViewProc);
    if (g_view == nullptr) {
        err.Write("torvale-run: cannot create the view window\n");
        return kUsage;
    }
    CConsoleView view(options.transcript, text);
    CRunController controller(view);
    view.SetFacts(&controller.Engine().Facts());
    g_controller = &controller;
    controller.AttachView(g_view, nullptr);
    controller.Engine().SetMemoryLimit(options.memoryLimit);
    SetConsoleCtrlHandler(OnConsoleBreak, TRUE);

    if (controller.Run(text, FileNamePart(options.script)) == CRunController::StartResult::Started) {
        if (options.timeoutSeconds >= 0)
            SetTimer(g_view, kTimeoutTimer, static_cast<UINT>(options.timeoutSeconds * 1000 + 0.5), nullptr);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    controller.DetachView();
    g_controller = nullptr;
    DestroyMessageWindow(g_view, kViewClass);
    return view.ExitCodeValue();
}
