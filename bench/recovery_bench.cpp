// The main thread's share of a recovery snapshot under Wine, in the real main window:
//   recovery_bench MEGABYTES RUNS   prints "pause|first|gettext|worker VALUE" in milliseconds:
//   pause    median of TakeRecoverySnapshot (the locked read of the edit control's buffer and the copy handed
//            to the writer), the pause a snapshot puts into typing, after the first
//   first    the first snapshot, whose copy buffer is new and touched for the first time
//   gettext  median of one WM_GETTEXT of the same text into a buffer of its own (the peer)
//   worker   median of the worker's writing of the snapshot, which the main thread does not wait for
// The text is MEGABYTES million ASCII units in lines of about 70 with CR LF. The snapshot is removed at the end.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/main_window_bench.h"
#include "document/recovery_commands_win32.h"

int wmain(int argc, wchar_t** argv) {
    const size_t units = argc > 1 ? static_cast<size_t>(_wtoi(argv[1])) * 1000000 : 0;
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 7;
    if (units == 0) {
        std::puts("usage: recovery_bench MEGABYTES [RUNS]");
        return 2;
    }
    if (!CreateBenchMainWindow())
        return 1;
    g_state.recoverySnapshots = 1;
    HWND edit = g_state.editWindow;
    const std::wstring text = WordText(units, 70);
    SetWindowTextW(edit, text.c_str());
    SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
    Pump();
    if (static_cast<size_t>(GetWindowTextLengthW(edit)) != units) {
        std::puts("the edit control does not hold the text");
        return 1;
    }

    std::vector<double> pauses, workers;
    double first = 0;
    for (int i = 0; i <= runs; ++i) {
        double pause = TimeMs([] { TakeRecoverySnapshot(); });
        double worker = TimeMs([] { WaitForRecoverySnapshotForTests(INFINITE); });
        if (i == 0) {
            first = pause;
            continue;
        }
        pauses.push_back(pause);
        workers.push_back(worker);
    }

    std::vector<wchar_t> buffer(units + 1, L'\1'); // touched once, as the snapshot's reused buffer is
    std::vector<double> gettexts;
    for (int i = 0; i < runs; ++i)
        gettexts.push_back(
            TimeMs([&] { SendMessageW(edit, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())); }));
    if (std::wstring(buffer.data()) != text) {
        std::puts("WM_GETTEXT did not return the text");
        return 1;
    }

    EndRecoverySnapshots();
    std::printf("pause %.2f\nfirst %.2f\ngettext %.2f\nworker %.1f\n", Median(pauses), first, Median(gettexts),
                Median(workers));
    std::fflush(stdout);
    ExitProcess(0);
}
