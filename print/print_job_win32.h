#pragma once
// One print job: the Print dialog's record, the progress dialog that owns the job, and the worker thread
// that lays out and prints it. The two threads share the record without a lock: the worker writes `page`
// and `status` and then posts WM_PRINTPROGRESS; the dialog's only write is the cancel request.
#include <windows.h>
#include <commdlg.h>

#include "resources/resource.h"

inline constexpr UINT WM_PRINTPROGRESS = WM_USER + 100;
// Sent by the worker to the progress dialog: the main thread copies the text to print, so that the copy
// can never overlap a change of the document made from the Find or Replace dialog. Result: TRUE when the
// copy was made.
inline constexpr UINT WM_PRINTCOPYTEXT = WM_USER + 101;

// `status` values: the ids of the strings shown in the progress dialog.
inline constexpr LONG kPrintPrinting = IDS_PRINT_PRINTING;
inline constexpr LONG kPrintCanceling = IDS_PRINT_CANCELING;
inline constexpr LONG kPrintDone = IDS_PRINT_DONE;
inline constexpr LONG kPrintCanceled = IDS_PRINT_CANCELED;
inline constexpr LONG kPrintFailed = IDS_PRINT_FAILED;

// The progress dialog's end codes.
inline constexpr INT_PTR kPrintEndDone = IDOK;
inline constexpr INT_PTR kPrintEndCanceled = IDCANCEL;
inline constexpr INT_PTR kPrintEndFailed = 3;

struct PrintJob {
    PRINTDLGW printDialog; // first, so that the job is what PrintDlgW fills in
    HWND progressDialog;
    volatile LONG status; // changed only with Interlocked operations
    volatile UINT page;
    RECT printRect;
    SYSTEMTIME startTime;
    HFONT headerFooterFont;
    HFONT bodyFont;
    wchar_t* text; // from the process heap
    UINT position;
    UINT length;
    int headerHeight;
    int headerGap;
    int footerHeight;
};

// The printer's device context for the settings the Print or Page Setup dialog returned: the device named in
// DEVNAMES with the choices of DEVMODE (none: the printer's own defaults). GDI goes by the device name; the
// driver name in DEVNAMES differs between platforms and is not passed. Null when DEVNAMES names no device
// within its block or the printer cannot be reached.
HDC CreatePrinterDC(HGLOBAL devNames, HGLOBAL devMode);

// What PrintCommand does once the Print dialog is confirmed: the page is set up once, into the job (its
// area, fonts and bands; margins that leave no room for the body stop it here with a message), then the
// progress dialog runs the job (which it owns and frees, with its device context and fonts), and a failure
// is reported. Returns when the job has ended.
void RunPrintJob(PrintJob* job);

INT_PTR CALLBACK PrintProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
DWORD WINAPI PrintThreadProc(LPVOID job);
// Prints the job on the worker thread; 1 when the document was handed to the spooler, 0 otherwise. Its
// last action on the job is the final `status` (kPrintDone, kPrintCanceled or kPrintFailed), then it posts
// WM_PRINTPROGRESS.
DWORD PrintDocument(PrintJob* job);
void ShowPrintError();

// The copy of the text to print into job->text and job->length (main thread; WM_PRINTCOPYTEXT).
bool CopyTextToPrint(PrintJob* job);
