#include "batch/batch_dialogs_win32.h"

#include <memory>
#include <utility>

#include "batch/batch_dialogs.h"
#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "batch/multiple_replacement.h"
#include "resources/resource.h"
#include "search/edit_target_win32.h"
#include "search/find_dialogs_win32.h"
#include "shell/boundary_win32.h"
#include "shell/display_scale_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/messages_win32.h"
#include "shell/size_arithmetic.h"
#include "shell/strings_win32.h"
#include "shell/wait_cursor_win32.h"

namespace {

// The data records of the four open dialogs (one of each kind at a time: they are modal).
CyclicReplaceData* g_cyclicDialogData;
CyclicReplaceData* g_addItemDialogData;
MultipleReplaceData* g_multipleDialogData;
MultipleReplaceData* g_addPairDialogData;

constexpr int kEntryHeight = 24; // pixels at 96 dpi
constexpr int kMaxTypedUnits = 511;
constexpr int kTypedBufferUnits = 512;

const wchar_t* Wide(const std::u16string& text) {
    return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A string resource as loaded into a buffer of bufferUnits units.
std::u16string LoadResourceText(UINT id, int bufferUnits) {
    std::u16string text(bufferUnits, u'\0');
    const int length = LoadResourceString(id, reinterpret_cast<wchar_t*>(text.data()), bufferUnits);
    text.resize(length > 0 ? length : 0);
    return text;
}

std::u16string DialogItemText(HWND dialog, int id) {
    std::u16string text(kTypedBufferUnits, u'\0');
    const UINT length = GetDlgItemTextW(dialog, id, reinterpret_cast<wchar_t*>(text.data()), kTypedBufferUnits);
    text.resize(length);
    return text;
}

// The whole text of one list-box entry, however long (a pair's entry can reach 1,026 units).
std::u16string ListEntryText(HWND list, int index) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, index, 0);
    if (length == LB_ERR)
        return {};
    std::u16string text(static_cast<size_t>(length) + 1, u'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<size_t>(copied));
    return text;
}

int AddListEntry(HWND list, const std::u16string& text) {
    return static_cast<int>(SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text))));
}

// Puts the entry at upper below the one after it; the other entry is not touched.
void ExchangeListEntries(HWND list, int upper) {
    const std::u16string moved = ListEntryText(list, upper);
    SendMessageW(list, LB_DELETESTRING, upper, 0);
    SendMessageW(list, LB_INSERTSTRING, upper + 1, reinterpret_cast<LPARAM>(Wide(moved)));
}

void SelectListEntry(HWND list, int index) {
    SendMessageW(list, LB_SETCURSEL, index, 0);
}

template <class Data> void ShowBuilt(HWND dialog, BatchReplacement& built, Data& data) {
    data.pattern = std::move(built.pattern);
    data.replacement = std::move(built.replacement);
    data.literals = std::move(built.literals);
    SetDlgItemTextW(dialog, IDC_BATCH_INFO, Wide(built.infoText));
    EnableWindow(GetDlgItem(dialog, IDOK), built.replaceAllAllowed);
}

// What tells the two list dialogs apart: the list, the text of its entries, how the pattern is built and
// which Add dialog adds an entry.
CyclicItemList& ListOf(CyclicReplaceData& data) {
    return data.items;
}

ReplacePairList& ListOf(MultipleReplaceData& data) {
    return data.pairs;
}

const std::u16string& EntryText(const std::u16string& item) {
    return item;
}

std::u16string EntryText(const ReplacePair& pair) {
    return PairEntryText(pair);
}

void Rebuild(HWND dialog, CyclicReplaceData& data) {
    BatchReplacement built =
        BuildCyclicReplacement(data.items, data.wholeWord, LoadResourceText(IDS_CYCLIC_TOO_FEW, 512),
                               LoadResourceText(IDS_CYCLIC_PREVIEW, 512), LoadResourceText(IDS_CYCLIC_MORE, 128));
    ShowBuilt(dialog, built, data);
}

void Rebuild(HWND dialog, MultipleReplaceData& data) {
    BatchReplacement built =
        BuildMultipleReplacement(data.pairs, data.wholeWord, LoadResourceText(IDS_MULTIPLE_TOO_FEW, 512),
                                 LoadResourceText(IDS_MULTIPLE_CONFLICT, 256));
    ShowBuilt(dialog, built, data);
}

// Runs the Add dialog; true when it appended an entry to the working list.
bool AddEntry(HWND dialog, CyclicReplaceData& data) {
    if (DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_ADD_ITEM), dialog, AddItemDialogProc,
                        reinterpret_cast<LPARAM>(&data)) != IDOK)
        return false;
    data.items.push_back(data.newItem);
    return true;
}

