#include "shell/wait_cursor_win32.h"

namespace {
// Process-wide: the commands that wait all run on the window's thread.
int depth;
HCURSOR savedCursor;
HCURSOR waitCursor;
} // namespace

WaitCursorScope::WaitCursorScope() {
    if (!waitCursor)
        waitCursor = LoadCursorW(nullptr, IDC_WAIT);
    HCURSOR previous = SetCursor(waitCursor);
    if (depth++ == 0)
        savedCursor = previous;
}

WaitCursorScope::~WaitCursorScope() {
    if (depth <= 0)
        return; // the window tests forgot the waits before this one ended: nothing to restore
    if (--depth == 0)
        SetCursor(savedCursor);
}

int WaitCursorDepthForTests() {
    return depth;
}

void ForgetWaitCursorForTests() {
    depth = 0;
    savedCursor = nullptr;
}
