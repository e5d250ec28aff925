#include "batch/batch_dialogs_win32.h"

#include <new>
#include <utility>

#include "app/edit_control.h"
#include "app/editor_state.h"
#include "app/messages.h"
#include "app/strings.h"
#include "batch/batch_dialogs.h"
#include "batch/cyclic_replacement.h"
#include "batch/list_edits.h"
#include "batch/multiple_replacement.h"
#include "resources/resource.h"
#include "search/find_dialogs.h"
#include "search/find_replace_win32.h"

namespace {

// The data records of the four open dialogs (one of each kind at a time: they are modal).
CyclicReplaceData* g_cyclicDialogData;
CyclicReplaceData* g_addItemDialogData;
MultipleReplaceData* g_multipleDialogData;
MultipleReplaceData* g_addPairDialogData;

constexpr int kEntryHeight = 24;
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

void ShowBuilt(HWND dialog, BatchReplacement& built, std::u16string& pattern, std::u16string& replacement) {
    pattern = std::move(built.pattern);
    replacement = std::move(built.replacement);
    SetDlgItemTextW(dialog, IDC_BATCH_INFO, Wide(built.infoText));
    EnableWindow(GetDlgItem(dialog, IDOK), built.replaceAllAllowed);
}

void RebuildCyclic(HWND dialog, CyclicReplaceData& data) {
    BatchReplacement built =
        BuildCyclicReplacement(data.items, data.wholeWord, LoadResourceText(IDS_CYCLIC_TOO_FEW, 512),
                               LoadResourceText(IDS_CYCLIC_PREVIEW, 512));
    ShowBuilt(dialog, built, data.pattern, data.replacement);
}

void RebuildMultiple(HWND dialog, MultipleReplaceData& data) {
    BatchReplacement built =
        BuildMultipleReplacement(data.pairs, data.wholeWord, LoadResourceText(IDS_MULTIPLE_TOO_FEW, 512),
                                 LoadResourceText(IDS_MULTIPLE_CONFLICT, 256));
    ShowBuilt(dialog, built, data.pattern, data.replacement);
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

void InitListDialog(HWND dialog, int matchCase, int wholeWord) {
    SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_SETITEMHEIGHT, 0, kEntryHeight);
    CheckDlgButton(dialog, IDC_BATCH_MATCH_CASE, matchCase ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_BATCH_WHOLE_WORD, wholeWord ? BST_CHECKED : BST_UNCHECKED);
}

// Enter reaches the dialog as IDOK even while Replace All is disabled (it is not the default button), so
// the button's state is what decides.
bool ReplaceAllEnabled(HWND dialog) {
    return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

void OnCyclicInit(HWND dialog, CyclicReplaceData* data) {
    g_cyclicDialogData = data;
    InitListDialog(dialog, data->matchCase, data->wholeWord);
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    for (const std::u16string& item : data->items)
        AddListEntry(listBox, item);
    RebuildCyclic(dialog, *data);
}

void OnCyclicAdd(HWND dialog, CyclicReplaceData& data) {
    if (DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_ADD_ITEM), dialog, AddItemDialogProc,
                        reinterpret_cast<LPARAM>(&data)) != IDOK)
        return;
    data.items.push_back(data.newItem);
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    SelectListEntry(listBox, AddListEntry(listBox, data.newItem));
    RebuildCyclic(dialog, data);
}

void OnCyclicCommand(HWND dialog, int command) {
    CyclicReplaceData* data = g_cyclicDialogData;
    if (!data)
        return;
    switch (command) {
    case IDC_BATCH_ADD: OnCyclicAdd(dialog, *data); return;
    case IDOK:
        if (!ReplaceAllEnabled(dialog))
            return;
        data->matchCase = IsChecked(dialog, IDC_BATCH_MATCH_CASE);
        data->wholeWord = IsChecked(dialog, IDC_BATCH_WHOLE_WORD);
        RebuildCyclic(dialog, *data);
        EndDialog(dialog, IDOK);
        return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    default:
        if (EditList(dialog, command, data->items))
            RebuildCyclic(dialog, *data);
        return;
    }
}

void OnMultipleInit(HWND dialog, MultipleReplaceData* data) {
    g_multipleDialogData = data;
    InitListDialog(dialog, data->matchCase, data->wholeWord);
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    for (const ReplacePair& pair : data->pairs)
        AddListEntry(listBox, PairEntryText(pair));
    RebuildMultiple(dialog, *data);
}

