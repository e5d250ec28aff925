/*
 * Finds texts that are larger than the room their control gives them, and controls that reach past
 * their dialog. For each visible child, the position is checked first; then its class and style
 * are turned into a text area and DrawTextW flags, the text is measured with the same flags, and
 * any excess is appended to a result list. Status bar parts take a separate path, since they are
 * not windows of their own. Sizes follow the window's DPI, and the results can be turned into a
 * readable report.
 */
#include "text_fit.h"

#include <commctrl.h>

#include <algorithm>
#include <cwctype>

#include "shell/handles_win32.h"

namespace {
// Upper limit for each message sent by the helpers below. The window may belong to a thread that
// is busy, and a plain SendMessageW would then wait without end.
constexpr DWORD kSendTimeoutMs = 5000;
constexpr int kDefaultDpi = 96;

using DpiForWindowFn = UINT(WINAPI*)(HWND);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);
using ParametersForDpiFn = BOOL(WINAPI*)(UINT, UINT, void*, UINT, UINT);

// Looks the function up at run time, so the program also starts where user32 does not export it.
// The result is then null, and callers must test it before use.
template <class Fn> Fn User32Function(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

int MetricForDpi(int index, UINT dpi) {
    // The static keeps the lookup to the first call. Without the per-DPI function, the plain
    // system metric is used and dpi has no effect.
    static const auto forDpi = User32Function<MetricsForDpiFn>("GetSystemMetricsForDpi");
    return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

int Scaled(int pixelsAt96, UINT dpi) {
    // MulDiv rounds to the nearest integer: 13 pixels at 144 dpi are 19.5 and become 20.
    return MulDiv(pixelsAt96, static_cast<int>(dpi), kDefaultDpi);
}

// Window class names ignore case, and the system returns them as registered, such as "Static".
// Lower case lets CheckText compare them directly. On failure the result is empty and matches no
// kind.
std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    std::wstring lower = name;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(towlower(c));
    return lower;
}

// Sent, not read from the window's stored text: a control may draw a text it keeps itself.
std::wstring TextOf(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length))
        return L"";
    // One more unit than the length, because WM_GETTEXT counts and writes the terminating NUL.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &copied);
    // The reported length may be larger than the text really copied, so the copied count decides.
    // After a timeout it is still 0 and the result is empty.
    text.resize(std::min<size_t>(copied, length));
    return text;
}

// Null means that the control has no font of its own or did not answer in time. The control keeps
// ownership of the handle, so callers must not delete it.
HFONT FontOf(HWND window) {
    DWORD_PTR font = 0;
    SendMessageTimeoutW(window, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &font);
    return reinterpret_cast<HFONT>(font);
}

int ControlId(HWND control) {
    // An id of -1 can come back as 65535. Cutting it to 16 signed bits turns it into -1 again.
    return static_cast<int>(static_cast<short>(GetDlgCtrlID(control)));
}

struct Extent {
    int width;
    int height;
};

// DrawTextW's own measurement with the control's font (a control without one draws with the system font).
Extent MeasureText(HFONT font, const std::wstring& text, UINT format, int width) {
    DeviceContext dc(CreateCompatibleDC(nullptr));
    // Declared after dc and so destroyed before it, while the device context still exists.
    SelectedObject selected = SelectInto(dc.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    // A very small control can leave an area of zero or negative width, so the box is kept at
    // least one pixel wide. DT_CALCRECT draws nothing and instead resizes the box to the text.
    RECT box{0, 0, std::max(width, 1), 0};
    DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &box, format | DT_CALCRECT);
    return {box.right - box.left, box.bottom - box.top};
}