bool AddEntry(HWND dialog, MultipleReplaceData& data) {
    if (DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_ADD_PAIR), dialog, AddPairDialogProc,
                        reinterpret_cast<LPARAM>(&data)) != IDOK)
        return false;
    data.pairs.push_back(ReplacePair{data.newFind, data.newReplace});
    return true;
}

// Takes the Add dialog's texts into the record; false while the search text is empty.
bool TakeAddedEntry(HWND dialog, CyclicReplaceData& data) {
    std::u16string text = DialogItemText(dialog, IDC_BATCH_ADD_TEXT);
    if (text.empty())
        return false;
    data.newItem = std::move(text);
    return true;
}

bool TakeAddedEntry(HWND dialog, MultipleReplaceData& data) {
    std::u16string find = DialogItemText(dialog, IDC_BATCH_ADD_TEXT);
    if (find.empty())
        return false;
    data.newFind = std::move(find);
    data.newReplace = DialogItemText(dialog, IDC_BATCH_ADD_REPLACE);
    return true;
}

// Up, Down, Remove and Remove All, the same for both list dialogs: the working list and the list box change
// together. Returns whether the list changed (the caller then rebuilds).
template <class T> bool EditList(HWND dialog, int command, std::vector<T>& list) {
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    const int selected = static_cast<int>(SendMessageW(listBox, LB_GETCURSEL, 0, 0));
    ListEdit edit;
    switch (command) {
    case IDC_BATCH_UP:
        edit = MoveEntryUp(list, selected);
        if (edit.changed)
            ExchangeListEntries(listBox, edit.selection);
        break;
    case IDC_BATCH_DOWN:
        edit = MoveEntryDown(list, selected);
        if (edit.changed)
            ExchangeListEntries(listBox, selected);
        break;
    case IDC_BATCH_REMOVE:
        edit = RemoveEntry(list, selected);
        if (edit.changed)
            SendMessageW(listBox, LB_DELETESTRING, selected, 0);
        break;
    case IDC_BATCH_REMOVE_ALL:
        list.clear();
        SendMessageW(listBox, LB_RESETCONTENT, 0, 0);
        return true;
    default: return false;
    }
    if (edit.changed)
        SelectListEntry(listBox, edit.selection);
    return edit.changed;
}

bool IsChecked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Enter reaches the dialog as IDOK even while Replace All is disabled (it is not the default button), so
// the button's state is what decides.
bool ReplaceAllEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

void SetEntryHeight(HWND dialog, UINT dpi) {
    SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_SETITEMHEIGHT, 0,
                        ScaleForDpi(kEntryHeight, static_cast<int32_t>(dpi)));
}

template <class Data> void OnListInit(HWND dialog, Data& data) {
    SetEntryHeight(dialog, WindowDpi(dialog));
    CheckDlgButton(dialog, IDC_BATCH_MATCH_CASE, data.matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_BATCH_WHOLE_WORD, data.wholeWord ? BST_CHECKED : BST_UNCHECKED);
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    for (const auto& entry : ListOf(data))
        AddListEntry(listBox, EntryText(entry));
    Rebuild(dialog, data);
}

template <class Data> void OnListCommand(HWND dialog, Data* data, int command) {
    if (!data)
        return;
    switch (command) {
    case IDC_BATCH_ADD:
        if (AddEntry(dialog, *data)) {
            const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
            SelectListEntry(listBox, AddListEntry(listBox, EntryText(ListOf(*data).back())));
            Rebuild(dialog, *data);
        }
        return;
    case IDOK:
        if (!ReplaceAllEnabled(dialog))
            return;
        data->matchCase = IsChecked(dialog, IDC_BATCH_MATCH_CASE);
        data->wholeWord = IsChecked(dialog, IDC_BATCH_WHOLE_WORD);
        Rebuild(dialog, *data);
        EndDialog(dialog, IDOK);
        return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    default:
        if (EditList(dialog, command, ListOf(*data)))
            Rebuild(dialog, *data);
        return;
    }
}

// The procedure of a list dialog; current is its record pointer while it is open. Out of memory while
// editing the list drops that change and says so; the dialog stays usable.
template <class Data>
INT_PTR ListDialogMessage(Data*& current, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    RunAtBoundary([&] {
        switch (message) {
        case WM_INITDIALOG:
            current = reinterpret_cast<Data*>(lParam);
            OnListInit(dialog, *current);
            result = TRUE;
            return;
        case WM_COMMAND:
            OnListCommand(dialog, current, LOWORD(wParam));
            result = TRUE;
            return;
        // Not handled: the system scales the dialog itself; the entries are ours to scale.
        case WM_DPICHANGED: SetEntryHeight(dialog, HIWORD(wParam)); return;
        case WM_DESTROY: current = nullptr; return;
        }
    });
    return result;
}

