// Drives installed programs and installers from the release tests, which run under Wine from a shell:
//   release_probe run CLASS close|next|kill EXE [ARGS...]
//       starts EXE in its own folder, waits for its top-level window of CLASS ("*": any), prints the texts of
//       that window and of its children, then closes the window (and prints the exit code), or clicks its
//       Next button (IDOK) and prints the texts of the next page before ending the process, or ends it
//   release_probe exec EXE [ARGS...]   runs EXE with ARGS as they stand (a /D= folder with spaces stays one
//       argument) and ends with its exit code
//   release_probe command LINE     runs a command line exactly as given (an uninstall entry's string) and
//       ends with its exit code
//   release_probe drive [--retry-closing CLASS] [--shoot DIR] LINE
//       runs the command line of an installer or uninstaller and clicks through it: the default button of
//       every page once the page has settled (Cancel on a page that has stopped), and the answer to every
//       message box (Retry after closing every window of CLASS when that is given and the box offers it,
//       else Cancel, else OK, else Yes). Prints
//       "page TITLE" and "box TEXT" as they come and "exit N" last; ends with the process's exit code.
//       With --shoot, every settled page and box is also measured from inside the process with the "text
//       fits" rule (DIR\NN.txt: "measured ..." and "overflow ..." lines) and captured from the screen
//       (DIR\NN.bmp)
//   release_probe report fit|describe CLASS FILE
//       writes FILE from inside the process that owns the window of CLASS: the text-fit measurement of its
//       dialogs, or the description of its windows (classes, ids, texts, status-bar parts, menus)
//   release_probe open-with CLASS FILE   opens FILE through the shell as the registered class (a ProgID or
//       Applications\NAME) asks; prints the caption and program of the window that shows it, then closes it
//   release_probe app-path NAME FILE     the same, for the program the shell finds by its bare NAME
//   release_probe hold FILE MARKER       opens FILE sharing nothing, creates MARKER and keeps FILE open
//       until MARKER is deleted
//   release_probe load DLL        loads DLL by its bare name, as a program without protection would
//   release_probe wait CLASS      waits until a window of CLASS exists
//   release_probe close CLASS     closes every window of CLASS and waits until none is left
// Exit code 0 when it did what was asked, 1 otherwise (drive, exec, command: the program's). Texts are
// printed as UTF-8, one line each.
#include <windows.h>

#include <string>
#include <vector>

#include "shell/handles_win32.h"

namespace {
constexpr DWORD kWindowWaitMs = 60000;
constexpr DWORD kExitWaitMs = 30000;
constexpr DWORD kDriveLimitMs = 180000;
// A page counts as settled once it has stayed this long: the installer fills it after it appears.
constexpr DWORD kSettleMs = 800;
constexpr DWORD kPollMs = 100;
constexpr int kIdNsisHeaderTitle = 1037;  // the page's title in the frame's header
constexpr int kIdNsisWelcomeTitle = 1201; // the welcome and finish pages' title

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

std::wstring OneLine(std::wstring text) {
    for (wchar_t& c : text) {
        if (c == L'\r' || c == L'\n')
            c = L' ';
    }
    return text;
}

struct Process {
    KernelHandle process;
    KernelHandle thread;
    DWORD id = 0;
};

// Starts a command line as it stands; FOLDER (may be empty) is its working folder. The program gets no
// standard handles: a process it leaves running (an installer's copy of itself) must not hold the
// probe's output open, or the shell reading that output would wait for it.
bool Start(std::wstring commandLine, const std::wstring& folder, Process* started) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        Print(L"cannot start " + commandLine + L" (error " + std::to_wstring(GetLastError()) + L")");
        return false;
    }
    started->process.reset(info.hProcess);
    started->thread.reset(info.hThread);
    started->id = info.dwProcessId;
    return true;
}