int HalfDigitWidth(HFONT font) {
    DeviceContext dc(CreateCompatibleDC(nullptr));
    SelectedObject selected = SelectInto(dc.get(), font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    INT width = 0;
    GetCharWidth32W(dc.get(), L'0', L'0', &width);
    return width / 2;
}

// Where a control draws its text and with which DrawTextW flags; false for controls that draw no text
// (pictures, frames, owner-drawn buttons).
struct TextArea {
    int width;
    int height;
    UINT format;
    bool cutsWidthByDesign; // an ellipsis style: only the height is checked
};

bool StaticArea(DWORD style, RECT client, TextArea* area) {
    // The masked value is one kind out of a list, not a set of bits, hence the switch. Kinds
    // without text, such as icons and frames, end in the default case.
    const DWORD type = style & SS_TYPEMASK;
    UINT format = DT_EXPANDTABS;
    switch (type) {
    case SS_LEFT: format |= DT_LEFT | DT_WORDBREAK; break;
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    default: return false;
    }
    // Without this flag an ampersand marks the underlined letter and adds no width. With it, the
    // ampersand is drawn and has to be measured. It is added after the switch because SS_SIMPLE
    // replaces the flags.
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_EDITCONTROL)
        format |= DT_EDITCONTROL;
    // An ellipsis style keeps the text on one line and shortens it to fit, so excess width is
    // expected and AddIfOver checks only the height.
    const bool ellipsis = (style & SS_ELLIPSISMASK) != 0;
    if (ellipsis)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE;
    *area = {client.right - client.left, client.bottom - client.top, format, ellipsis};
    return true;
}

bool ButtonArea(DWORD style, RECT client, HFONT font, UINT dpi, TextArea* area) {
    // The button kinds are numbered, so they must be compared whole. BS_AUTOCHECKBOX is 3, and a
    // bit test for BS_DEFPUSHBUTTON, which is 1, would match it too.
    const DWORD type = style & BS_TYPEMASK;
    const UINT lines = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const bool box = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
                     type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
    // Comes before the plain box case, because a check box or radio button with BS_PUSHLIKE is
    // drawn as a push button and has no glyph.
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (box && (style & BS_PUSHLIKE))) {
        // Inside the raised edge and the focus rectangle that lies one pixel within it.
        const int inset = MetricForDpi(SM_CXEDGE, dpi) + 1;
        *area = {width - 2 * inset, height - 2 * inset, DT_CENTER | lines, false};
        return true;
    }
    if (box) {
        // The glyph (the themed part is 13 pixels at 96 dpi; SM_CXMENUCHECK where larger), then a gap of half
        // a digit's width before the text.
        const int glyph = std::max(MetricForDpi(SM_CXMENUCHECK, dpi), Scaled(13, dpi));
        *area = {width - glyph - HalfDigitWidth(font), height, DT_LEFT | lines, false};
        return true;
    }
    if (type == BS_GROUPBOX) {
        // The caption sits on the frame, inset from its ends.
        const int inset = Scaled(9, dpi);
        *area = {width - 2 * inset, height, DT_LEFT | DT_SINGLELINE, false};
        return true;
    }
    return false; // owner-drawn and user buttons draw themselves
}

void AddIfOver(std::vector<TextOverflow>* found, const std::wstring& name, HWND control, const std::wstring& text,
               const TextArea& area, HFONT font) {
    // Word-wrapping kinds are measured at the area's width: a word longer than a line widens the result.
    const Extent need = MeasureText(font, text, area.format, area.width);
    // The excess is cut off at 0, so spare room counts as fitting and not as a negative overflow.
    const int overX = area.cutsWidthByDesign ? 0 : std::max(0, need.width - area.width);
    const int overY = std::max(0, need.height - area.height);
    if (overX > 0 || overY > 0) {
        // Wrapped text has no single width to report, so it is measured again on one line. The
        // area width of 0 does no harm, because the single-line flag rules out wrapping.
        const int line = MeasureText(font, text, (area.format & ~DT_WORDBREAK) | DT_SINGLELINE, 0).width;
        found->push_back({name, ControlId(control), text, overX, overY, false, line, area.width});
    }
}

