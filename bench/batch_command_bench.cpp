// The whole Cyclic Replace / Replace multiple at once command under Wine on a real edit control, beside one
// bare EM_REPLACESEL that puts the same new text over the same span.
//   batch_command_bench command|bare cyclic|multiple INPUT
// Prints the seconds taken by the measured step and checks the edit control's text afterwards against the
// core's result, so both runs are known to have done the same work.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include "app/editor_state.h"
#include "batch/batch_dialogs.h"
#include "batch/cyclic_replacement.h"
#include "batch/multiple_replacement.h"
#include "resources/resource.h"
#include "search/memory_edit_target.h"
#include "search/search_engine.h"

namespace {

CyclicItemList CycleItems() {
    return {u"alpha", u"bravo", u"charlie"};
}

ReplacePairList Pairs() {
    ReplacePairList pairs;
    for (int k = 0; k < 20; ++k) {
        const char16_t tens = static_cast<char16_t>(u'0' + k / 10), ones = static_cast<char16_t>(u'0' + k % 10);
        pairs.push_back({std::u16string(u"kw") + tens + ones, std::u16string(u"zz") + tens + ones});
    }
    return pairs;
}

std::u16string CoreResult(bool cyclic, const std::u16string& text) {
    const BatchReplacement built =
        cyclic ? BuildCyclicReplacement(CycleItems(), 0, u"", u"") : BuildMultipleReplacement(Pairs(), 0, u"", u"");
    MemoryEditTarget target;
    target.text = text;
    SearchRequest request;
    request.flags = kFindDown | kFindMatchCase;
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    ReplaceAll(request, target, nullptr);
    return target.text;
}

std::u16string EditText(HWND edit) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(edit)) + 1, u'\0');
    text.resize(GetWindowTextW(edit, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size())));
    return text;
}

// Presses Replace All in the batch dialog as soon as it is up (the modal loop dispatches the timer).
void CALLBACK PressReplaceAll(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, IDC_BATCH_LIST))
        return;
    KillTimer(nullptr, timer);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: batch_command_bench command|bare cyclic|multiple INPUT\n");
        return 2;
    }
    const bool command = !std::wcscmp(argv[1], L"command");
    const bool cyclic = !std::wcscmp(argv[2], L"cyclic");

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
    const std::u16string expected = CoreResult(cyclic, original);

    ResetEditorState(GetModuleHandleW(nullptr));
    g_state.mainWindow = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                         g_state.instance, nullptr);
    g_state.editWindow = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 600,
        400, g_state.mainWindow, nullptr, g_state.instance, nullptr);
    SendMessageW(g_state.editWindow, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(g_state.editWindow, reinterpret_cast<const wchar_t*>(original.c_str()));

    LARGE_INTEGER from, to;
    if (command) {
        if (cyclic)
            g_state.cyclicItems = new CyclicItemList(CycleItems());
        else
            g_state.replacePairs = new ReplacePairList(Pairs());
        g_state.findReplace.Flags = FR_DOWN | FR_MATCHCASE;
        SetTimer(nullptr, 0, 10, PressReplaceAll);
        QueryPerformanceCounter(&from);
        if (cyclic)
            CyclicReplaceCommand();
        else
            MultipleReplaceCommand();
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
