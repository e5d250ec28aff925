#pragma once
// The nesting wait cursor of the commands that take a while.
#include <windows.h>

// A wait for the length of a scope: every command that waits holds one, so the end comes on every path out.
// Waits nest: the cursor from before the outermost one comes back only when that one ends.
class WaitCursorScope {
public:
    WaitCursorScope();
    ~WaitCursorScope();
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// Test hooks, which the program itself never calls: how many waits are open, and forgetting them so that
// each window test starts from none.
int WaitCursorDepthForTests();
void ForgetWaitCursorForTests();
