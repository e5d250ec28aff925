/*
 * Carries out what the dialogs ask for. HandleFindReplaceMessage picks the action from the
 * request's reason bit, and the two entries translate the request for the engine and give it a
 * target on the edit control and a message-box reporter, both living for that one run.
 */
#include "search/find_replace_win32.h"

#include "search/edit_target_win32.h"
#include "search/search_engine.h"
#include "shell/boundary_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/wait_cursor_win32.h"

#include <cstring>

// ToSearchRequest hands these bits over unchanged, so both sides must agree on their values.
static_assert(kFindDown == FR_DOWN && kFindWholeWord == FR_WHOLEWORD && kFindMatchCase == FR_MATCHCASE);
// Nine four-byte fields and two two-byte lengths make 40; a 64-bit build stops here.
static_assert(sizeof(FINDREPLACEW) == 40, "the request's platform part is the 32-bit FINDREPLACEW");

namespace {

// The engine's view of the request: its direction, whole-word and case bits, its texts, useRegex and
// wrapAround.
SearchRequest ToSearchRequest(const FindReplaceRequest* request) {
    SearchRequest search;
    // The mask keeps the reason bits away from the engine.
    search.flags = request->Flags & (FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
    if (request->lpstrFindWhat)
        search.findWhat = reinterpret_cast<const char16_t*>(request->lpstrFindWhat);
    if (request->lpstrReplaceWith)
        search.replaceWith = reinterpret_cast<const char16_t*>(request->lpstrReplaceWith);
    search.useRegex = request->useRegex != 0;
    search.wrapAround = request->wrapAround != 0;
    return search;
}

} // namespace

bool FindOrReplace(FindReplaceRequest* request, bool replace, bool report) {
    // Stays false when an exception ends the run before the engine returns.
    bool found = false;
    RunAtBoundary([&] {
        EditControlTarget target(g_state.editWindow);
        MessageBoxReporter reporter;
        found = FindOrReplace(ToSearchRequest(request), target, &reporter, replace, report);
    });
    return found;
}

bool ReplaceAll(FindReplaceRequest* request) {
    RunAtBoundary([&] {
        EditControlTarget target(g_state.editWindow);
        MessageBoxReporter reporter;
        ReplaceAll(ToSearchRequest(request), target, &reporter);
    });
    return false;
}

LRESULT HandleFindReplaceMessage(FindReplaceRequest* request) {
    if (!request)
        return 0;
    // Find Next works from the shared request, so one from elsewhere is copied there; the usual
    // request is that object already, and memcpy must not overlap.
    if (request != &g_state.findReplace)
        std::memcpy(&g_state.findReplace, request, sizeof *request);
    WaitCursorScope wait;
    const DWORD flags = request->Flags;
    // One action per message, the first match winning. On FR_DIALOGTERM the handle is forgotten,
    // so the next command opens a new dialog.
    if (flags & FR_FINDNEXT)
        FindOrReplace(request, false, true);
    else if (flags & FR_REPLACE)
        FindOrReplace(request, true, true);
    else if (flags & FR_REPLACEALL)
        ReplaceAll(request);
    else if (flags & FR_DIALOGTERM)
        g_state.findDialog = nullptr;
    return 0;
}
