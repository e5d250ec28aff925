#pragma once
// What the benchmarks in the program's real main window share: timing, the message pump, and the window.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/editor_state_win32.h"
#include "app/startup_win32.h"

inline double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <typename Work> double TimeMs(Work work) {
    LARGE_INTEGER t0, t1;
    QueryPerformanceCounter(&t0);
    work();
    QueryPerformanceCounter(&t1);
    return Milliseconds(t0, t1);
}

inline double Median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

template <typename Work> double MedianMs(int runs, Work work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(TimeMs(work));
    return Median(times);
}

// units units of ASCII words in lines of about lineUnits units with CR LF, always the same for the same sizes.
inline std::wstring WordText(size_t units, size_t lineUnits) {
    static const wchar_t* const words[] = {L"the", L"editor", L"keeps", L"every", L"line", L"of", L"text", L"safe"};
    std::wstring text;
    text.reserve(units + 80);
    unsigned state = 7;
    size_t lineStart = 0;
    while (text.size() < units) {
        state = state * 1103515245u + 12345u;
        text += words[(state >> 16) % 8];
        if (text.size() - lineStart >= lineUnits) {
            text += L"\r\n";
            lineStart = text.size();
        } else {
            text += L' ';
        }
    }
    text.resize(units);
    return text;
}

inline void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// The main window and its edit control as start-up makes them, without the user's settings. False (with
// the reason printed) when they cannot be made.
inline bool CreateBenchMainWindow() {
    ResetEditorState(GetModuleHandleW(nullptr));
    g_state.showStatusBar = 1;
    BuildFileFilter();
    if (!RegisterMainWindowClass() || !CreateMainWindow()) {
        std::printf("cannot create the main window: error %lu\n", GetLastError());
        return false;
    }
    Pump();
    return true;
}
