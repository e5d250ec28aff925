/*
 * Loads or builds the texts of the program's message boxes in fixed stack buffers and shows them
 * modally. Questions and formatted messages take a format string from the resources, fill it with
 * FormatBounded and pass it on; errors start from the calling thread's last-error code instead.
 * Both routes end in ShowMessageText, which adds the caption and returns the button pressed.
 */
#include "shell/messages.h"

#include "shell/editor_state.h"
#include "shell/handles.h"
#include "shell/strings.h"
#include "resources/resource.h"

namespace {
constexpr int kMessageCapacity = 255;

// The result 0 means "no own sentence" and sends ShowLastError on to the system's text.
UINT OwnSentenceFor(DWORD code) {
    switch (code) {
    case ERROR_FILE_TOO_LARGE: return IDS_FILE_TOO_LARGE;
    case ERROR_FILENAME_EXCED_RANGE: return IDS_PATH_TOO_LONG;
    default: return 0;
    }
}
} // namespace

void ShowLastError() {
    // Read before anything else: the resource and formatting calls below may themselves change the
    // thread's last error.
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
    // With ALLOCATE_BUFFER the system allocates the text with LocalAlloc and stores its address,
    // so the parameter is really a pointer to a pointer, hence the cast.
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
                                  reinterpret_cast<wchar_t*>(&systemText), 0, nullptr);
    LocalMemory owner(systemText);
    wchar_t number[16];
    const wchar_t* text = systemText;
    // A code the system has no text for is shown as a signed number: 0x80004005 gives
    // "-2147467259", which fits the 16 units.
    if (length == 0 || !systemText) {
        FormatBounded(number, 16, L"%d", static_cast<int>(code));
        text = number;
    }
    ShowMessageText(g_state.mainWindow, text, MB_ICONERROR, IDS_ERROR_CAPTION);
}

// The result points either into g_state or into the caller's buffer, so untitled must live as long
// as the result is used; it is left unfilled when the document has a path.
const wchar_t* DocumentPathOrUntitled(wchar_t* untitled, int capacity) {
    if (g_state.filePath[0])
        return g_state.filePath;
    LoadResourceString(IDS_UNTITLED, untitled, capacity);
    return untitled;
}

int AskSaveChanges() {
    wchar_t untitled[kMessageCapacity];
    const wchar_t* name = DocumentPathOrUntitled(untitled, kMessageCapacity);
    wchar_t format[kMessageCapacity];
    LoadResourceString(IDS_ASK_SAVE_CHANGES, format, kMessageCapacity);
    wchar_t text[kMessageCapacity];
    FormatBounded(text, kMessageCapacity, format, name);
    return ShowMessageText(g_state.mainWindow, text, MB_ICONQUESTION | MB_YESNOCANCEL);
}

int AskRecoverUnsavedText(const wchar_t* name, const wchar_t* when) {
    // Room for a whole path and the time: cutting either would leave the question unanswerable.
    constexpr int kRecoverCapacity = 640;
    wchar_t format[kMessageCapacity];
    LoadResourceString(IDS_ASK_RECOVER, format, kMessageCapacity);
    wchar_t text[kRecoverCapacity];
    FormatBounded(text, kRecoverCapacity, format, name, when);
    return ShowMessageText(g_state.mainWindow, text, MB_ICONQUESTION | MB_YESNO);
}

UINT CaptionIdForStyle(UINT style) {
    // The icon is a value within the mask, not a set of flags: MB_ICONWARNING (0x30) contains the
    // bits of MB_ICONERROR (0x10), so only a masked comparison tells them apart. MB_ICONERROR
    // therefore gets the program's name here, which is why ShowLastError passes its caption id
    // itself.
    return (style & MB_ICONMASK) == MB_ICONWARNING ? IDS_ERROR_CAPTION : IDS_PROGRAM_NAME;
}

int ShowFormattedMessage(HWND owner, UINT id, const wchar_t* argument, UINT style) {
    wchar_t format[kMessageCapacity];
    LoadResourceString(id, format, kMessageCapacity);
    wchar_t text[kMessageCapacity];
    // A null argument is shown as empty text, since %s needs a real string.
    FormatBounded(text, kMessageCapacity, format, argument ? argument : L"");
    return ShowMessageText(owner, text, style);
}

int ShowMessageText(HWND owner, const wchar_t* text, UINT style, UINT captionId) {
    wchar_t caption[kMessageCapacity];
    LoadResourceString(captionId ? captionId : CaptionIdForStyle(style), caption, kMessageCapacity);
    return MessageBoxW(owner, text, caption, style);
}
