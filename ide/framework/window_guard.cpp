#include "ide/framework/window_guard.h"

#include <string>
#include <utility>
#include <vector>

#include "ide/framework/user_dialogs.h"

namespace {

struct HandlerFailure {
    HWND window;
    std::string text;
};

// Each thread's windows fail on it and are reported by its own loop.
thread_local std::vector<HandlerFailure> t_failures;

}  // namespace

void RecordHandlerFailure(HWND window, const char* what) noexcept {
    try {
        std::string text = "The command could not be completed";
        text += what != nullptr ? std::string(": ") + what : std::string(".");
        t_failures.push_back({window, std::move(text)});
    } catch (...) {
        // Out of memory even for the text: the failure goes unreported, the program on.
    }
}

void ReportHandlerFailures(IUserDialogs& dialogs) {
    // A report's own message loop may record more; they wait for the next call.
    std::vector<HandlerFailure> failures;
    failures.swap(t_failures);
    for (const HandlerFailure& failure : failures) {
        HWND owner = IsWindow(failure.window) ? GetAncestor(failure.window, GA_ROOT) : nullptr;
        dialogs.ShowMessage(owner, failure.text, MB_OK | MB_ICONERROR);
    }
}
