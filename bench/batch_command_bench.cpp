// The whole Cyclic Replace / Replace multiple at once command under Wine on a real edit control, beside one
// bare EM_REPLACESEL that puts the same new text over the same span.
//   batch_command_bench command|bare cyclic|multiple|multiple1000 INPUT
// Prints the seconds taken by the measured step and checks the edit control's text afterwards against the
// core's result, so both runs are known to have done the same work. The command's dialog is answered by
// the harness's hook as soon as it is up (bench/edit_control_bench.h).
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "shell/editor_state_win32.h"
#include "batch/batch_dialogs.h"
#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/multiple_replacement.h"
#include "bench/batch_bench_lists.h"
#include "bench/edit_control_bench.h"
#include "tests/support/memory_edit_target.h"
#include "search/search_engine.h"

namespace {

std::u16string CoreResult(const std::string& mode, const std::u16string& text) {
    const BatchReplacement built = mode == "cyclic"
                                       ? BuildCyclicReplacement(BenchCycleItems(), 0, u"", u"")
                                       : BuildMultipleReplacement(BenchPairs(BenchPairCount(mode)), 0, u"", u"");
    MemoryEditTarget target;
    target.text = text;
    SearchRequest request;
    request.flags = kFindDown | kFindMatchCase;
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    BatchReplaceAll(request, target, nullptr, &built.literals);
    return target.text;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::string mode = argc == 4 ? std::string(argv[2], argv[2] + std::wcslen(argv[2])) : "";
    if (argc != 4 || !IsBenchMode(mode)) {
        std::fprintf(stderr, "usage: batch_command_bench command|bare cyclic|multiple|multiple1000 INPUT\n");
        return 2;
    }
    const bool command = !std::wcscmp(argv[1], L"command");

    const std::u16string original = ReadAsciiFile(argv[3]);
    if (original.empty()) {
        std::fprintf(stderr, "cannot read the input\n");
        return 1;
    }
    const std::u16string expected = CoreResult(mode, original);

    ResetEditorState(GetModuleHandleW(nullptr));
    CreateBenchWindows(original);

    if (!command)
        return ReportIfSame(original, expected, BareReplaceSeconds(original, expected));
    if (mode == "cyclic")
        g_state.cyclicItems = new CyclicItemList(BenchCycleItems());
    else
        g_state.replacePairs = new ReplacePairList(BenchPairs(BenchPairCount(mode)));
    g_state.findReplace.Flags = FR_DOWN | FR_MATCHCASE;
    WatchDialogs(true);
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    if (mode == "cyclic")
        CyclicReplaceCommand();
    else
        MultipleReplaceCommand();
    QueryPerformanceCounter(&to);
    return ReportIfSame(original, expected, Seconds(from, to), 1);
}
