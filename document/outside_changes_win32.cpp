#include "document/outside_changes_win32.h"

#include <cwchar>

#include "document/file_commands_win32.h"
#include "document/file_stamp_win32.h"
#include "document/recovery_commands_win32.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/messages_win32.h"
#include "shell/strings_win32.h"

namespace {

struct KnownFile {
    wchar_t path[MAX_PATH];
    FileStamp readOrWritten; // what the document was read from or last written as
    FileStamp toldOf;        // the state the user last knew of: read, written, or a change asked or told about
};
KnownFile g_known;

bool KnowsTheDocumentsFile() {
    return g_state.filePath[0] && wcscmp(g_known.path, g_state.filePath) == 0;
}

BOOL CALLBACK FindOtherDialog(HWND window, LPARAM found) {
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (window != g_state.findDialog && wcscmp(name, L"#32770") == 0 && IsWindowVisible(window)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// A modal box or dialog of this thread, the program's own questions among them: the main window is disabled
// under one it owns, and a box owned by the Find dialog or by no window shows as a dialog of its own.
bool AnotherBoxOrDialogIsUp() {
    if (!IsWindowEnabled(g_state.mainWindow))
        return true;
    bool found = false;
    EnumThreadWindows(GetCurrentThreadId(), FindOtherDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

int Ask(UINT id, UINT style) {
    // Sized for the whole path and the sentence: a cut question cannot be answered.
    return ShowFormattedTexts(g_state.mainWindow, id, style, g_state.filePath);
}
} // namespace

void NoteFileRead(const wchar_t* path, const FileStamp& stamp) {
    CopyBounded(g_known.path, MAX_PATH, path);
    g_known.readOrWritten = stamp;
    g_known.toldOf = stamp;
}

void NoteFileWritten(const wchar_t* path) {
    NoteFileRead(path, FileStampAt(path));
}

void ForgetFileUnlessNamed(const wchar_t* path) {
    if (!path || wcscmp(g_known.path, path) != 0)
        g_known = KnownFile{};
}

void OnMainWindowActivated(HWND window, WPARAM wParam) {
    // Posted, not done here: a box shown while the activation is under way would take it over. A second
    // check that follows finds the change told already.
    if (LOWORD(wParam) != WA_INACTIVE)
        PostMessageW(window, WM_CHECKFILECHANGES, 0, 0);
}

void CheckFileChangedOutside() {
    // Another box or dialog first, this check's own question too: once it is gone the window becomes active
    // again and asks then.
    if (!KnowsTheDocumentsFile() || AnotherBoxOrDialogIsUp())
        return;
    const FileStamp now = FileStampAt(g_state.filePath);
    HWND edit = g_state.editWindow;
    const bool modified = edit && SendMessageW(edit, EM_GETMODIFY, 0, 0) != 0;
    const OutsideChange step = OutsideChangeOnActivation(g_known.toldOf, now, modified);
    if (step == OutsideChange::None)
        return;
    // Asked or told once: No, or a reload that fails, does not bring the same question back.
    g_known.toldOf = now;
    switch (step) {
    case OutsideChange::TellDeleted:
        // Only this window holds the text now: it counts as unsaved, so that Save writes the file again.
        SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
        UpdateWindowTitle(false);
        NoteDocumentChangeForRecovery();
        Ask(IDS_FILE_DELETED, MB_ICONWARNING | MB_OK);
        return;
    case OutsideChange::AskReload:
        if (Ask(IDS_FILE_CHANGED_RELOAD, MB_ICONQUESTION | MB_YESNO) == IDYES)
            ReloadFile();
        return;
    case OutsideChange::AskReloadLosingChanges:
        // No is the default: Enter keeps the changes made here.
        if (Ask(IDS_FILE_CHANGED_RELOAD_LOSING, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES)
            ReloadFile();
        return;
    case OutsideChange::None: return;
    }
}

bool ConfirmOverwritingOutsideChanges() {
    if (!KnowsTheDocumentsFile())
        return true;
    const FileStamp now = FileStampAt(g_state.filePath);
    if (!AskBeforeOverwriting(g_known.readOrWritten, now))
        return true;
    g_known.toldOf = now; // the user knows of this change now: no reload question for it afterwards
    return Ask(IDS_FILE_CHANGED_OVERWRITE, MB_ICONWARNING | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}
