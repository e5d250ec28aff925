#include "shell/wait_cursor_win32.h"

namespace {
// Process-wide: the commands that wait all run on the window's thread.
int g_depth;
HCURSOR g_savedCursor;
HCURSOR g_waitCursor;
} // namespace

WaitCursorScope::WaitCursorScope() {
    if (!g_waitCursor)
        g_waitCursor = LoadCursorW(nullptr, IDC_WAIT);
    HCURSOR previous = SetCursor(g_waitCursor);
    if (g_depth++ == 0)
        g_savedCursor = previous;
}

WaitCursorScope::~WaitCursorScope() {
    if (g_depth <= 0)
        return; // the window tests forgot the waits before this one ended: nothing to restore
    if (--g_depth == 0)
        SetCursor(g_savedCursor);
}

int WaitCursorDepthForTests() {
    return g_depth;
}

void ForgetWaitCursorForTests() {
    g_depth = 0;
    g_savedCursor = nullptr;
}
