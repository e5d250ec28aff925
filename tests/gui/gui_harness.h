#pragma once
// Harness of the window-side tests (inkwarden_gui_tests, run under Wine on a virtual display).
//
// Adding tests: put a file NAME_gui_test.cpp in the tests folder of its subsystem (tests/gui for the shell's
// own) and list it with inkwarden_gui_tests(...) in that folder's CMakeLists.txt.
//
// In-process tests: derive from MainWindowTest (TEST_F). SetUp clears g_state, loads the settings from an
// empty registry (HKEY_CURRENT_USER is redirected to a scratch key, emptied before every test), creates the
// real main window (hidden); TearDown destroys it, drains the message queue (including its WM_QUIT),
// frees the batch lists and ends any window the test left behind (reported as a failure). Override
// PrepareState() to change settings before the window is created (e.g. g_state.wordWrap = 1).
//
// Modal dialogs: a modal call blocks the test's thread, so answer it from a DialogAnswerer made before the
// call. Each DialogStep waits (bounded) for an enabled, visible dialog of the test thread with the given
// caption that owns no visible dialog (one covered by its own box is not yet to be answered) and runs its
// action on the helper thread. Actions post button presses (PressButton), never send them: a sent press
// would wait for the next modal box and deadlock. After the call, Finish() says what
// went wrong ("" when every step ran and no other dialog appeared); dialogs that no step expects are
// recorded and closed so that nothing hangs.
//
//     DialogAnswerer answerer({{L"Goto line", [](HWND d) { SetItemText(d, IDC_GOTO_LINE, L"3");
//                                                          PressButton(d, IDOK); }}});
//     SendCommand(IDM_GOTO);
//     EXPECT_EQ(answerer.Finish(), L"");
//
// Separate process: EditorProcess starts inkwarden.exe (found at ..\app\inkwarden.exe from this program)
// and drives it from outside with bounded waits; it is terminated if a test leaves it running.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/handles_win32.h"
#include "support/test_files_win32.h"

// ---- In-process main window ----

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    virtual void PrepareState() {}
};

// Clears HKEY_CURRENT_USER as the test program sees it (the scratch key).
void ClearTestRegistry();

// Handles every message waiting in the test thread's queue (bounded); WM_QUIT is taken off and ignored.
void PumpMessages();
// Sends WM_COMMAND with the id, as a menu choice does, then pumps.
void SendCommand(UINT id);
// Types one key into the edit control as the keyboard does: WM_KEYDOWN, WM_CHAR (when ch is not 0), WM_KEYUP.
void TypeKey(UINT virtualKey, wchar_t ch = 0);
void TypeText(const std::wstring& text);

std::wstring WindowText(HWND window);
std::wstring EditText();
void SetEditText(const std::wstring& text);
void GetEditSelection(DWORD* start, DWORD* end);
std::wstring StatusPartText(int part);
// The edges of the status bar's parts (SB_GETPARTS): the last is -1, the bar's right end.
std::vector<int> StatusPartEdges();
// Makes the window's client area width x height pixels (its frame around it) and pumps.
void SetClientSize(HWND window, int width, int height);
// Every text each part of the status bar shows (by part): the caret positions of a long document, every zoom,
// every line-ending and every encoding name, in the interface's language.
std::vector<std::vector<std::wstring>> StatusBarTexts();
// The narrowest client width of the main window that shows every part of the status bar at its full width
// (the window is made wider than the screen on the way if it must; it is left at that width).
int StatusBarFittingWidth();

// While it lives, the window may be made wider and taller than the screen (the platform holds a window to
// the screen's size otherwise): a status bar in a wide font at 192 dpi can ask for more than the display.
class WiderThanTheScreen {
public:
    explicit WiderThanTheScreen(HWND window);
    ~WiderThanTheScreen();
    WiderThanTheScreen(const WiderThanTheScreen&) = delete;
    WiderThanTheScreen& operator=(const WiderThanTheScreen&) = delete;

private:
    HWND window_;
    WNDPROC previous_ = nullptr;
};
std::wstring ResourceText(UINT id);
// The state bits (MF_GRAYED, MF_CHECKED) of a main-menu item, after WM_INITMENUPOPUP for its popup.
UINT MenuItemStateAfterPopup(UINT id);
// The popup of the main menu that holds the command.
HMENU PopupOf(UINT id);

// Runs a command of the system's command interpreter (cmd.exe /c) in folder, as another program would, and
// waits for it (bounded): "" when it ended with 0, else what went wrong. Safe on any thread.
std::wstring RunByAnotherProgram(const std::wstring& folder, const std::wstring& command);
// The main window becomes active as when the user comes back to it from another window of the program, and
// the messages that follow are handled.
void ComeBackToTheWindow();