int ExitCodeAfterWait(const KernelHandle& process, DWORD limit) {
    if (WaitForSingleObject(process.get(), limit) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 1;
    GetExitCodeProcess(process.get(), &code);
    return static_cast<int>(code);
}

struct WindowSearch {
    DWORD processId;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectVisibleWindow(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<WindowSearch*>(parameter);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && IsWindowVisible(window))
        search->found.push_back(window);
    return TRUE;
}

// The process's visible top-level windows, the topmost first.
std::vector<HWND> VisibleWindowsOf(DWORD processId) {
    WindowSearch search{processId, {}};
    EnumWindows(CollectVisibleWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WindowOfClass(DWORD processId, const wchar_t* className) {
    for (HWND window : VisibleWindowsOf(processId)) {
        if (wcscmp(className, L"*") == 0 || ClassOf(window) == className)
            return window;
    }
    return nullptr;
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

std::wstring JoinQuotingFirst(int count, wchar_t** arguments) {
    std::wstring commandLine = Quote(arguments[0]);
    for (int i = 1; i < count; ++i)
        commandLine += L" " + std::wstring(arguments[i]);
    return commandLine;
}

int Run(const wchar_t* className, const wchar_t* action, int count, wchar_t** arguments) {
    std::wstring folder = arguments[0];
    folder.resize(folder.find_last_of(L"\\/") == std::wstring::npos ? 0 : folder.find_last_of(L"\\/"));
    Process started;
    if (!Start(JoinQuotingFirst(count, arguments), folder, &started))
        return 1;
    HWND found = nullptr;
    for (DWORD waited = 0; !found && waited < kWindowWaitMs; waited += kPollMs) {
        found = WindowOfClass(started.id, className);
        if (!found && WaitForSingleObject(started.process.get(), kPollMs) == WAIT_OBJECT_0)
            break;
    }
    int result = 1;
    if (!found) {
        Print(L"no window");
        TerminateProcess(started.process.get(), 1);
    } else {
        Print(L"window " + ClassOf(found));
        Print(L"text " + TextOf(found));
        EnumChildWindows(found, PrintChild, 0);
        if (wcscmp(action, L"next") == 0) {
            SendMessageW(GetDlgItem(found, IDOK), BM_CLICK, 0, 0);
            Sleep(1500);
            Print(L"next page");
            EnumChildWindows(found, PrintChild, 0);
            TerminateProcess(started.process.get(), 1);
            result = 0;
        } else if (wcscmp(action, L"close") == 0) {
            PostMessageW(found, WM_CLOSE, 0, 0);
            const int code = ExitCodeAfterWait(started.process, kExitWaitMs);
            if (code >= 0) {
                Print(L"exit " + std::to_wstring(code));
                result = 0;
            } else {
                Print(L"still running");
                TerminateProcess(started.process.get(), 1);
            }
        } else {
            TerminateProcess(started.process.get(), 1);
            result = 0;
        }
    }
    WaitForSingleObject(started.process.get(), kExitWaitMs);
    return result;
}

int Command(const std::wstring& commandLine) {
    Process started;
    if (!Start(commandLine, L"", &started))
        return 1;
    return ExitCodeAfterWait(started.process, INFINITE);
}

int Wait(const wchar_t* className) {
    for (DWORD waited = 0; waited < kWindowWaitMs; waited += kPollMs) {
        if (FindWindowW(className, nullptr))
            return 0;
        Sleep(kPollMs);
    }
    return 1;
}

int Close(const wchar_t* className) {
    for (DWORD waited = 0; waited < kExitWaitMs; waited += kPollMs) {
        HWND window = FindWindowW(className, nullptr);
        if (!window)
            return 0;
        PostMessageW(window, WM_CLOSE, 0, 0);
        Sleep(kPollMs);
    }
    return 1;
}

// ---- Reading a process's windows from inside it ----

std::wstring OwnFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

// The report DLL loaded into another process, whose exports are started there as threads.
class Injected {
public:
    explicit Injected(DWORD processId)
        : process_(OpenProcess(PROCESS_CREATE_THREAD | PROCESS_QUERY_INFORMATION | PROCESS_VM_OPERATION |
                                   PROCESS_VM_WRITE | PROCESS_VM_READ,
                               FALSE, processId)) {}

    // Runs EXPORT of the DLL in the process with a copy of TEXT as its parameter; false when it could not
    // run or did not end with 0.
    bool Call(const char* exportName, const std::wstring& text) {
        if (!process_ || !Load())
            return false;
        const auto local = reinterpret_cast<const char*>(GetProcAddress(localModule_, exportName));
        if (!local)
            return false;
        const DWORD_PTR offset = static_cast<DWORD_PTR>(local - reinterpret_cast<const char*>(localModule_));
        return RunThread(reinterpret_cast<LPTHREAD_START_ROUTINE>(remoteModule_ + offset), text) == 0;
    }

private:
    bool Load() {
        if (remoteModule_)
            return true;
        const std::wstring dll = OwnFolder() + L"inkwarden_window_report.dll";
        localModule_ = LoadLibraryW(dll.c_str());
        if (!localModule_) {
            Print(L"cannot load " + dll);
            return false;
        }
        // kernel32 lies at the same address in every process of a session.
        const auto loadLibrary = reinterpret_cast<LPTHREAD_START_ROUTINE>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "LoadLibraryW")));
        remoteModule_ = RunThread(loadLibrary, dll); // a 32-bit module's address is the thread's exit code
        return remoteModule_ != 0;
    }

    DWORD_PTR RunThread(LPTHREAD_START_ROUTINE start, const std::wstring& text) {
        const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
        void* remote = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
        if (!remote)
            return 0;
        DWORD result = 0;
        if (WriteProcessMemory(process_.get(), remote, text.c_str(), size, nullptr)) {
            KernelHandle thread(CreateRemoteThread(process_.get(), nullptr, 0, start, remote, 0, nullptr));
            if (thread && WaitForSingleObject(thread.get(), kExitWaitMs) == WAIT_OBJECT_0)
                GetExitCodeThread(thread.get(), &result);
            else
                result = 1;
        }
        VirtualFreeEx(process_.get(), remote, 0, MEM_RELEASE);
        return result;
    }

    KernelHandle process_;
    HMODULE localModule_ = nullptr;
    DWORD_PTR remoteModule_ = 0;
};

int Report(const wchar_t* kind, const wchar_t* className, const wchar_t* path) {
    HWND window = nullptr;
    for (DWORD waited = 0; !window && waited < kWindowWaitMs; waited += kPollMs) {
        window = FindWindowW(className, nullptr);
        if (!window)
            Sleep(kPollMs);
    }
    if (!window) {
        Print(L"no window");
        return 1;
    }
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    Injected injected(processId);
    const char* exportName = wcscmp(kind, L"fit") == 0 ? "ReportTextOverflows" : "DescribeWindows";
    if (!injected.Call(exportName, path)) {
        Print(L"no report");
        return 1;
    }
    return 0;
}

// ---- Screen captures ----

// The screen's pixels under RECT as a 24-bit bottom-up BMP file.
bool Capture(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return false;
    WindowDc screen = GetWindowDc(nullptr);
    DeviceContext memory(CreateCompatibleDC(screen.get().dc));
    GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get().dc, width, height));
    if (!screen || !memory || !bitmap)
        return false;
    {
        SelectedObject selected = SelectInto(memory.get(), bitmap.get());
        if (!BitBlt(memory.get(), 0, 0, width, height, screen.get().dc, area.left, area.top, SRCCOPY))
            return false;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    const DWORD stride = ((static_cast<DWORD>(width) * 3 + 3) / 4) * 4;
    std::vector<BYTE> pixels(static_cast<size_t>(stride) * static_cast<size_t>(height));
    if (!GetDIBits(memory.get(), bitmap.get(), 0, static_cast<UINT>(height), pixels.data(),
                   reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS))
        return false;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
    KernelHandle out(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return out && WriteFile(out.get(), &file, sizeof file, &written, nullptr) &&
           WriteFile(out.get(), &header, sizeof header, &written, nullptr) &&
           WriteFile(out.get(), pixels.data(), static_cast<DWORD>(pixels.size()), &written, nullptr) &&
           CloseReporting(out);
}

// ---- Clicking through an installer ----

// The installer's frame holds its current page as a child dialog; a message box holds none.
HWND PageOf(HWND window) {
    return FindWindowExW(window, nullptr, L"#32770", nullptr);
}

struct Screens {
    HWND frame = nullptr;
    HWND page = nullptr;
    HWND box = nullptr;
};

Screens ScreensOf(DWORD processId) {
    Screens screens;
    for (HWND window : VisibleWindowsOf(processId)) {
        if (ClassOf(window) != L"#32770")
            continue;
        if (HWND page = PageOf(window)) {
            screens.frame = window;
            screens.page = page;
        } else if (!screens.box) {
            screens.box = window;
        }
    }
    return screens;
}

// The header's title; the welcome and finish pages hide the header and show a title of their own.
std::wstring PageTitle(const Screens& screens) {
    HWND header = GetDlgItem(screens.frame, kIdNsisHeaderTitle);
    if (header && IsWindowVisible(header))
        return OneLine(TextOf(header));
    return OneLine(TextOf(GetDlgItem(screens.page, kIdNsisWelcomeTitle)));
}

std::wstring BoxText(HWND box) {
    std::wstring text;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassOf(child) == L"Static" && !TextOf(child).empty())
            text += (text.empty() ? L"" : L" ") + OneLine(TextOf(child));
    }
    return text;
}

