#pragma once
// The boundary between a window message and the core: no exception crosses a window procedure, a dialog
// procedure or a hook. Work that throws stops where it is and the user is told once.
#include <windows.h>

#include <new>
#include <stdexcept>

#include "shell/messages_win32.h"

// Runs work. When it throws, shows the system's text for what went wrong (out of memory for a failed
// allocation, an internal error for anything else) and returns false. The work must leave the document as
// it was when it throws: the core makes its one edit only after everything it needs is allocated.
template <class Work> bool RunAtBoundary(Work&& work) noexcept {
    DWORD error = ERROR_SUCCESS;
    try {
        work();
        return true;
    } catch (const std::bad_alloc&) {
        error = ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::length_error&) {
        error = ERROR_NOT_ENOUGH_MEMORY; // a string or vector asked to grow past what can be allocated
    } catch (...) {
        error = ERROR_INTERNAL_ERROR;
    }
    // Outside the handler: the box runs a message loop of its own.
    SetLastError(error);
    ShowLastError();
    return false;
}
