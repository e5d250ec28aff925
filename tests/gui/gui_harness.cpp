/*
 * Runs the editor's main window on the test's own thread, feeds it keys and commands, and reads
 * back its text, menus and status bar through g_state. A command that opens a modal dialog does
 * not return until the dialog closes, so a DialogAnswerer has to be built first: its helper thread
 * finds the dialog, acts on it and records what it showed, and Finish hands over the outcome.
 * While no answerer is active, a watchdog thread closes dialogs left open too long, and TearDown
 * turns its report into a test failure. EditorProcess does similar work on an editor started as a
 * separate process, with the same dialog search narrowed by process instead of thread.
 */
#include "gui_harness.h"

#include <commctrl.h>

#include <cstdio>
#include <cwchar>
#include <mutex>
#include <string>
#include <vector>

#include "app/startup_win32.h"
#include "failing_allocations.h"
#include "resources/resource.h"
#include "settings/settings_store_win32.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "shell/text_format.h"
#include "shell/wait_cursor_win32.h"

namespace {
// Bounds each message sent with a timeout to a window that another thread or process may own, so a
// busy window costs five seconds rather than a hang.
constexpr DWORD kSendTimeoutMs = 5000;
// The system's own window class for dialogs, message boxes included.
constexpr wchar_t kDialogClass[] = L"#32770";

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

// The window's stored text, read without sending a message (safe while its thread is busy), however long:
// a message box may name a path of thousands of units.
std::wstring StoredText(HWND window) {
    // A result of capacity - 1 may be a cut text, so the read is repeated with four times the
    // room: 1023 units fill the first buffer and are read again with 4096. Growth stops at 1 << 22
    // units, where a cut text is accepted.
    for (int capacity = 1024;; capacity *= 4) {
        std::wstring text(static_cast<size_t>(capacity), L'\0');
        int length = InternalGetWindowText(window, text.data(), capacity);
        if (length < capacity - 1 || capacity >= (1 << 22)) {
            text.resize(static_cast<size_t>(length > 0 ? length : 0));
            return text;
        }
    }
}

// Input and result of one FindDialog call. A non-zero thread decides the match alone and process
// counts only when thread is 0; a null or empty caption matches any dialog.
struct DialogSearch {
    DWORD thread;
    DWORD process;
    const std::wstring* caption;
    HWND ignore;
    HWND found;
};

// The context is both input and answer: it points to the owner's handle, which is set to null when
// a visible dialog of that owner turns up. Returning FALSE ends the enumeration.
BOOL CALLBACK FindOwnedDialog(HWND window, LPARAM context) {
    auto* owner = reinterpret_cast<HWND*>(context);
    if (GetWindow(window, GW_OWNER) != *owner || !IsWindowVisible(window) || ClassOf(window) != kDialogClass)
        return TRUE;
    *owner = nullptr; // found
    return FALSE;
}

// Whether a visible dialog is owned by the window: a box or dialog that it opened and that has not yet gone.
// The owner may still be enabled for a moment after its box shows (under a Japanese interface Wine takes a
// while to disable it), yet nobody can answer it until the box is closed.
bool OwnsVisibleDialog(HWND window) {
    // A copy, because the callback overwrites what it is given.
    HWND owner = window;
    EnumWindows(FindOwnedDialog, reinterpret_cast<LPARAM>(&owner));
    return owner == nullptr;
}

BOOL CALLBACK FindDialogWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<DialogSearch*>(context);
    DWORD process = 0;
    DWORD thread = GetWindowThreadProcessId(window, &process);
    if (search->thread ? thread != search->thread : process != search->process)
        return TRUE;
    // A disabled dialog is usually waiting for a box of its own, so it is passed over and the
    // enumeration goes on to the one that can be answered.
    if (window == search->ignore || !IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    if (ClassOf(window) != kDialogClass)
        return TRUE;
    if (search->caption && !search->caption->empty() && StoredText(window) != *search->caption)
        return TRUE;
    if (OwnsVisibleDialog(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

// Returns null when nothing matches. The caption is compared through StoredText, so the search
// does not wait for the dialog's thread to handle messages.
HWND FindDialog(DWORD thread, DWORD process, const std::wstring* caption, HWND ignore = nullptr) {
    DialogSearch search{thread, process, caption, ignore, nullptr};
    EnumWindows(FindDialogWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Tracks leftovers: windows of this thread other than the ones the system makes for itself.
BOOL CALLBACK CollectThreadWindow(HWND window, LPARAM context) {
    std::wstring name = ClassOf(window);
    if (name == L"IME" || name == L"MSCTFIME UI" || name == L"OleMainThreadWndClass" || name == L"CLIPBRDWNDCLASS")
        return TRUE;
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}
} // namespace

// ---- Watchdog for unanswered dialogs ----

namespace {
// The number of DialogAnswerers not yet finished. While it is above zero the watchdog leaves
// dialogs to them.
volatile LONG activeAnswerers;
// Set before the watchdog thread is created, so that thread sees the final value. Zero means that
// no watchdog was started.
DWORD watchedThread;
std::mutex watchdogLock; // guards watchdogReport
std::wstring watchdogReport;
// Read anew on every round, so a new limit also applies to a dialog that is already being timed.
volatile LONG watchdogLimitMs = 30000;

// Looks every 100 ms and times one dialog at a time. The clock starts when a dialog is first seen
// and starts again whenever a different one, or none, is found.
DWORD WINAPI WatchdogMain(void*) {
    NeverFailAllocationsOfThisThread();
    HWND seen = nullptr;
    DWORD since = 0;
    for (;;) {
        Sleep(100);
        // An active answerer counts as no dialog, which also resets the clock: a dialog still open
        // when the answerer finishes gets the full limit from then on.
        HWND dialog = activeAnswerers == 0 ? FindDialog(watchedThread, 0, nullptr) : nullptr;
        if (dialog != seen) {
            seen = dialog;
            since = GetTickCount();
            continue;
        }
        // The unsigned subtraction stays right when the tick count wraps around to zero.
        if (!dialog || GetTickCount() - since < static_cast<DWORD>(watchdogLimitMs))
            continue;
        {
            std::lock_guard<std::mutex> hold(watchdogLock);
            watchdogReport +=
                L"closed the unanswered dialog '" + StoredText(dialog) + L"' " + MessageBoxText(dialog) + L"; ";
        }
        fprintf(stderr, "dialog watchdog: closed an unanswered dialog after %ld ms\n", watchdogLimitMs);
        // Posted, not sent, so the watchdog does not wait for the dialog's thread. The first
        // message acts as a press of Cancel, the second as the close button of the title bar.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        PostMessageW(dialog, WM_CLOSE, 0, 0);
        // Forgetting the dialog starts a new period: if it survives both messages, it is reported
        // and closed again only after another full limit.
        seen = nullptr;
    }
}
} // namespace

void StartDialogWatchdog() {
    // Must run on the thread that opens the dialogs, since the calling thread is the one that gets
    // watched.
    watchedThread = GetCurrentThreadId();
    KernelHandle thread(CreateThread(nullptr, 0, WatchdogMain, nullptr, 0, nullptr)); // the watchdog runs on by itself
}

// Returns the limit that was in force, so a test can shorten it and put the old one back.
DWORD SetDialogWatchdogLimit(DWORD milliseconds) {
    return static_cast<DWORD>(InterlockedExchange(&watchdogLimitMs, static_cast<LONG>(milliseconds)));
}

std::wstring TakeWatchdogReport() {
    if (!watchedThread)
        return L"";
    std::lock_guard<std::mutex> hold(watchdogLock);
    std::wstring report;
    // Emptied as it is read, so each report is charged to one test only.
    report.swap(watchdogReport);
    return report;
}

// ---- In-process main window ----

void ClearTestRegistry() {
    // HKEY_CURRENT_USER is the scratch key here (see the test program's main): empty it.
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, nullptr, 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return;
    RegistryKey root(opened);
    wchar_t name[256];
    // Index 0 is asked for each time because a deletion moves the remaining keys down. A key that
    // cannot be deleted ends the loop, which would otherwise meet it again forever. Values
    // directly under the root are not touched.
    for (;;) {
        DWORD length = 256;
        if (RegEnumKeyExW(root.get(), 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        if (RegDeleteTreeW(root.get(), name) != ERROR_SUCCESS)
            break;
    }
}

void MainWindowTest::SetUp() {
    // Comes first, so that whatever the later steps read from HKEY_CURRENT_USER finds no keys left
    // by the test before.
    ClearTestRegistry();
    ResetEditorState(GetModuleHandleW(nullptr));
    ForgetWaitCursorForTests();
    BuildFileFilter();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    LoadSettings(&placement);
    PrepareState();
    // A failed ASSERT leaves SetUp at once. The test body is then skipped, but TearDown still runs
    // and has to cope with a window that was not created.
    ASSERT_TRUE(RegisterMainWindowClass()) << "registering the class Penwick failed: " << GetLastError();
    ASSERT_TRUE(CreateMainWindow()) << "creating the main window failed: " << GetLastError();
    // The window stays hidden: under Wine without a window manager, hiding a shown frame waits 2 s for a
    // state change that never comes. Everything here works on hidden windows.
    PumpMessages();
}

// Failures are added without leaving the function, so the cleanup runs to its end and the next
// test starts without this one's windows or state.
void MainWindowTest::TearDown() {
    std::wstring report = TakeWatchdogReport();
    if (!report.empty())
        ADD_FAILURE() << "dialog watchdog: " << testing::PrintToString(report);
    // There may be no window here: SetUp can fail or be skipped before creating it, and a test may
    // have closed it.
    if (g_state.mainWindow && IsWindow(g_state.mainWindow))
        DestroyWindow(g_state.mainWindow);
    PumpMessages();
    FreeBatchLists();
    std::vector<HWND> left;
    EnumThreadWindows(GetCurrentThreadId(), CollectThreadWindow, reinterpret_cast<LPARAM>(&left));
    for (HWND window : left) {
        // Destroying an earlier window in the list also destroys the windows it owns, so a later
        // handle may already be gone.
        if (!IsWindow(window))
            continue;
        ADD_FAILURE() << "the test left a window behind: class " << testing::PrintToString(ClassOf(window)) << ", text "
                      << testing::PrintToString(StoredText(window));
        DestroyWindow(window);
    }
    PumpMessages();
    ResetEditorState(GetModuleHandleW(nullptr));
    ForgetWaitCursorForTests();
}

void PumpMessages() {
    // Bounded: a window that keeps posting to itself must not hang the test.
    MSG message;
    for (int i = 0; i < 10000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        // WM_QUIT is dropped rather than obeyed: a test that closes the main window still needs
        // the rest of its messages handled.
        if (message.message == WM_QUIT)
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The high word 0 marks a menu choice, where an accelerator would give 1. The call returns only
// when the handler does, so a command that opens a modal dialog needs a DialogAnswerer already at
// work.
void SendCommand(UINT id) {
    SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    PumpMessages();
}

void TypeKey(UINT virtualKey, wchar_t ch) {
    UINT scan = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC);
    // Builds the key data Windows would send: repeat count 1 in the low word, the scan code from
    // bit 16, and for the release also bits 30 and 31 (was down, now going up). Scan code 0x2D
    // gives 0x002D0001 for down and 0xC02D0001 for up.
    LPARAM down = 1 | static_cast<LPARAM>(scan) << 16;
    LPARAM up = down | static_cast<LPARAM>(1) << 30 | static_cast<LPARAM>(1) << 31;
    SendMessageW(g_state.editWindow, WM_KEYDOWN, virtualKey, down);
    // These messages bypass the queue, so TranslateMessage does not turn the key into a character
    // and WM_CHAR has to be sent here. Pass 0 for keys that type nothing, such as the arrows.
    if (ch)
        SendMessageW(g_state.editWindow, WM_CHAR, ch, down);
    SendMessageW(g_state.editWindow, WM_KEYUP, virtualKey, up);
    PumpMessages();
}

void TypeText(const std::wstring& text) {
    for (wchar_t ch : text) {
        SHORT key = VkKeyScanW(ch);
        // A character the keyboard layout lacks gives -1 and borrows the key A; the text still
        // comes out right because WM_CHAR carries the character itself. The shift state in the
        // high byte is dropped, and no modifier key is pressed.
        TypeKey(key == -1 ? 'A' : LOBYTE(key), ch);
    }
}

std::wstring WindowText(HWND window) {
    int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied));
    return text;
}

std::wstring EditText() {
    return WindowText(g_state.editWindow);
}

void SetEditText(const std::wstring& text) {
    SetWindowTextW(g_state.editWindow, text.c_str());
    PumpMessages();
}

void GetEditSelection(DWORD* start, DWORD* end) {
    SendMessageW(g_state.editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(start), reinterpret_cast<LPARAM>(end));
}

std::wstring StatusPartText(int part) {
    if (!g_state.statusBar)
        return L"";
    // The low word of the answer is the length and the high word the drawing style, hence LOWORD.
    // The extra unit is room for the terminator and is trimmed off afterwards.
    LRESULT info = SendMessageW(g_state.statusBar, SB_GETTEXTLENGTHW, part, 0);
    std::wstring text(static_cast<size_t>(LOWORD(info)) + 1, L'\0');
    SendMessageW(g_state.statusBar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
    text.resize(LOWORD(info));
    return text;
}

std::vector<int> StatusPartEdges() {
    // The first call, with no room given, only returns the number of parts; the second fills in
    // their right edges. An edge of -1 means that the part reaches the bar's right end.
    std::vector<int> edges(static_cast<size_t>(SendMessageW(g_state.statusBar, SB_GETPARTS, 0, 0)));
    SendMessageW(g_state.statusBar, SB_GETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    return edges;
}

// Measures the frame around the client area and adds it to the wanted size: a window of 816 by 639
// with a client area of 800 by 600 adds 16 and 39. The window also moves to the screen's top left
// corner.
void SetClientSize(HWND window, int width, int height) {
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    const int extraX = (frame.right - frame.left) - client.right;
    const int extraY = (frame.bottom - frame.top) - client.bottom;
    SetWindowPos(window, nullptr, 0, 0, width + extraX, height + extraY, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
}

// Collects sample texts for the status parts, indexed by part: three positions from short to long,
// every zoom step, and every line ending and encoding name.
std::vector<std::vector<std::wstring>> StatusBarTexts() {
    std::vector<std::vector<std::wstring>> texts(kStatusPartCount);
    for (auto [line, column] : {std::pair{1, 1}, std::pair{100, 80}, std::pair{9999, 999}}) {
        wchar_t text[260];
        std::swprintf(text, 260, g_state.statusText, line, column);
        texts[kStatusPartPosition].push_back(text);
    }
    for (int zoom = kMinimumZoom; zoom <= kMaximumZoom; zoom += kZoomStep) {
        wchar_t text[64];
        std::swprintf(text, 64, ResourceText(IDS_STATUS_ZOOM).c_str(), zoom);
        texts[kStatusPartZoom].push_back(text);
    }
    // Counts on the string ids of the line endings being consecutive, as the next loop does for
    // the encodings.
    for (UINT id = IDS_LINE_ENDING_FIRST; id < IDS_LINE_ENDING_FIRST + kLineEndingCount; ++id)
        texts[kStatusPartLineEnding].push_back(ResourceText(id));
    for (UINT id = IDS_ENCODING_FIRST; id < IDS_ENCODING_FIRST + kEncodingCount; ++id)
        texts[kStatusPartEncoding].push_back(ResourceText(id));
    return texts;
}

int StatusBarFittingWidth() {
    // Narrow, every part sits at its width from the left; wide, the last part has its width at the right end.
    WiderThanTheScreen wider(g_state.mainWindow);
    constexpr int kWide = 4000;
    SetClientSize(g_state.mainWindow, 100, 400);
    const std::vector<int> narrow = StatusPartEdges();
    SetClientSize(g_state.mainWindow, kWide, 400);
    const std::vector<int> wide = StatusPartEdges();
    if (narrow.size() < 2 || wide.size() != narrow.size())
        return 0;
    // The second last edge is where the last part begins. Narrow gives the room needed to its
    // left, wide gives its own width: edges of 500 and 3880 make 500 + 4000 - 3880 = 620. The
    // window is left at that width; 0 means there was no usable pair of layouts.
    const int fitting = narrow[narrow.size() - 2] + kWide - wide[wide.size() - 2];
    SetClientSize(g_state.mainWindow, fitting, 400);
    return fitting;
}

namespace {
// One slot for the whole program, so only one window at a time can be widened.
WNDPROC widerThanTheScreenPrevious;

LRESULT CALLBACK WiderThanTheScreenProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The previous procedure goes first, so that its own size limit is overwritten rather than the
    // other way round.
    const LRESULT result = CallWindowProcW(widerThanTheScreenPrevious, window, message, wParam, lParam);
    if (message == WM_GETMINMAXINFO)
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{8000, 8000};
    return result;
}
} // namespace

WiderThanTheScreen::WiderThanTheScreen(HWND window) : window_(window) {
    // A nested object changes nothing and has nothing to restore. The outer one must therefore
    // outlive it, or the limit returns while the inner one still counts on it.
    if (GetWindowLongPtrW(window, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(WiderThanTheScreenProc))
        return; // an outer one is in place
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WiderThanTheScreenProc)));
    widerThanTheScreenPrevious = previous_;
}

WiderThanTheScreen::~WiderThanTheScreen() {
    if (previous_)
        SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
}

// Runs the command in the folder and waits up to 20 s for it. An empty result means exit code 0;
// anything else is a description of what went wrong, ready to be compared with L"" in an
// assertion.
std::wstring RunByAnotherProgram(const std::wstring& folder, const std::wstring& command) {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring program = std::wstring(system) + L"\\cmd.exe";
    // Not const, because CreateProcessW may write into the command line it is given.
    std::wstring line = L"cmd.exe /c " + command;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        folder.c_str(), &startup, &started))
        return L"cannot start cmd.exe: error " + std::to_wstring(GetLastError());
    KernelHandle process(started.hProcess);
    KernelHandle thread(started.hThread);
    if (WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0)
        return L"cmd.exe /c " + command + L" did not end";
    // Stays in place if the exit code cannot be read, so that case does not pass for success.
    DWORD code = 99;
    GetExitCodeProcess(process.get(), &code);
    return code == 0 ? L"" : L"cmd.exe /c " + command + L" ended with " + std::to_wstring(code);
}

void ComeBackToTheWindow() {
    // Activating a window that is already active sends no activation messages, so another window
    // has to take the activation first. It is destroyed only once the main window has it back. The
    // editor may open a box on its return, so a caller expecting one needs an answerer in place.
    HWND other = CreateWindowExW(0, L"STATIC", L"another window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    SetActiveWindow(other);
    PumpMessages();
    SetActiveWindow(g_state.mainWindow);
    PumpMessages();
    DestroyWindow(other);
    PumpMessages();
}

std::wstring ResourceText(UINT id) {
    const wchar_t* text = nullptr;
    // Length 0 asks for a read-only pointer to the resource itself.
    int length = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    // Strings in a resource are not null-terminated, so the returned length has to bound the copy.
    // An unknown id gives an empty string.
    return length > 0 && text ? std::wstring(text, static_cast<size_t>(length)) : std::wstring();
}

HMENU PopupOf(UINT id) {
    int count = GetMenuItemCount(g_state.mainMenu);
    for (int i = 0; i < count; ++i) {
        HMENU popup = GetSubMenu(g_state.mainMenu, i);
        // GetMenuState answers -1 when the popup holds no such command, which makes it a test for
        // membership.
        if (popup && GetMenuState(popup, id, MF_BYCOMMAND) != static_cast<UINT>(-1))
            return popup;
    }
    return nullptr;
}

UINT MenuItemStateAfterPopup(UINT id) {
    HMENU popup = PopupOf(id);
    if (!popup)
        return static_cast<UINT>(-1);
    // Menu states are brought up to date when a popup is about to open, so the message is sent as
    // if the user had opened it. Only the grayed, disabled and checked bits are returned, which
    // keeps a real state apart from the -1 for an id not in the menu.
    SendMessageW(g_state.mainWindow, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
    return GetMenuState(popup, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
}

// ---- Modal dialogs ----

DialogAnswerer::DialogAnswerer(std::vector<DialogStep> steps, DWORD stepTimeoutMs)
    : steps_(std::move(steps)), stepTimeoutMs_(stepTimeoutMs), targetThread_(GetCurrentThreadId()) {
    // Raised before the helper starts, so the watchdog stands back from the beginning. The thread
    // that builds the object is the one whose dialogs are answered.
    InterlockedIncrement(&activeAnswerers);
    thread_.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    if (!thread_)
        failure_ = L"the helper thread could not start";
}

DialogAnswerer::~DialogAnswerer() {
    Finish();
}

DWORD WINAPI DialogAnswerer::ThreadMain(void* self) {
    NeverFailAllocationsOfThisThread();
    static_cast<DialogAnswerer*>(self)->Run();
    return 0;
}

// Works through the steps in order, each waiting for its own dialog, then closes anything else
// that appears until Finish sets stop_. A step whose dialog does not come ends the steps, but not
// the sweep.
void DialogAnswerer::Run() {
    HWND lastActed = nullptr;
    for (const DialogStep& step : steps_) {
        DWORD started = GetTickCount();
        HWND dialog = nullptr;
        // Finish may set stop_ while a step still waits: the call under test returned without
        // opening the dialog, and the failure text says so.
        while (!stop_ && !dialog && GetTickCount() - started < stepTimeoutMs_) {
            dialog = FindDialog(targetThread_, 0, &step.caption);
            if (!dialog)
                Sleep(10);
        }
        if (!dialog) {
            if (failure_.empty())
                failure_ = L"waited " + std::to_wstring(stepTimeoutMs_) + L" ms for a dialog captioned '" +
                           step.caption + L"'" + (stop_ ? L" (the call returned first)" : L"");
            break;
        }
        // Recorded before the step acts, because the action may close the dialog. The last field
        // tells expected dialogs from those met by the sweep.
        seen_.push_back({StoredText(dialog), MessageBoxText(dialog), true});
        if (step.act)
            step.act(dialog);
        lastActed = dialog;
    }
    // Sweep: close whatever else appears, so that a wrong dialog cannot hang the test. The dialog the last
    // step answered gets the step bound to go away by itself.
    DWORD sweepStarted = GetTickCount();
    while (!stop_) {
        // The dialog answered last may take a moment to vanish, so it is ignored for one step
        // bound. If it is still open after that, it is treated like an unexpected one.
        bool graceOver = GetTickCount() - sweepStarted >= stepTimeoutMs_;
        HWND dialog = FindDialog(targetThread_, 0, nullptr, graceOver ? nullptr : lastActed);
        if (dialog) {
            seen_.push_back({StoredText(dialog), MessageBoxText(dialog), false});
            // Only the first failure is kept, since later ones often follow from it.
            if (failure_.empty())
                failure_ = L"an unexpected dialog appeared: '" + seen_.back().caption + L"' " + seen_.back().text;
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            PostMessageW(dialog, WM_CLOSE, 0, 0);
            if (dialog == lastActed)
                lastActed = nullptr;
            // Give the posted close a moment before looking at the same window again.
            for (int i = 0; i < 50 && !stop_ && IsWindow(dialog) && IsWindowVisible(dialog); ++i)
                Sleep(10);
        } else {
            Sleep(10);
        }
    }
}

std::wstring DialogAnswerer::Finish() {
    // The destructor calls this too, so a second call returns the same result without lowering the
    // count of active answerers again.
    if (finished_)
        return failure_;
    finished_ = true;
    InterlockedDecrement(&activeAnswerers);
    if (thread_) {
        InterlockedExchange(&stop_, 1);
        // Keep serving sent messages while waiting: the helper may be sending to a window of this thread.
        DWORD started = GetTickCount();
        while (GetTickCount() - started < 20000) {
            HANDLE thread = thread_.get();
            // Wakes for the helper's end or for a sent message, at the latest after 100 ms. The
            // peek below delivers sent messages and leaves posted ones in the queue; without it a
            // helper sending to a dialog of this thread would be stuck until its own timeout.
            DWORD result = MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_SENDMESSAGE);
            if (result == WAIT_OBJECT_0)
                break;
            MSG message;
            PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        if (WaitForSingleObject(thread_.get(), 0) != WAIT_OBJECT_0 && failure_.empty())
            failure_ = L"the dialog helper thread did not stop";
        // The helper writes the failure and the list of seen dialogs without a lock, so tests read
        // them only after Finish has waited for it.
        thread_.reset();
    }
    return failure_;
}

void PressButton(HWND dialog, int id) {
    // Posted, so the caller goes on at once even if the button's handler opens another box, which
    // the next step may have to answer.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

void SetItemText(HWND dialog, int id, const std::wstring& text) {
    DWORD_PTR result = 0;
    // WM_SETTEXT is copied across process borders by the system, so this also works on a dialog of
    // an EditorProcess.
    SendMessageTimeoutW(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &result);
}

std::wstring ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    DWORD_PTR length = 0;
    SendMessageTimeoutW(item, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &length);
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(item, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        kSendTimeoutMs, &copied);
    // The reported length may be larger than what is copied, so the smaller number wins. If the
    // control does not answer in time, both stay 0 and the result is empty.
    text.resize(copied < length ? copied : length);
    return text;
}

namespace {
struct StaticSearch {
    bool wantIcon;
    HWND found;
};

// Finds the first static control of the wanted kind. Icons are told apart by the type bits of the
// style, and text controls without text are passed over.
BOOL CALLBACK FindStatic(HWND child, LPARAM context) {
    auto* search = reinterpret_cast<StaticSearch*>(context);
    if (ClassOf(child) != L"Static")
        return TRUE;
    bool isIcon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
    if (isIcon != search->wantIcon)
        return TRUE;
    if (!search->wantIcon && StoredText(child).empty())
        return TRUE;
    search->found = child;
    return FALSE;
}
} // namespace

std::wstring SystemErrorText(DWORD code) {
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, 0,
                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // The system allocates the buffer and this owner frees it on return, after the result has been
    // copied. An unknown code leaves the pointer null and gives an empty string.
    LocalMemory owner(text);
    return text ? text : L"";
}

std::wstring MessageBoxText(HWND box) {
    // 0xFFFF is the id a system message box gives its text. Other dialogs fall back on their first
    // static control with text.
    HWND text = GetDlgItem(box, 0xFFFF);
    if (text)
        return StoredText(text);
    StaticSearch search{false, nullptr};
    EnumChildWindows(box, FindStatic, reinterpret_cast<LPARAM>(&search));
    return search.found ? StoredText(search.found) : L"";
}

HICON MessageBoxIcon(HWND box) {
    StaticSearch search{true, nullptr};
    EnumChildWindows(box, FindStatic, reinterpret_cast<LPARAM>(&search));
    if (!search.found)
        return nullptr;
    DWORD_PTR icon = 0;
    SendMessageTimeoutW(search.found, STM_GETICON, 0, 0, SMTO_ABORTIFHUNG, kSendTimeoutMs, &icon);
    // The handle still belongs to the box, so the caller must not destroy it. Null means no icon
    // or no answer in time.
    return reinterpret_cast<HICON>(icon);
}

namespace {

// The order matters: NameDefaultPrinter takes the default printer's driver and port from the first
// key.
constexpr wchar_t kPrinterListKeys[][64] = {L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Devices",
                                            L"Software\\Microsoft\\Windows NT\\CurrentVersion\\PrinterPorts"};

struct RegistryString {
    std::wstring key;
    std::wstring name;
    std::wstring value;
};
// Filled by RememberUserPrinters and written back by NameDefaultPrinter. It is held in memory
// because ClearTestRegistry empties HKEY_CURRENT_USER.
std::vector<RegistryString> g_userPrinters;

void SetRegistryString(const std::wstring& path, const std::wstring& name, const std::wstring& value) {
    HKEY created = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &created, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegistryKey key(created);
    // The size is in bytes and includes the terminator: "PDF" takes (3 + 1) * 2 = 8.
    RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

} // namespace

void RememberUserPrinters() {
    g_userPrinters.clear();
    for (const wchar_t* path : kPrinterListKeys) {
        HKEY opened = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &opened) != ERROR_SUCCESS)
            continue;
        RegistryKey key(opened);
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            wchar_t value[512];
            DWORD nameLength = 256;
            // One unit is held back because registry strings need not be terminated. At most 1022
            // bytes arrive, so the terminator written below lands at index 511 at the latest, the
            // last one of the array.
            DWORD bytes = sizeof value - sizeof(wchar_t);
            DWORD type = 0;
            const LONG result =
                RegEnumValueW(key.get(), i, name, &nameLength, nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
            if (result == ERROR_NO_MORE_ITEMS)
                break;
            // A value that is too long or not a plain string is skipped, and the loop goes on with
            // the next index.
            if (result != ERROR_SUCCESS || type != REG_SZ)
                continue;
            value[bytes / sizeof(wchar_t)] = 0;
            g_userPrinters.push_back({path, name, value});
        }
    }
}

void NameDefaultPrinter() {
    std::wstring pdf = L"wineps.drv,CUPS:PDF"; // the driver and port of the printer "PDF" when none was read
    for (const RegistryString& entry : g_userPrinters) {
        SetRegistryString(entry.key, entry.name, entry.value);
        if (entry.key == kPrinterListKeys[0] && entry.name == L"PDF")
            pdf = entry.value;
    }
    // The value has the form name,driver,port; with the fallback it becomes
    // "PDF,wineps.drv,CUPS:PDF".
    SetRegistryString(L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows", L"device", L"PDF," + pdf);
}

bool HasRequiredLanguage() {
    wchar_t required[16] = {};
    // With the variable unset or empty, any language will do. Otherwise it holds a decimal
    // language id, such as 1041 for Japanese.
    if (!GetEnvironmentVariableW(L"INKWARDEN_REQUIRE_LANGUAGE", required, 16))
        return true;
    return _wtoi(required) == GetUserDefaultUILanguage();
}

// ---- Separate process ----

EditorProcess::~EditorProcess() {
    if (!process_)
        return;
    // An editor that is still running is ended and waited for, so it does not hold its files or
    // windows into the next test.
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process_.get(), 99);
        WaitForSingleObject(process_.get(), 10000);
    }
}

bool EditorProcess::Start(const std::wstring& arguments, const std::vector<std::wstring>& extraEnvironment,
                          const std::wstring& program) {
    std::wstring path = program.empty() ? EditorProgramPath() : program;
    // Quoted, since the path may contain spaces.
    std::wstring commandLine = L"\"" + path + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;

    std::wstring environment;
    // Without extra entries the block stays empty and the child inherits this process's
    // environment. Otherwise a full block is built: the current entries, less those being
    // replaced, and then the extra ones.
    if (!extraEnvironment.empty()) {
        wchar_t* current = GetEnvironmentStringsW();
        for (const wchar_t* entry = current; entry && *entry; entry += wcslen(entry) + 1) {
            std::wstring text = entry;
            bool replaced = false;
            for (const std::wstring& extra : extraEnvironment) {
                // The name is compared with its equals sign, so "PATH=" does not match "PATHEXT=",
                // and without regard to case, as Windows treats variable names.
                std::wstring name = extra.substr(0, extra.find(L'=') + 1);
                if (_wcsnicmp(text.c_str(), name.c_str(), name.size()) == 0)
                    replaced = true;
            }
            if (!replaced)
                environment += text + L'\0';
        }
        FreeEnvironmentStringsW(current);
        for (const std::wstring& extra : extraEnvironment)
            environment += extra + L'\0';
        // Each entry ends with a null, and one more null ends the block.
        environment += L'\0';
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    std::vector<wchar_t> buffer(commandLine.begin(), commandLine.end());
    buffer.push_back(L'\0');
    if (!CreateProcessW(path.c_str(), buffer.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(), nullptr, &startup, &info))
        return false;
    // The thread's handle is not needed and closes on return; the process handle stays open for
    // the waits and for ending the editor.
    KernelHandle thread(info.hThread);
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
    return true;
}

namespace {
struct MainWindowSearch {
    DWORD process;
    HWND found;
};

BOOL CALLBACK FindMainWindow(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<MainWindowSearch*>(context);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // Only a visible window counts, so the wait lasts until the editor has shown itself, not
    // merely created its window.
    if (process == search->process && ClassOf(window) == L"Penwick" && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

HWND EditorProcess::WaitForMainWindow(DWORD timeoutMs) {
    DWORD started = GetTickCount();
    do {
        MainWindowSearch search{id_, nullptr};
        EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        // Doubles as the pause between two looks and as the check that the process still runs: an
        // editor that has exited ends the wait early. The loop looks at least once, even with a
        // timeout of 0.
        if (WaitForSingleObject(process_.get(), 20) != WAIT_TIMEOUT)
            return nullptr;
    } while (GetTickCount() - started < timeoutMs);
    return nullptr;
}

HWND EditorProcess::WaitForDialog(const std::wstring& caption, DWORD timeoutMs) {
    DWORD started = GetTickCount();
    do {
        // Thread 0 makes the search go by process id, so a dialog from any thread of the editor is
        // found.
        HWND dialog = FindDialog(0, id_, &caption);
        if (dialog)
            return dialog;
        if (WaitForSingleObject(process_.get(), 20) != WAIT_TIMEOUT)
            return nullptr;
    } while (GetTickCount() - started < timeoutMs);
    return nullptr;
}

bool EditorProcess::WaitForExit(DWORD* exitCode, DWORD timeoutMs) {
    // The exit code is written only when the process has ended in time; otherwise the caller's
    // variable keeps its value.
    if (!process_ || WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0)
        return false;
    GetExitCodeProcess(process_.get(), exitCode);
    return true;
}

bool EditorProcess::Kill() {
    if (!process_ || !TerminateProcess(process_.get(), 99))
        return false;
    // Termination is only requested above, so success is reported once the process is really gone.
    return WaitForSingleObject(process_.get(), 20000) == WAIT_OBJECT_0;
}

bool EditorProcess::WaitForCaption(HWND window, const std::wstring& caption, DWORD timeoutMs) {
    DWORD started = GetTickCount();
    do {
        // Each look may itself take up to the send timeout if the window is busy, so the wait can
        // run past timeoutMs by that much.
        if (RemoteWindowText(window) == caption)
            return true;
        Sleep(20);
    } while (GetTickCount() - started < timeoutMs);
    return false;
}

std::wstring RemoteWindowText(HWND window) {
    wchar_t text[1024] = {};
    DWORD_PTR result = 0;
    // Returns at most 1023 units of the text, and an empty string when the window does not answer
    // in time.
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kSendTimeoutMs,
                        &result);
    return text;
}

std::wstring TestProgramPath() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

std::wstring EditorProgramPath() {
    std::wstring path = TestProgramPath();
    // Cuts off the program's name and then its folder, so the editor is looked for in a
    // neighbouring folder: C:\build\tests\gui.exe leads to C:\build\app\inkwarden.exe.
    path.resize(path.rfind(L'\\'));
    path.resize(path.rfind(L'\\'));
    return path + L"\\app\\inkwarden.exe";
}

std::wstring MakeTempFolder() {
    return NewTempFolder(L"inkwarden-gui-");
}