bool Click(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (!button || !IsWindowEnabled(button))
        return false;
    PostMessageW(button, BM_CLICK, 0, 0);
    return true;
}

struct DriveOptions {
    std::wstring retryClosing; // a window class to close before answering Retry
    std::wstring shootFolder;  // where the measurements and captures go; empty: none
};

class Driver {
public:
    Driver(const Process& process, const DriveOptions& options)
        : process_(process), options_(options), injected_(process.id) {}

    void Shoot(const std::wstring& what) {
        if (options_.shootFolder.empty())
            return;
        wchar_t number[8] = {};
        wsprintfW(number, L"%02d", ++shots_);
        const std::wstring base = options_.shootFolder + L"\\" + number;
        const bool measured = injected_.Call("ReportTextOverflows", base + L".txt");
        RECT area{};
        bool first = true;
        for (HWND window : VisibleWindowsOf(process_.id)) {
            RECT box{};
            GetWindowRect(window, &box);
            if (first)
                area = box;
            else
                UnionRect(&area, &area, &box);
            first = false;
        }
        const bool captured = Capture(area, base + L".bmp");
        Print(std::wstring(L"shot ") + number + L" " + what + (measured ? L"" : L" (not measured)") +
              (captured ? L"" : L" (not captured)"));
    }

    void Answer(HWND box) {
        if (!options_.retryClosing.empty() && GetDlgItem(box, IDRETRY)) {
            Close(options_.retryClosing.c_str());
            Click(box, IDRETRY);
        } else if (!Click(box, IDCANCEL) && !Click(box, IDOK)) {
            Click(box, IDYES);
        }
        for (DWORD waited = 0; IsWindow(box) && IsWindowVisible(box) && waited < kExitWaitMs; waited += kPollMs)
            Sleep(kPollMs);
    }

