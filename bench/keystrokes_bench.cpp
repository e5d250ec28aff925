// What a user does many times in a large document, under Wine: in the real main window (status bar on,
// recovery snapshots on, the program's message loop and accelerators) beside a bare edit control of the
// same thread with the same text, styles, font and size in a window of its own (a plain message pump).
//   keystrokes_bench typing MB RUNS [wrap]     200 keys and 200 backspaces at the end of the text: ms per key
//   keystrokes_bench burst MB RUNS [wrap]      the same keys as the keyboard's input, 20 at a time waiting in
//                                              the queue, as a held-down key gives them
//   keystrokes_bench pagedown MB RUNS [wrap]   200 Page Downs from the start: ms per page
//   typing, burst or pagedown ... nostatus      the same with the main window's status bar hidden
//   keystrokes_bench findnext MB RUNS [regex]  F3 from the start to the one occurrence near the end: ms; the
//                                              bare side is the search engine's own find in the same text in
//                                              memory plus one EM_SETSEL and EM_SCROLLCARET of the bare control
// A typed key is posted as the keyboard's messages are, and the queue is then emptied (the key shown, the
// status bar up to date) before the next: the time a key costs when the user types no faster than that.
// The keys go to the two sides in turn, 20 at a time, so that a change of the machine's load meets both.
// Prints "ours MS" and "bare MS", the medians of RUNS rounds; a round whose outcome is not the expected
// one prints why on standard error and ends with 1.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "app/startup_win32.h"
#include "bench/main_window_bench.h"
#include "document/file_commands_win32.h"
#include "document/recovery_commands_win32.h"
#include "resources/resource.h"
#include "search/find_dialogs_win32.h"
#include "tests/support/memory_edit_target.h"
#include "search/search_engine.h"
#include "shell/display_scale_win32.h"
#include "shell/edit_control_win32.h"
#include "shell/handles_win32.h"
#include "shell/size_arithmetic.h"
#include "shell/status_bar_win32.h"
#include "shell/strings_win32.h"

namespace {

constexpr int kKeys = 200;
constexpr int kPages = 200;
constexpr wchar_t kNeedle[] = L"zebra"; // not one of the text's words
constexpr int kWidth = 630, kHeight = 900;

// The text of the benchmarks: words in lines of about 50 units; with the needle at the start of the line
// after the first 97% when asked.
std::wstring BenchText(size_t units, bool withNeedle) {
    std::wstring text = WordText(units, 50);
    const size_t line = text.find(L"\r\n", units / 100 * 97);
    if (withNeedle && line != std::wstring::npos && line + 8 < text.size())
        text.replace(line + 2, 6, std::wstring(kNeedle) + L' ');
    return text;
}

bool WriteAsciiFile(const wchar_t* path, const std::wstring& text) {
    const std::string bytes(text.begin(), text.end());
    KernelHandle file(CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
}

// The program's default edit font, made as start-up makes it for the screen.
HFONT DefaultEditFont() {
    LOGFONTW font{};
    LoadResourceString(IDS_DEFAULT_FONT_FACE, font.lfFaceName, LF_FACESIZE);
    font.lfHeight = PointSizeToHeight(100, static_cast<int32_t>(ScreenDpi()));
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    return CreateFontIndirectW(&font);
}

// The program's side: its loop step with its accelerators. The bare side: the plain pump.
HACCEL g_accelerators;
void PumpOurs() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message != WM_QUIT)
            DispatchLoopMessage(message, g_accelerators);
    }
}
void PumpBare() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

bool g_failed = false;
void Fail(const char* what) {
    if (!g_failed)
        std::fprintf(stderr, "%s\n", what);
    g_failed = true;
}

struct Side {
    HWND top;
    HWND edit;
    void (*pump)();
};

// One key as the keyboard sends it (the loop's TranslateMessage makes its WM_CHAR), then the queue emptied.
void PressKey(const Side& side, UINT key, UINT scan, bool extended = false) {
    const LPARAM down = 1 | static_cast<LPARAM>(scan) << 16 | (extended ? 1 << 24 : 0);
    PostMessageW(side.edit, WM_KEYDOWN, key, down);
    PostMessageW(side.edit, WM_KEYUP, key, down | static_cast<LPARAM>(3u) << 30);
    side.pump();
}

