#include "shell/status_bar_win32.h"

#include <commctrl.h>

#include <cwchar>
#include <utility>

#include "resources/resource.h"
#include "shell/display_scale_win32.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/shell_rules.h"
#include "shell/strings_win32.h"
#include "shell/text_lines.h"

namespace {
constexpr int kStatusTextCapacity = 260;
constexpr int kStatusNameCapacity = 128;

// The selection start the position part was last written for.
struct ShownPosition {
    bool valid = false;
    DWORD start = 0;
};
ShownPosition g_shown;

// The line of a position, as last counted; valid while the text has not changed since.
struct CountedLine {
    bool valid = false;
    uint32_t position = 0;
    TextLine line;
};
CountedLine g_counted;

// The line and column of position start of the control's text. A count made since the last change goes on
// from there; a new one asks the control when its lines are the document's (no word wrap), and otherwise
// counts the line breaks before the position.
LineAndColumn CaretLineAndColumn(HWND edit, DWORD start) {
    LocalLockGuard lock = LockEditText(edit);
    const auto* text = static_cast<const char16_t*>(lock.get().pointer);
    if (!text) {
        // Without the text, the control's own lines (its screen lines under word wrap) and units.
        const LRESULT line = SendMessageW(edit, EM_LINEFROMCHAR, start, 0);
        const LRESULT lineStart = SendMessageW(edit, EM_LINEINDEX, line, 0);
        return {static_cast<uint32_t>(line + 1), lineStart < 0 ? 1 : static_cast<uint32_t>(start - lineStart + 1)};
    }
    TextLine line;
    if (g_counted.valid) {
        line = LineOfFrom(text, g_counted.position, g_counted.line, start);
    } else if (!g_state.wordWrap) {
        line.index = static_cast<uint32_t>(SendMessageW(edit, EM_LINEFROMCHAR, start, 0));
        line.start = LineStartBefore(text, start);
    } else {
        line = LineOf(text, start);
    }
    g_counted = {true, start, line};
    return LineAndColumnOf(text, start, line);
}

void SetStatusBarPart(int part, const wchar_t* text) {
    if (g_state.statusBar)
        SendMessageW(g_state.statusBar, SB_SETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text));
}

// The display name of value (string firstId + value), or nothing for a value outside 0 to count - 1.
void ShowNamePart(int part, UINT firstId, int value, int count) {
    wchar_t name[kStatusNameCapacity] = {};
    if (value >= 0 && value < count)
        LoadResourceString(firstId + value, name, kStatusNameCapacity);
    SetStatusBarPart(part, name);
}

// The zoom as the zoom part shows it.
void FormatZoom(int zoom, wchar_t (&text)[kStatusNameCapacity]) {
    wchar_t format[kStatusNameCapacity];
    LoadResourceString(IDS_STATUS_ZOOM, format, kStatusNameCapacity);
    FormatBounded(text, kStatusNameCapacity, format, zoom);
}

// The caret position the position part is made wide enough for: a document of some thousand lines.
constexpr int kSampleLine = 9999;
constexpr int kSampleColumn = 999;

int TextWidth(HDC dc, const wchar_t* text) {
    SIZE size{};
    return GetTextExtentPoint32W(dc, text, static_cast<int>(wcslen(text)), &size) ? size.cx : 0;
}

// The widest of the display names firstId to firstId + count - 1.
int WidestName(HDC dc, UINT firstId, int count) {
    int widest = 0;
    for (int i = 0; i < count; ++i) {
        wchar_t name[kStatusNameCapacity];
        LoadResourceString(firstId + static_cast<UINT>(i), name, kStatusNameCapacity);
        const int width = TextWidth(dc, name);
        widest = width > widest ? width : widest;
    }
    return widest;
}

