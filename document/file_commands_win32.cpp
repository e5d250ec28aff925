#include "document/file_commands_win32.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cwchar>

#include "document/file_dialogs_win32.h"
#include "document/file_stamp_win32.h"
#include "document/outside_changes_win32.h"
#include "document/recent_documents_win32.h"
#include "document/recovery_commands_win32.h"
#include "document/safe_save_win32.h"
#include "document/text_file_win32.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editing_commands_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/status_bar_win32.h"
#include "shell/strings_win32.h"
#include "shell/wait_cursor_win32.h"

bool RefuseLongPath(const wchar_t* path) {
    if (path && wcsnlen(path, MAX_PATH) < MAX_PATH)
        return false;
    // Cutting the path would name another file: refuse it (ShowLastError says so in the program's words).
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    ShowLastError();
    return true;
}

void SetFilePath(const wchar_t* path) {
    CopyBounded(g_state.filePath, MAX_PATH, path ? path : L"");
    g_state.fileTitle[0] = 0;
    if (GetFileTitleW(g_state.filePath, g_state.fileTitle, MAX_PATH) != 0)
        g_state.fileTitle[0] = 0;
    if (g_state.filePath[0])
        AddToRecentDocuments(g_state.filePath);
    ForgetFileUnlessNamed(g_state.filePath);
}

void LoadFile(const wchar_t* path) {
    if (RefuseLongPath(path))
        return;
    WaitCursorScope wait;
    HWND edit = g_state.editWindow;
    SetWindowTextW(edit, L"");

    KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowLastError();
        return;
    }

    // Taken before the text is read: a change made meanwhile shows as one later.
    const FileStamp stamp = FileStampOfHandle(file.get());
    HLOCAL text = ReadTextFile(file.get(), &g_state.fileEncoding, &g_state.lineEnding);
    if (!text) {
        ShowLastError();
        return;
    }
    SetEditTextBlock(text);
    SetFocus(edit);

    // A diary: a file that starts with ".LOG" gets the time and date on a new line at every opening.
    wchar_t start[5] = {};
    int read = GetWindowTextW(edit, start, 5);
    if (read > 0 && wcscmp(start, L".LOG") == 0) {
        int length = GetWindowTextLengthW(edit);
        SendMessageW(edit, EM_SETSEL, length, -1);
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n"));
        InsertTimeDate();
        SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"\r\n"));
    }

    SetFilePath(path);
    NoteFileRead(path, stamp);
    UpdateWindowTitle(true);
    UpdateFindMenuItems();
    ShowStatusBarParts();
}

bool ReloadFile() {
    WaitCursorScope wait;
    // Read in full before the document is touched: a file that cannot be read leaves the text here.
    KernelHandle file(CreateFileW(g_state.filePath, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        ShowLastError();
        return false;
    }
    const FileStamp stamp = FileStampOfHandle(file.get());
    int encoding = g_state.fileEncoding;
    int lineEnding = g_state.lineEnding;
    HLOCAL text = ReadTextFile(file.get(), &encoding, &lineEnding);
    if (!text) {
        ShowLastError();
        return false;
    }
    file.reset();
    HWND edit = g_state.editWindow;
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    const LRESULT top = FirstVisibleCharacter(edit);
    SetEditTextBlock(text);
    g_state.fileEncoding = encoding;
    g_state.lineEnding = lineEnding;
    // The same place in the new text, as far as it reaches (EM_SETSEL holds positions to the text).
    SendMessageW(edit, EM_SETSEL, start, end);
    ScrollCharacterToTop(edit, top);
    DiscardRecoverySnapshot();
    NoteFileRead(g_state.filePath, stamp);
    UpdateWindowTitle(true);
    UpdateFindMenuItems();
    ShowStatusBarParts();
    return true;
}

bool AcceptEncodingLoss(HWND owner, int encoding) {
    HWND edit = g_state.editWindow;
    int length = GetWindowTextLengthW(edit);
    if (length <= 0)
        return true;
    bool holds;
    {
        LocalLockGuard lock = LockEditText(edit);
        if (!lock)
            return true; // the save itself reports the failure
        holds =
            EncodingHoldsText(static_cast<const wchar_t*>(lock.get().pointer), static_cast<uint32_t>(length), encoding);
    }
    return holds ||
           ShowFormattedMessage(owner, IDS_ANSI_LOSES_CHARACTERS, nullptr, MB_ICONWARNING | MB_OKCANCEL) == IDOK;
}

namespace {

// Writes the edit text to path in the encoding and line ending. On failure nothing is shown: the last-error
// code says why.
bool WriteDocument(const wchar_t* path, int encoding, int lineEnding) {
    bool saved = false;
    DWORD error = 0;
    {
        WaitCursorScope wait;
        HWND edit = g_state.editWindow;
        int length = GetWindowTextLengthW(edit);
        LocalLockGuard lock;
        if (length > 0)
            lock = LockEditText(edit);
        if (length <= 0 || lock)
            saved = SaveTextFileSafely(path, length > 0 ? static_cast<const wchar_t*>(lock.get().pointer) : L"",
                                       static_cast<uint32_t>(length > 0 ? length : 0), encoding, lineEnding);
        error = GetLastError();
    } // the unlock and the cursor's return may set the last error too: the save's own code is kept above
    SetLastError(error);
    return saved;
}

// After a save: the document is unmodified under path, and its snapshot goes.
void MarkSavedAs(const wchar_t* path) {
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    DiscardRecoverySnapshot();
    // A copy: SetFilePath reads from the buffer it writes.
    wchar_t copy[MAX_PATH];
    CopyBounded(copy, MAX_PATH, path);
    SetFilePath(copy);
    NoteFileWritten(copy); // the program's own write is no change of another program's
}

} // namespace

bool SaveToFile() {
    if (RefuseLongPath(g_state.filePath))
        return false;
    if (!AcceptEncodingLoss(g_state.mainWindow, g_state.fileEncoding))
        return false;
    if (!ConfirmOverwritingOutsideChanges())
        return false;
    if (!WriteDocument(g_state.filePath, g_state.fileEncoding, g_state.lineEnding)) {
        ShowLastError();
        return false;
    }
    MarkSavedAs(g_state.filePath);
    return true;
}

void SaveCommand() {
    if (!g_state.filePath[0]) {
        SaveAsCommand();
        return;
    }
    if (SaveToFile())
        UpdateWindowTitle(true);
}

bool CloseDocument() {
    if (SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0)) {
        switch (AskSaveChanges()) {
        case IDYES:
            if (g_state.filePath[0]) {
                if (!SaveToFile())
                    return false;
                UpdateWindowTitle(true);
            } else if (!SaveAsCommand()) {
                return false;
            }
            break;
        case IDNO: break;
        default: return false;
        }
    }
    // Saved or given up: the text that replaces it, or the end of the program, follows.
    DiscardRecoverySnapshot();
    SetFilePath(L"");
    UpdateWindowTitle(true);
    return true;
}

