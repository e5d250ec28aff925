// Replace All under Wine on a real edit control, as the Replace dialog runs it (the registered message to
// the main window's handler), beside one bare EM_REPLACESEL of the same new text over the same span.
//   search_command_bench command|bare plain|regex INPUT    prints the seconds of the measured step
//   search_command_bench stepwise plain INPUT STEPS         the one-edit-per-occurrence loop for STEPS
//                                                          occurrences: prints seconds, steps, occurrences
// The edit control's text is checked afterwards against the in-memory result.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "shell/editor_state_win32.h"
#include "bench/edit_control_bench.h"
#include "search/find_replace_win32.h"
#include "tests/support/memory_edit_target.h"
#include "search/search_engine.h"

namespace {} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: search_command_bench command|bare|stepwise plain|regex INPUT [STEPS]\n");
        return 2;
    }
    const std::wstring mode = argv[1];
    const bool regex = !std::wcscmp(argv[2], L"regex");
    const std::u16string original = ReadAsciiFile(argv[3]);
    if (original.empty()) {
        std::fprintf(stderr, "cannot read the input\n");
        return 1;
    }

    ResetEditorState(GetModuleHandleW(nullptr));
    wcscpy(g_state.findText, regex ? L"\\b(al)pha\\b" : L"alpha");
    wcscpy(g_state.replaceText, regex ? L"$1fa" : L"omega");
    FindReplaceRequest& request = g_state.findReplace;
    request.lStructSize = sizeof(FINDREPLACEW);
    request.Flags = FR_DOWN | FR_MATCHCASE | FR_REPLACEALL;
    request.lpstrFindWhat = g_state.findText;
    request.lpstrReplaceWith = g_state.replaceText;
    request.wFindWhatLen = request.wReplaceWithLen = 512;
    request.useRegex = regex ? 1 : 0;

    MemoryEditTarget memory(original);
    SearchRequest search{kFindDown | kFindMatchCase, reinterpret_cast<const char16_t*>(g_state.findText),
                         reinterpret_cast<const char16_t*>(g_state.replaceText), regex};
    ReplaceAll(search, memory, nullptr);
    const std::u16string expected = memory.text;

    CreateBenchWindows(original);
    request.hwndOwner = g_state.mainWindow;

    LARGE_INTEGER from, to;
    if (mode == L"stepwise") {
        const long limit = argc > 4 ? _wtol(argv[4]) : 100;
        long occurrences = 0;
        for (size_t at = original.find(search.findWhat); at != std::u16string::npos;
             at = original.find(search.findWhat, at + 1))
            ++occurrences;
        long steps = 0;
        request.Flags = FR_DOWN | FR_MATCHCASE;
        QueryPerformanceCounter(&from);
        SendMessageW(g_state.editWindow, EM_SETSEL, 0, 0);
        while (steps <= limit && FindOrReplace(&request, true, false))
            ++steps;
        QueryPerformanceCounter(&to);
        DestroyWindow(g_state.mainWindow);
        std::printf("%.3f %ld %ld\n", Seconds(from, to), steps, occurrences);
        return 0;
    }
    if (mode == L"command") {
        WatchDialogs(false);
        QueryPerformanceCounter(&from);
        HandleFindReplaceMessage(&request);
        QueryPerformanceCounter(&to);
        return ReportIfSame(original, expected, Seconds(from, to));
    }
    return ReportIfSame(original, expected, BareReplaceSeconds(original, expected));
}