// What the parts' texts take in the font the status bar draws with: its own when it was given one, else the
// system's status font for its DPI.
StatusBarTextWidths MeasureStatusTexts(UINT dpi) {
    StatusBarTextWidths widths{};
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(g_state.statusBar, WM_GETFONT, 0, 0));
    GdiObject<HFONT> made;
    if (!font) {
        made.reset(CreateStatusFontForDpi(dpi));
        font = made.get();
    }
    WindowDc dc = GetWindowDc(g_state.statusBar);
    if (!dc || !font)
        return widths; // the parts keep their widths at 96 dpi, scaled
    SelectedObject selected = SelectInto(dc.get().dc, font);
    wchar_t position[kStatusTextCapacity];
    FormatBounded(position, kStatusTextCapacity, g_state.statusText, kSampleLine, kSampleColumn);
    widths.parts[kStatusPartPosition] = TextWidth(dc.get().dc, position);
    for (int zoom = kMinimumZoom; zoom <= kMaximumZoom; zoom += kZoomStep) {
        wchar_t text[kStatusNameCapacity];
        FormatZoom(zoom, text);
        const int width = TextWidth(dc.get().dc, text);
        widths.parts[kStatusPartZoom] = width > widths.parts[kStatusPartZoom] ? width : widths.parts[kStatusPartZoom];
    }
    widths.parts[kStatusPartLineEnding] = WidestName(dc.get().dc, IDS_LINE_ENDING_FIRST, kLineEndingCount);
    widths.parts[kStatusPartEncoding] = WidestName(dc.get().dc, IDS_ENCODING_FIRST, kEncodingCount);
    if (GetWindowLongW(g_state.statusBar, GWL_STYLE) & SBARS_SIZEGRIP)
        widths.grip = SystemMetricForDpi(SM_CXVSCROLL, dpi);
    return widths;
}
} // namespace

void UpdateStatusBar() {
    if (g_state.showStatusBar && !g_state.statusBar) {
        g_state.statusBar =
            CreateStatusWindowW(WS_CHILD | SBARS_SIZEGRIP | CCS_BOTTOM, nullptr, g_state.mainWindow, IDC_STATUSBAR);
        if (!g_state.statusBar) {
            ShowLastError();
            return;
        }
        LoadResourceString(IDS_STATUS_POSITION, g_state.statusText, kStatusTextCapacity - 1);
        if (g_state.windowDpi != ScreenDpi())
            ApplyStatusBarFontDpi(g_state.windowDpi);
    }
    SendMessageW(g_state.mainWindow, WM_SIZE, SIZE_RESTORED, 0);
    if (!g_state.statusBar)
        return;
    ShowWindow(g_state.statusBar, g_state.showStatusBar ? SW_SHOWNOACTIVATE : SW_HIDE);
    ShowStatusBarParts();
}

void ToggleStatusBar() {
    g_state.showStatusBar = !g_state.showStatusBar;
    UpdateStatusBar();
}

void LayoutStatusBarParts() {
    if (!g_state.statusBar)
        return;
    RECT client{};
    GetClientRect(g_state.statusBar, &client);
    const StatusBarTextWidths texts = MeasureStatusTexts(g_state.windowDpi);
    StatusBarEdges parts =
        ComputeStatusBarEdges(client.right - client.left, static_cast<int32_t>(g_state.windowDpi), texts);
    SendMessageW(g_state.statusBar, SB_SETPARTS, kStatusPartCount, reinterpret_cast<LPARAM>(parts.edges));
}

void ApplyStatusBarFontDpi(UINT dpi) {
    if (!g_state.statusBar)
        return;
    GdiObject<HFONT> font(CreateStatusFontForDpi(dpi));
    if (!font)
        return;
    SendMessageW(g_state.statusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    GdiObject<HFONT> previous(std::exchange(g_state.statusFont, font.release()));
}

void ShowCaretPositionInStatusBar() {
    g_shown.valid = false;
    g_counted.valid = false;
    UpdateCaretPositionInStatusBar(true);
}

void UpdateCaretPositionInStatusBar(bool textChanged) {
    if (textChanged)
        g_counted.valid = false;
    // A hidden bar shows nothing: showing it writes every part again.
    if (!g_state.editWindow || !g_state.statusBar || !g_state.showStatusBar) {
        g_shown.valid = false;
        return;
    }
    DWORD start = 0;
    SendMessageW(g_state.editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    if (!textChanged && g_shown.valid && g_shown.start == start)
        return;
    const LineAndColumn position = CaretLineAndColumn(g_state.editWindow, start);
    wchar_t text[kStatusTextCapacity];
    FormatBounded(text, kStatusTextCapacity, g_state.statusText, static_cast<int>(position.line),
                  static_cast<int>(position.column));
    SetStatusBarPart(kStatusPartPosition, text);
    g_shown = {true, start};
}

void ShowZoomInStatusBar() {
    wchar_t text[kStatusNameCapacity];
    FormatZoom(g_state.zoomPercent, text);
    SetStatusBarPart(kStatusPartZoom, text);
}

void ShowStatusBarParts() {
    ShowCaretPositionInStatusBar();
    ShowZoomInStatusBar();
    ShowNamePart(kStatusPartLineEnding, IDS_LINE_ENDING_FIRST, g_state.lineEnding, kLineEndingCount);
    ShowNamePart(kStatusPartEncoding, IDS_ENCODING_FIRST, g_state.fileEncoding, kEncodingCount);
}