    int Run() {
        HWND lastPage = nullptr;
        DWORD pageSince = GetTickCount();
        bool pageDone = false;
        for (DWORD start = GetTickCount(); GetTickCount() - start < kDriveLimitMs;) {
            if (WaitForSingleObject(process_.process.get(), kPollMs) == WAIT_OBJECT_0)
                break;
            Screens screens = ScreensOf(process_.id);
            if (screens.box) {
                Sleep(kSettleMs);
                const std::wstring text = BoxText(screens.box);
                Print(L"box " + text);
                Shoot(L"box " + text);
                Answer(screens.box);
                continue;
            }
            if (screens.page != lastPage) {
                lastPage = screens.page;
                pageSince = GetTickCount();
                pageDone = false;
            }
            if (!screens.page || pageDone || GetTickCount() - pageSince < kSettleMs)
                continue;
            // A page that waits for the user has its default button on; an installation that stopped leaves
            // only Cancel, which then closes the installer.
            const bool next = IsWindowEnabled(GetDlgItem(screens.frame, IDOK));
            if (!next && !IsWindowEnabled(GetDlgItem(screens.frame, IDCANCEL)))
                continue;
            const std::wstring title = PageTitle(screens);
            Print(L"page " + title);
            Shoot(L"page " + title);
            pageDone = Click(screens.frame, next ? IDOK : IDCANCEL);
        }
        const int code = ExitCodeAfterWait(process_.process, 0);
        if (code < 0) {
            Print(L"still running");
            TerminateProcess(process_.process.get(), 1);
            return 1;
        }
        Print(L"exit " + std::to_wstring(code));
        return code;
    }

private:
    const Process& process_;
    const DriveOptions& options_;
    Injected injected_;
    int shots_ = 0;
};