// The procedure of an Add dialog; the pair's has a second edit for the replacement.
template <class Data>
INT_PTR AddDialogMessage(Data*& current, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR result = FALSE;
    RunAtBoundary([&] {
        switch (message) {
        case WM_INITDIALOG: {
            current = reinterpret_cast<Data*>(lParam);
            SendDlgItemMessageW(dialog, IDC_BATCH_ADD_TEXT, EM_LIMITTEXT, kMaxTypedUnits, 0);
            if (HWND replacement = GetDlgItem(dialog, IDC_BATCH_ADD_REPLACE))
                SendMessageW(replacement, EM_LIMITTEXT, kMaxTypedUnits, 0);
            EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
            result = TRUE;
            return;
        }
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_BATCH_ADD_TEXT:
                if (HIWORD(wParam) == EN_CHANGE)
                    EnableWindow(GetDlgItem(dialog, IDOK),
                                 GetWindowTextLengthW(GetDlgItem(dialog, IDC_BATCH_ADD_TEXT)) > 0);
                result = TRUE;
                return;
            case IDOK:
                if (current && TakeAddedEntry(dialog, *current))
                    EndDialog(dialog, IDOK);
                result = TRUE;
                return;
            case IDCANCEL:
                EndDialog(dialog, IDCANCEL);
                result = TRUE;
                return;
            }
            return;
        case WM_DESTROY: current = nullptr; return;
        }
    });
    return result;
}

// A batch run's request: the built strings as a regular expression, downwards; whole word is inside the
// pattern and must not be applied again by the engine.
void RunBatchReplacement(const std::u16string& pattern, const std::u16string& replacement,
                         const std::vector<BatchLiteral>& literals, int matchCase, int wholeWord) {
    SearchRequest request;
    request.flags = BatchRunFlags(g_state.findReplace.Flags, matchCase);
    request.findWhat = pattern.c_str();
    request.replaceWith = replacement.c_str();
    request.useRegex = true;
    EditControlTarget target(g_state.editWindow);
    MessageBoxReporter reporter;
    BatchReplaceAll(request, target, &reporter, &literals);
    // The Find and Replace dialogs set an untouched request up on their first use, which would drop the
    // choices written back here; so such a request is set up first.
    if (!g_state.findReplace.lpstrFindWhat)
        InitFindReplaceRequest();
    g_state.findReplace.Flags = BatchStoredFlags(g_state.findReplace.Flags, matchCase, wholeWord);
}

// Runs a list dialog on a working copy of the stored list and, after its Replace All, runs the replacement
// and stores the working list in place of the old one: moved, not copied. Out of memory leaves the document
// and the stored list as they were, and says so once.
template <class Data, class List> void RunListCommand(UINT templateId, DLGPROC procedure, List*& stored) {
    RunAtBoundary([&] {
        Data data{};
        if (stored)
            ListOf(data) = *stored;
        data.matchCase = (g_state.findReplace.Flags & FR_MATCHCASE) != 0;
        data.wholeWord = (g_state.findReplace.Flags & FR_WHOLEWORD) != 0;
        const INT_PTR ended = DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(templateId), g_state.mainWindow,
                                              procedure, reinterpret_cast<LPARAM>(&data));
        if (ended == -1)
            ShowLastError();
        if (ended != IDOK)
            return;
        WaitCursorScope wait;
        // Made first, so that nothing can fail between the run and the list taking its place.
        std::unique_ptr<List> moved(new List(std::move(ListOf(data))));
        RunBatchReplacement(data.pattern, data.replacement, data.literals, data.matchCase, data.wholeWord);
        delete stored;
        stored = moved.release();
    });
}

} // namespace

INT_PTR CALLBACK CyclicReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ListDialogMessage(g_cyclicDialogData, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK AddItemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return AddDialogMessage(g_addItemDialogData, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK MultipleReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return ListDialogMessage(g_multipleDialogData, dialog, message, wParam, lParam);
}

INT_PTR CALLBACK AddPairDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    return AddDialogMessage(g_addPairDialogData, dialog, message, wParam, lParam);
}

void CyclicReplaceCommand() {
    RunListCommand<CyclicReplaceData>(IDD_CYCLIC_REPLACE, CyclicReplaceDialogProc, g_state.cyclicItems);
}

void MultipleReplaceCommand() {
    RunListCommand<MultipleReplaceData>(IDD_MULTIPLE_REPLACE, MultipleReplaceDialogProc, g_state.replacePairs);
}
