// Window and dialog procedures run inside the platform's own frames, which no C++
// exception may cross. A handler that throws is reported to the user and its message is
// answered with a failure value; the program goes on.
#pragma once

#include <windows.h>

#include <exception>

void ReportHandlerFailure(HWND window, const char* what);

template <class Handler>
LRESULT GuardedDispatch(HWND window, Handler&& handler, LRESULT failed) noexcept {
    try {
        return handler();
    } catch (const std::exception& e) {
        ReportHandlerFailure(window, e.what());
    } catch (...) {
        ReportHandlerFailure(window, nullptr);
    }
    return failed;
}
