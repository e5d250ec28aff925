/*
 * Drives the Find and Replace dialogs around one shared request, g_state.findReplace. A command
 * opens a dialog or focuses the open one; InitDialog fills the controls from the request and keeps
 * its address in the window. A button copies the controls back with ReadDialogFields, then Send
 * passes the request to the owner window with one reason bit set. The request must be set up
 * before a dialog opens, because its text pointers and buffer sizes are used as they stand.
 */
#include "search/find_dialogs_win32.h"

#include "shell/editor_state_win32.h"
#include "resources/resource.h"
#include "search/edit_target_win32.h"
#include "search/find_replace_win32.h"
#include "search/selection_search_text.h"

#include <optional>
#include <string_view>

namespace {

constexpr DWORD kReasonBits = FR_FINDNEXT | FR_REPLACE | FR_REPLACEALL | FR_DIALOGTERM;
// 511 units and the terminating zero exactly fill the 512 units that InitFindReplaceRequest states
// for each buffer.
constexpr int kTextLimit = 511;

// Zero until GetFindReplaceMessage first registers the message.
UINT g_findReplaceMessage;

// Null until InitDialog has stored the request, so OnDialogCommand can ignore a command that
// arrives earlier.
FindReplaceRequest* RequestOf(HWND dialog) {
    return reinterpret_cast<FindReplaceRequest*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

void OpenDialog(UINT templateId, DLGPROC procedure) {
    // A null search pointer marks a request that was never set up. Later openings skip this, so
    // the last texts and options reappear.
    if (!g_state.findReplace.lpstrFindWhat)
        InitFindReplaceRequest();
    FindReplaceRequest* request = &g_state.findReplace;
    HWND dialog = CreateDialogParamW(g_state.instance, MAKEINTRESOURCEW(templateId), request->hwndOwner, procedure,
                                     reinterpret_cast<LPARAM>(request));
    if (dialog)
        ShowWindow(dialog, SW_SHOW);
    // A failed creation stores null, so the next command tries to open a dialog again instead of
    // focusing one.
    g_state.findDialog = dialog;
}

// The Find and Replace commands offer a selection on one line as the search text, in the field only: as for
// anything typed there, the request takes it when a button is pressed. With regular expressions checked it
// goes in escaped, so that Find Next finds the text that was selected.
void OfferSelection(HWND dialog) {
    if (!dialog || !g_state.editWindow)
        return;
    EditControlTarget target(g_state.editWindow);
    uint32_t start = 0, end = 0;
    target.GetSelection(&start, &end);
    // A bare caret offers nothing, and the field keeps the text it has.
    if (start >= end)
        return;
    std::optional<std::u16string> text;
    {
        // The scope ends the lock before the dialog is touched; the result is a string of its own
        // and outlives it.
        TextLock lock(target);
        // Acquire also succeeds for an empty text, with a null pointer. The selection was read
        // before the lock, so its end is checked against the locked length.
        if (!lock.Acquire() || !lock.text || end > lock.count)
            return;
        const bool regex = IsDlgButtonChecked(dialog, IDC_FIND_USE_REGEX) == BST_CHECKED;
        text = SearchTextFromSelection(std::u16string_view(lock.text + start, end - start), regex, kTextLimit);
    }
    if (!text)
        return;
    SetDlgItemTextW(dialog, IDC_FIND_WHAT, reinterpret_cast<const wchar_t*>(text->c_str()));
    // Selected, so that typing replaces it.
    SendDlgItemMessageW(dialog, IDC_FIND_WHAT, EM_SETSEL, 0, -1);
}

// Find and Replace: the open dialog, whichever it is, gets the focus; otherwise templateId is opened.
void OpenOrFocusDialog(UINT templateId, DLGPROC procedure) {
    if (g_state.findDialog)
        SetFocus(g_state.findDialog);
    else
        OpenDialog(templateId, procedure);
    // This comes after opening because InitDialog puts the previous search text in the field and
    // sets the regex box, which decides whether the selection is escaped.
    OfferSelection(g_state.findDialog);
}

void InitDialog(HWND dialog, FindReplaceRequest* request, bool withReplace) {
    SetWindowLongPtrW(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(request));
    SendDlgItemMessageW(dialog, IDC_FIND_WHAT, EM_LIMITTEXT, kTextLimit, 0);
    if (withReplace)
        SendDlgItemMessageW(dialog, IDC_REPLACE_WITH, EM_LIMITTEXT, kTextLimit, 0);
    SetDlgItemTextW(dialog, IDC_FIND_WHAT, request->lpstrFindWhat);
    if (withReplace)
        SetDlgItemTextW(dialog, IDC_REPLACE_WITH, request->lpstrReplaceWith);
    CheckDlgButton(dialog, IDC_FIND_MATCH_CASE, (request->Flags & FR_MATCHCASE) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_WHOLE_WORD, (request->Flags & FR_WHOLEWORD) ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_USE_REGEX, request->useRegex ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_FIND_WRAP_AROUND, request->wrapAround ? BST_CHECKED : BST_UNCHECKED);
    CheckRadioButton(dialog, IDC_FIND_UP, IDC_FIND_DOWN, (request->Flags & FR_DOWN) ? IDC_FIND_DOWN : IDC_FIND_UP);
}

void Send(FindReplaceRequest* request, DWORD reason) {
    // The old reason goes first, since HandleFindReplaceMessage acts on the first one it finds:
    // FR_DOWN | FR_FINDNEXT sent for FR_REPLACE becomes FR_DOWN | FR_REPLACE, not a second Find
    // Next.
    request->Flags = (request->Flags & ~kReasonBits) | reason;
    // SendMessageW returns only when the owner has finished, so the search or replacement is over
    // by then.
    SendMessageW(request->hwndOwner, GetFindReplaceMessage(), 0, reinterpret_cast<LPARAM>(request));
}

// The buttons of both dialogs; withReplace tells which dialog it is.
void OnDialogCommand(HWND dialog, int id, bool withReplace) {
    FindReplaceRequest* request = RequestOf(dialog);
    if (!request)
        return;
    switch (id) {
    case IDOK:
        ReadDialogFields(dialog, request, withReplace);
        Send(request, FR_FINDNEXT);
        return;
    case IDC_FIND_REPLACE:
        if (!withReplace)
            return;
        ReadDialogFields(dialog, request, true);
        Send(request, FR_REPLACE);
        return;
    case IDC_FIND_REPLACE_ALL:
        if (!withReplace)
            return;
        ReadDialogFields(dialog, request, true);
        Send(request, FR_REPLACEALL);
        return;
    case IDCANCEL:
        // The fields are not read here, so changes made since the last button press are dropped.
        // The owner hears of the closing while the window still exists.
        Send(request, FR_DIALOGTERM);
        DestroyWindow(dialog);
        return;
    default: return;
    }
}

} // namespace

void InitFindReplaceRequest() {
    FindReplaceRequest& request = g_state.findReplace;
    const LONG wrapAround = request.wrapAround; // the stored setting, loaded before the first use
    ZeroMemory(&request, sizeof request);
    request.lStructSize = sizeof(FINDREPLACEW);
    request.hwndOwner = g_state.mainWindow;
    request.Flags = FR_DOWN;
    // The request points into the shared state's buffers, so ReadDialogFields writes the typed
    // text straight there.
    request.lpstrFindWhat = g_state.findText;
    request.lpstrReplaceWith = g_state.replaceText;
    request.wFindWhatLen = 512;
    request.wReplaceWithLen = 512;
    request.useRegex = 0;
    request.wrapAround = wrapAround;
}

void ReadDialogFields(HWND dialog, FindReplaceRequest* request, bool withReplace) {
    GetDlgItemTextW(dialog, IDC_FIND_WHAT, request->lpstrFindWhat, request->wFindWhatLen);
    if (withReplace)
        GetDlgItemTextW(dialog, IDC_REPLACE_WITH, request->lpstrReplaceWith, request->wReplaceWithLen);
    // The three options are cleared so that an unchecked box turns its bit off; without FR_DOWN
    // the search goes up. Other bits stay, an old reason included, which Send removes.
    DWORD flags = request->Flags & ~(FR_DOWN | FR_WHOLEWORD | FR_MATCHCASE);
    if (IsDlgButtonChecked(dialog, IDC_FIND_MATCH_CASE) == BST_CHECKED)
        flags |= FR_MATCHCASE;
    if (IsDlgButtonChecked(dialog, IDC_FIND_WHOLE_WORD) == BST_CHECKED)
        flags |= FR_WHOLEWORD;
    if (IsDlgButtonChecked(dialog, IDC_FIND_DOWN) == BST_CHECKED)
        flags |= FR_DOWN;
    request->Flags = flags;
    request->useRegex = IsDlgButtonChecked(dialog, IDC_FIND_USE_REGEX) == BST_CHECKED ? 1 : 0;
    request->wrapAround = IsDlgButtonChecked(dialog, IDC_FIND_WRAP_AROUND) == BST_CHECKED ? 1 : 0;
}

INT_PTR CALLBACK FindDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // lParam is the request that OpenDialog passed at creation. TRUE leaves the first focus to the
    // system.
    case WM_INITDIALOG: InitDialog(dialog, reinterpret_cast<FindReplaceRequest*>(lParam), false); return TRUE;
    case WM_COMMAND: OnDialogCommand(dialog, LOWORD(wParam), false); return FALSE;
    default: return FALSE;
    }
}

