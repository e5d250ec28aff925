#pragma once
// The nesting wait cursor of the commands that take a while.
#include <windows.h>

// Process-wide wait-cursor state shared by every command that waits (see SetWaitCursor).
extern int waitCursorDepth;
extern HCURSOR savedCursor;
extern HCURSOR waitCursorHandle;

// on = true begins a wait, on = false ends one; nested waits restore the cursor only at the outermost end.
void SetWaitCursor(bool on);

// A wait for the length of a scope: every command that waits holds one, so the end comes on every path out.
struct WaitCursorScope {
    WaitCursorScope() { SetWaitCursor(true); }
    ~WaitCursorScope() { SetWaitCursor(false); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};