// Keys as the keyboard gives them when they come faster than they are handled (a held-down key): all of
// them waiting in the input queue of the side's window, which is brought to the front first.
void BringToFront(const Side& side) {
    SetForegroundWindow(side.top);
    SetFocus(side.edit);
    side.pump();
    if (GetForegroundWindow() != side.top || GetFocus() != side.edit)
        Fail("the window did not come to the front for the keyboard's input");
}
void QueueKeys(UINT key, int count) {
    std::vector<INPUT> input;
    for (int k = 0; k < count; ++k) {
        INPUT press{};
        press.type = INPUT_KEYBOARD;
        press.ki.wVk = static_cast<WORD>(key);
        input.push_back(press);
        press.ki.dwFlags = KEYEVENTF_KEYUP;
        input.push_back(press);
    }
    if (SendInput(static_cast<UINT>(input.size()), input.data(), sizeof(INPUT)) != input.size())
        Fail("SendInput did not take the keys");
}

DWORD SelectionStart(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start;
}

void PutCaret(const Side& side, DWORD position) {
    SetFocus(side.edit);
    SendMessageW(side.edit, EM_SETSEL, position, position);
    SendMessageW(side.edit, EM_SCROLLCARET, 0, 0);
    side.pump();
}

constexpr int kStretch = 20; // keys to one side before the other's turn

// Milliseconds per key of each side: 200 keys and 200 backspaces at the end of the text, after which the
// text is as it was. Each key is posted and handled before the next, or (burst) the keys of a stretch all
// wait in the input queue at once.
void TypingRound(const Side& ours, const Side& bare, bool burst, double* oursMs, double* bareMs) {
    const Side sides[] = {ours, bare};
    double ms[2] = {};
    int lengths[2];
    for (int s = 0; s < 2; ++s)
        lengths[s] = GetWindowTextLengthW(sides[s].edit);
    for (UINT key : {UINT('A'), UINT(VK_BACK)}) {
        for (int done = 0; done < kKeys; done += kStretch) {
            for (int s = 0; s < 2; ++s) {
                PutCaret(sides[s], static_cast<DWORD>(GetWindowTextLengthW(sides[s].edit)));
                if (burst)
                    BringToFront(sides[s]);
                ms[s] += TimeMs([&] {
                    if (burst) {
                        QueueKeys(key, kStretch);
                        sides[s].pump();
                        return;
                    }
                    for (int k = 0; k < kStretch; ++k)
                        PressKey(sides[s], key, key == 'A' ? 0x1E : 0x0E);
                });
            }
        }
        for (int s = 0; s < 2; ++s) {
            if (GetWindowTextLengthW(sides[s].edit) != lengths[s] + (key == 'A' ? kKeys : 0))
                Fail(key == 'A' ? "the typed keys did not all reach the text"
                                : "the backspaces did not take the typed keys out again");
        }
    }
    *oursMs = ms[0] / (2 * kKeys);
    *bareMs = ms[1] / (2 * kKeys);
}

