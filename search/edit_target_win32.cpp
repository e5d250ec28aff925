#include "search/edit_target_win32.h"

#include "resources/resource.h"
#include "search/text_positions.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/messages_win32.h"
#include "shell/strings_win32.h"

#include <string>

namespace {

constexpr int kMessageUnits = 128;
// A pattern or replacement longer than this is shortened in its box (up to 511 units can be typed).
constexpr size_t kPatternShownUnits = 60;
// The longest search text the Find and Replace dialogs take: "Cannot find" shows it whole.
constexpr size_t kSearchTextShownUnits = 511;

} // namespace

uint32_t EditControlTarget::TextLength() {
    int length = GetWindowTextLengthW(edit);
    return length > 0 ? static_cast<uint32_t>(length) : 0;
}

const char16_t* EditControlTarget::LockText() {
    lock = LockEditText(edit);
    return static_cast<const char16_t*>(lock.get().pointer);
}

void EditControlTarget::UnlockText() {
    lock.reset();
}

void EditControlTarget::GetSelection(uint32_t* start, uint32_t* end) {
    DWORD s = 0, e = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    *start = s;
    *end = e;
}

void EditControlTarget::SetSelection(uint32_t start, uint32_t end) {
    SendMessageW(edit, EM_SETSEL, start, end);
}

bool EditControlTarget::ReplaceSelection(const char16_t* text) {
    // The control tells only its parent (EN_ERRSPACE) when it cannot make room, and then leaves the text
    // and the selection alone; an edit made puts the caret after the new text. (The selection, not the
    // length: after EM_GETHANDLE the control counts its whole text again for every length asked.)
    uint32_t start = 0, end = 0;
    GetSelection(&start, &end);
    const uint64_t caret = uint64_t(start) + std::char_traits<char16_t>::length(text);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Wide(text)));
    if (caret == start && start == end)
        return true; // nothing to put in and nothing to take out
    uint32_t afterStart = 0, afterEnd = 0;
    GetSelection(&afterStart, &afterEnd);
    return afterStart == caret && afterEnd == caret;
}

void EditControlTarget::ScrollCaret() {
    SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

void MessageBoxReporter::InvalidExpression(const char16_t* pattern, const std::u16string& errorText) {
    wchar_t head[kMessageUnits];
    LoadResourceString(IDS_INVALID_REGEX, head, kMessageUnits);
    // The library's text is joined in full; a long pattern is shortened with an ellipsis, so that the box
    // stays narrower than the screen.
    std::wstring text = head;
    text += L" '";
    text += Wide(ShortenWithEllipsis(pattern, kPatternShownUnits).c_str());
    text += L"':\n";
    text += Wide(errorText.c_str());
    ShowMessageText(g_state.findDialog, text.c_str(), MB_ICONERROR);
}

void MessageBoxReporter::InvalidReplacement(const char16_t* replacement, const std::u16string& errorText) {
    wchar_t format[kMessageUnits];
    LoadResourceString(IDS_INVALID_REPLACEMENT, format, kMessageUnits);
    // As for a pattern: the replacement shortened, the library's text in full on the next line.
    wchar_t head[kMessageUnits * 2];
    FormatBounded(head, kMessageUnits * 2, format, Wide(ShortenWithEllipsis(replacement, kPatternShownUnits).c_str()));
    std::wstring text = head;
    text += L":\n";
    text += Wide(errorText.c_str());
    ShowMessageText(g_state.findDialog, text.c_str(), MB_ICONERROR);
}

void MessageBoxReporter::NotFound(const char16_t* findWhat) {
    // The search text as the user typed it is shown whole; only a batch run's built pattern can be longer,
    // and is shortened so that the box stays on the screen.
    const std::u16string_view what(findWhat ? findWhat : u"");
    if (what.size() <= kSearchTextShownUnits) {
        ShowFormattedMessage(g_state.findDialog, IDS_CANNOT_FIND, Wide(what.data()), MB_OK);
        return;
    }
    const std::u16string shown = ShortenWithEllipsis(what, kSearchTextShownUnits);
    ShowFormattedMessage(g_state.findDialog, IDS_CANNOT_FIND, Wide(shown.c_str()), MB_OK);
}

void MessageBoxReporter::SearchStopped(const std::u16string& errorText) {
    ShowFormattedMessage(g_state.findDialog, IDS_SEARCH_STOPPED, Wide(errorText.c_str()), MB_ICONERROR);
}

void MessageBoxReporter::ListTooLong() {
    wchar_t text[kMessageUnits * 2];
    LoadResourceString(IDS_BATCH_LIST_TOO_LONG, text, kMessageUnits * 2);
    ShowMessageText(g_state.findDialog, text, MB_ICONERROR);
}
