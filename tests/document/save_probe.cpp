// A stand-alone save and recovery snapshot for the data-safety trials (tests/scripts/files_data_safety.sh),
// which kill it at random moments and then ask it whether the file holds one whole generation of the text.
//   inkwarden_save_probe write PATH GENERATION LINES   saves generation GENERATION (exit 0 when saved)
//   inkwarden_save_probe overwrite PATH GENERATION LINES   the same text written over the file in place, as a
//                                                      plain save does (the trials' control)
//   inkwarden_save_probe check PATH LINES OLD NEW      prints "old", "new" or "neither" (exit 0, 0, 1)
//   inkwarden_save_probe snapshot FOLDER GENERATION LINES   the editor's snapshot writer puts generation
//                                                      GENERATION in FOLDER, then GENERATION + 1 over it
//   inkwarden_save_probe check-snapshots FOLDER LINES GENERATION   prints "old", "new", "none" (no snapshot)
//                                                      or "torn: ..." for the snapshots in FOLDER (exit 1 if torn)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "document/snapshot_writer_win32.h"
#include "document/safe_save_win32.h"
#include "document/text_file_win32.h"
#include "shell/text_format.h"
#include "support/snapshot_files_win32.h"

namespace {

// Lines of about 70 units that name their generation, so two generations differ on every line.
std::wstring Generation(unsigned generation, unsigned lines) {
    std::wstring text;
    text.reserve(static_cast<size_t>(lines) * 72);
    wchar_t line[96];
    for (unsigned i = 0; i < lines; ++i) {
        int n =
            _snwprintf(line, 96, L"generation %u, line %u: the quick brown fox jumps over the dog\r\n", generation, i);
        text.append(line, n);
    }
    return text;
}

std::string Bytes(const std::wstring& ascii) {
    return std::string(ascii.begin(), ascii.end());
}

// The snapshot writer's work on its own thread, as the editor hands it over.
bool Snapshot(SnapshotWriter& writer, const std::wstring& text) {
    return writer.Submit(text.c_str(), static_cast<uint32_t>(text.size()),
                         SnapshotDocument{L"C:\\doc.txt", Utf8, CrLf}) &&
           writer.WaitUntilIdle(INFINITE);
}

// "old", "new", "none", or what is wrong: every snapshot in the folder must be whole and hold one generation.
std::string CheckSnapshots(const std::wstring& folder, unsigned lines, unsigned generation) {
    const std::wstring older = Generation(generation, lines);
    const std::wstring newer = Generation(generation + 1, lines);
    std::string result;
    for (const std::wstring& name : FolderNames(folder, L"*.snapshot")) {
        SnapshotHeader header;
        std::u16string text;
        std::string found;
        if (ReadSnapshotFile(folder + L"\\" + name, &header, &text) != SnapshotCheck::Valid)
            found = "torn: a snapshot that is not whole";
        else if (text == std::u16string(older.begin(), older.end()))
            found = "old";
        else if (text == std::u16string(newer.begin(), newer.end()))
            found = "new";
        else
            found = "torn: a whole snapshot of neither generation";
        result += (result.empty() ? "" : "; ") + found;
    }
    return result.empty() ? "none" : result;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && wcscmp(argv[1], L"write") == 0) {
        std::wstring text = Generation(wcstoul(argv[3], nullptr, 10), wcstoul(argv[4], nullptr, 10));
        // The trials aim their kills from this line on, whatever the start-up of the process cost.
        std::puts("saving");
        std::fflush(stdout);
        DWORD started = GetTickCount();
        if (SaveTextFileSafely(argv[2], text.c_str(), static_cast<uint32_t>(text.size()), Utf8, CrLf)) {
            std::printf("saved in %lu ms\n", GetTickCount() - started);
            return 0;
        }
        std::printf("save failed: error %lu\n", GetLastError());
        return 1;
    }
    if (argc == 5 && wcscmp(argv[1], L"overwrite") == 0) {
        std::wstring text = Generation(wcstoul(argv[3], nullptr, 10), wcstoul(argv[4], nullptr, 10));
        std::puts("saving");
        std::fflush(stdout);
        KernelHandle file(
            CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return 1;
        return WriteTextFile(file.get(), text.c_str(), static_cast<uint32_t>(text.size()), Utf8, CrLf) &&
                       SetEndOfFile(file.get())
                   ? 0
                   : 1;
    }
    if (argc == 6 && wcscmp(argv[1], L"check") == 0) {
        unsigned lines = wcstoul(argv[3], nullptr, 10);
        std::string data = ReadWholeFile(argv[2]);
        if (data == Bytes(Generation(wcstoul(argv[4], nullptr, 10), lines))) {
            std::puts("old");
            return 0;
        }
        if (data == Bytes(Generation(wcstoul(argv[5], nullptr, 10), lines))) {
            std::puts("new");
            return 0;
        }
        std::printf("neither (%u bytes)\n", static_cast<unsigned>(data.size()));
        return 1;
    }
    if (argc == 5 && wcscmp(argv[1], L"snapshot") == 0) {
        unsigned generation = wcstoul(argv[3], nullptr, 10);
        unsigned lines = wcstoul(argv[4], nullptr, 10);
        // Never destroyed: ending the program must leave the snapshot where a crash would.
        auto* writer = new SnapshotWriter;
        writer->SetFolder(argv[2]);
        if (!Snapshot(*writer, Generation(generation, lines)) || writer->CommittedForTests() != 1) {
            std::puts("the first snapshot failed");
            return 1;
        }
        std::wstring next = Generation(generation + 1, lines);
        std::puts("saving");
        std::fflush(stdout);
        DWORD started = GetTickCount();
        if (!Snapshot(*writer, next) || writer->CommittedForTests() != 2) {
            std::puts("the second snapshot failed");
            return 1;
        }
        std::printf("saved in %lu ms\n", GetTickCount() - started);
        std::fflush(stdout);
        ExitProcess(0);
    }
    if (argc == 5 && wcscmp(argv[1], L"check-snapshots") == 0) {
        std::string result = CheckSnapshots(argv[2], wcstoul(argv[3], nullptr, 10), wcstoul(argv[4], nullptr, 10));
        std::puts(result.c_str());
        return result.find("torn") == std::string::npos ? 0 : 1;
    }
    std::puts("usage: inkwarden_save_probe write PATH GENERATION LINES | check PATH LINES OLD NEW | snapshot FOLDER "
              "GENERATION LINES | check-snapshots FOLDER LINES GENERATION");
    return 2;
}