int Drive(int count, wchar_t** arguments) {
    DriveOptions options;
    int i = 0;
    for (; i + 1 < count; i += 2) {
        if (wcscmp(arguments[i], L"--retry-closing") == 0)
            options.retryClosing = arguments[i + 1];
        else if (wcscmp(arguments[i], L"--shoot") == 0)
            options.shootFolder = arguments[i + 1];
        else
            break;
    }
    if (i + 1 != count) {
        Print(L"drive: one command line after the options");
        return 1;
    }
    Process started;
    if (!Start(arguments[i], L"", &started))
        return 1;
    Driver driver(started, options);
    return driver.Run();
}

// ---- Opening a file through the shell ----

std::wstring ImageOf(DWORD processId) {
    KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!process || !QueryFullProcessImageNameW(process.get(), 0, path, &size))
        return L"";
    return path;
}

// SHELLEXECUTEINFOW as the shell takes it: a class to open FILE as, or a program NAME with FILE.
int ShellOpen(const wchar_t* className, const wchar_t* file, const wchar_t* parameters) {
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | (className ? SEE_MASK_CLASSNAME : 0);
    info.lpVerb = L"open";
    info.lpFile = file;
    info.lpParameters = parameters;
    info.lpClass = className;
    info.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&info)) {
        Print(L"not opened (error " + std::to_wstring(GetLastError()) + L")");
        return 1;
    }
    KernelHandle process(info.hProcess);
    if (!process) {
        Print(L"no process");
        return 1;
    }
    const DWORD processId = GetProcessId(process.get());
    HWND window = nullptr;
    for (DWORD waited = 0; !window && waited < kWindowWaitMs; waited += kPollMs) {
        window = WindowOfClass(processId, L"Penwick");
        if (!window && WaitForSingleObject(process.get(), kPollMs) == WAIT_OBJECT_0)
            break;
    }
    if (!window) {
        Print(L"no window");
        TerminateProcess(process.get(), 1);
        return 1;
    }
    Print(L"window " + TextOf(window));
    Print(L"program " + ImageOf(processId));
    PostMessageW(window, WM_CLOSE, 0, 0);
    Print(L"exit " + std::to_wstring(ExitCodeAfterWait(process, kExitWaitMs)));
    return 0;
}

int Hold(const wchar_t* path, const wchar_t* marker) {
    KernelHandle file(CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) {
        Print(L"cannot open " + std::wstring(path));
        return 1;
    }
    KernelHandle flag(CreateFileW(marker, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!flag)
        return 1;
    flag.reset();
    while (GetFileAttributesW(marker) != INVALID_FILE_ATTRIBUTES)
        Sleep(kPollMs);
    return 0;
}
} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc >= 5 && wcscmp(argv[1], L"run") == 0)
        return Run(argv[2], argv[3], argc - 4, argv + 4);
    if (argc >= 3 && wcscmp(argv[1], L"exec") == 0)
        return Command(JoinQuotingFirst(argc - 2, argv + 2));
    if (argc == 3 && wcscmp(argv[1], L"command") == 0)
        return Command(argv[2]);
    if (argc >= 3 && wcscmp(argv[1], L"drive") == 0)
        return Drive(argc - 2, argv + 2);
    if (argc == 5 && wcscmp(argv[1], L"report") == 0)
        return Report(argv[2], argv[3], argv[4]);
    if (argc == 4 && wcscmp(argv[1], L"open-with") == 0)
        return ShellOpen(argv[2], argv[3], nullptr);
    if (argc == 4 && wcscmp(argv[1], L"app-path") == 0)
        return ShellOpen(nullptr, argv[2], Quote(argv[3]).c_str());
    if (argc == 4 && wcscmp(argv[1], L"hold") == 0)
        return Hold(argv[2], argv[3]);
    if (argc == 3 && wcscmp(argv[1], L"load") == 0) {
        HMODULE module = LoadLibraryW(argv[2]);
        Print(module ? L"loaded" : L"not loaded");
        return 0;
    }
    if (argc == 3 && wcscmp(argv[1], L"wait") == 0)
        return Wait(argv[2]);
    if (argc == 3 && wcscmp(argv[1], L"close") == 0)
        return Close(argv[2]);
    Print(L"usage: release_probe run CLASS close|next|kill EXE [ARGS...] | exec EXE [ARGS...] | command LINE | "
          L"drive [--retry-closing CLASS] [--shoot DIR] LINE | report fit|describe CLASS FILE | "
          L"open-with CLASS FILE | app-path NAME FILE | hold FILE MARKER | load DLL | wait CLASS | close CLASS");
    return 2;
}
