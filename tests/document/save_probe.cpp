// A stand-alone save for the data-safety trials (tests/scripts/files_data_safety.sh), which kill it at
// random moments and then ask it whether the file holds one whole generation of the text.
//   inkwarden_save_probe write PATH GENERATION LINES   saves generation GENERATION (exit 0 when saved)
//   inkwarden_save_probe overwrite PATH GENERATION LINES   the same text written over the file in place, as a
//                                                      plain save does (the trials' control)
//   inkwarden_save_probe check PATH LINES OLD NEW      prints "old", "new" or "neither" (exit 0, 0, 1)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "document/safe_save_win32.h"
#include "document/text_file_win32.h"
#include "document/text_format.h"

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

std::string ReadAll(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string data;
    static char chunk[1 << 20];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0)
        data.append(chunk, got);
    CloseHandle(file);
    return data;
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
        HANDLE file =
            CreateFileW(argv[2], GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return 1;
        bool ok =
            WriteTextFile(file, text.c_str(), static_cast<uint32_t>(text.size()), Utf8, CrLf) && SetEndOfFile(file);
        CloseHandle(file);
        return ok ? 0 : 1;
    }
    if (argc == 6 && wcscmp(argv[1], L"check") == 0) {
        unsigned lines = wcstoul(argv[3], nullptr, 10);
        std::string data = ReadAll(argv[2]);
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
    std::puts("usage: inkwarden_save_probe write PATH GENERATION LINES | check PATH LINES OLD NEW");
    return 2;
}
