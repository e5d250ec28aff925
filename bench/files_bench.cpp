// The file commands on a large file under Wine, in the real main window:
//   files_bench PATH RUNS   prints lines "NAME VALUE":
//   open     median ms of OpenDocument (CreateFileW, ReadTextFile, EM_SETHANDLE, caption and status bar)
//   peak-working-set, peak-commit   the process's peaks in bytes (PeakWorkingSetSize, PeakPagefileUsage)
//            after its first open, the first thing the process does with a file
//   settext  median ms of a bare WM_SETTEXT of the same decoded text into the same edit control
//   save     median ms of SaveToFile (temporary file, write, flush, rename, recent documents) over PATH
//   write    median ms of the crash-safe write alone (SaveTextFileSafely of the locked text)
//   units    the length of the text in UTF-16 units
// The process ends without destroying its window, so no settings are written.
#include <windows.h>

#include <psapi.h>

#include <cstdio>
#include <string>

#include "bench/main_window_bench.h"
#include "document/file_commands_win32.h"
#include "document/safe_save_win32.h"
#include "shell/edit_control_win32.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::puts("usage: files_bench PATH [RUNS]");
        return 2;
    }
    const wchar_t* path = argv[1];
    int runs = argc > 2 ? _wtoi(argv[2]) : 3;
    if (runs < 1)
        runs = 1;

    if (!CreateBenchMainWindow())
        return 1;
    HWND edit = g_state.editWindow;

    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof memory;
    double open = MedianMs(runs, [&] {
        OpenDocument(path);
        Pump();
        if (memory.PeakWorkingSetSize == 0)
            GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    });
    int length = GetWindowTextLengthW(edit);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    GetWindowTextW(edit, text.data(), length + 1);

    double settext = MedianMs(runs, [&] {
        SetWindowTextW(edit, L"");
        SetWindowTextW(edit, text.c_str());
        Pump();
    });
    // Back to the document itself for the save.
    OpenDocument(path);
    Pump();
    double save = MedianMs(runs, [&] { SaveToFile(); });
    double write = MedianMs(runs, [&] {
        LocalLockGuard lock = LockEditText(edit);
        SaveTextFileSafely(path, static_cast<const wchar_t*>(lock.get().pointer), static_cast<uint32_t>(length),
                           g_state.fileEncoding, g_state.lineEnding);
    });

    std::printf("open %.1f\nsettext %.1f\nsave %.1f\nwrite %.1f\nunits %d\npeak-working-set %lu\npeak-commit %lu\n",
                open, settext, save, write, length, static_cast<unsigned long>(memory.PeakWorkingSetSize),
                static_cast<unsigned long>(memory.PeakPagefileUsage));
    std::fflush(stdout);
    ExitProcess(0);
}
