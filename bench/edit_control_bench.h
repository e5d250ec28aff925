#pragma once
// What the command benchmarks under Wine share: the input as text, a main window with a real edit control
// in g_state, the bare EM_REPLACESEL they are measured beside, and the check that both did the same work.
//
// Nothing here depends on focus, activation or timing: the batch dialog is answered when it has finished
// WM_INITDIALOG (a hook of this thread posts its Replace All press), so another program on the same X
// display, or a slow machine, cannot change what is measured. Whatever else the command shows (a message
// box, another dialog) is closed at once and named in the report, and so is the edit control's own notice
// that it could not make room for the text (EN_ERRSPACE), instead of a hang or a silent difference.
#include <windows.h>

#include <cstdio>
#include <string>

#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "resources/resource.h"

// The input file, one unit per byte (the benchmark texts are ASCII); empty when it cannot be read.
inline std::u16string ReadAsciiFile(const wchar_t* path) {
    KernelHandle file(CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file)
        return {};
    std::string bytes(GetFileSize(file.get(), nullptr), '\0');
    DWORD got = 0;
    ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    return std::u16string(bytes.begin(), bytes.begin() + got);
}

// What happened around the measured step besides the step itself.
struct BenchWatch {
    bool pressReplaceAll = false; // answer the batch dialog with Replace All
    int batchDialogs = 0;         // batch dialogs seen
    std::wstring boxes;           // what the other dialogs and boxes said (they were closed)
    bool outOfRoom = false;       // the edit control sent EN_ERRSPACE
};
inline BenchWatch g_benchWatch;
inline HHOOK g_benchHook = nullptr;

inline std::wstring BenchWindowText(HWND window) {
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// Sees every dialog of this thread right after its WM_INITDIALOG.
inline LRESULT CALLBACK BenchDialogHook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_INITDIALOG) {
        HWND dialog = sent->hwnd;
        if (GetDlgItem(dialog, IDC_BATCH_LIST)) {
            ++g_benchWatch.batchDialogs;
            // Posted: the dialog's own loop takes it once it runs, as it takes a click.
            const int button = g_benchWatch.pressReplaceAll ? IDOK : IDCANCEL;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
        } else {
            HWND text = GetDlgItem(dialog, 0xFFFF); // a message box's text
            g_benchWatch.boxes += L"[" + BenchWindowText(dialog) + L": " + (text ? BenchWindowText(text) : L"") + L"] ";
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }
    }
    return CallNextHookEx(g_benchHook, code, wParam, lParam);
}

// The bench's main window: a class of its own, so that the edit control's notices reach the watch.
inline LRESULT CALLBACK BenchMainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == EN_ERRSPACE)
        g_benchWatch.outOfRoom = true;
    return DefWindowProcW(window, message, wParam, lParam);
}

// A main window and its edit control in g_state, holding text.
inline void CreateBenchWindows(const std::u16string& text) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = BenchMainWindowProc;
    windowClass.hInstance = g_state.instance;
    windowClass.lpszClassName = L"InkwardenBench";
    RegisterClassW(&windowClass);
    g_state.mainWindow = CreateWindowExW(0, L"InkwardenBench", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr,
                                         nullptr, g_state.instance, nullptr);
    g_state.editWindow = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 600,
        400, g_state.mainWindow, nullptr, g_state.instance, nullptr);
    SendMessageW(g_state.editWindow, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(g_state.editWindow, reinterpret_cast<const wchar_t*>(text.c_str()));
}

// Answers and watches the dialogs of the command about to be measured. Only around a command: the hook sees
// every message sent in this thread, which Wine makes cost a round trip to its server each.
inline void WatchDialogs(bool pressReplaceAll) {
    g_benchWatch.pressReplaceAll = pressReplaceAll;
    g_benchHook = SetWindowsHookExW(WH_CALLWNDPROCRET, BenchDialogHook, nullptr, GetCurrentThreadId());
}

inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Seconds of one bare EM_REPLACESEL that turns original into expected: the span from the first to the last
// changed unit, replaced by its new text.
inline double BareReplaceSeconds(const std::u16string& original, const std::u16string& expected) {
    size_t head = 0;
    while (head < original.size() && head < expected.size() && original[head] == expected[head])
        ++head;
    size_t tail = 0;
    while (tail < original.size() - head && tail < expected.size() - head &&
           original[original.size() - 1 - tail] == expected[expected.size() - 1 - tail])
        ++tail;
    const std::u16string span = expected.substr(head, expected.size() - head - tail);
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    SendMessageW(g_state.editWindow, EM_SETSEL, head, original.size() - tail);
    SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(span.c_str()));
    QueryPerformanceCounter(&to);
    return Seconds(from, to);
}

// Checks the edit control against expected, closes the windows and prints the seconds; the exit code. A
// difference is described on standard error: how the text differs, the boxes shown, a lack of room.
inline int ReportIfSame(const std::u16string& original, const std::u16string& expected, double seconds,
                        int batchDialogsExpected = 0) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(g_state.editWindow)) + 1, u'\0');
    text.resize(
        GetWindowTextW(g_state.editWindow, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size())));
    if (g_benchHook)
        UnhookWindowsHookEx(g_benchHook);
    g_benchHook = nullptr;
    DestroyWindow(g_state.mainWindow);
    std::string why;
    if (g_benchWatch.batchDialogs != batchDialogsExpected)
        why += "the batch dialog appeared " + std::to_string(g_benchWatch.batchDialogs) + " times, not " +
               std::to_string(batchDialogsExpected) + "; ";
    if (!g_benchWatch.boxes.empty())
        why += "the command showed " + std::string(g_benchWatch.boxes.begin(), g_benchWatch.boxes.end()) + "; ";
    if (g_benchWatch.outOfRoom)
        why += "the edit control had no room for the text (EN_ERRSPACE); ";
    if (text != expected) {
        size_t at = 0;
        while (at < text.size() && at < expected.size() && text[at] == expected[at])
            ++at;
        why += "the edit control does not hold the expected text (" + std::to_string(text.size()) + " units, " +
               std::to_string(expected.size()) + " expected, first difference at unit " + std::to_string(at) +
               (text == original ? "; it is the original text: no edit was made" : "") + ")";
    }
    if (!why.empty()) {
        std::fprintf(stderr, "%s\n", why.c_str());
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