void OnMultipleAdd(HWND dialog, MultipleReplaceData& data) {
    if (DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_ADD_PAIR), dialog, AddPairDialogProc,
                        reinterpret_cast<LPARAM>(&data)) != IDOK)
        return;
    ReplacePair pair{data.newFind, data.newReplace};
    const HWND listBox = GetDlgItem(dialog, IDC_BATCH_LIST);
    SelectListEntry(listBox, AddListEntry(listBox, PairEntryText(pair)));
    data.pairs.push_back(std::move(pair));
    RebuildMultiple(dialog, data);
}

void OnMultipleCommand(HWND dialog, int command) {
    MultipleReplaceData* data = g_multipleDialogData;
    if (!data)
        return;
    switch (command) {
    case IDC_BATCH_ADD: OnMultipleAdd(dialog, *data); return;
    case IDOK:
        if (!ReplaceAllEnabled(dialog))
            return;
        data->matchCase = IsChecked(dialog, IDC_BATCH_MATCH_CASE);
        data->wholeWord = IsChecked(dialog, IDC_BATCH_WHOLE_WORD);
        RebuildMultiple(dialog, *data);
        EndDialog(dialog, IDOK);
        return;
    case IDCANCEL: EndDialog(dialog, IDCANCEL); return;
    default:
        if (EditList(dialog, command, data->pairs))
            RebuildMultiple(dialog, *data);
        return;
    }
}

void InitAddDialog(HWND dialog, bool withReplacement) {
    SendDlgItemMessageW(dialog, IDC_BATCH_ADD_TEXT, EM_LIMITTEXT, kMaxTypedUnits, 0);
    if (withReplacement)
        SendDlgItemMessageW(dialog, IDC_BATCH_ADD_REPLACE, EM_LIMITTEXT, kMaxTypedUnits, 0);
    EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
}

void OnAddTextChanged(HWND dialog) {
    EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLengthW(GetDlgItem(dialog, IDC_BATCH_ADD_TEXT)) > 0);
}

void OnAddItemOk(HWND dialog) {
    std::u16string text = DialogItemText(dialog, IDC_BATCH_ADD_TEXT);
    if (text.empty() || !g_addItemDialogData)
        return;
    g_addItemDialogData->newItem = std::move(text);
    EndDialog(dialog, IDOK);
}

void OnAddPairOk(HWND dialog) {
    std::u16string find = DialogItemText(dialog, IDC_BATCH_ADD_TEXT);
    if (find.empty() || !g_addPairDialogData)
        return;
    g_addPairDialogData->newFind = std::move(find);
    g_addPairDialogData->newReplace = DialogItemText(dialog, IDC_BATCH_ADD_REPLACE);
    EndDialog(dialog, IDOK);
}

// The request of a batch run: the editor's request with the built strings, a regular expression, downwards;
// whole word is inside the pattern and must not be applied again by the engine.
FindReplaceRequest MakeBatchRequest(std::u16string& pattern, std::u16string& replacement, int matchCase) {
    FindReplaceRequest request = g_state.findReplace;
    request.lStructSize = sizeof(FINDREPLACEW);
    request.hwndOwner = g_state.mainWindow;
    request.lpstrFindWhat = reinterpret_cast<LPWSTR>(pattern.data());
    request.lpstrReplaceWith = reinterpret_cast<LPWSTR>(replacement.data());
    request.wFindWhatLen = static_cast<WORD>(pattern.size());
    request.wReplaceWithLen = static_cast<WORD>(replacement.size());
    request.useRegex = 1;
    request.Flags = BatchRunFlags(request.Flags, matchCase);
    return request;
}

void RunBatchReplacement(std::u16string& pattern, std::u16string& replacement, int matchCase, int wholeWord) {
    FindReplaceRequest request = MakeBatchRequest(pattern, replacement, matchCase);
    ReplaceAll(&request);
    // The Find and Replace dialogs set an untouched request up on their first use, which would drop the
    // choices written back here; so such a request is set up first.
    if (!g_state.findReplace.lpstrFindWhat)
        InitFindReplaceRequest();
    g_state.findReplace.Flags = BatchStoredFlags(g_state.findReplace.Flags, matchCase, wholeWord);
}

} // namespace

