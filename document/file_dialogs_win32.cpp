/*
 * Shows the Open and Save As dialogs and hands the result to the caller, reading g_state but not
 * changing it. For Save As, the caller's SaveAsChoice travels as a pointer in lCustData. The hook
 * gets it back from the dialog's record, fills the two lists from it at the start and writes the
 * selections into it when a name is confirmed.
 */
#include "document/file_dialogs_win32.h"

#include <commdlg.h>

#include "resources/resource.h"
#include "shell/editor_state_win32.h"
#include "shell/strings_win32.h"

namespace {

constexpr int kNameCapacity = 128;

void InitialFileName(wchar_t (&name)[MAX_PATH]) {
    CopyBounded(name, MAX_PATH, g_state.filePath[0] ? g_state.filePath : L"*.txt");
}

OPENFILENAMEW FileDialogRecord(wchar_t (&name)[MAX_PATH], DWORD flags) {
    OPENFILENAMEW record = {};
    record.lStructSize = sizeof record;
    record.hwndOwner = g_state.mainWindow;
    record.hInstance = g_state.instance;
    record.lpstrFilter = g_state.fileFilter;
    record.lpstrFile = name;
    record.nMaxFile = MAX_PATH;
    record.Flags = flags;
    record.lpstrDefExt = L"txt";
    return record;
}

// Row i shows string firstId + i, so selected is both the value and the row to highlight, and
// ReadList needs no conversion.
void FillList(HWND list, UINT firstId, int count, int selected) {
    if (!list)
        return;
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

// Null for a record whose lCustData was left at zero; the hook then leaves the lists alone.
SaveAsChoice* ChoiceOf(const OPENFILENAMEW* record) {
    return record ? reinterpret_cast<SaveAsChoice*>(record->lCustData) : nullptr;
}

// CDN_FILEOK: the lists into the record, unless the question about the encoding is declined.
bool TakeChoice(HWND dialog, SaveAsChoice* choice) {
    // These starting values stand when a list is missing from the dialog, since ReadList then
    // writes nothing.
    int encoding = choice->encoding;
    int lineEnding = choice->lineEnding;
    ReadList(GetDlgItem(dialog, IDC_SAVE_ENCODING_LIST), &encoding);
    ReadList(GetDlgItem(dialog, IDC_SAVE_LINE_ENDING_LIST), &lineEnding);
    // Without a callback the encoding is taken unasked. The hook's window is a child of the Save
    // As dialog, so its parent is the one to own the question.
    if (choice->acceptEncoding && !choice->acceptEncoding(GetParent(dialog), encoding))
        return false;
    choice->encoding = encoding;
    choice->lineEnding = lineEnding;
    return true;
}

} // namespace

static_assert(sizeof(OPENFILENAMEW) == 88 || sizeof(void*) != 4, "the 88-byte OPENFILENAMEW of 32-bit Windows");

UINT_PTR CALLBACK EncodingDialogHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        // At this message lParam is the dialog's record itself; at CDN_FILEOK the record comes
        // inside the notification.
        if (const SaveAsChoice* choice = ChoiceOf(reinterpret_cast<const OPENFILENAMEW*>(lParam))) {
            FillList(GetDlgItem(dialog, IDC_SAVE_ENCODING_LIST), IDS_ENCODING_FIRST, kEncodingCount, choice->encoding);
            FillList(GetDlgItem(dialog, IDC_SAVE_LINE_ENDING_LIST), IDS_LINE_ENDING_FIRST, kLineEndingCount,
                     choice->lineEnding);
        }
        return 0;
    case WM_NOTIFY: {
        const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
        if (notice->hdr.code != CDN_FILEOK)
            return 0;
        SaveAsChoice* choice = ChoiceOf(notice->lpOFN);
        // Declining to lose characters keeps the dialog open, so that another encoding can be chosen.
        if (choice && !TakeChoice(dialog, choice)) {
            SetWindowLongPtrW(dialog, DWLP_MSGRESULT, 1);
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

bool ChooseFileToOpen(wchar_t (&name)[MAX_PATH]) {
    InitialFileName(name);
    OPENFILENAMEW record =
        FileDialogRecord(name, OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    // FALSE stands for a failed dialog as well as a cancelled one.
    return GetOpenFileNameW(&record) != FALSE;
}

bool ChooseSaveAsFile(SaveAsChoice* choice) {
    InitialFileName(choice->name);
    OPENFILENAMEW record = FileDialogRecord(choice->name, OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_ENABLETEMPLATE |
                                                              OFN_ENABLEHOOK | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
    record.lpTemplateName = MAKEINTRESOURCEW(IDD_SAVE_ENCODING);
    record.lpfnHook = EncodingDialogHook;
    // The hook writes through this pointer while the dialog runs, so choice must stay valid until
    // the call returns.
    record.lCustData = reinterpret_cast<LPARAM>(choice);
    return GetSaveFileNameW(&record) != FALSE;
}
