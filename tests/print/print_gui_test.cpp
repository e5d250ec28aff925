// Printing driven in-process through the real Print, Page Setup and progress dialogs. The tests that hand
// jobs to the spooler run only when INKWARDEN_PRINT_TESTS is set (tests/scripts/print.sh sets it, and then
// reads the PDFs back); the others run in every GUI test run.
#include <windows.h>
#include <commdlg.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "gui_harness.h"
#include "print/page_layout.h"
#include "print/print_commands.h"
#include "print/print_job_win32.h"
#include "print/print_surface_win32.h"
#include "resources/resource.h"

namespace {

// A null buffer of size 0 makes the call return the room the value needs, terminator included, and
// 0 when the variable does not exist. A variable set to an empty value therefore still counts as
// set.
bool EnvironmentSet(const wchar_t* name) {
    return GetEnvironmentVariableW(name, nullptr, 0) > 0;
}

// The buffer starts zeroed, so a variable that is not set comes back as an empty string; Expect
// relies on that to stay silent.
std::wstring Environment(const wchar_t* name) {
    wchar_t value[1024] = {};
    GetEnvironmentVariableW(name, value, 1024);
    return value;
}

bool PrintingEnabled() {
    return EnvironmentSet(L"INKWARDEN_PRINT_TESTS");
}

// GTEST_SKIP returns from the function it stands in, so this belongs in the test body itself and
// ahead of the first step that touches a printer. In a helper it would leave just the helper and
// the test would go on.
#define REQUIRE_PRINTING()                                                                                             \
    if (!PrintingEnabled())                                                                                            \
    GTEST_SKIP() << "hands jobs to the spooler: run by tests/scripts/print.sh"

// ---- Watching the progress dialog from the test thread ----

// The progress dialog sets its last status text and ends in one step; a CBT hook on the test thread reads
// that text just before the dialog is destroyed.
struct ProgressRecord {
    // Counts progress dialogs destroyed while the watch was in place. 0 means no such dialog was
    // closed, 1 is what a single finished job leaves.
    int dialogs = 0;
    std::wstring finalStatus;
    std::wstring fileLine;
    DWORD firstProgress = 0; // tick of the first WM_PRINTPROGRESS taken from the queue
    DWORD finalProgress = 0; // tick of the first one that found the job in a final state
};
// Hook procedures get no context pointer, so the record and both hook handles are globals. That
// limits the tests to one ProgressWatch at a time.
ProgressRecord* g_record = nullptr;
HHOOK g_hook = nullptr;
HHOOK g_messageHook = nullptr;

// Runs on the test thread whenever it takes a message from its queue. The PM_REMOVE condition
// skips messages that are merely peeked at, which would come through here again when they are
// removed.
LRESULT CALLBACK ProgressMessageHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && wParam == PM_REMOVE && g_record && message->message == WM_PRINTPROGRESS &&
        g_state.currentPrintJob) {
        const DWORD now = GetTickCount();
        // Zero stands for "not seen yet", so the first tick is kept and later progress messages
        // leave it alone.
        if (!g_record->firstProgress)
            g_record->firstProgress = now;
        // Exchanging 0 for 0 changes nothing and serves as an atomic read of a status that the
        // print thread may be writing.
        const LONG status = InterlockedCompareExchange(&g_state.currentPrintJob->status, 0, 0);
        // Statuses from kPrintDone upwards count as final. The message may be handled some time
        // after the status changed, so the tick says when this thread found out.
        if (!g_record->finalProgress && status >= kPrintDone)
            g_record->finalProgress = now;
    }
    return CallNextHookEx(g_messageHook, code, wParam, lParam);
}

// Recognises the dialog by three controls it must have together, not by its caption. GetDlgItem
// sends no message, so the helper thread can call this while the test thread is busy.
bool IsProgressDialog(HWND window) {
    return GetDlgItem(window, IDC_PRINTING_STATUS) && GetDlgItem(window, IDC_PRINTING_PAGE) &&
           GetDlgItem(window, IDC_PRINTING_FILE);
}

LRESULT CALLBACK ProgressHook(int code, WPARAM wParam, LPARAM lParam) {
    // HCBT_DESTROYWND arrives while the window and its children still exist, so the texts can
    // still be read. It comes for child windows and message boxes as well, hence the check of the
    // window that follows.
    if (code == HCBT_DESTROYWND && g_record) {
        HWND window = reinterpret_cast<HWND>(wParam);
        if (IsProgressDialog(window)) {
            wchar_t text[256] = {};
            GetDlgItemTextW(window, IDC_PRINTING_STATUS, text, 256);
            g_record->finalStatus = text;
            GetDlgItemTextW(window, IDC_PRINTING_FILE, text, 256);
            g_record->fileLine = text;
            ++g_record->dialogs;
        }
    }
    // The next hook's answer is passed on unchanged: a nonzero result for HCBT_DESTROYWND would
    // keep the window from being destroyed.
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

// Scope guard for the two hooks. They are tied to the calling thread, so it must be created on the
// thread that will run the progress dialog, and before the job starts.
class ProgressWatch {
public:
    ProgressWatch() {
        g_record = &record;
        g_hook = SetWindowsHookExW(WH_CBT, ProgressHook, nullptr, GetCurrentThreadId());
        g_messageHook = SetWindowsHookExW(WH_GETMESSAGE, ProgressMessageHook, nullptr, GetCurrentThreadId());
    }
    // The hooks go first and the record pointer last, so no hook can run with a pointer to a
    // record that is about to vanish. A hook that could not be set is null and is skipped.
    ~ProgressWatch() {
        if (g_messageHook)
            UnhookWindowsHookEx(g_messageHook);
        g_messageHook = nullptr;
        if (g_hook)
            UnhookWindowsHookEx(g_hook);
        g_hook = nullptr;
        g_record = nullptr;
    }
    // Lives inside the watch, so a caller that needs it later has to copy it before the watch goes
    // out of scope.
    ProgressRecord record;
};

// ---- Answering the dialogs from a helper thread ----

struct PrintChoice {
    // Left at their defaults, the fields mean: confirm the dialog, print all pages once and do not
    // cancel.
    bool confirm = true;
    bool pages = false; // a page range instead of all pages
    UINT fromPage = 1;
    UINT toPage = 1;
    UINT copies = 1;
    // A negative value means no cancel at all; 0 presses Cancel the first time the helper sees the
    // dialog.
    int cancelAfterMs = -1;   // press Cancel in the progress dialog this long after it appeared
    bool cancelTwice = false; // and press it once more at once (the second press must do nothing)
};

struct DialogWindow {
    HWND window;
    std::wstring caption;
};

// #32770 is the window class of standard dialogs, message boxes included. Hidden ones are passed
// over, and TRUE keeps the enumeration going to the end.
BOOL CALLBACK CollectDialog(HWND window, LPARAM context) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (std::wstring(name) == L"#32770" && IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND>*>(context)->push_back(window);
    return TRUE;
}

// Lists the handles first and asks for captions afterwards, so a dialog may close in between. Its
// caption is then empty, and later calls on the dead handle simply fail.
std::vector<DialogWindow> DialogsOf(DWORD thread) {
    std::vector<HWND> windows;
    EnumThreadWindows(thread, CollectDialog, reinterpret_cast<LPARAM>(&windows));
    std::vector<DialogWindow> dialogs;
    for (HWND w : windows) {
        wchar_t caption[256] = {};
        DWORD_PTR length = 0;
        // Reading the caption of a window of another thread needs that thread to answer. The 2
        // second limit keeps the helper going when the test thread is stuck.
        SendMessageTimeoutW(w, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(caption), SMTO_ABORTIFHUNG, 2000, &length);
        dialogs.push_back({w, caption});
    }
    return dialogs;
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM context) {
    wchar_t text[128] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(child, WM_GETTEXT, 128, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 1000, &length);
    auto* all = reinterpret_cast<std::wstring*>(context);
    // The length is checked before the text is added, so the result can pass 200: with 199
    // characters so far, one more separator and 127 characters give 327.
    if (text[0] && all->size() < 200)
        *all += std::wstring(all->empty() ? L"" : L"|") + text;
    return TRUE;
}

// What an unexpected dialog says, for the failure message.
std::wstring ChildTexts(HWND dialog) {
    std::wstring all;
    EnumChildWindows(dialog, CollectChildText, reinterpret_cast<LPARAM>(&all));
    return all;
}

// Sends a message to the test thread's windows but waits 5 seconds at most. A timeout gives 0,
// which the caller cannot tell from a real answer of 0; for BM_GETCHECK that reads as unchecked.
LRESULT SendBounded(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result);
    return static_cast<LRESULT>(result);
}