// ---- Modal dialogs ----

struct SeenDialog {
    std::wstring caption;
    std::wstring text; // a message box's text, empty for other dialogs
    bool expected;     // met by a step (false: closed by the sweeper)
};

struct DialogStep {
    std::wstring caption; // the dialog's caption; empty: any dialog
    std::function<void(HWND dialog)> act;
};

class DialogAnswerer {
public:
    explicit DialogAnswerer(std::vector<DialogStep> steps, DWORD stepTimeoutMs = 10000);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // Stops the helper thread and returns "" when every step ran and no other dialog appeared, else what
    // it waited for or met.
    std::wstring Finish();
    // Every dialog met so far, in order (read after Finish).
    const std::vector<SeenDialog>& Seen() const { return seen_; }

private:
    static DWORD WINAPI ThreadMain(void* self);
    void Run();

    std::vector<DialogStep> steps_;
    DWORD stepTimeoutMs_;
    DWORD targetThread_;
    KernelHandle thread_;
    volatile LONG stop_ = 0;
    bool finished_ = false;
    std::vector<SeenDialog> seen_;
    std::wstring failure_;
};

// A safety net for modal dialogs that no DialogAnswerer expects: while no answerer is active, a dialog of
// the test thread that stays open for 30 s is closed and reported (MainWindowTest's TearDown fails the
// test; the program's exit code says it too). Started once by the test program's main.
void StartDialogWatchdog();
// Sets how long a dialog may stay unanswered (30 s unless changed); returns the previous limit.
DWORD SetDialogWatchdogLimit(DWORD milliseconds);
// What the watchdog closed since the last call, or "" (clears it).
std::wstring TakeWatchdogReport();

// Posts a button press (WM_COMMAND id, BN_CLICKED) to a dialog.
void PressButton(HWND dialog, int id);
// Sets and reads a dialog item's text from any thread (bounded sends).
void SetItemText(HWND dialog, int id, const std::wstring& text);
std::wstring ItemText(HWND dialog, int id);
// The system's own text for an error code, as ShowLastError shows it ("" when it has none).
std::wstring SystemErrorText(DWORD code);
// A message box's text (its static control) and the icon shown in it, or null.
std::wstring MessageBoxText(HWND box);
HICON MessageBoxIcon(HWND box);

// Reads the user's printer list (the Devices and PrinterPorts keys of HKEY_CURRENT_USER) while it is still
// the user's: the test program's main calls it before redirecting HKEY_CURRENT_USER to the scratch key.
void RememberUserPrinters();
// Gives the scratch HKEY_CURRENT_USER the printer list remembered above and names the spooler's printer "PDF"
// as the default one: the Print and Page Setup dialogs want a default, and GDI finds a printer's driver by
// its name in that list, for our device contexts and for those the spooler makes to play a job back.
// Call before the dialog opens.
void NameDefaultPrinter();

// False when INKWARDEN_REQUIRE_LANGUAGE names a language (decimal LANGID) other than this process's
// interface language: a localised run whose language did not take effect must fail, not pass in English.
bool HasRequiredLanguage();

// ---- Separate process ----

class EditorProcess {
public:
    EditorProcess() = default;
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = delete;
    EditorProcess& operator=(const EditorProcess&) = delete;

    // Starts inkwarden.exe with the arguments; extraEnvironment holds "NAME=value" entries added to ours.
    bool Start(const std::wstring& arguments, const std::vector<std::wstring>& extraEnvironment = {},
               const std::wstring& program = L"");
    // The visible "Penwick" window of the process, or null after the bound.
    HWND WaitForMainWindow(DWORD timeoutMs = 20000);
    // An enabled, visible dialog of the process with this caption (empty: any), or null after the bound.
    HWND WaitForDialog(const std::wstring& caption, DWORD timeoutMs = 20000);
    // Waits for the process to end; false after the bound.
    bool WaitForExit(DWORD* exitCode, DWORD timeoutMs = 20000);
    // Waits until the main window's caption equals the text; false after the bound.
    bool WaitForCaption(HWND window, const std::wstring& caption, DWORD timeoutMs = 20000);
    // Kills the process outright (TerminateProcess), as a crash or a power cut ends it, and waits for its end.
    bool Kill();
    DWORD Id() const { return id_; }

private:
    KernelHandle process_;
    DWORD id_ = 0;
};

// The text of a window of another process (WM_GETTEXT, bounded).
std::wstring RemoteWindowText(HWND window);
// Full path of inkwarden.exe as built beside this program, and of this program.
std::wstring EditorProgramPath();
std::wstring TestProgramPath();
// A fresh empty folder under the temporary folder, removed with RemoveFolderTree (support/test_files_win32.h,
// which also reads and writes whole files).
std::wstring MakeTempFolder();