INT_PTR CALLBACK CyclicReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG: OnCyclicInit(dialog, reinterpret_cast<CyclicReplaceData*>(lParam)); return TRUE;
        case WM_COMMAND: OnCyclicCommand(dialog, LOWORD(wParam)); return TRUE;
        case WM_DESTROY: g_cyclicDialogData = nullptr; return FALSE;
        }
    } catch (const std::bad_alloc&) {
        // Out of memory while editing the list: the change is dropped, the dialog stays usable.
    }
    return FALSE;
}

INT_PTR CALLBACK AddItemDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG:
            g_addItemDialogData = reinterpret_cast<CyclicReplaceData*>(lParam);
            InitAddDialog(dialog, false);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_BATCH_ADD_TEXT:
                if (HIWORD(wParam) == EN_CHANGE)
                    OnAddTextChanged(dialog);
                return TRUE;
            case IDOK: OnAddItemOk(dialog); return TRUE;
            case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
            }
            return FALSE;
        case WM_DESTROY: g_addItemDialogData = nullptr; return FALSE;
        }
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

INT_PTR CALLBACK MultipleReplaceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG: OnMultipleInit(dialog, reinterpret_cast<MultipleReplaceData*>(lParam)); return TRUE;
        case WM_COMMAND: OnMultipleCommand(dialog, LOWORD(wParam)); return TRUE;
        case WM_DESTROY: g_multipleDialogData = nullptr; return FALSE;
        }
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

INT_PTR CALLBACK AddPairDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    try {
        switch (message) {
        case WM_INITDIALOG:
            g_addPairDialogData = reinterpret_cast<MultipleReplaceData*>(lParam);
            InitAddDialog(dialog, true);
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
            case IDC_BATCH_ADD_TEXT:
                if (HIWORD(wParam) == EN_CHANGE)
                    OnAddTextChanged(dialog);
                return TRUE;
            case IDOK: OnAddPairOk(dialog); return TRUE;
            case IDCANCEL: EndDialog(dialog, IDCANCEL); return TRUE;
            }
            return FALSE;
        case WM_DESTROY: g_addPairDialogData = nullptr; return FALSE;
        }
    } catch (const std::bad_alloc&) {
    }
    return FALSE;
}

void CyclicReplaceCommand() {
    try {
        CyclicReplaceData data{};
        if (g_state.cyclicItems)
            data.items = *g_state.cyclicItems;
        data.matchCase = (g_state.findReplace.Flags & FR_MATCHCASE) != 0;
        data.wholeWord = (g_state.findReplace.Flags & FR_WHOLEWORD) != 0;
        const INT_PTR ended =
            DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_CYCLIC_REPLACE), g_state.mainWindow,
                            CyclicReplaceDialogProc, reinterpret_cast<LPARAM>(&data));
        if (ended == -1)
            ShowLastError();
        if (ended != IDOK)
            return;
        WaitCursorScope wait;
        RunBatchReplacement(data.pattern, data.replacement, data.matchCase, data.wholeWord);
        // The working list becomes the stored one: moved, not copied.
        auto* stored = new CyclicItemList(std::move(data.items));
        delete g_state.cyclicItems;
        g_state.cyclicItems = stored;
    } catch (const std::bad_alloc&) {
        // Out of memory: the stored list stays as it was.
    }
}

void MultipleReplaceCommand() {
    try {
        MultipleReplaceData data{};
        if (g_state.replacePairs)
            data.pairs = *g_state.replacePairs;
        data.matchCase = (g_state.findReplace.Flags & FR_MATCHCASE) != 0;
        data.wholeWord = (g_state.findReplace.Flags & FR_WHOLEWORD) != 0;
        const INT_PTR ended =
            DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_MULTIPLE_REPLACE), g_state.mainWindow,
                            MultipleReplaceDialogProc, reinterpret_cast<LPARAM>(&data));
        if (ended == -1)
            ShowLastError();
        if (ended != IDOK)
            return;
        WaitCursorScope wait;
        RunBatchReplacement(data.pattern, data.replacement, data.matchCase, data.wholeWord);
        // The working list becomes the stored one: moved, not copied.
        auto* stored = new ReplacePairList(std::move(data.pairs));
        delete g_state.replacePairs;
        g_state.replacePairs = stored;
    } catch (const std::bad_alloc&) {
    }
}