// What the helper saw and did.
struct DriverLog {
    // The whole log is filled on the helper thread without a lock, so a test reads it after Finish
    // has waited for that thread.
    bool printDialogSeen = false;
    bool selectionChecked = false;
    bool selectionEnabled = false;
    bool progressSeen = false;
    bool cancelPressed = false;
    // Captions and texts are added in pairs, so the same index in both vectors means the same
    // message box.
    std::vector<std::wstring> boxCaptions;
    std::vector<std::wstring> boxTexts;
    std::vector<std::wstring> others; // captions of dialogs nobody expected (closed)
    // Empty as long as nothing went wrong. It also serves as the flag that keeps the time limit
    // from being reported twice.
    std::wstring failure;
};

// Answers the Print dialog by `choice`, presses Cancel in the progress dialog when asked, records and
// closes message boxes, and hands any other dialog to `other` (or closes it). Every wait is bounded: a
// progress dialog still open after `jobLimitMs` is recorded as a failure and ended.
class PrintDriver {
public:
    using OtherDialog = std::function<bool(HWND dialog, const std::wstring& caption, DriverLog& log)>;

    // The thread that creates the driver is the one whose dialogs are watched. It must exist
    // before the command is called, because the command stays in its modal dialog until somebody
    // answers.
    explicit PrintDriver(PrintChoice choice, OtherDialog other = nullptr, DWORD jobLimitMs = 60000)
        : choice_(choice), other_(std::move(other)), jobLimitMs_(jobLimitMs), target_(GetCurrentThreadId()) {
        // The thread starts in the constructor body, when stop_, log_ and the other members are
        // already initialised. Run uses them at once.
        thread_.reset(CreateThread(nullptr, 0, ThreadMain, this, 0, nullptr));
    }
    // A failed ASSERT leaves the test early; the helper still has to stop then, since it works on
    // this object.
    ~PrintDriver() { Finish(); }

    // Asks the helper to stop and waits up to 20 seconds for it. A second call finds no thread and
    // just returns the log, so the destructor can follow an explicit call.
    const DriverLog& Finish() {
        if (thread_) {
            InterlockedExchange(&stop_, 1);
            DWORD started = GetTickCount();
            HANDLE thread = thread_.get();
            // The helper may be in the middle of sending a message to a window of this thread. The
            // wait therefore also wakes for sent messages; a plain wait would leave both threads
            // waiting until the send timed out.
            while (GetTickCount() - started < 20000 &&
                   MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_SENDMESSAGE) != WAIT_OBJECT_0) {
                MSG message;
                // Peeking delivers the sent messages that are pending. PM_NOREMOVE leaves posted
                // messages in the queue for the code that runs afterwards.
                PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            }
            thread_.reset();
        }
        return log_;
    }