INT_PTR CALLBACK ReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: InitDialog(dialog, reinterpret_cast<FindReplaceRequest*>(lParam), true); return TRUE;
    case WM_COMMAND: OnDialogCommand(dialog, LOWORD(wParam), true); return FALSE;
    default: return FALSE;
    }
}

UINT GetFindReplaceMessage() {
    // Windows gives the same number for the same string during a session, so registering once is
    // enough.
    if (!g_findReplaceMessage)
        g_findReplaceMessage = RegisterWindowMessageW(FINDMSGSTRINGW);
    return g_findReplaceMessage;
}

void OnFindCommand() {
    OpenOrFocusDialog(IDD_FIND, FindDialogProc);
}

void OnReplaceCommand() {
    OpenOrFocusDialog(IDD_REPLACE, ReplaceDialogProc);
}

// Repeats the last search without a dialog. The direction is written into the shared request, so
// it stays for later searches until something sets it again.
void OnFindNextCommand(bool downward) {
    FindReplaceRequest* request = &g_state.findReplace;
    if (downward)
        request->Flags |= FR_DOWN;
    else
        request->Flags &= ~FR_DOWN;
    // The pointer is null before the first setup and the text is empty before the first search;
    // either way the user is sent to a dialog to type one.
    if (request->lpstrFindWhat && request->lpstrFindWhat[0]) {
        FindOrReplace(request, false, true);
        return;
    }
    if (g_state.findDialog) {
        SetFocus(g_state.findDialog);
        return;
    }
    OpenDialog(IDD_FIND, FindDialogProc);
}
