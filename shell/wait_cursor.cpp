/*
 * Counts nested waits and swaps the system wait cursor in and the earlier cursor back.
 */
#include "shell/wait_cursor.h"

int waitCursorDepth;
HCURSOR savedCursor;
HCURSOR waitCursorHandle;

void SetWaitCursor(bool on) {
    if (on) {
        if (waitCursorDepth++ == 0) {
            if (!waitCursorHandle)
                waitCursorHandle = LoadCursorW(nullptr, IDC_WAIT);
            savedCursor = SetCursor(waitCursorHandle);
        } else {
            // savedCursor stays untouched here, or the outermost end would restore the wait
            // cursor.
            SetCursor(waitCursorHandle);
        }
        return;
    }
    if (waitCursorDepth <= 0)
        return; // an unpaired end: nothing to restore
    if (--waitCursorDepth == 0)
        SetCursor(savedCursor);
}
