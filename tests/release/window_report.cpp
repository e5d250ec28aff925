// A DLL that the release probe loads into another program (an installer, the editor) to read that program's
// windows from inside: there the controls' fonts are handles of the same process, so the window tests'
// "text fits" rule (tests/gui/text_fit.h) measures them as the program draws them, and the status bar's
// parts, which answer only messages sent from their own process, can be read.
// Each export is a thread procedure (the probe starts it with CreateRemoteThread) that takes the path of
// the report to write, in UTF-8, and ends with 0 when it wrote one.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/handles_win32.h"
#include "text_fit.h"

namespace {
constexpr DWORD kSendTimeoutMs = 5000;

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// Line breaks and tabs written out, so that every window takes one line of the report.
std::wstring OneLine(const std::wstring& text) {
    std::wstring line;
    for (wchar_t c : text) {
        if (c == L'\r')
            line += L"\\r";
        else if (c == L'\n')
            line += L"\\n";
        else if (c == L'\t')
            line += L"\\t";
        else
            line += c;
    }
    return line;
}

// The visible top-level windows of this process, in the system's z-order (the topmost first).
BOOL CALLBACK CollectOwnWindow(HWND window, LPARAM parameter) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(parameter)->push_back(window);
    return TRUE;
}

std::vector<HWND> OwnWindows() {
    std::vector<HWND> found;
    EnumWindows(CollectOwnWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> children;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    return children;
}

bool Visible(HWND window) {
    return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool WriteReport(const wchar_t* path, const std::wstring& report) {
    const int size =
        WideCharToMultiByte(CP_UTF8, 0, report.c_str(), static_cast<int>(report.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, report.c_str(), static_cast<int>(report.size()), bytes.data(), size, nullptr,
                        nullptr);
    KernelHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    DWORD written = 0;
    const BOOL wrote = WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    return wrote && written == bytes.size() && CloseReporting(file);
}

// The font a window draws with: the face it asked for, its height, and the face the system gave it.
std::wstring FontOf(HWND window) {
    DWORD_PTR handle = 0;
    SendMessageTimeoutW(window, WM_GETFONT, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &handle);
    const auto font = reinterpret_cast<HFONT>(handle);
    LOGFONTW asked{};
    if (!font || !GetObjectW(font, sizeof asked, &asked))
        return L"the system font";
    DeviceContext dc(CreateCompatibleDC(nullptr));
    SelectedObject selected = SelectInto(dc.get(), font);
    wchar_t given[LF_FACESIZE] = {};
    GetTextFaceW(dc.get(), LF_FACESIZE, given);
    return L"\"" + std::wstring(asked.lfFaceName) + L"\" " + std::to_wstring(asked.lfHeight) + L", drawn with \"" +
           given + L"\"";
}

// Static texts and buttons of the kinds the rule measures (not pictures, frames or owner-drawn buttons).
bool MeasuredKind(HWND control) {
    const DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    const std::wstring kind = ClassOf(control);
    if (kind == L"Static") {
        const DWORD type = style & SS_TYPEMASK;
        return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_LEFTNOWORDWRAP ||
               type == SS_SIMPLE;
    }
    if (kind == L"Button") {
        const DWORD type = style & BS_TYPEMASK;
        return type != BS_OWNERDRAW && type != BS_USERBUTTON;
    }
    return false;
}

// A dialog and the dialogs inside it (an installer's page sits in its frame as a child dialog), each
// measured over its own direct children: "measured DIALOG: ID "TEXT"" for every control that the rule
// measures, then one "overflow ..." line for each that does not fit. A frame's decorations that show no
// text (the header's rule and backgrounds) reach past its edge by design: they clip nothing.
void MeasureDialog(HWND dialog, const std::wstring& name, std::wstring* report) {
    *report += L"font " + name + L": " + FontOf(dialog) + L"\n";
    for (HWND child : Children(dialog)) {
        if (!Visible(child))
            continue;
        if (ClassOf(child) == L"#32770")
            MeasureDialog(child, name + L" > page", report);
        else if (MeasuredKind(child) && !SentTextOf(child).empty())
            *report += L"measured " + name + L": " + std::to_wstring(static_cast<short>(GetDlgCtrlID(child))) + L" \"" +
                       OneLine(SentTextOf(child)) + L"\"\n";
    }
    std::vector<TextOverflow> overflows = FindTextOverflows(dialog, name);
    std::vector<TextOverflow> clipping;
    for (const TextOverflow& o : overflows) {
        if (!(o.outsideDialog && o.text.empty()))
            clipping.push_back(o);
    }
    const std::wstring described = DescribeOverflows(clipping);
    size_t start = 0;
    while (start < described.size()) {
        size_t end = described.find(L'\n', start);
        if (end == std::wstring::npos)
            end = described.size();
        *report += L"overflow " + OneLine(described.substr(start, end - start)) + L"\n";
        start = end + 1;
    }
}

// The window and everything in it, one line each, indented by depth: class, control id and text; a status
// bar's parts with their texts; a menu bar's items. Sizes, places and fonts are left out: the system gives
// them (its fonts, its metrics, its dialog units), and they differ between systems, while the texts and the
// structure are the program's own.
void Describe(HWND window, int depth, std::wstring* report) {
    const std::wstring indent(static_cast<size_t>(depth) * 2, L' ');
    const std::wstring kind = ClassOf(window);
    // A top-level window's "id" is its menu handle, which differs from run to run.
    const int id = depth == 0 ? 0 : static_cast<short>(GetDlgCtrlID(window));
    *report += indent + kind + L" " + std::to_wstring(id) + L" \"" + OneLine(SentTextOf(window)) + L"\"\n";
    if (kind == STATUSCLASSNAMEW) {
        const int parts = static_cast<int>(SendMessageW(window, SB_GETPARTS, 0, 0));
        for (int part = 0; part < parts; ++part) {
            const LRESULT length = LOWORD(SendMessageW(window, SB_GETTEXTLENGTHW, part, 0));
            std::wstring text(static_cast<size_t>(length) + 1, L'\0');
            SendMessageW(window, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(length));
            *report += indent + L"  part " + std::to_wstring(part) + L" \"" + OneLine(text) + L"\"\n";
        }
    }
    if (depth == 0) {
        if (HMENU menu = GetMenu(window)) {
            for (int item = 0; item < GetMenuItemCount(menu); ++item) {
                wchar_t text[256] = {};
                GetMenuStringW(menu, static_cast<UINT>(item), text, 256, MF_BYPOSITION);
                *report += indent + L"  menu \"" + text + L"\"\n";
            }
        }
    }
    for (HWND child : Children(window)) {
        if (Visible(child))
            Describe(child, depth + 1, report);
    }
}
} // namespace

extern "C" __declspec(dllexport) DWORD WINAPI ReportTextOverflows(void* reportPath) {
    std::wstring report;
    for (HWND window : OwnWindows()) {
        if (ClassOf(window) == L"#32770")
            MeasureDialog(window, L"\"" + OneLine(SentTextOf(window)) + L"\"", &report);
    }
    return WriteReport(static_cast<const wchar_t*>(reportPath), report) ? 0 : 1;
}

// The top-level windows in the order of their descriptions, not of the z-order, which the system decides.
extern "C" __declspec(dllexport) DWORD WINAPI DescribeWindows(void* reportPath) {
    std::vector<std::wstring> windows;
    for (HWND window : OwnWindows()) {
        windows.emplace_back();
        Describe(window, 0, &windows.back());
    }
    std::sort(windows.begin(), windows.end());
    std::wstring report;
    for (const std::wstring& window : windows)
        report += window;
    return WriteReport(static_cast<const wchar_t*>(reportPath), report) ? 0 : 1;
}
