#include "print/print_job_win32.h"

#include <cwchar>
#include <string>
#include <utility>

#include "print/page_layout.h"
#include "print/print_commands.h"
#include "print/print_surface_win32.h"
#include "resources/resource.h"
#include "shell/edit_control_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/strings_win32.h"

static_assert(sizeof(PRINTDLGW) == 66, "PRINTDLGW as the 32-bit platform lays it out");

namespace {

LONG ReadStatus(PrintJob* job) {
    return InterlockedCompareExchange(&job->status, 0, 0);
}

class JobProgress final : public PrintProgress {
public:
    JobProgress(PrintJob* job, HWND dialog) : job_(job), dialog_(dialog) {}
    void ReportPage(uint32_t page) override {
        job_->page = page;
        PostMessageW(dialog_, WM_PRINTPROGRESS, 0, 0);
    }
    bool CancelRequested() override { return ReadStatus(job_) == kPrintCanceling; }

private:
    PrintJob* job_;
    HWND dialog_;
};

HFONT CreatePrinterFont(int points, int dpiY, LONG weight) {
    LOGFONTW font = g_state.logFont;
    font.lfHeight = -MulDiv(points, dpiY, 72);
    if (weight)
        font.lfWeight = weight;
    return CreateFontIndirectW(&font);
}

PrinterMetrics ReadPrinterMetrics(HDC dc) {
    PrinterMetrics printer{};
    printer.dpiX = GetDeviceCaps(dc, LOGPIXELSX);
    printer.dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    printer.horzRes = GetDeviceCaps(dc, HORZRES);
    printer.vertRes = GetDeviceCaps(dc, VERTRES);
    printer.physicalOffsetX = GetDeviceCaps(dc, PHYSICALOFFSETX);
    printer.physicalOffsetY = GetDeviceCaps(dc, PHYSICALOFFSETY);
    printer.physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
    printer.physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
    return printer;
}

TEXTMETRICW FontMetrics(HDC dc, HFONT font) {
    TEXTMETRICW metrics{};
    SelectedObject selected = SelectInto(dc, font);
    GetTextMetricsW(dc, &metrics);
    return metrics;
}

// The page as the job prints it, set up once on the printer's device context before the job starts: the
// area within the margins, the job's two fonts (the job owns them from here on) and the bands' sizes.
// False when the margins leave the body less than one line and one column. A page whose fonts cannot be
// made is left to the job, which then fails.
bool SetUpPage(PrintJob* job) {
    HDC dc = job->printDialog.hDC;
    SetMapMode(dc, MM_TEXT);
    const PrinterMetrics printer = ReadPrinterMetrics(dc);
    const PrintRect area = ComputePrintArea(g_state.printMargins, printer);
    SetRect(&job->printRect, area.left, area.top, area.right, area.bottom);
    job->bodyFont = CreatePrinterFont(10, printer.dpiY, 0);
    job->headerFooterFont = CreatePrinterFont(9, printer.dpiY, FW_BOLD);
    if (!job->bodyFont || !job->headerFooterFont)
        return true;
    const BandSizes bands = ComputeBandSizes(FontMetrics(dc, job->headerFooterFont).tmHeight, printer.dpiY,
                                             g_state.headerTemplate[0] == 0, g_state.footerTemplate[0] == 0);
    job->headerHeight = bands.headerHeight;
    job->headerGap = bands.headerGap;
    job->footerHeight = bands.footerHeight;
    const TEXTMETRICW metrics = FontMetrics(dc, job->bodyFont);
    return BodyHasRoom(area, bands, metrics.tmHeight, metrics.tmAveCharWidth);
}

std::u16string FormatDateOrTime(bool date, const SYSTEMTIME& time) {
    wchar_t buffer[kBandScratchCapacity] = {};
    const int n = date ? GetDateFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, kBandScratchCapacity)
                       : GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &time, nullptr, buffer, kBandScratchCapacity);
    if (n <= 0)
        return {};
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

std::u16string_view View(const wchar_t* text) {
    return std::u16string_view(reinterpret_cast<const char16_t*>(text));
}

