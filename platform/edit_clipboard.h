// Copy and cut in the edit controls of the script's thread. Whoever empties the clipboard
// next sends its owner WM_DESTROYCLIPBOARD and waits for the answer; an edit control of a
// script that is paused in the debugger or busy in a loop never answers, and the IDE's own
// Copy would hang on it. So these controls put their selection on the clipboard themselves,
// under a window of a thread that always answers (the frame's).
#pragma once

#include <windows.h>

// Makes `edit` copy and cut (WM_COPY, WM_CUT, and the keys Ctrl+Insert and Shift+Delete)
// with `owner` as the clipboard's owner; a password edit copies nothing. Without an owner
// the control stays as it is.
void CopyUnderOwner(HWND edit, HWND owner);