// Milliseconds per page of each side: 200 Page Downs from the start.
void PageDownRound(const Side& ours, const Side& bare, bool, double* oursMs, double* bareMs) {
    const Side sides[] = {ours, bare};
    double ms[2] = {};
    for (int s = 0; s < 2; ++s)
        PutCaret(sides[s], 0);
    for (int done = 0; done < kPages; done += kStretch) {
        for (int s = 0; s < 2; ++s) {
            SetFocus(sides[s].edit);
            ms[s] += TimeMs([&] {
                for (int k = 0; k < kStretch; ++k)
                    PressKey(sides[s], VK_NEXT, 0x51, true);
            });
        }
    }
    for (const Side& side : sides) {
        if (SelectionStart(side.edit) == 0)
            Fail("Page Down did not move the caret");
    }
    *oursMs = ms[0] / kPages;
    *bareMs = ms[1] / kPages;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::puts("usage: keystrokes_bench typing|burst|pagedown|findnext MB RUNS [wrap|regex|nostatus]");
        return 2;
    }
    const std::wstring mode = argv[1];
    const size_t units = static_cast<size_t>(_wtof(argv[2]) * 1e6);
    const int runs = _wtoi(argv[3]) > 0 ? _wtoi(argv[3]) : 1;
    const std::wstring option = argc > 4 ? argv[4] : L"";
    const bool wrap = option == L"wrap";
    const bool regex = option == L"regex";
    const bool finding = mode == L"findnext";
    if (units == 0 || (!finding && mode != L"typing" && mode != L"burst" && mode != L"pagedown")) {
        std::puts("usage: keystrokes_bench typing|burst|pagedown|findnext MB RUNS [wrap|regex|nostatus]");
        return 2;
    }

    // The same text for both: ours opens it from a file, as the user does.
    const std::wstring text = BenchText(units, finding);
    wchar_t path[MAX_PATH];
    GetTempPathW(MAX_PATH, path);
    wcscat(path, L"inkwarden-keystrokes-bench.txt");
    if (!WriteAsciiFile(path, text)) {
        std::puts("cannot write the text file");
        return 1;
    }
    if (!CreateBenchMainWindow())
        return 1;
    g_state.recoverySnapshots = 1; // as the default settings have it
    if (wrap)
        ToggleWordWrap();
    if (option == L"nostatus")
        ToggleStatusBar(); // View > Status Bar off: what the position costs, by its absence
    SetEditFont(DefaultEditFont());
    AcceleratorTable accelerators(LoadAcceleratorsW(g_state.instance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
    g_accelerators = accelerators.get();
    SetWindowPos(g_state.mainWindow, nullptr, 0, 0, kWidth, kHeight, SWP_NOZORDER | SWP_SHOWWINDOW);
    OpenDocument(path);
    PumpOurs();
    const Side ours{g_state.mainWindow, g_state.editWindow, PumpOurs};
    if (static_cast<size_t>(GetWindowTextLengthW(ours.edit)) != text.size()) {
        std::puts("the main window does not hold the text");
        return 1;
    }

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = g_state.instance;
    windowClass.lpszClassName = L"InkwardenBareBench";
    RegisterClassW(&windowClass);
    HWND bareWindow = CreateWindowExW(0, L"InkwardenBareBench", L"bare", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kWidth + 10,
                                      0, kWidth, kHeight, nullptr, nullptr, g_state.instance, nullptr);
    RECT editRect{};
    GetWindowRect(ours.edit, &editRect);
    DWORD style = WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
    if (!wrap)
        style |= WS_HSCROLL | ES_AUTOHSCROLL;
    const Side bare{bareWindow,
                    CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", nullptr, style, 0, 0, editRect.right - editRect.left,
                                    editRect.bottom - editRect.top, bareWindow, nullptr, g_state.instance, nullptr),
                    PumpBare};
    SendMessageW(bare.edit, WM_SETFONT, reinterpret_cast<WPARAM>(g_state.editFont), FALSE);
    SendMessageW(bare.edit, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(bare.edit, text.c_str());
    PumpBare();

    std::vector<double> oursTimes, bareTimes;
    if (finding) {
        InitFindReplaceRequest();
        wcscpy(g_state.findText, regex ? L"z[aeiou]bra" : kNeedle);
        g_state.findReplace.useRegex = regex ? 1 : 0;
        const SearchRequest search{kFindDown, reinterpret_cast<const char16_t*>(g_state.findText), u"", regex};
        MemoryEditTarget memory(std::u16string(text.begin(), text.end()));
        const DWORD needle = static_cast<DWORD>(text.find(kNeedle));
        for (int run = 0; run < runs; ++run) {
            PutCaret(ours, 0);
            oursTimes.push_back(TimeMs([&] { PressKey(ours, VK_F3, 0x3D); }));
            if (SelectionStart(ours.edit) != needle)
                Fail("F3 did not select the occurrence");
            PutCaret(bare, 0);
            memory.SetSelection(0, 0);
            bool found = false;
            const double engine = TimeMs([&] { found = FindOrReplace(search, memory, nullptr, false, false); });
            uint32_t start = 0, end = 0;
            memory.GetSelection(&start, &end);
            if (!found || start != needle)
                Fail("the engine did not find the occurrence in memory");
            bareTimes.push_back(engine + TimeMs([&] {
                                    SendMessageW(bare.edit, EM_SETSEL, start, end);
                                    SendMessageW(bare.edit, EM_SCROLLCARET, 0, 0);
                                    bare.pump();
                                }));
        }
    } else {
        auto round = mode == L"pagedown" ? PageDownRound : TypingRound;
        for (int run = 0; run < runs; ++run) {
            double oursMs = 0, bareMs = 0;
            round(ours, bare, mode == L"burst", &oursMs, &bareMs);
            oursTimes.push_back(oursMs);
            bareTimes.push_back(bareMs);
        }
    }

    DiscardRecoverySnapshot();
    EndRecoverySnapshots();
    // Only now: the window checks its file whenever it becomes active and says so when it is gone.
    DeleteFileW(path);
    if (g_failed)
        return 1;
    std::printf("ours %.3f\nbare %.3f\n", Median(oursTimes), Median(bareTimes));
    std::fflush(stdout);
    ExitProcess(0);
}
