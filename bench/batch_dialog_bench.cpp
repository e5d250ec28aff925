// How long Cyclic Replace and Replace multiple at once take to open with the longest lists the Add dialogs
// make (1,000 items or pairs of 511 units), in the real main window under Wine, beside the same dialog
// template opened by a bare procedure that only fills its list box with the same entries.
//   batch_dialog_bench cyclic|multiple RUNS   prints "ours MS" and "bare MS", medians of the runs
// A dialog counts as open when its modal loop first finds nothing more to do (WM_ENTERIDLE to its owner):
// it is laid out, filled and painted. It is then cancelled.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "batch/batch_dialogs.h"
#include "batch/multiple_replacement.h"
#include "batch/replacement_lists.h"
#include "bench/main_window_bench.h"
#include "resources/resource.h"
#include "shell/display_scale_win32.h"
#include "shell/size_arithmetic.h"

namespace {

constexpr size_t kItems = 1000;
constexpr size_t kUnits = 511;

// Distinct by the number in front; then letters and full stops.
std::u16string LongItem(size_t number) {
    const std::string digits = std::to_string(number) + "_";
    std::u16string item(digits.begin(), digits.end());
    while (item.size() < kUnits)
        item += (item.size() % 7 == 0) ? u'.' : static_cast<char16_t>(u'a' + item.size() % 26);
    return item;
}

LARGE_INTEGER g_opened;
HHOOK g_hook;

// The first idle moment of a dialog's loop: the dialog is open; it is cancelled.
LRESULT CALLBACK WatchIdle(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && sent->message == WM_ENTERIDLE && sent->wParam == MSGF_DIALOGBOX && !g_opened.QuadPart) {
        QueryPerformanceCounter(&g_opened);
        PostMessageW(reinterpret_cast<HWND>(sent->lParam), WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

std::vector<std::u16string> g_entries;

INT_PTR CALLBACK BareListDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_SETITEMHEIGHT, 0,
                            ScaleForDpi(24, static_cast<int32_t>(WindowDpi(dialog))));
        for (const std::u16string& entry : g_entries)
            SendDlgItemMessageW(dialog, IDC_BATCH_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, IDCANCEL);
        return TRUE;
    default: return FALSE;
    }
}

// Milliseconds from the start of open to the dialog's first idle moment; negative when it never came.
template <typename Open> double OpenMs(Open open) {
    g_opened.QuadPart = 0;
    LARGE_INTEGER from;
    QueryPerformanceCounter(&from);
    open();
    return g_opened.QuadPart ? Milliseconds(from, g_opened) : -1;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const bool cyclic = argc == 3 && !std::wcscmp(argv[1], L"cyclic");
    if (argc != 3 || (!cyclic && std::wcscmp(argv[1], L"multiple"))) {
        std::fprintf(stderr, "usage: batch_dialog_bench cyclic|multiple RUNS\n");
        return 2;
    }
    const int runs = _wtoi(argv[2]) > 0 ? _wtoi(argv[2]) : 1;
    if (!CreateBenchMainWindow())
        return 1;
    ShowWindow(g_state.mainWindow, SW_SHOW);
    Pump();

    CyclicItemList items;
    ReplacePairList pairs;
    for (size_t k = 0; k < kItems; ++k) {
        items.push_back(LongItem(k));
        pairs.push_back({items.back(), items.back().substr(0, 4)});
        g_entries.push_back(cyclic ? items.back() : PairEntryText(pairs.back()));
    }
    const UINT templateId = cyclic ? IDD_CYCLIC_REPLACE : IDD_MULTIPLE_REPLACE;
    g_hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchIdle, nullptr, GetCurrentThreadId());

    std::vector<double> ours, bare;
    for (int run = 0; run < runs; ++run) {
        delete g_state.cyclicItems;
        delete g_state.replacePairs;
        g_state.cyclicItems = new CyclicItemList(items);
        g_state.replacePairs = new ReplacePairList(pairs);
        ours.push_back(OpenMs([&] { cyclic ? CyclicReplaceCommand() : MultipleReplaceCommand(); }));
        bare.push_back(OpenMs([&] {
            DialogBoxParamW(g_state.instance, MAKEINTRESOURCEW(templateId), g_state.mainWindow, BareListDialog, 0);
        }));
        if (ours.back() < 0 || bare.back() < 0) {
            std::fprintf(stderr, "a dialog never came to rest\n");
            return 1;
        }
    }
    UnhookWindowsHookEx(g_hook);
    std::printf("ours %.1f\nbare %.1f\n", Median(ours), Median(bare));
    std::fflush(stdout);
    ExitProcess(0);
}
