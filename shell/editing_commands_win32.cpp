#include "shell/editing_commands_win32.h"

#include <commdlg.h>
#include <objbase.h>
#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <string>

#include "resources/resource.h"
#include "shell/display_scale_win32.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/shell_rules.h"
#include "shell/size_arithmetic.h"
#include "shell/strings_win32.h"
#include "shell/text_lines.h"
#include "shell/wait_cursor_win32.h"

GoToLineRequest* g_goToLineRequest;

namespace {
constexpr int kDateTimeCapacity = 255;
constexpr int kPathCapacity = MAX_PATH;
constexpr int kMessageCapacity = 255;

void Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    if (g_state.editWindow)
        SendMessageW(g_state.editWindow, message, wParam, lParam);
}

void ReplaceSelection(const wchar_t* text) {
    Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

// The thread's last-error code after ShellExecuteW answered result (32 or less): its own code when it set
// one, else the system code that the result stands for.
DWORD ShellExecuteError(INT_PTR result) {
    if (DWORD error = GetLastError())
        return error;
    switch (result) {
    case 0: return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_ASSOCINCOMPLETE:
    case SE_ERR_NOASSOC: return ERROR_NO_ASSOCIATION;
    case SE_ERR_DDETIMEOUT:
    case SE_ERR_DDEFAIL:
    case SE_ERR_DDEBUSY: return ERROR_DDE_FAIL;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    default: return static_cast<DWORD>(result); // file and path not found, access denied, bad format
    }
}

// Starts another instance of this program (its full path in program) with the parameters; false, with the
// last-error code set, when it could not be started.
bool StartInstance(const wchar_t* program, const wchar_t* parameters) {
    SetLastError(0);
    const INT_PTR result =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, nullptr, program, parameters, nullptr, SW_SHOWNORMAL));
    if (result > 32)
        return true;
    SetLastError(ShellExecuteError(result));
    return false;
}
// Go To's view of the document: its text, locked while it is read, or the control's own lines (its screen
// lines under word wrap) when the text cannot be had.
struct GoToText {
    LocalLockGuard lock;
    const char16_t* units = nullptr;
    uint32_t length = 0;

    explicit GoToText(HWND edit) : lock(LockEditText(edit)) {
        units = static_cast<const char16_t*>(lock.get().pointer);
        const int textLength = GetWindowTextLengthW(edit);
        length = textLength > 0 ? static_cast<uint32_t>(textLength) : 0;
    }
    uint32_t LineOfPosition(DWORD position) const {
        return units ? LineOf(units, position).index
                     : static_cast<uint32_t>(SendMessageW(g_state.editWindow, EM_LINEFROMCHAR, position, 0));
    }
    uint32_t LineCount() const {
        return units ? BreaksBetween(units, 0, length) + 1
                     : static_cast<uint32_t>(SendMessageW(g_state.editWindow, EM_GETLINECOUNT, 0, 0));
    }
    static int64_t LineStart(void* self, uint32_t line) {
        const GoToText& text = *static_cast<GoToText*>(self);
        return text.units ? LineStartOf(text.units, text.length, line)
                          : SendMessageW(g_state.editWindow, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    }
};
} // namespace

void ExitCommand() {
    PostMessageW(g_state.mainWindow, WM_CLOSE, 0, 0);
}
void UndoCommand() {
    Send(EM_UNDO);
}
void CutCommand() {
    Send(WM_CUT);
}
void CopyCommand() {
    Send(WM_COPY);
}
void PasteCommand() {
    Send(WM_PASTE);
}
void DeleteCommand() {
    Send(WM_CLEAR);
}
void SelectAllCommand() {
    Send(EM_SETSEL, 0, -1);
}

void InsertTimeDate() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t timeText[kDateTimeCapacity] = {};
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, timeText, kDateTimeCapacity);
    wchar_t dateText[kDateTimeCapacity] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, dateText, kDateTimeCapacity);
    wchar_t text[2 * kDateTimeCapacity];
    FormatBounded(text, 2 * kDateTimeCapacity, L"%s %s", timeText, dateText);
    ReplaceSelection(text);
}

void GenerateGuidCommand() {
    // CoCreateGuid gives a random (version 4) GUID; no two uses give the same text.
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        return;
    GuidFields fields{guid.Data1, guid.Data2, guid.Data3, {}};
    std::copy(std::begin(guid.Data4), std::end(guid.Data4), fields.data4);
    ReplaceSelection(Wide(GuidText(fields).c_str()));
}

void GoToLineCommand() {
    HWND edit = g_state.editWindow;
    if (!edit)
        return;
    // The document's lines, also under word wrap, where the control counts its screen lines.
    DWORD start = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    GoToLineRequest request;
    {
        const GoToText text(edit);
        request.line = text.LineOfPosition(start) + 1;
        request.lineCount = text.LineCount();
    }
    INT_PTR result = DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_GOTO), g_state.mainWindow,
                                     GoToLineDialogProc, reinterpret_cast<LPARAM>(&request));
    g_goToLineRequest = nullptr;
    if (result != IDOK)
        return;
    // Read again: the Find and Replace dialogs stay usable while Go To is open.
    GoToText text(edit);
    const int32_t position = GoToTargetPosition(request.line, text.LineCount(), static_cast<int32_t>(text.length),
                                                GoToText::LineStart, &text);
    text.lock.reset();
    SendMessageW(edit, EM_SETSEL, position, position);
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

