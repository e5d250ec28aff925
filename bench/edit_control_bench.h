#pragma once
// What the command benchmarks under Wine share: the input as text, a main window with a real edit control
// in g_state, the bare EM_REPLACESEL they are measured beside, and the check that both did the same work.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/editor_state.h"

// The input file, one unit per byte (the benchmark texts are ASCII); empty when it cannot be read.
inline std::u16string ReadAsciiFile(const wchar_t* path) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD got = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr);
    CloseHandle(file);
    return std::u16string(bytes.begin(), bytes.begin() + got);
}

// A main window and its edit control in g_state, holding text.
inline void CreateBenchWindows(const std::u16string& text) {
    g_state.mainWindow = CreateWindowExW(0, L"STATIC", L"bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                                         g_state.instance, nullptr);
    g_state.editWindow = CreateWindowExW(
        0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL, 0, 0, 600,
        400, g_state.mainWindow, nullptr, g_state.instance, nullptr);
    SendMessageW(g_state.editWindow, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextW(g_state.editWindow, reinterpret_cast<const wchar_t*>(text.c_str()));
}

inline double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

// Seconds of one bare EM_REPLACESEL that turns original into expected: the span from the first to the last
// changed unit, replaced by its new text.
inline double BareReplaceSeconds(const std::u16string& original, const std::u16string& expected) {
    size_t head = 0;
    while (head < original.size() && head < expected.size() && original[head] == expected[head])
        ++head;
    size_t tail = 0;
    while (tail < original.size() - head && tail < expected.size() - head &&
           original[original.size() - 1 - tail] == expected[expected.size() - 1 - tail])
        ++tail;
    const std::u16string span = expected.substr(head, expected.size() - head - tail);
    LARGE_INTEGER from, to;
    QueryPerformanceCounter(&from);
    SendMessageW(g_state.editWindow, EM_SETSEL, head, original.size() - tail);
    SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(span.c_str()));
    QueryPerformanceCounter(&to);
    return Seconds(from, to);
}

// Checks the edit control against expected, closes the windows and prints the seconds: the exit code.
inline int ReportIfSame(const std::u16string& expected, double seconds) {
    std::u16string text(static_cast<size_t>(GetWindowTextLengthW(g_state.editWindow)) + 1, u'\0');
    text.resize(
        GetWindowTextW(g_state.editWindow, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size())));
    DestroyWindow(g_state.mainWindow);
    if (text != expected) {
        std::fprintf(stderr, "the edit control does not hold the expected text\n");
        return 1;
    }
    std::printf("%.3f\n", seconds);
    return 0;
}