private:
    static DWORD WINAPI ThreadMain(void* self) {
        static_cast<PrintDriver*>(self)->Run();
        return 0;
    }

    // Notes the state of the selection choice before touching anything, then fills in what differs
    // from the dialog's defaults and presses a button.
    void AnswerPrintDialog(HWND dialog) {
        log_.printDialogSeen = true;
        // In the Print dialog rad1 is all pages, rad2 the selection and rad3 the page range; edt1
        // and edt2 hold the range and edt3 the copies.
        HWND selection = GetDlgItem(dialog, rad2);
        log_.selectionChecked = SendBounded(selection, BM_GETCHECK) == BST_CHECKED;
        log_.selectionEnabled = IsWindowEnabled(selection) != FALSE;
        if (!choice_.confirm) {
            // Posted, not sent: the press is handled by the dialog's own loop and the helper does
            // not wait while the dialog closes.
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return;
        }
        if (choice_.pages) {
            // BM_SETCHECK changes one button and, unlike a click, does not clear the rest of the
            // group. All three are set by hand so that exactly one ends up checked.
            SendBounded(GetDlgItem(dialog, rad1), BM_SETCHECK, BST_UNCHECKED);
            SendBounded(selection, BM_SETCHECK, BST_UNCHECKED);
            SendBounded(GetDlgItem(dialog, rad3), BM_SETCHECK, BST_CHECKED);
            SetItemText(dialog, edt1, std::to_wstring(choice_.fromPage));
            SetItemText(dialog, edt2, std::to_wstring(choice_.toPage));
        }
        if (choice_.copies != 1)
            SetItemText(dialog, edt3, std::to_wstring(choice_.copies));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }

    // Polls the test thread's dialogs until told to stop. Progress dialogs are looked at on each
    // pass; other dialogs are answered once and then remembered in `handled`.
    void Run() {
        // A posted button press takes a while to act, and the dialog shows up again on the next
        // passes. Without this set it would be answered and logged repeatedly.
        std::set<HWND> handled;
        std::map<HWND, DWORD> firstSeen;
        HWND progress = nullptr;
        DWORD progressSince = 0;
        while (!stop_) {
            for (const DialogWindow& d : DialogsOf(target_)) {
                if (IsProgressDialog(d.window)) {
                    // A handle not seen on the last pass is a new progress dialog, so its clock
                    // starts again from here.
                    if (d.window != progress) {
                        progress = d.window;
                        progressSince = GetTickCount();
                        log_.progressSeen = true;
                    }
                    const DWORD open = GetTickCount() - progressSince;

                    // cancelPressed is not reset, so one driver cancels at most one job, even if
                    // another progress dialog follows.
                    if (choice_.cancelAfterMs >= 0 && !log_.cancelPressed &&
                        open >= static_cast<DWORD>(choice_.cancelAfterMs)) {
                        HWND button = GetDlgItem(d.window, IDCANCEL);
                        // The presses are posted one after the other without waiting for the first
                        // to take effect, so the second can reach a job that is already being
                        // canceled.
                        for (int press = 0; press < (choice_.cancelTwice ? 2 : 1); ++press)
                            PostMessageW(d.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                         reinterpret_cast<LPARAM>(button));
                        log_.cancelPressed = true;
                    }
                    if (open > jobLimitMs_ && log_.failure.empty()) {
                        log_.failure = L"the progress dialog stayed open longer than the bound";
                        EndDialog(d.window, 99);
                    }
                    // The progress dialog is kept out of `handled`, because its age has to be
                    // checked again on the next pass.
                    continue;
                }
                if (handled.count(d.window))
                    continue;
                if (d.caption == L"Print") {
                    handled.insert(d.window);
                    AnswerPrintDialog(d.window);
                    continue;
                }
                // Both conditions are needed: a box whose text is not there yet falls through to
                // the grace period below and gets another look on the next pass.
                if (!MessageBoxText(d.window).empty() && (d.caption == L"ERROR" || d.caption == L"Help")) {
                    handled.insert(d.window);
                    log_.boxCaptions.push_back(d.caption);
                    log_.boxTexts.push_back(MessageBoxText(d.window));
                    PostMessageW(d.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                    continue;
                }
                // The callback runs on the helper thread, and the loop stands still until it
                // returns. True means it has dealt with the dialog; false leaves the dialog to the
                // steps below.
                if (other_ && other_(d.window, d.caption, log_)) {
                    handled.insert(d.window);
                    continue;
                }
                // A dialog still being built can show before its caption and controls: give it time.
                const DWORD seen = firstSeen.emplace(d.window, GetTickCount()).first->second;
                // emplace keeps the tick of the first sighting. A dialog first seen at 5000 is
                // left alone at 5400 and treated as unexpected from 6000 on.
                if (GetTickCount() - seen < 1000)
                    continue;
                handled.insert(d.window);
                // The texts are collected before Cancel is posted, while the controls are still
                // there to be read.
                log_.others.push_back(d.caption + L" [" + ChildTexts(d.window) + L"]");
                PostMessageW(d.window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            }
            // A short sleep keeps the loop from using a whole processor while cancel times stay
            // accurate to a few milliseconds.
            Sleep(1);
        }
    }

    PrintChoice choice_;
    OtherDialog other_;
    DWORD jobLimitMs_;
    DWORD target_;
    KernelHandle thread_;
    // Set through InterlockedExchange by Finish and read at the top of each pass, so a pass
    // already begun is completed first.
    volatile LONG stop_ = 0;
    DriverLog log_;
};

std::wstring Lines(int first, int last, const std::wstring& tail = L" of the printed text.") {
    std::wstring text;
    for (int i = first; i <= last; ++i)
        text += L"Line " + std::to_wstring(i) + tail + L"\r\n";
    return text;
}

// The page count of the layout for this text on the PDF printer, without printing: the same fonts and
// area as the print job, on an information context, counting the pages the layout starts.
struct CountingSurface final : PrintSurface {
    // Held by reference, so the real surface has to outlive this one.
    GdiPrintSurface& inner;
    int pages = 0;
    explicit CountingSurface(GdiPrintSurface& s) : inner(s) {}
    int32_t DotsPerInchX() const override { return inner.DotsPerInchX(); }
    // Counts the page and reports success: the count is at least 1 after the increment, so the
    // comparison holds.
    bool StartPage() override { return ++pages > 0; }
    bool EndPage() override { return true; }
    PrintFontMetrics BeginBody() override { return inner.BeginBody(); }
    void EndBody() override { inner.EndBody(); }
    // Measuring goes to the real surface because character widths decide where lines wrap, and so
    // how many pages there are. Drawing has no say in that and is dropped below.
    int32_t MeasureUnit(char16_t unit) override { return inner.MeasureUnit(unit); }
    void DrawRun(int32_t, int32_t, const char16_t*, uint32_t) override {}
    void DrawBand(const PrintRect&, const PrintRect&, const std::vector<BandSection>&) override {}
};

struct NoProgress final : PrintProgress {
    void ReportPage(uint32_t) override {}
    bool CancelRequested() override { return false; }
};

// Returns -1 when the printer's context cannot be made; the callers that require at least three
// pages fail on that value.
int LayoutPageCount(const std::wstring& text) {
    DeviceContext printerDc(CreateDCW(nullptr, L"PDF", nullptr, nullptr));
    if (!printerDc) {
        printf("no device context for the PDF printer: error %lu\n", GetLastError());
        return -1;
    }
    HDC dc = printerDc.get();
    const int dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    // The values are matched to the struct by position, so their order here must follow the order
    // of its fields.
    PrinterMetrics printer{GetDeviceCaps(dc, LOGPIXELSX),      dpiY,
                           GetDeviceCaps(dc, HORZRES),         GetDeviceCaps(dc, VERTRES),
                           GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY),
                           GetDeviceCaps(dc, PHYSICALWIDTH),   GetDeviceCaps(dc, PHYSICALHEIGHT)};
    LOGFONTW body = g_state.logFont;
    // A negative height asks for the size of the characters without internal leading. Points
    // become dots at 72 to the inch: 10 points at 600 dpi are 83.3, rounded to 83, and the 9
    // points of the bands are 75.
    body.lfHeight = -MulDiv(10, dpiY, 72);
    LOGFONTW band = g_state.logFont;
    band.lfHeight = -MulDiv(9, dpiY, 72);
    band.lfWeight = FW_BOLD;
    GdiObject<HFONT> bodyFont(CreateFontIndirectW(&body));
    GdiObject<HFONT> bandFont(CreateFontIndirectW(&band));
    TEXTMETRICW metrics{};
    {
        // Text metrics describe the font selected at that moment, so the band font has to be in
        // the context when they are read.
        SelectedObject selected = SelectInto(dc, bandFont.get());
        GetTextMetricsW(dc, &metrics);
    }
    PageLayoutJob job;
    // A wchar_t has 16 bits on Windows, so the text can be read as char16_t. The job just points
    // into the string, which must stay alive until the layout is finished.
    job.text = reinterpret_cast<const char16_t*>(text.c_str());
    job.length = static_cast<uint32_t>(text.size());
    job.printRect = ComputePrintArea(g_state.printMargins, printer);
    // The two flags are true for an empty template, so the band sizes are computed with the same
    // knowledge of missing bands that the templates give the layout.
    job.bands = ComputeBandSizes(metrics.tmHeight, dpiY, !g_state.headerTemplate[0], !g_state.footerTemplate[0]);
    job.headerTemplate = reinterpret_cast<const char16_t*>(g_state.headerTemplate);
    job.footerTemplate = reinterpret_cast<const char16_t*>(g_state.footerTemplate);
    GdiPrintSurface gdi(dc, bodyFont.get(), bandFont.get());
    CountingSurface counting(gdi);
    NoProgress progress;
    LayOutDocument(job, counting, progress);
    return counting.pages;
}