INT_PTR CALLBACK GoToLineDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        g_goToLineRequest = reinterpret_cast<GoToLineRequest*>(lParam);
        SetDlgItemInt(dialog, IDC_GOTO_LINE, g_goToLineRequest->line, FALSE);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            UINT value = GetDlgItemInt(dialog, IDC_GOTO_LINE, nullptr, FALSE);
            if (value != 0 && g_goToLineRequest && value <= g_goToLineRequest->lineCount) {
                g_goToLineRequest->line = value;
                EndDialog(dialog, IDOK);
                return FALSE;
            }
            wchar_t text[kMessageCapacity];
            LoadResourceString(IDS_LINE_OUT_OF_RANGE, text, kMessageCapacity);
            ShowMessageText(dialog, text, MB_OK);
            HWND box = GetDlgItem(dialog, IDC_GOTO_LINE);
            SendMessageW(box, EM_SETSEL, 0, -1);
            SetFocus(box);
            return FALSE;
        }
        case IDCANCEL: EndDialog(dialog, IDCANCEL); return FALSE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

void FontCommand() {
    // The dialog reads and writes heights at the screen's DPI; the window's may differ, so the point size
    // goes in and comes out, and the height is made for the window.
    LOGFONTW scratch = g_state.logFont;
    scratch.lfHeight = PointSizeToHeight(g_state.fontPointSize, static_cast<int32_t>(ScreenDpi()));
    CHOOSEFONTW choice{};
    choice.lStructSize = sizeof choice;
    choice.hwndOwner = g_state.mainWindow;
    choice.lpLogFont = &scratch;
    // Within the sizes a stored font may have: the next start takes no other.
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS | CF_LIMITSIZE;
    choice.nSizeMin = kSmallestPointSize / 10;
    choice.nSizeMax = kLargestPointSize / 10;
    if (!ChooseFontW(&choice))
        return;
    const int pointSize = choice.iPointSize; // tenths of a point
    scratch.lfHeight = PointSizeToHeight(pointSize, static_cast<int32_t>(g_state.windowDpi));
    HFONT font = CreateEditFont(scratch, pointSize); // at the zoom the window has
    if (!font)
        return; // keep the font the control draws with rather than leave it a deleted one
    g_state.logFont = scratch;
    g_state.fontPointSize = pointSize;
    SetEditFont(font);
}

void NewWindowCommand() {
    WaitCursorScope wait;
    wchar_t path[kPathCapacity] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, kPathCapacity);
    // A cut path would start some other program.
    if (length > 0 && length < static_cast<DWORD>(kPathCapacity))
        StartInstance(path, nullptr);
}

bool ChooseReadmePath(const wchar_t* programPath, const wchar_t* name, wchar_t* buffer, int capacity) {
    if (capacity <= 0)
        return false;
    auto exists = [](void*, const std::u16string& path) {
        return GetFileAttributesW(Wide(path.c_str())) != INVALID_FILE_ATTRIBUTES;
    };
    const std::u16string path =
        ReadmePathFor(Units(programPath), Units(name), static_cast<size_t>(capacity), exists, nullptr);
    CopyBounded(buffer, capacity, Wide(path.c_str()));
    return !path.empty();
}

void OpenReadmeCommand() {
    wchar_t name[kPathCapacity];
    LoadResourceString(IDS_README_NAME, name, kPathCapacity);
    wchar_t program[kPathCapacity] = {};
    DWORD length = GetModuleFileNameW(nullptr, program, kPathCapacity);
    wchar_t path[kPathCapacity];
    // A cut path would name another file: too long a folder is said, in the program's own words.
    if (length == 0) {
        ShowLastError();
        return;
    }
    if (length >= static_cast<DWORD>(kPathCapacity) || !ChooseReadmePath(program, name, path, kPathCapacity)) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        ShowLastError();
        return;
    }
    WaitCursorScope wait;
    if (reinterpret_cast<INT_PTR>(ShellExecuteW(g_state.mainWindow, nullptr, path, nullptr, nullptr, SW_SHOWNORMAL)) >
        32)
        return;
    // No program for text files here (or it would not start): a window of this program shows the README, as
    // New Window starts one. Never nothing: a README that is not there, or a window that cannot be had, is
    // said.
    wchar_t quoted[kPathCapacity + 2];
    FormatBounded(quoted, kPathCapacity + 2, L"\"%s\"", path);
    if (GetFileAttributesW(path) == INVALID_FILE_ATTRIBUTES || !StartInstance(program, quoted))
        ShowLastError();
}

void AboutCommand() {
    wchar_t text[kMessageCapacity];
    LoadResourceString(IDS_ABOUT_TEXT, text, kMessageCapacity);
    wchar_t caption[kMessageCapacity];
    LoadResourceString(IDS_PROGRAM_NAME, caption, kMessageCapacity);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = g_state.mainWindow;
    box.hInstance = g_state.instance;
    box.lpszText = text;
    box.lpszCaption = caption;
    box.dwStyle = MB_USERICON;
    box.lpszIcon = MAKEINTRESOURCEW(IDI_INKWARDEN);
    MessageBoxIndirectW(&box);
}