bool IsVisibleStyle(HWND control) {
    // Reads the control's own style bit. IsWindowVisible would also be false while the dialog
    // itself is hidden, and its controls would then be skipped.
    return (GetWindowLongW(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

// Takes the text as an argument, so the same check serves both the current text and one that the
// control shows at other times.
void CheckText(HWND control, const std::wstring& name, const std::wstring& text, std::vector<TextOverflow>* found) {
    if (text.empty())
        return;
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    RECT client{};
    GetClientRect(control, &client);
    const HFONT font = FontOf(control);
    const UINT dpi = PlatformDpiOf(control);
    const std::wstring kind = ClassOf(control);
    TextArea area{};
    if (kind == L"static") {
        if (!StaticArea(style, client, &area))
            return;
    } else if (kind == L"button") {
        if (!ButtonArea(style, client, font, dpi, &area))
            return;
    } else {
        return; // edits, lists and combo boxes scroll their contents
    }
    AddIfOver(found, name, control, text, area, font);
}

void CheckInside(HWND dialog, HWND control, const std::wstring& name, std::vector<TextOverflow>* found) {
    RECT inner{};
    GetClientRect(dialog, &inner);
    RECT box{};
    GetWindowRect(control, &box);
    // A count of 2 converts the rectangle's two corners together, from screen to client
    // coordinates. In a mirrored dialog this also keeps left and right in order.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
    // The larger excess of the two sides is reported. A control at x 380 that is 40 wide ends at
    // 420, which is 20 past a client width of 400.
    const int overX = std::max({0L, inner.left - box.left, box.right - inner.right});
    const int overY = std::max({0L, inner.top - box.top, box.bottom - inner.bottom});
    if (overX > 0 || overY > 0)
        found->push_back({name, ControlId(control), TextOf(control), overX, overY, true, 0, 0});
}

// The status bar's font: its own when it was given one, else the system's status font for its DPI, which
// is what it draws with.
struct StatusFont {
    HFONT font = nullptr;
    // Stays empty when the bar has its own font, so that font is never deleted here. Otherwise it
    // keeps the created font alive as long as this object, and font merely points to it.
    GdiObject<HFONT> owned; // the font made here, for a bar that has none of its own
    explicit StatusFont(HWND bar) {
        font = FontOf(bar);
        if (font)
            return;
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        static const auto forDpi = User32Function<ParametersForDpiFn>("SystemParametersInfoForDpi");
        const BOOL got = forDpi ? forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, PlatformDpiOf(bar))
                                : SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // If the metrics cannot be read, font stays null and MeasureText falls back to the system
        // font.
        if (got) {
            owned.reset(CreateFontIndirectW(&metrics.lfStatusFont));
            font = owned.get();
        }
    }
};
} // namespace

std::wstring SentTextOf(HWND window) {
    return TextOf(window);
}

UINT PlatformDpiOf(HWND window) {
    static const auto forWindow = User32Function<DpiForWindowFn>("GetDpiForWindow");
    if (forWindow && window) {
        UINT dpi = forWindow(window);
        // GetDpiForWindow returns 0 for an invalid window, and the screen's value is used instead.
        if (dpi)
            return dpi;
    }
    WindowDc screen = GetWindowDc(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen.get().dc, LOGPIXELSY) : kDefaultDpi;
    return static_cast<UINT>(dpi);
}

std::vector<TextOverflow> FindTextOverflows(HWND dialog, const std::wstring& name) {
    std::vector<TextOverflow> found;
    // Visits direct children in z-order, which is also the order of the results. Children of
    // children are not visited.
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (!IsVisibleStyle(control))
            continue; // what the dialog hides shows no text
        // One control can give two entries, first for its position and then for its text.
        CheckInside(dialog, control, name, &found);
        CheckText(control, name, TextOf(control), &found);
    }
    return found;
}

// Checks neither visibility nor position, so a control that is hidden at the moment can be
// measured as well.
std::vector<TextOverflow> FindTextOverflow(HWND control, const std::wstring& name, const std::wstring& text) {
    std::vector<TextOverflow> found;
    CheckText(control, name, text, &found);
    return found;
}