// One line "title key=value" per printed document, for tests/scripts/print.sh to check against the PDF.
void Expect(const std::wstring& title, const std::wstring& facts) {
    // Outside the script the variable is normally absent, and the tests then print without
    // recording anything.
    const std::wstring path = Environment(L"INKWARDEN_PRINT_EXPECT");
    if (path.empty())
        return;
    // Append mode lets each test add its line to those already there, and closing the file at once
    // means a later crash loses none of them.
    FILE* file = _wfopen(path.c_str(), L"a");
    if (!file)
        return;
    fwprintf(file, L"%ls %ls\n", title.c_str(), facts.c_str());
    fclose(file);
}

std::wstring Resource(UINT id) {
    return ResourceText(id);
}

// The commands under test run on this thread and block in their dialogs, so each test needs a
// PrintDriver in place before it calls one.
class PrintTest : public MainWindowTest {
protected:
    void PrepareState() override { NameDefaultPrinter(); }

    // Makes the editor look as if this file were open, without writing one. An empty title gives
    // an empty path too, which is the state of an untitled document.
    void SetDocument(const std::wstring& title, const std::wstring& text) {
        SetEditText(text);
        lstrcpynW(g_state.fileTitle, title.c_str(), MAX_PATH);
        std::wstring path = L"C:\\inkwarden-tests\\" + title;
        lstrcpynW(g_state.filePath, title.empty() ? L"" : path.c_str(), MAX_PATH);
    }

    // Runs File > Print with the driver; returns what was seen.
    DriverLog Print(const PrintChoice& choice, ProgressRecord* record = nullptr) {
        // The watch is set up first and outlives the driver, so the hooks cover the whole life of
        // the progress dialog.
        ProgressWatch watch;
        PrintDriver driver(choice);
        PrintCommand();
        // The helper must have stopped before its log is copied; until then it may still be adding
        // to it.
        DriverLog log = driver.Finish();
        // Messages still in the queue are handled before the state is checked, so nothing of this
        // job is left for the next one.
        PumpMessages();
        if (record)
            *record = watch.record;
        EXPECT_EQ(L"", log.failure);
        // The text after << is evaluated when the check fails, so front() is not reached on an
        // empty vector.
        EXPECT_TRUE(log.others.empty()) << "unexpected dialog: " << testing::PrintToString(log.others.front());
        // A finished, failed or cancelled print must leave neither a job nor a thread behind; the
        // next one starts from that state.
        EXPECT_EQ(nullptr, g_state.currentPrintJob);
        EXPECT_EQ(nullptr, g_state.printThread);
        return log;
    }

    // Prints 180 numbered lines as the document `title` and records the page count the layout gives them.
    void PrintNumberedLines(const std::wstring& title) {
        const std::wstring text = Lines(1, 180);
        SetDocument(title, text);
        // Counted before printing, from the same text, fonts, margins and templates in g_state
        // that are in force when the job runs.
        const int pages = LayoutPageCount(text);
        // With fewer than three pages the page breaks and numbers would hardly be tested. A
        // missing printer, reported as -1, stops here as well.
        ASSERT_GE(pages, 3);
        PrintDone();
        Expect(title, L"pages=" + std::to_wstring(pages));
    }

    // Prints and expects the job to end as done, with the progress dialog closed.
    void PrintDone(const PrintChoice& choice = {}) {
        ProgressRecord record;
        DriverLog log = Print(choice, &record);
        EXPECT_TRUE(log.boxTexts.empty()) << testing::PrintToString(log.boxTexts.front());
        // Exactly one dialog must have opened and closed: 0 would mean that no job ran, 2 that it
        // was shown again.
        EXPECT_EQ(1, record.dialogs);
        EXPECT_EQ(Resource(IDS_PRINT_DONE), record.finalStatus);
        EXPECT_EQ(std::wstring(g_state.fileTitle), record.fileLine);
    }
};

// ---- The Print dialog ----

struct SelectionCase {
    const char* name;
    // Equal start and end put the caret there without selecting anything.
    DWORD start;
    DWORD end;
    bool offered; // the selection choice is enabled and checked
};

class PrintDialogSelection : public PrintTest, public testing::WithParamInterface<SelectionCase> {};

// The dialog is always cancelled here, so no job is made and the test can run without the spooler.
TEST_P(PrintDialogSelection, IsPreselectedOnlyWithASelection) {
    SetDocument(L"sel.txt", L"first line\r\nsecond line\r\n");
    SendMessageW(g_state.editWindow, EM_SETSEL, GetParam().start, GetParam().end);
    PrintChoice cancel;
    cancel.confirm = false;
    ProgressRecord record;
    DriverLog log = Print(cancel, &record);
    ASSERT_TRUE(log.printDialogSeen);
    EXPECT_EQ(GetParam().offered, log.selectionEnabled);
    EXPECT_EQ(GetParam().offered, log.selectionChecked);
    // Checked from two sides: the helper did not see a progress dialog, and the hook did not see
    // one being destroyed.
    EXPECT_FALSE(log.progressSeen);
    EXPECT_EQ(0, record.dialogs);
}

// Positions 3 to 3 are just a caret inside the first word; 0 to 5 select "first".
INSTANTIATE_TEST_SUITE_P(Print, PrintDialogSelection,
                         testing::Values(SelectionCase{"NoSelection", 3, 3, false},
                                         SelectionCase{"SomeText", 0, 5, true}),
                         [](const testing::TestParamInfo<SelectionCase>& info) { return info.param.name; });

std::wstring DeviceName(HGLOBAL devNamesMemory) {
    // The block is movable memory, so its address holds while the lock does. The returned string
    // is a copy made before the guard is released.
    GlobalLockGuard names = LockGlobal(devNamesMemory);
    if (!names)
        return L"";
    const auto* devNames = static_cast<const DEVNAMES*>(names.get().pointer);
    // Offsets in DEVNAMES count characters, not bytes, so the pointer is cast to wchar_t before
    // the offset is added.
    return reinterpret_cast<const wchar_t*>(devNames) + devNames->wDeviceOffset;
}

// Declared ahead of its definition, which stands with the Page Setup tests further down.
PrintDriver::OtherDialog OnPageSetup(std::function<void(HWND, DriverLog&)> act);

