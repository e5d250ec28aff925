// The file commands on a large file under Wine, in the real main window:
//   files_bench PATH RUNS   prints four lines "open|settext|save|saved-bytes VALUE":
//   open     median ms of OpenDocument (CreateFileW, ReadTextFile, EM_SETHANDLE, caption and status bar)
//   settext  median ms of a bare WM_SETTEXT of the same decoded text into the same edit control
//   save     median ms of SaveToFile (temporary file, write, flush, ReplaceFileW, recent documents) over PATH
//   write    median ms of the crash-safe write alone (SaveTextFileSafely of the locked text)
// The process ends without destroying its window, so no settings are written.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/editor_state.h"
#include "app/startup.h"
#include "document/file_commands.h"
#include "document/safe_save_win32.h"

namespace {

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Work> double MedianMs(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER t0, t1;
        QueryPerformanceCounter(&t0);
        work();
        QueryPerformanceCounter(&t1);
        times.push_back(Milliseconds(t0, t1));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::puts("usage: files_bench PATH [RUNS]");
        return 2;
    }
    const wchar_t* path = argv[1];
    int runs = argc > 2 ? _wtoi(argv[2]) : 3;
    if (runs < 1)
        runs = 1;

    ResetEditorState(GetModuleHandleW(nullptr));
    g_state.showStatusBar = 1;
    BuildFileFilter();
    if (!RegisterMainWindowClass() || !CreateMainWindow()) {
        std::printf("cannot create the main window: error %lu\n", GetLastError());
        return 1;
    }
    Pump();
    HWND edit = g_state.editWindow;

    double open = MedianMs(runs, [&] {
        OpenDocument(path);
        Pump();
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
        HLOCAL block = reinterpret_cast<HLOCAL>(SendMessageW(edit, EM_GETHANDLE, 0, 0));
        const wchar_t* locked = static_cast<const wchar_t*>(LocalLock(block));
        SaveTextFileSafely(path, locked, static_cast<uint32_t>(length), g_state.fileEncoding, g_state.lineEnding);
        LocalUnlock(block);
    });

    std::printf("open %.1f\nsettext %.1f\nsave %.1f\nwrite %.1f\nunits %d\n", open, settext, save, write, length);
    std::fflush(stdout);
    ExitProcess(0);
}