std::vector<TextOverflow> FindStatusBarOverflows(HWND statusBar, const std::wstring& name,
                                                 const std::vector<std::vector<std::wstring>>& partTexts) {
    std::vector<TextOverflow> found;
    // With a count of 0 and no array, the message just returns the number of parts.
    const int parts = static_cast<int>(SendMessageW(statusBar, SB_GETPARTS, 0, 0));
    const UINT dpi = PlatformDpiOf(statusBar);
    const StatusFont font(statusBar);
    RECT client{};
    GetClientRect(statusBar, &client);
    const bool grip = (GetWindowLongW(statusBar, GWL_STYLE) & SBARS_SIZEGRIP) != 0;
    for (int part = 0; part < parts; ++part) {
        RECT box{};
        SendMessageW(statusBar, SB_GETRECT, part, reinterpret_cast<LPARAM>(&box));
        // The grip's dots fill the lower right half of a scroll-bar-wide square: at the text's middle line
        // they take half its width.
        if (part == parts - 1 && grip)
            box.right = std::min<LONG>(box.right, client.right - MetricForDpi(SM_CXVSCROLL, dpi) / 2);
        // Inside the part's one-pixel sunken edge, with the status bar's text margin on the left.
        const int border = MetricForDpi(SM_CXBORDER, dpi);
        // At 96 dpi with a one-pixel border, a part 60 pixels wide leaves 60 - 2 - 3 = 55 for its
        // text.
        const TextArea area{box.right - box.left - 2 * border - Scaled(3, dpi), box.bottom - box.top - 2 * border,
                            DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, false};
        std::vector<std::wstring> texts;
        // A part beyond the given list, or with an empty list of its own, falls back to the text
        // it currently shows.
        if (part < static_cast<int>(partTexts.size()) && !partTexts[part].empty()) {
            texts = partTexts[part];
        } else {
            // The low word holds the length; the high word holds the drawing style and must be
            // removed.
            const LRESULT length = LOWORD(SendMessageW(statusBar, SB_GETTEXTLENGTHW, part, 0));
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(length));
            texts.push_back(text);
        }
        for (const std::wstring& text : texts) {
            if (text.empty())
                continue;
            // The flags are single-line, so the measured width also serves as the one-line width
            // in the entry. The part's index takes the place of the control id.
            const Extent need = MeasureText(font.font, text, area.format, area.width);
            const int overX = std::max(0, need.width - area.width);
            const int overY = std::max(0, need.height - area.height);
            if (overX > 0 || overY > 0)
                found.push_back({name, part, text, overX, overY, false, need.width, area.width});
        }
    }
    return found;
}

// Entries are separated by line breaks with none at the end. A control that is outside both ways
// reads, for example, "lies outside the dialog by 20 px across, 5 px down".
std::wstring DescribeOverflows(const std::vector<TextOverflow>& overflows) {
    std::wstring report;
    for (const TextOverflow& o : overflows) {
        if (!report.empty())
            report += L"\n";
        report += o.dialog + L", control " + std::to_wstring(o.controlId) + L" \"" + o.text + L"\": ";
        if (o.outsideDialog)
            report += L"lies outside the dialog by ";
        if (o.overflowX > 0)
            report += std::to_wstring(o.overflowX) + L" px" + (o.outsideDialog ? L" across" : L" too wide");
        if (o.overflowX > 0 && o.overflowY > 0)
            report += L", ";
        if (o.overflowY > 0)
            report += std::to_wstring(o.overflowY) + L" px" + (o.outsideDialog ? L" down" : L" too tall");
        // Entries for a position carry 0 for both widths, so the closing figures are added for
        // text entries only.
        if (!o.outsideDialog)
            report +=
                L" (one line " + std::to_wstring(o.lineWidth) + L" px, room " + std::to_wstring(o.areaWidth) + L")";
    }
    return report;
}