TEST_F(PrintTest, PrinterSettingsSurviveACancelledPrintDialog) {
    SetDocument(L"keep.txt", L"text\r\n");
    {
        // Confirming Page Setup is what fills the printer blocks in g_state; the second half of
        // the test needs them to be there.
        PrintDriver driver({}, OnPageSetup([](HWND dialog, DriverLog&) { PressButton(dialog, IDOK); }));
        PageSetupCommand();
        driver.Finish();
    }
    ASSERT_NE(nullptr, g_state.printerDevNames) << "Page Setup gave no printer back";
    ASSERT_NE(nullptr, g_state.printerDevMode);
    EXPECT_EQ(L"PDF", DeviceName(g_state.printerDevNames));
    PrintChoice cancel;
    cancel.confirm = false;
    DriverLog log = Print(cancel);
    EXPECT_TRUE(log.printDialogSeen);
    // Handles that are merely not null could still be stale, so the device name is read out of the
    // block again as well.
    ASSERT_NE(nullptr, g_state.printerDevNames);
    EXPECT_NE(nullptr, g_state.printerDevMode);
    EXPECT_EQ(L"PDF", DeviceName(g_state.printerDevNames));
}

// ---- The printer's device context from the dialogs' blocks ----

// A DEVNAMES block as the dialogs make it: the header, then the driver, device and output names.
GlobalMemory DevNames(const std::wstring& driver, const std::wstring& device, WORD deviceOffset = 0) {
    const std::wstring output = L"CUPS:PDF";
    const size_t header = sizeof(DEVNAMES) / sizeof(wchar_t);
    // Counted in characters. The header is 8 bytes, or 4 characters, so "winspool" and "PDF" put
    // the driver name at 4, the device name at 13 and the output name at 17, and the block takes
    // 26.
    const size_t units = header + driver.size() + 1 + device.size() + 1 + output.size() + 1;
    // Zeroed memory supplies the terminators: the copies below write the characters alone, and
    // each name has one spare place after it.
    GlobalMemory block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, units * sizeof(wchar_t)));
    GlobalLockGuard lock = LockGlobal(block.get());
    if (!lock)
        return GlobalMemory();
    auto* names = static_cast<DEVNAMES*>(lock.get().pointer);
    auto* text = static_cast<wchar_t*>(lock.get().pointer);
    names->wDriverOffset = static_cast<WORD>(header);
    names->wDeviceOffset = static_cast<WORD>(header + driver.size() + 1);
    names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + device.size() + 1);
    std::copy(driver.begin(), driver.end(), text + names->wDriverOffset);
    std::copy(device.begin(), device.end(), text + names->wDeviceOffset);
    std::copy(output.begin(), output.end(), text + names->wOutputOffset);
    // Replaced after the name has been copied, so the block still holds the device name while its
    // header points elsewhere. 0x7fff is far beyond the few dozen characters of such a block.
    if (deviceOffset)
        names->wDeviceOffset = deviceOffset;
    return block;
}

struct PrinterDcCase {
    const char* name;
    std::wstring driver;
    std::wstring device;
    WORD deviceOffset; // 0: where the device name is
    bool made;
};

class PrinterDc : public PrintTest, public testing::WithParamInterface<PrinterDcCase> {};