// Steps of the job after the text is copied; the document is started here. Returns the final status for
// this job's outcome (kPrintDone, kPrintFailed) or 0 when it stopped on a cancel request.
LONG PrintPages(PrintJob* job, HWND dialog) {
    HDC dc = job->printDialog.hDC;
    DOCINFOW doc{};
    doc.cbSize = sizeof doc;
    doc.lpszDocName = g_state.fileTitle;
    if (StartDocW(dc, &doc) <= 0)
        return kPrintFailed; // no document was started: nothing to abort

    const std::u16string date = FormatDateOrTime(true, job->startTime);
    const std::u16string time = FormatDateOrTime(false, job->startTime);
    const PRINTDLGW& pd = job->printDialog;
    PageLayoutJob layout;
    layout.text = reinterpret_cast<const char16_t*>(job->text);
    layout.length = job->length;
    layout.printRect = {job->printRect.left, job->printRect.top, job->printRect.right, job->printRect.bottom};
    layout.bands = {job->headerHeight, job->headerGap, job->footerHeight};
    layout.headerTemplate = View(g_state.headerTemplate);
    layout.footerTemplate = View(g_state.footerTemplate);
    layout.fields = {View(g_state.fileTitle), date, time};
    layout.copies = pd.nCopies;
    layout.limitToRange = (pd.Flags & PD_PAGENUMS) && !(pd.Flags & PD_SELECTION);
    layout.fromPage = pd.nFromPage;
    layout.toPage = pd.nToPage;

    LayoutOutcome outcome = LayoutOutcome::Failed;
    try {
        GdiPrintSurface surface(dc, job->bodyFont, job->headerFooterFont);
        JobProgress progress(job, dialog);
        LayoutResult result = LayOutDocument(layout, surface, progress);
        job->position = result.position;
        outcome = result.outcome;
    } catch (...) {
        // Out of memory while laying out: the job fails like a refused page.
    }
    if (outcome != LayoutOutcome::Done) {
        AbortDoc(dc);
        return outcome == LayoutOutcome::Canceled ? 0 : kPrintFailed;
    }
    return EndDoc(dc) > 0 ? kPrintDone : kPrintFailed;
}

// A job from LocalAlloc, freed with what it owns: the printer's device context, its fonts and the text to
// print.
struct PrintJobTraits : NullIsEmpty<PrintJob*> {
    static void Close(PrintJob* job) {
        CloseOwnedField<DeviceContext>(job->printDialog.hDC);
        CloseOwnedField<GdiObject<HFONT>>(job->bodyFont);
        CloseOwnedField<GdiObject<HFONT>>(job->headerFooterFont);
        HeapBlock text(job->text);
        LocalFree(job);
    }
};
using OwnedPrintJob = Unique<PrintJobTraits>;

} // namespace

bool CopyTextToPrint(PrintJob* job) {
    HWND edit = g_state.editWindow;
    const bool selection = (job->printDialog.Flags & PD_SELECTION) != 0;
    DWORD start = 0;
    DWORD end = 0;
    UINT length;
    if (selection) {
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        length = end > start ? end - start : 0;
    } else {
        length = static_cast<UINT>(GetWindowTextLengthW(edit));
    }
    HeapBlock block = AllocateHeapBlock((static_cast<SIZE_T>(length) + 1) * sizeof(wchar_t));
    if (!block)
        return false;
    auto* text = static_cast<wchar_t*>(block.get());
    UINT copied = 0;
    if (!selection) {
        copied = length ? static_cast<UINT>(GetWindowTextW(edit, text, static_cast<int>(length) + 1)) : 0;
    } else if (length) {
        LocalLockGuard lock = LockEditText(edit);
        if (!lock)
            return false;
        const auto* source = static_cast<const wchar_t*>(lock.get().pointer);
        const SIZE_T units = LocalSize(lock.get().memory) / sizeof(wchar_t);
        for (SIZE_T i = start; copied < length && i < units && source[i]; ++i)
            text[copied++] = source[i];
    }
    // The units actually copied: a text that ends early must not leave unwritten units to lay out.
    text[copied] = 0;
    job->text = static_cast<wchar_t*>(block.release());
    job->length = copied;
    return true;
}

