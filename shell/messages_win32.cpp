/*
 * Turns error codes, string resources and caller-supplied texts into message boxes. The questions
 * are filled in by ShowFormattedTexts, and that function and ShowLastError both end in
 * ShowMessageText, which loads the caption and opens the box. The main window and the document
 * path come from g_state.
 */
#include "shell/messages_win32.h"

#include <climits>
#include <cwchar>
#include <memory>
#include <new>

#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/strings_win32.h"
#include "resources/resource.h"

namespace {
constexpr int kMessageCapacity = 255;

// The 0 sends ShowLastError on to the system's text, so a string id returned here must not be 0.
UINT OwnSentenceFor(DWORD code) {
    switch (code) {
    case ERROR_FILE_TOO_LARGE: return IDS_FILE_TOO_LARGE;
    case ERROR_FILENAME_EXCED_RANGE: return IDS_PATH_TOO_LONG;
    default: return 0;
    }
}
} // namespace

void ShowLastError() {
    // Read before anything else, since the calls below can overwrite the thread's last error.
    DWORD code = GetLastError();
    if (code == 0)
        return;
    if (UINT own = OwnSentenceFor(code)) {
        wchar_t text[kMessageCapacity];
        LoadResourceString(own, text, kMessageCapacity);
        ShowMessageText(g_state.mainWindow, text, MB_ICONERROR, IDS_ERROR_CAPTION);
        return;
    }

    wchar_t* systemText = nullptr;
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
                                  reinterpret_cast<wchar_t*>(&systemText), 0, nullptr);
    // FormatMessageW allocated this buffer; the owner frees it on return, after the box has
    // closed, so text may point into it until then.
    LocalMemory owner(systemText);
    wchar_t number[16];
    const wchar_t* text = systemText;
    if (length == 0 || !systemText) {
        // A code without a system text is shown as a signed number: 0x80004005 appears as
        // -2147467259. The longest such number takes 11 units and a terminator, which fits in 16.
        FormatBounded(number, 16, L"%d", static_cast<int>(code));
        text = number;
    }
    ShowMessageText(g_state.mainWindow, text, MB_ICONERROR, IDS_ERROR_CAPTION);
}

// The result points either into g_state or into the caller's buffer, so that buffer must live as
// long as the result is used.
const wchar_t* DocumentPathOrUntitled(wchar_t* untitled, int capacity) {
    if (g_state.filePath[0])
        return g_state.filePath;
    LoadResourceString(IDS_UNTITLED, untitled, capacity);
    return untitled;
}

int AskSaveChanges() {
    wchar_t untitled[kMessageCapacity];
    return ShowFormattedTexts(g_state.mainWindow, IDS_ASK_SAVE_CHANGES, MB_ICONQUESTION | MB_YESNOCANCEL,
                              DocumentPathOrUntitled(untitled, kMessageCapacity));
}

int AskRecoverUnsavedText(const wchar_t* name, const wchar_t* when) {
    return ShowFormattedTexts(g_state.mainWindow, IDS_ASK_RECOVER, MB_ICONQUESTION | MB_YESNO, name, when);
}

UINT CaptionIdForStyle(UINT style) {
    // The mask drops the button bits from the comparison. MB_ICONERROR does not match, which is
    // why ShowLastError passes its caption id itself.
    return (style & MB_ICONMASK) == MB_ICONWARNING ? IDS_ERROR_CAPTION : IDS_PROGRAM_NAME;
}

int ShowFormattedMessage(HWND owner, UINT id, const wchar_t* argument, UINT style) {
    return ShowFormattedTexts(owner, id, style, argument);
}

int ShowFormattedTexts(HWND owner, UINT id, UINT style, const wchar_t* first, const wchar_t* second) {
    wchar_t format[kMessageCapacity];
    LoadResourceString(id, format, kMessageCapacity);
    first = first ? first : L"";
    second = second ? second : L"";
    // Room for the sentence and the whole of each text. Only when that room cannot be had is the text cut
    // at the fixed size, as the program's other formatting is; the box shows either way.
    const size_t capacity = wcslen(format) + wcslen(first) + wcslen(second) + 1;
    // FormatBounded takes an int capacity, hence the INT_MAX test; nothrow turns a failed
    // allocation into the null that selects the fixed buffer.
    std::unique_ptr<wchar_t[]> sized(capacity <= INT_MAX ? new (std::nothrow) wchar_t[capacity] : nullptr);
    wchar_t fixed[kMessageCapacity];
    wchar_t* text = sized ? sized.get() : fixed;
    FormatBounded(text, sized ? static_cast<int>(capacity) : kMessageCapacity, format, first, second);
    return ShowMessageText(owner, text, style);
}

int ShowMessageText(HWND owner, const wchar_t* text, UINT style, UINT captionId) {
    wchar_t caption[kMessageCapacity];
    LoadResourceString(captionId ? captionId : CaptionIdForStyle(style), caption, kMessageCapacity);
    return MessageBoxW(owner, text, caption, style);
}