// The driver name in DEVNAMES differs between platforms (and between Wines: "winspool", "wineps.drv" or the
// driver's path): the device context must come from the device name whatever the driver is called.
TEST_P(PrinterDc, ComesFromTheDeviceNameAlone) {
    const PrinterDcCase& c = GetParam();
    GlobalMemory names = DevNames(c.driver, c.device, c.deviceOffset);
    ASSERT_TRUE(names);
    // Without a DEVMODE the context takes the printer's own defaults.
    DeviceContext dc(CreatePrinterDC(names.get(), nullptr));
    ASSERT_EQ(c.made, static_cast<bool>(dc)) << "error " << GetLastError();
    if (dc) {
        // The technology tells a printer from a display, so a screen context would not pass here.
        EXPECT_EQ(DT_RASPRINTER, GetDeviceCaps(dc.get(), TECHNOLOGY));
        EXPECT_GT(GetDeviceCaps(dc.get(), HORZRES), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Print, PrinterDc,
    testing::Values(PrinterDcCase{"DriverWinspool", L"winspool", L"PDF", 0, true},
                    PrinterDcCase{"DriverWinspoolUpperCase", L"WINSPOOL", L"PDF", 0, true},
                    PrinterDcCase{"DriverWineps", L"wineps.drv", L"PDF", 0, true},
                    PrinterDcCase{"DriverPath", L"C:\\windows\\system32\\spool\\drivers\\w32x86\\3\\wineps.drv", L"PDF",
                                  0, true},
                    PrinterDcCase{"NoDriverName", L"", L"PDF", 0, true},
                    PrinterDcCase{"UnknownDriver", L"no-such-driver", L"PDF", 0, true},
                    PrinterDcCase{"UnknownPrinter", L"winspool", L"No Such Printer", 0, false},
                    PrinterDcCase{"DeviceOffsetBeyondTheBlock", L"winspool", L"PDF", 0x7fff, false}),
    [](const testing::TestParamInfo<PrinterDcCase>& info) { return info.param.name; });

TEST_F(PrintTest, PrinterDcTakesTheDevModeChoices) {
    // The printer's defaults as the dialogs hand them over, then turned to landscape.
    PRINTDLGW pd{};
    pd.lStructSize = sizeof pd;
    // With this flag PrintDlgW shows no dialog and just returns the default printer's blocks. It
    // requires both handles to be null on entry, which the zeroed struct provides.
    pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgW(&pd)) << "no default printer: " << CommDlgExtendedError();
    // The caller owns the two blocks PrintDlgW allocates; the wrappers take them over before a
    // failing check can leave the test.
    GlobalMemory names(pd.hDevNames);
    GlobalMemory mode(pd.hDevMode);
    ASSERT_EQ(L"PDF", DeviceName(names.get()));
    // Made before the block is changed, so it keeps the default orientation for the comparison.
    DeviceContext portrait(CreatePrinterDC(names.get(), mode.get()));
    ASSERT_TRUE(portrait);
    {
        // The inner scope releases the lock before the block is handed to CreatePrinterDC again.
        GlobalLockGuard lock = LockGlobal(mode.get());
        ASSERT_TRUE(lock);
        auto* devMode = static_cast<DEVMODEW*>(lock.get().pointer);
        devMode->dmOrientation = DMORIENT_LANDSCAPE;
        // A driver looks at a DEVMODE field when its bit in dmFields is set; the orientation alone
        // could be ignored.
        devMode->dmFields |= DM_ORIENTATION;
    }
    DeviceContext landscape(CreatePrinterDC(names.get(), mode.get()));
    ASSERT_TRUE(landscape);
    EXPECT_LT(GetDeviceCaps(portrait.get(), HORZRES), GetDeviceCaps(portrait.get(), VERTRES));
    // Turning the page must swap the printable width and height exactly, which also shows that the
    // other settings stayed the same.
    EXPECT_EQ(GetDeviceCaps(portrait.get(), HORZRES), GetDeviceCaps(landscape.get(), VERTRES));
    EXPECT_EQ(GetDeviceCaps(portrait.get(), VERTRES), GetDeviceCaps(landscape.get(), HORZRES));
}

// ---- Page Setup ----

// Acts on the Page Setup dialog (English caption) with `act`.
PrintDriver::OtherDialog OnPageSetup(std::function<void(HWND, DriverLog&)> act) {
    // The action is captured by value, so the returned function outlives this call. A dialog
    // without its caption yet gets false here and is offered again on a later pass.
    return [act](HWND dialog, const std::wstring& caption, DriverLog& log) {
        if (caption != L"Page Setup")
            return false;
        act(dialog, log);
        return true;
    };
}

struct PageSetupCase {
    const char* name;
    bool ok;
    std::wstring header; // typed into the header field
    std::wstring footer;
    std::wstring expectedHeader;
    std::wstring expectedFooter;
};

class PageSetupTemplates : public PrintTest, public testing::WithParamInterface<PageSetupCase> {};

TEST_P(PageSetupTemplates, AreTakenOnOkOnly) {
    const PageSetupCase& c = GetParam();
    // Both old values differ from all that the cases type in, so a field left alone and a field
    // taken over cannot be confused.
    lstrcpyW(g_state.headerTemplate, L"old header &f");
    lstrcpyW(g_state.footerTemplate, L"old footer &p");
    std::wstring shownHeader;
    std::wstring shownFooter;
    // The action runs on the helper thread and writes to locals of this test. They are declared
    // before the driver, so they outlive it, and they are read after Finish.
    PrintDriver driver({}, OnPageSetup([&](HWND dialog, DriverLog&) {
                           shownHeader = ItemText(dialog, IDC_PAGESETUP_HEADER);
                           shownFooter = ItemText(dialog, IDC_PAGESETUP_FOOTER);
                           SetItemText(dialog, IDC_PAGESETUP_HEADER, c.header);
                           SetItemText(dialog, IDC_PAGESETUP_FOOTER, c.footer);
                           PressButton(dialog, c.ok ? IDOK : IDCANCEL);
                       }));
    PageSetupCommand();
    DriverLog log = driver.Finish();
    EXPECT_TRUE(log.others.empty());
    EXPECT_EQ(L"old header &f", shownHeader);
    EXPECT_EQ(L"old footer &p", shownFooter);
    EXPECT_EQ(c.expectedHeader, std::wstring(g_state.headerTemplate));
    EXPECT_EQ(c.expectedFooter, std::wstring(g_state.footerTemplate));
    // Unchanged margins come back as they were, whatever unit the dialog showed.
    EXPECT_EQ(750, g_state.printMargins[0]);
    EXPECT_EQ(1000, g_state.printMargins[1]);
    EXPECT_EQ(750, g_state.printMargins[2]);
    EXPECT_EQ(1000, g_state.printMargins[3]);
}

// The empty footer in the second case must replace the old one: a cleared field is a choice, not a
// request to keep what was there.
INSTANTIATE_TEST_SUITE_P(PageSetup, PageSetupTemplates,
                         testing::Values(PageSetupCase{"CancelKeepsTheOldTemplates", false, L"new", L"new",
                                                       L"old header &f", L"old footer &p"},
                                         PageSetupCase{"OkTakesTheFields", true, L"&l&f&r&p", L"", L"&l&f&r&p", L""},
                                         PageSetupCase{"LongTemplateCutTo259", true, std::wstring(300, L'h'), L"f",
                                                       std::wstring(259, L'h'), L"f"}),
                         [](const testing::TestParamInfo<PageSetupCase>& info) { return info.param.name; });

TEST_F(PrintTest, PageSetupHelpShowsItsBoxAndStaysOpen) {
    bool stillOpenAfterHelp = false;
    // The callback handles both the Help box and the dialog behind it, because PageSetupCommand
    // returns only after the dialog itself is closed.
    PrintDriver driver({}, OnPageSetup([&](HWND dialog, DriverLog& log) {
                           PressButton(dialog, IDC_PAGESETUP_HELP);
                           // The driver thread is busy here: wait for the box and close it ourselves.
                           DWORD started = GetTickCount();
                           while (GetTickCount() - started < 10000) {
                               for (const DialogWindow& d : DialogsOf(GetWindowThreadProcessId(dialog, nullptr)))
                                   if (d.caption == L"Help") {
                                       log.boxCaptions.push_back(d.caption);
                                       log.boxTexts.push_back(MessageBoxText(d.window));
                                       PressButton(d.window, IDOK);
                                       // Zero marks the box as found and ends the outer loop
                                       // below. If no box comes within 10 seconds the loop runs
                                       // out, and the count of box texts fails the test.
                                       started = 0;
                                   }
                               if (started == 0)
                                   break;
                               Sleep(5);
                           }
                           // A dialog that wrongly closed along with its Help box gets time to do
                           // so before it is looked at.
                           Sleep(100);
                           stillOpenAfterHelp = IsWindow(dialog) && IsWindowVisible(dialog);
                           PressButton(dialog, IDCANCEL);
                       }));
    PageSetupCommand();
    DriverLog log = driver.Finish();
    ASSERT_EQ(1u, log.boxTexts.size());
    EXPECT_EQ(L"Help", log.boxCaptions[0]);
    EXPECT_EQ(L"Sorry, no help available", log.boxTexts[0]);
    EXPECT_TRUE(stillOpenAfterHelp);
    EXPECT_TRUE(log.others.empty());
}

// ---- Margins that leave no room ----

// Regression: Page Setup took a left margin of 8 inches on A4, and the job then printed one character per
// line beyond the page's right edge. Page Setup still keeps what was typed; printing stops before the first
// page with a message, and nothing reaches the spooler (tests/scripts/print.sh finds no PDF for it).
TEST_F(PrintTest, MarginsThatLeaveNoRoomStopBeforeTheFirstPage) {
    REQUIRE_PRINTING();
    PrintDriver setup({}, OnPageSetup([](HWND dialog, DriverLog&) {
                          SetItemText(dialog, 1155, L"8"); // the left margin, in the locale's inches
                          PressButton(dialog, IDOK);
                      }));
    PageSetupCommand();
    EXPECT_TRUE(setup.Finish().others.empty());
    // Margins are kept in hundredths of a millimetre, 2540 to the inch, so 8 inches are 20320. On
    // A4, 21000 wide, a right margin of 750 then leaves less than nothing.
    EXPECT_EQ(8 * 2540, g_state.printMargins[0]) << "Page Setup keeps what the user typed";

    struct Case {
        const char* name;
        // In the order left, top, right, bottom, as in g_state.printMargins.
        int32_t margins[4];
    } const cases[] = {
        {"a left margin of 8 inches", {8 * 2540, 1000, 750, 1000}},
        {"top and bottom margins that overlap", {750, 15000, 750, 15000}},
        {"a body lower than one line between the bands", {750, 14000, 750, 14500}},
        {"right and left margins that leave less than a column", {10450, 1000, 10450, 1000}},
    };
    // On A4, 21000 by 29700, the second case asks for 30000 of the height. The third leaves 1200
    // for both bands and the text, the fourth 100 of the width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::copy(c.margins, c.margins + 4, g_state.printMargins);
        SetDocument(L"ink-noroom.txt", Lines(1, 20));
        ProgressRecord record;
        DriverLog log = Print({}, &record);
        // The room is checked before the progress dialog opens, so the message box is the one
        // thing the user sees.
        EXPECT_EQ(0, record.dialogs) << "no job was started";
        ASSERT_EQ(1u, log.boxTexts.size());
        EXPECT_EQ(L"ERROR", log.boxCaptions[0]);
        EXPECT_EQ(Resource(IDS_PRINT_NO_ROOM), log.boxTexts[0]);
    }
    // Margins that leave one line and one column print again.
    const int32_t narrow[4] = {10000, 1000, 10000, 1000};
    // These leave 1000, or 10 mm, of the width. The job must go through after four refusals, which
    // shows that a refusal leaves nothing behind that blocks the next job.
    std::copy(narrow, narrow + 4, g_state.printMargins);
    SetDocument(L"ink-narrow.txt", Lines(1, 3));
    PrintDone();
}