DWORD PrintDocument(PrintJob* job) {
    // Read once: after the final status the dialog may free the job at any moment.
    HWND dialog = job->progressDialog;
    LONG final = kPrintFailed;
    GetLocalTime(&job->startTime);

    // The page was set up with the job (SetUpPage); a job without its fonts fails.
    if (job->bodyFont && job->headerFooterFont && SendMessageW(dialog, WM_PRINTCOPYTEXT, 0, 0))
        final = PrintPages(job, dialog);
    HeapBlock text(std::exchange(job->text, nullptr));
    // The final state is the worker's last write. Done and failed replace whatever is there (a cancel
    // request that came too late loses); a job stopped on a cancel request turns kPrintCanceling into
    // kPrintCanceled.
    if (final)
        InterlockedExchange(&job->status, final);
    else
        InterlockedCompareExchange(&job->status, kPrintCanceled, kPrintCanceling);
    PostMessageW(dialog, WM_PRINTPROGRESS, 0, 0);
    return final == kPrintDone ? 1 : 0;
}

DWORD WINAPI PrintThreadProc(LPVOID parameter) {
    auto* job = static_cast<PrintJob*>(parameter);
    job->page = 1;
    InterlockedExchange(&job->status, kPrintPrinting);
    PostMessageW(job->progressDialog, WM_PRINTPROGRESS, 0, 0);
    return PrintDocument(job);
}

namespace {

PrintJob* CurrentJob() {
    return g_state.currentPrintJob;
}

INT_PTR InitProgressDialog(HWND dialog, PrintJob* job) {
    job->progressDialog = dialog;
    g_state.currentPrintJob = job;
    SetDlgItemTextW(dialog, IDC_PRINTING_FILE, g_state.fileTitle);
    GetDlgItemTextW(dialog, IDC_PRINTING_PAGE, g_state.pageTemplate, 64);
    SetDlgItemTextW(dialog, IDC_PRINTING_PAGE, L"");
    g_state.printThread = CreateThread(nullptr, 0, PrintThreadProc, job, 0, nullptr);
    if (!g_state.printThread) {
        InterlockedExchange(&job->status, kPrintFailed);
        EndDialog(dialog, kPrintEndFailed);
    }
    return TRUE;
}

void RequestCancel(HWND dialog) {
    PrintJob* job = CurrentJob();
    if (!job || InterlockedCompareExchange(&job->status, kPrintCanceling, kPrintPrinting) != kPrintPrinting)
        return; // only a running job can be asked to stop, and only once
    EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
    PostMessageW(dialog, WM_PRINTPROGRESS, 0, 0);
}

void ShowProgress(HWND dialog) {
    PrintJob* job = CurrentJob();
    if (!job)
        return;
    const LONG status = ReadStatus(job);
    wchar_t text[255];
    switch (status) {
    case kPrintPrinting:
    case kPrintCanceling: {
        wchar_t line[255];
        FormatBounded(line, 255, g_state.pageTemplate, static_cast<unsigned>(job->page));
        SetDlgItemTextW(dialog, IDC_PRINTING_PAGE, line);
        LoadResourceString(static_cast<UINT>(status), text, 255);
        SetDlgItemTextW(dialog, IDC_PRINTING_STATUS, text);
        return;
    }
    case kPrintDone:
    case kPrintCanceled:
    case kPrintFailed:
        LoadResourceString(static_cast<UINT>(status), text, 255);
        SetDlgItemTextW(dialog, IDC_PRINTING_STATUS, text);
        EndDialog(dialog, status == kPrintDone     ? kPrintEndDone
                          : status == kPrintFailed ? kPrintEndFailed
                                                   : kPrintEndCanceled);
        return;
    default: return;
    }
}

void DestroyProgressDialog() {
    CloseOwnedField<KernelHandle>(g_state.printThread); // not waited for: the worker no longer touches the job
    OwnedPrintJob job(std::exchange(g_state.currentPrintJob, nullptr)); // with its text if the worker never started
}

} // namespace