bool OpenDocument(const wchar_t* path) {
    if (RefuseLongPath(path))
        return false;
    if (!CloseDocument())
        return false;
    LoadFile(path);
    return true;
}

void NewCommand() {
    if (!CloseDocument())
        return;
    WaitCursorScope wait;
    SetWindowTextW(g_state.editWindow, L"");
    SendMessageW(g_state.editWindow, EM_EMPTYUNDOBUFFER, 0, 0);
    g_state.lineEnding = CrLf;
    g_state.fileEncoding = Utf8;
    UpdateFindMenuItems();
    ShowStatusBarParts();
}

void OpenCommand() {
    wchar_t name[MAX_PATH];
    if (!ChooseFileToOpen(name))
        return;
    // The file may have gone between choosing and opening.
    if (GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) {
        ShowFormattedMessage(g_state.mainWindow, IDS_FILE_NOT_FOUND, name, MB_ICONWARNING);
        return;
    }
    if (CloseDocument())
        LoadFile(name);
}

bool SaveAsCommand() {
    SaveAsChoice choice{};
    choice.encoding = g_state.fileEncoding;
    choice.lineEnding = g_state.lineEnding;
    choice.acceptEncoding = AcceptEncodingLoss;
    if (!ChooseSaveAsFile(&choice))
        return false;
    if (RefuseLongPath(choice.name))
        return false;
    // The document's own file chosen again: asked about as Save asks, and a No writes nothing and changes
    // nothing, as a cancelled dialog.
    if (wcscmp(choice.name, g_state.filePath) == 0 && !ConfirmOverwritingOutsideChanges())
        return false;
    // The chosen name becomes the document's only once the document is saved under it: a recovery snapshot
    // taken meanwhile (while a failure is shown, say) must not give the text a name that never held it.
    const bool saved = WriteDocument(choice.name, choice.encoding, choice.lineEnding);
    const DWORD error = GetLastError();
    g_state.fileEncoding = choice.encoding;
    g_state.lineEnding = choice.lineEnding;
    // Failed: untitled now, with the encoding and line ending chosen; the caption and status bar say so
    // before the failure is shown.
    if (saved)
        MarkSavedAs(choice.name);
    else
        SetFilePath(L"");
    UpdateWindowTitle(true);
    ShowStatusBarParts();
    if (!saved) {
        SetLastError(error);
        ShowLastError();
    }
    return saved;
}

void OpenDroppedFile(HDROP drop) {
    wchar_t path[MAX_PATH] = {};
    // DragQueryFileW cuts a long name silently: ask for its length first.
    UINT needed = DragQueryFileW(drop, 0, nullptr, 0);
    UINT length = needed < MAX_PATH ? DragQueryFileW(drop, 0, path, MAX_PATH) : 0;
    DragFinish(drop);
    if (needed >= MAX_PATH) {
        RefuseLongPath(nullptr);
        return;
    }
    if (length > 0)
        OpenDocument(path);
}
