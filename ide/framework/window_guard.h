// Window and dialog procedures run inside the platform's own frames, which no C++
// exception may cross, and a message box shown from inside one would run a message loop
// in the middle of the handler that failed. So a handler that throws has its message
// answered with a failure value and its failure recorded; the message loop reports what
// was recorded once the procedure has returned (ReportHandlerFailures), through the
// dialogs interface, and the program goes on.
#pragma once

#include <windows.h>

#include <exception>

class IUserDialogs;

// Records the failure of a handler of `window`'s messages; `what` may be null.
void RecordHandlerFailure(HWND window, const char* what) noexcept;
// Shows each failure recorded on this thread since the last call, in its order, and
// forgets them.
void ReportHandlerFailures(IUserDialogs& dialogs);

template <class Handler>
LRESULT GuardedDispatch(HWND window, Handler&& handler, LRESULT failed) noexcept {
    try {
        return handler();
    } catch (const std::exception& e) {
        RecordHandlerFailure(window, e.what());
    } catch (...) {
        RecordHandlerFailure(window, nullptr);
    }
    return failed;
}
