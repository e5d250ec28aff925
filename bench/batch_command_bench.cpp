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
#include "bench/edit_control_bench.h"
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

// Presses Replace All in the batch dialog as soon as it is up (the modal loop dispatches the timer).
void CALLBACK PressReplaceAll(HWND, UINT, UINT_PTR timer, DWORD) {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, IDC_BATCH_LIST))
        return;
    KillTimer(nullptr, timer);
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: batch_command_bench command|bare cyclic|multiple INPUT\n");
        return 2;
    }
    const bool command = !std::wcscmp(argv[1], L"command");
    const bool cyclic = !std::wcscmp(argv[2], L"cyclic");

    const std::u16string original = ReadAsciiFile(argv[3]);
    if (original.empty()) {
        std::fprintf(stderr, "cannot read the input\n");
        return 1;
    }
    const std::u16string expected = CoreResult(cyclic, original);

    ResetEditorState(GetModuleHandleW(nullptr));
    CreateBenchWindows(original);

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
        return ReportIfSame(expected, Seconds(from, to));
    }
    return ReportIfSame(expected, BareReplaceSeconds(original, expected));
}
