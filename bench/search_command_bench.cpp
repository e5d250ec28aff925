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

#include "app/editor_state.h"
#include "search/find_replace_win32.h"
#include "search/memory_edit_target.h"
#include "search/search_engine.h"

namespace {

std::u16string EditText(HWND edit) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
    text.resize(GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size())));
    return text;
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: search_command_bench command|bare|stepwise plain|regex INPUT [STEPS]\n");
        return 2;
    }
    const std::wstring mode = argv[1];
    const bool regex = !std::wcscmp(argv[2], L"regex");
    HANDLE file = CreateFileW(argv[3], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open the input\n");
        return 1;
    }
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    const std::u16string original(bytes.begin(), bytes.begin() + got);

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

    g_state.mainWindow = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                         g_state.instance, nullptr);
    g_state.editWindow = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 600,
        400, g_state.mainWindow, nullptr, g_state.instance, nullptr);
    request.hwndOwner = g_state.mainWindow;
    SendMessageW(g_state.editWindow, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(g_state.editWindow, reinterpret_cast<const wchar_t*>(original.c_str()));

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
        QueryPerformanceCounter(&from);
        HandleFindReplaceMessage(&request);
        QueryPerformanceCounter(&to);
    } else {
        // The span from the first to the last changed unit, and the new text for it.
        size_t head = 0;
        while (head < original.size() && head < expected.size() && original[head] == expected[head])
            ++head;
        size_t tail = 0;
        while (tail < original.size() - head && tail < expected.size() - head &&
               original[original.size() - 1 - tail] == expected[expected.size() - 1 - tail])
            ++tail;
        const std::u16string span = expected.substr(head, expected.size() - head - tail);
        QueryPerformanceCounter(&from);
        SendMessageW(g_state.editWindow, EM_SETSEL, head, original.size() - tail);
        SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(span.c_str()));
        QueryPerformanceCounter(&to);
    }
    const bool same = EditText(g_state.editWindow) == expected;
    DestroyWindow(g_state.mainWindow);
    if (!same) {
        std::fprintf(stderr, "the edit control does not hold the expected text\n");
        return 1;
    }
    std::printf("%.3f\n", Seconds(from, to));
    return 0;
}