// ---- Jobs handed to the spooler (read back by tests/scripts/print.sh) ----

TEST_F(PrintTest, PdfMultiPageHasTitleAndPageNumbers) {
    REQUIRE_PRINTING();
    PrintNumberedLines(L"ink-multi.txt");
}

// tests/scripts/print.sh runs this one alone, with the screen at 192 dpi, and compares its PDF with the one
// of PdfMultiPageHasTitleAndPageNumbers: the printout follows the printer's resolution, never the screen's.
TEST_F(PrintTest, ScreenAtAnotherDpiLeavesThePrintoutAlone) {
    REQUIRE_PRINTING();
    const int dpi = GetDeviceCaps(GetWindowDc(nullptr).get().dc, LOGPIXELSY);
    const wchar_t* required = _wgetenv(L"INKWARDEN_EXPECT_DPI");
    // The variable is set for the run with the changed screen. Without it the test prints at
    // whatever resolution the screen has.
    if (required) {
        ASSERT_EQ(dpi, _wtoi(required)) << "the screen did not take the run's LogPixels";
    }
    PrintNumberedLines(L"ink-dpi.txt");
}

TEST_F(PrintTest, PdfPageRangeDrawsOnlyThosePages) {
    REQUIRE_PRINTING();
    const std::wstring text = Lines(1, 180);
    SetDocument(L"ink-range.txt", text);
    // The range below ends at page 3, so the document must have that many pages.
    ASSERT_GE(LayoutPageCount(text), 3);
    PrintChoice range;
    range.pages = true;
    range.fromPage = 2;
    range.toPage = 3;
    PrintDone(range);
    // Both ends of the range are printed, so pages 2 to 3 make two.
    Expect(L"ink-range.txt", L"pages=2");
}

TEST_F(PrintTest, PdfTwoCopiesDoubleThePages) {
    REQUIRE_PRINTING();
    const std::wstring text = Lines(1, 100);
    SetDocument(L"ink-copies.txt", text);
    const int pages = LayoutPageCount(text);
    PrintChoice copies;
    copies.copies = 2;
    PrintDone(copies);
    Expect(L"ink-copies.txt", L"pages=" + std::to_wstring(2 * pages));
}

TEST_F(PrintTest, PdfSelectionPrintsOnlyTheSelection) {
    REQUIRE_PRINTING();
    const std::wstring before = L"OUTSIDE-BEFORE\r\n";
    const std::wstring inside = L"INSIDE-ONE\r\nINSIDE-TWO\r\n";
    SetDocument(L"ink-selection.txt", before + inside + L"OUTSIDE-AFTER\r\n");
    SendMessageW(g_state.editWindow, EM_SETSEL, before.size(), before.size() + inside.size());
    // The default choice leaves the range buttons alone, so the job prints the selection because
    // the dialog came up with it checked.
    PrintDone();
    Expect(L"ink-selection.txt", L"pages=1");
}

TEST_F(PrintTest, PdfWithoutSelectionPrintsEverything) {
    // With nothing selected the greyed selection choice must not be what the dialog returns: confirming it
    // prints the whole text, not an empty selection.
    REQUIRE_PRINTING();
    SetDocument(L"ink-noselection.txt", L"FIRST-LINE\r\nSECOND-LINE\r\n");
    SendMessageW(g_state.editWindow, EM_SETSEL, 3, 3);
    PrintDone();
    Expect(L"ink-noselection.txt", L"pages=1");
}

TEST_F(PrintTest, PdfEmptyTemplatesPrintNoBands) {
    REQUIRE_PRINTING();
    // A leading zero makes the template empty, which is the same test that the page count uses for
    // a missing band.
    g_state.headerTemplate[0] = 0;
    g_state.footerTemplate[0] = 0;
    SetDocument(L"ink-nobands.txt", Lines(1, 10));
    PrintDone();
    Expect(L"ink-nobands.txt", L"pages=1");
}

TEST_F(PrintTest, PdfJapaneseFooter) {
    REQUIRE_PRINTING();
    lstrcpyW(g_state.footerTemplate, L"\u30da\u30fc\u30b8 &p"); // "ページ &p", the Japanese default
    lstrcpyW(g_state.logFont.lfFaceName, L"IPAGothic");
    // Japanese text in the lines as well as in the footer takes both the body font and the band
    // font through these characters.
    SetDocument(L"ink-japanese.txt", Lines(1, 10, L" \u65e5\u672c\u8a9e"));
    PrintDone();
    Expect(L"ink-japanese.txt", L"pages=1");
}

TEST_F(PrintTest, EmptyDocumentEndsAsDoneWithoutAPage) {
    REQUIRE_PRINTING();
    // With an empty title the dialog's file line is expected to be empty too, since PrintDone
    // compares it with the title.
    SetDocument(L"", L"");
    PrintDone();
}

// A job as the Print dialog hands it over for all pages, one copy, on the PDF printer.
PrintJob* NewPdfJob() {
    // The wrapper owns the memory until the job is complete, so each early return frees it. Fields
    // not set below stay zero, which leaves the dialog flags without a page range or a selection.
    LocalMemory owner(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(PrintJob)));
    auto* job = static_cast<PrintJob*>(owner.get());
    if (!job)
        return nullptr;
    PRINTDLGW& pd = job->printDialog;
    pd.lStructSize = sizeof pd;
    pd.nFromPage = 1;
    // The largest value a WORD can hold, so no document ends beyond it.
    pd.nToPage = 65535;
    pd.nCopies = 1;
    // By the device name alone, as the program makes it.
    pd.hDC = CreateDCW(nullptr, L"PDF", nullptr, nullptr);
    if (!pd.hDC)
        return nullptr;
    owner.release(); // the job's owner is whoever runs it
    return job;
}

