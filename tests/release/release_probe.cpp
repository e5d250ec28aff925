// Drives installed programs and installers from the release tests, which run under Wine from a shell:
//   release_probe run CLASS close|next|kill EXE [ARGS...]
//       starts EXE in its own folder, waits for its top-level window of CLASS ("*": any), prints the texts of
//       that window and of its children, then closes the window (and prints the exit code), or clicks its
//       Next button (IDOK) and prints the texts of the next page before ending the process, or ends it
//   release_probe exec EXE [ARGS...]   runs EXE with ARGS as they stand (a /D= folder with spaces stays one
//       argument) and ends with its exit code
//   release_probe load DLL        loads DLL by its bare name, as a program without protection would
//   release_probe wait CLASS      waits until a window of CLASS exists
//   release_probe close CLASS     closes every window of CLASS and waits until none is left
// Exit code 0 when it did what was asked, 1 otherwise. Texts are printed as UTF-8, one "text ..." line each.
#include <windows.h>

#include <string>
#include <vector>

namespace {
constexpr DWORD kWindowWaitMs = 60000;
constexpr DWORD kExitWaitMs = 30000;

void Print(const std::wstring& line) {
    std::wstring text = line + L"\n";
    int size =
        WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Another process's window answers WM_GETTEXT; GetWindowTextW would not ask it.
std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, sizeof buffer / sizeof buffer[0], reinterpret_cast<LPARAM>(buffer),
                        SMTO_ABORTIFHUNG, 5000, &ignored);
    return buffer;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

struct WindowSearch {
    DWORD processId;
    const wchar_t* className;
    HWND found;
};

BOOL CALLBACK MatchTopLevel(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window))
        return TRUE;
    if (wcscmp(search->className, L"*") != 0 && ClassOf(window) != search->className)
        return TRUE;
    search->found = window;
    return FALSE;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM) {
    std::wstring text = TextOf(window);
    if (!text.empty())
        Print(L"text " + text);
    return TRUE;
}

std::wstring Quote(const wchar_t* argument) {
    return std::wstring(L"\"") + argument + L"\"";
}

int Run(const wchar_t* className, const wchar_t* action, int count, wchar_t** arguments) {
    std::wstring commandLine = Quote(arguments[0]);
    for (int i = 1; i < count; ++i)
        commandLine += L" " + std::wstring(arguments[i]);
    std::wstring folder = arguments[0];
    folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/"));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(arguments[0], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &process)) {
        Print(L"cannot start " + commandLine);
        return 1;
    }
    WindowSearch search{process.dwProcessId, className, nullptr};
    for (DWORD waited = 0; !search.found && waited < kWindowWaitMs; waited += 100) {
        EnumWindows(MatchTopLevel, reinterpret_cast<LPARAM>(&search));
        if (!search.found && WaitForSingleObject(process.hProcess, 100) == WAIT_OBJECT_0)
            break;
    }
    int result = 1;
    if (!search.found) {
        Print(L"no window");
        TerminateProcess(process.hProcess, 1);
    } else {
        Print(L"window " + ClassOf(search.found));
        Print(L"text " + TextOf(search.found));
        EnumChildWindows(search.found, PrintChild, 0);
        if (wcscmp(action, L"next") == 0) {
            SendMessageW(GetDlgItem(search.found, IDOK), BM_CLICK, 0, 0);
            Sleep(1500);
            Print(L"next page");
            EnumChildWindows(search.found, PrintChild, 0);
            TerminateProcess(process.hProcess, 1);
            result = 0;
        } else if (wcscmp(action, L"close") == 0) {
            PostMessageW(search.found, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(process.hProcess, kExitWaitMs) == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(process.hProcess, &code);
                Print(L"exit " + std::to_wstring(code));
                result = 0;
            } else {
                Print(L"still running");
                TerminateProcess(process.hProcess, 1);
            }
        } else {
            TerminateProcess(process.hProcess, 1);
            result = 0;
        }
    }
    WaitForSingleObject(process.hProcess, kExitWaitMs);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return result;
}

int Exec(int count, wchar_t** arguments) {
    std::wstring commandLine = Quote(arguments[0]);
    for (int i = 1; i < count; ++i)
        commandLine += L" " + std::wstring(arguments[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(arguments[0], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        Print(L"cannot start " + commandLine);
        return 1;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

int Wait(const wchar_t* className) {
    for (DWORD waited = 0; waited < kWindowWaitMs; waited += 100) {
        if (FindWindowW(className, nullptr))
            return 0;
        Sleep(100);
    }
    return 1;
}

int Close(const wchar_t* className) {
    for (DWORD waited = 0; waited < kExitWaitMs; waited += 100) {
        HWND window = FindWindowW(className, nullptr);
        if (!window)
            return 0;
        PostMessageW(window, WM_CLOSE, 0, 0);
        Sleep(100);
    }
    return 1;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 5 && wcscmp(argv[1], L"run") == 0)
        return Run(argv[2], argv[3], argc - 4, argv + 4);
    if (argc >= 3 && wcscmp(argv[1], L"exec") == 0)
        return Exec(argc - 2, argv + 2);
    if (argc == 3 && wcscmp(argv[1], L"load") == 0) {
        HMODULE module = LoadLibraryW(argv[2]);
        Print(module ? L"loaded" : L"not loaded");
        return 0;
    }
    if (argc == 3 && wcscmp(argv[1], L"wait") == 0)
        return Wait(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"close") == 0)
        return Close(argv[2]);
    Print(L"usage: release_probe run CLASS close|next|kill EXE [ARGS...] | exec EXE [ARGS...] | load DLL | "
          L"wait CLASS | "
          L"close CLASS");
    return 2;
}
