/*
 * Runs the Open and Save As dialogs and carries out the user's choice on the shared g_state. Both
 * commands put a starting name into a local buffer, which the dialog overwrites with the chosen
 * path, and go on only when the dialog returns true. In Save As the hook stores the selected
 * encoding and line ending in g_state while the dialog is still up, so the SaveToFile call that
 * follows writes with them. SetFilePath has to come before that call, because the target is taken
 * from filePath.
 */
#include "document/file_dialogs.h"

#include <commdlg.h>

#include "shell/edit_control.h"
#include "shell/editor_state.h"
#include "shell/messages.h"
#include "shell/strings.h"
#include "document/file_commands.h"
#include "resources/resource.h"

namespace {

constexpr int kNameCapacity = 128;

void InitialFileName(wchar_t (&name)[MAX_PATH]) {
    CopyBounded(name, MAX_PATH, g_state.filePath[0] ? g_state.filePath : L"*.txt");
}

// The record points at name instead of copying it, so the caller's buffer must outlive the dialog
// call.
OPENFILENAMEW FileDialogRecord(wchar_t (&name)[MAX_PATH], DWORD flags) {
    OPENFILENAMEW record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = g_state.mainWindow;
    record.hInstance = g_state.instance;
    record.lpstrFilter = g_state.fileFilter;
    record.lpstrFile = name;
    record.nMaxFile = MAX_PATH;
    record.Flags = flags;
    // Added to a name typed without an extension: "notes" comes back as "notes.txt".
    record.lpstrDefExt = L"txt";
    return record;
}

void FillList(HWND list, UINT firstId, int count, int selected) {
    if (!list)
        return;
    // The row number doubles as the value: row 2 shows string firstId + 2 and stands for value 2.
    // The strings must therefore be numbered in the order of the values.
    for (int i = 0; i < count; ++i) {
        wchar_t name[kNameCapacity];
        LoadResourceString(firstId + i, name, kNameCapacity);
        SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    SendMessageW(list, CB_SETCURSEL, selected, 0);
}

void ReadList(HWND list, int* value) {
    if (list)
        *value = static_cast<int>(SendMessageW(list, CB_GETCURSEL, 0, 0));
}

} // namespace

static_assert(sizeof(OPENFILENAMEW) == 88 || sizeof(void*) != 4, "the 88-byte OPENFILENAMEW of 32-bit Windows");

UINT_PTR CALLBACK EncodingDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        FillList(GetDlgItem(dialog, IDC_SAVE_ENCODING_LIST), IDS_ENCODING_FIRST, kEncodingCount, g_state.fileEncoding);
        FillList(GetDlgItem(dialog, IDC_SAVE_LINE_ENDING_LIST), IDS_LINE_ENDING_FIRST, kLineEndingCount,
                 g_state.lineEnding);
        return 0;
    case WM_NOTIFY:
        if (reinterpret_cast<const NMHDR*>(lParam)->code == CDN_FILEOK) {
            // Read into locals first, so that a declined encoding leaves both settings in g_state
            // as they were.
            int encoding = g_state.fileEncoding;
            int lineEnding = g_state.lineEnding;
            ReadList(GetDlgItem(dialog, IDC_SAVE_ENCODING_LIST), &encoding);
            ReadList(GetDlgItem(dialog, IDC_SAVE_LINE_ENDING_LIST), &lineEnding);
            // Declining to lose characters keeps the dialog open, so that another encoding can be chosen.
            if (!AcceptEncodingLoss(GetParent(dialog), encoding)) {
                SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
                return 1;
            }
            g_state.fileEncoding = encoding;
            g_state.lineEnding = lineEnding;
        }
        return 0;
    default: return 0;
    }
}

void OpenCommand() {
    wchar_t name[MAX_PATH];
    InitialFileName(name);
    OPENFILENAMEW record =
        FileDialogRecord(name, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    if (!GetOpenFileNameW(&record))
        return;
    // The file may have gone between choosing and opening.
    if (GetFileAttributesW(name) == INVALID_FILE_ATTRIBUTES) {
        ShowFormattedMessage(g_state.mainWindow, IDS_FILE_NOT_FOUND, name, MB_ICONWARNING);
        return;
    }
    // Asked last, so a cancelled dialog or a vanished file never raises the save question.
    if (CloseDocument())
        LoadFile(name);
}

bool SaveAsCommand() {
    wchar_t name[MAX_PATH];
    InitialFileName(name);
    OPENFILENAMEW record = FileDialogRecord(name, OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE |
                                                      OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    record.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVE_ENCODING);
    record.lpfnHook = EncodingDialogHook;
    if (!GetSaveFileNameW(&record))
        return false;
    SetFilePath(name);
    // The hook has already asked about characters the encoding would lose, hence Accepted here.
    if (!SaveToFile(EncodingLoss::Accepted)) {
        // Untitled now, with the encoding and line ending chosen: the caption and status bar say so.
        SetFilePath(L"");
        UpdateWindowTitle(true);
        ShowLineEndingInStatusBar();
        ShowEncodingInStatusBar();
        return false;
    }
    UpdateWindowTitle(true);
    ShowCaretPositionInStatusBar();
    ShowLineEndingInStatusBar();
    ShowEncodingInStatusBar();
    return true;
}