TEST_F(PrintTest, CancelAtRandomMomentsAlwaysEnds) {
    REQUIRE_PRINTING();
    SetDocument(L"ink-cancel.txt", Lines(1, 1200));
    // Starts the job directly, without the Print dialog, so the helper meets the progress dialog
    // first. The watch and the driver must be there before RunPrintJob, which is handed the job to
    // run.
    auto runJob = [](const PrintChoice& choice, ProgressRecord* record) {
        ProgressWatch watch;
        PrintDriver driver(choice);
        PrintJob* job = NewPdfJob();
        EXPECT_NE(nullptr, job);
        if (job)
            RunPrintJob(job);
        DriverLog log = driver.Finish();
        PumpMessages();
        *record = watch.record;
        EXPECT_EQ(L"", log.failure);
        EXPECT_EQ(nullptr, g_state.currentPrintJob);
        return log;
    };
    // How long one whole job takes here, so that the moments cover the whole job and a little after it.
    ProgressRecord first;
    // This run is not cancelled. It gives the length of a job on this machine and shows that the
    // document prints to the end.
    runJob({}, &first);
    ASSERT_EQ(Resource(IDS_PRINT_DONE), first.finalStatus);
    ASSERT_TRUE(first.firstProgress && first.finalProgress) << "the job's progress messages were not seen";
    // Unsigned subtraction stays right even if the tick counter wraps around between the two
    // readings.
    const DWORD whole = first.finalProgress - first.firstProgress;
    std::mt19937 random(20261222);
    // For a job of 1000 ms the moments range from 0 to 1220, so some presses come after the job
    // has ended. The fixed 20 keeps the range useful when the job is too short to measure.
    std::uniform_int_distribution<int> moment(0, static_cast<int>(whole + whole / 5 + 20));
    const int trials = 100;
    int canceled = 0;
    int done = 0;
    for (int i = 0; i < trials; ++i) {
        PrintChoice choice;
        choice.cancelAfterMs = moment(random);
        // Odd trials press Cancel twice, so half of the moments also test a second press.
        choice.cancelTwice = i % 2 == 1;
        ProgressRecord record;
        DriverLog log = runJob(choice, &record);
        ASSERT_EQ(1, record.dialogs) << "trial " << i << ": the progress dialog did not close";
        EXPECT_TRUE(log.boxTexts.empty()) << "trial " << i;
        EXPECT_TRUE(log.others.empty()) << "trial " << i;
        // Cancel races with the end of the job, so both outcomes are right. What may not happen is
        // a third status or a dialog that stays open.
        if (record.finalStatus == Resource(IDS_PRINT_CANCELED))
            ++canceled;
        else if (record.finalStatus == Resource(IDS_PRINT_DONE))
            ++done;
        else
            ADD_FAILURE() << "trial " << i << " at " << choice.cancelAfterMs
                          << " ms ended with: " << testing::PrintToString(record.finalStatus);
    }
    printf("cancel trials: %d canceled, %d done, a whole job %lu ms\n", canceled, done, whole);
    EXPECT_EQ(trials, canceled + done);
    // If no press ever landed inside the job, the trials would have tested nothing but normal
    // endings.
    EXPECT_GT(canceled, 0);
}

// A failing spooler (the script makes the PDF queue reject jobs): the job ends as failed and the message
// names the file, or "Untitled".
struct FailureCase {
    const char* name;
    std::wstring title;
    std::wstring shownName;
};

class PrintFailure : public PrintTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(PrintFailure, ShowsTheCannotPrintMessage) {
    // Uses its own variable instead of REQUIRE_PRINTING: with a queue that accepts jobs, the
    // failure expected here would not come.
    if (!EnvironmentSet(L"INKWARDEN_PRINTER_REJECTS"))
        GTEST_SKIP() << "needs a printer queue that rejects jobs: run by tests/scripts/print.sh";
    SetDocument(GetParam().title, L"some text\r\n");
    ProgressRecord record;
    DriverLog log = Print({}, &record);
    EXPECT_EQ(Resource(IDS_PRINT_FAILED), record.finalStatus);
    ASSERT_EQ(1u, log.boxTexts.size());
    EXPECT_EQ(L"ERROR", log.boxCaptions[0]);
    // The message shows the full path, while the progress dialog shows the title; an untitled
    // document has no path and gets the word instead.
    EXPECT_EQ(L"Cannot print the file '" + GetParam().shownName +
                  L"'.\n\nMake sure that the printer is turned on and is configured properly.",
              log.boxTexts[0]);
}

// The folder part has 19 characters, so 240 more make 259, the most that fits in MAX_PATH with its
// terminator. SetDocument therefore does not cut it.
INSTANTIATE_TEST_SUITE_P(Spooler, PrintFailure,
                         testing::Values(FailureCase{"NamedFile", L"ink-fail.txt",
                                                     L"C:\\inkwarden-tests\\ink-fail.txt"},
                                         FailureCase{"Untitled", L"", L"Untitled"},
                                         // The longest path a document has: shown whole, sentence and all.
                                         FailureCase{"LongestPath", std::wstring(240, L'p'),
                                                     L"C:\\inkwarden-tests\\" + std::wstring(240, L'p')}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// The print switch: inkwarden /p file opens the file, shows the Print dialog, prints and ends with 0.
TEST(PrintSwitch, PrintsTheFileAndEndsWithZero) {
    REQUIRE_PRINTING();
    const std::wstring folder = MakeTempFolder();
    const std::wstring path = folder + L"\\ink-switch.txt";
    // Binary mode writes the line ends as given; text mode would turn each line feed into a second
    // carriage return and line feed pair.
    FILE* file = _wfopen(path.c_str(), L"wb");
    ASSERT_NE(nullptr, file);
    fputs("SWITCH-LINE-ONE\r\nSWITCH-LINE-TWO\r\n", file);
    fclose(file);
    // The switch is tested in a process of its own, so the in-process hooks and driver do not
    // apply and its dialog is answered from here.
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L"/p \"" + path + L"\""));
    HWND dialog = editor.WaitForDialog(L"Print");
    ASSERT_NE(nullptr, dialog) << "no Print dialog";
    PressButton(dialog, IDOK);
    // Starts as a failure code, so a value that was not filled in cannot pass for success.
    DWORD exitCode = 1;
    ASSERT_TRUE(editor.WaitForExit(&exitCode, 60000)) << "the program did not end after printing";
    EXPECT_EQ(0u, exitCode);
    // The folder is removed after the program has ended, when it no longer holds the file open.
    RemoveFolderTree(folder);
    Expect(L"ink-switch.txt", L"pages=1");
}

} // namespace