INT_PTR CALLBACK PrintProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG: return InitProgressDialog(dialog, reinterpret_cast<PrintJob*>(lParam));
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            RequestCancel(dialog);
        return TRUE;
    case WM_PRINTPROGRESS: ShowProgress(dialog); return TRUE;
    case WM_PRINTCOPYTEXT: {
        PrintJob* job = CurrentJob();
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, job && CopyTextToPrint(job) ? TRUE : FALSE);
        return TRUE;
    }
    case WM_DESTROY: DestroyProgressDialog(); return FALSE;
    }
    return FALSE;
}

void ShowPrintError() {
    wchar_t untitled[MAX_PATH];
    ShowFormattedMessage(g_state.mainWindow, IDS_CANNOT_PRINT, DocumentPathOrUntitled(untitled, MAX_PATH),
                         MB_ICONWARNING);
}

HDC CreatePrinterDC(HGLOBAL devNames, HGLOBAL devMode) {
    GlobalLockGuard names = LockGlobal(devNames);
    if (!names) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const auto* block = static_cast<const wchar_t*>(names.get().pointer);
    const SIZE_T units = GlobalSize(devNames) / sizeof(wchar_t);
    const WORD device = static_cast<const DEVNAMES*>(names.get().pointer)->wDeviceOffset;
    if (units < sizeof(DEVNAMES) / sizeof(wchar_t) || device >= units || !wmemchr(block + device, 0, units - device)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    GlobalLockGuard mode = LockGlobal(devMode);
    return CreateDCW(nullptr, block + device, nullptr, static_cast<const DEVMODEW*>(mode.get().pointer));
}

void PrintCommand() {
    OwnedPrintJob owned(static_cast<PrintJob*>(LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, sizeof(PrintJob))));
    if (!owned) {
        ShowLastError();
        return;
    }
    PrintJob* job = owned.get();
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(g_state.editWindow, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    PRINTDLGW& pd = job->printDialog;
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = g_state.mainWindow;
    // Printing the selection is preselected when there is one and greyed when not; the dialog then gives
    // PD_SELECTION back only when that choice was made. The device context is made here from what the
    // dialog returns rather than by the dialog (PD_RETURNDC), which passes the DEVNAMES driver name on.
    pd.Flags = PD_SELECTION | (start == end ? PD_NOSELECTION : 0);
    pd.nFromPage = 1;
    pd.nToPage = 65535;
    pd.nMinPage = 1;
    pd.nMaxPage = 65535;
    pd.nCopies = 1;
    pd.hDevMode = g_state.printerDevMode;
    pd.hDevNames = g_state.printerDevNames;
    const BOOL confirmed = PrintDlgW(&pd);
    g_state.printerDevMode = pd.hDevMode;
    g_state.printerDevNames = pd.hDevNames;
    if (!confirmed)
        return;
    pd.hDC = CreatePrinterDC(pd.hDevNames, pd.hDevMode);
    if (!pd.hDC) {
        ShowPrintError(); // the printer chosen cannot be reached: as for a job that fails at its start
        return;
    }
    RunPrintJob(owned.release());
}

void RunPrintJob(PrintJob* job) {
    OwnedPrintJob owned(job);
    if (!SetUpPage(job)) {
        // Stopped before the first page: no document is started, nothing reaches the spooler.
        owned.reset();
        ShowFormattedMessage(g_state.mainWindow, IDS_PRINT_NO_ROOM, nullptr, MB_ICONWARNING);
        return;
    }
    const INT_PTR outcome = DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(IDD_PRINTING), g_state.mainWindow,
                                            PrintProgressDialogProc, reinterpret_cast<LPARAM>(job));
    if (outcome == -1) {
        // The dialog was never created, so nothing freed the job or its device context.
        const DWORD error = GetLastError();
        owned.reset();
        SetLastError(error);
        ShowLastError();
        return;
    }
    owned.release(); // the dialog had it from WM_INITDIALOG on and freed it when it was destroyed
    if (outcome == kPrintEndFailed)
        ShowPrintError();
}
