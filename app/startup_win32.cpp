/*
 * Carries the process from launch to exit: narrows the DLL search, builds the file dialogs' filter
 * text, registers and shows the main window, acts on the command line and pumps messages. The
 * steps share state through g_state rather than passing it on, so their order matters. The class
 * must be registered before the window is created, and the window must exist before its placement
 * is restored or a file is opened. Messages leave the loop either to the search dialog, to the
 * accelerator table or to MainWindowProc, which handles the main window's own.
 */
#include "app/startup_win32.h"

#include <cwchar>

#include "app/command_line.h"
#include "app/main_window_win32.h"
#include "batch/replacement_lists.h"
#include "document/file_commands_win32.h"
#include "document/recovery_commands_win32.h"
#include "print/print_commands.h"
#include "resources/resource.h"
#include "settings/settings_values.h"
#include "shell/editor_state_win32.h"
#include "shell/messages_win32.h"
#include "shell/strings_win32.h"

namespace {
constexpr wchar_t kClassName[] = L"Penwick";
constexpr int kFilterNameCapacity = 255;
constexpr LANGID kHebrew = 1037;

// Appends text and its NUL at *used; false when it would not leave room for the final empty string.
bool AppendFilterPart(const wchar_t* text, int* used) {
    int capacity = static_cast<int>(sizeof g_state.fileFilter / sizeof g_state.fileFilter[0]);
    int length = static_cast<int>(wcslen(text));
    // The 2 covers this text's NUL and the NUL of the closing empty string. At *used 0, "*.txt"
    // needs 5 + 2 = 7 units, yet *used advances only to 6, so the closing NUL's place stays free.
    if (*used + length + 2 > capacity)
        return false;
    wmemcpy(g_state.fileFilter + *used, text, static_cast<size_t>(length) + 1);
    *used += length + 1;
    return true;
}
} // namespace

void RestrictDllSearchToSystemFolder() {
    // Looked up at run time: Windows 7 without update KB2533623 lacks it and must still start. There, an empty
    // DLL directory at least takes the current folder out of the search.
    using SetDefaultDllDirectoriesFunction = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    auto setDefault = kernel ? reinterpret_cast<SetDefaultDllDirectoriesFunction>(
                                   reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))
                             : nullptr;
    // The fallback also runs when the function exists but the call fails.
    if (!setDefault || !setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32))
        SetDllDirectoryW(L"");
}

void ApplyLanguageLayout(LANGID language) {
    // The default layout affects only windows created afterwards, so this has to run before
    // CreateMainWindow.
    if (language == kHebrew)
        SetProcessDefaultLayout(LAYOUT_RTL);
}

void BuildFileFilter() {
    wchar_t textFiles[kFilterNameCapacity];
    LoadResourceString(IDS_FILTER_TEXT_FILES, textFiles, kFilterNameCapacity);
    wchar_t allFiles[kFilterNameCapacity];
    LoadResourceString(IDS_FILTER_ALL_FILES, allFiles, kFilterNameCapacity);
    int used = 0;
    const wchar_t* parts[] = {textFiles, L"*.txt", allFiles, L"*.*"};
    for (const wchar_t* part : parts) {
        if (!AppendFilterPart(part, &used))
            break;
    }
    // A name without its pattern would shift every later pair, so keep whole pairs only.
    if (used > 0) {
        int pairs = 0, position = 0, end = 0;
        // Steps over one string and its NUL at a time; end moves only after an even count. If
        // three strings fitted, end stays behind the second, and the third, a name without a
        // pattern, is cut off.
        while (position < used) {
            position += static_cast<int>(wcslen(g_state.fileFilter + position)) + 1;
            if (++pairs % 2 == 0)
                end = position;
        }
        used = end;
    }
    // This second NUL in a row ends the list; when nothing fitted, it leaves an empty filter.
    g_state.fileFilter[used] = L'\0';
}

bool RegisterMainWindowClass() {
    WNDCLASSEXW existing{};
    if (GetClassInfoExW(g_state.instance, kClassName, &existing))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = MainWindowProc;
    windowClass.hInstance = g_state.instance;
    windowClass.hIcon = LoadIconW(g_state.instance, MAKEINTRESOURCEW(IDI_INKWARDEN));
    windowClass.hIconSm =
        static_cast<HICON>(LoadImageW(g_state.instance, MAKEINTRESOURCEW(IDI_INKWARDEN), IMAGE_ICON,
                                      GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszMenuName = MAKEINTRESOURCEW(IDR_MAINMENU);
    windowClass.lpszClassName = kClassName;
    return RegisterClassExW(&windowClass) != 0;
}

bool CreateMainWindow() {
    // WM_CREATE is handled inside this call, so OnCreate has already set mainWindow and made the
    // edit control when it returns.
    CreateWindowExW(0, kClassName, kClassName, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, nullptr, nullptr, g_state.instance, nullptr);
    return g_state.mainWindow != nullptr;
}

void RestoreWindowPlacement(WINDOWPLACEMENT placement, int showCommand) {
    // Zero width stands for "nothing stored": wWinMain passes in a zeroed structure, so left and
    // right are both 0 unless LoadSettings fills them.
    if (placement.rcNormalPosition.left == placement.rcNormalPosition.right) {
        placement = WINDOWPLACEMENT{};
        placement.length = sizeof placement;
        GetWindowPlacement(g_state.mainWindow, &placement);
    }
    placement.showCmd = StartupShowCommand(placement.showCmd, placement.flags, static_cast<uint32_t>(showCommand));
    placement.length = sizeof placement;
    SetWindowPlacement(g_state.mainWindow, &placement);
    UpdateWindow(g_state.mainWindow);
}

bool ActOnCommandLine(wchar_t* commandLine) {
    static_assert(sizeof(wchar_t) == sizeof(char16_t));
    // A writable array and not a literal, because InterpretCommandLine may modify the text it is
    // given.
    wchar_t empty[1] = {L'\0'};
    StartupRequest request = InterpretCommandLine(reinterpret_cast<char16_t*>(commandLine ? commandLine : empty));
    if (request.pathError != 0) {
        // The full path did not fit: a cut path would name another file, so open nothing.
        SetLastError(request.pathError);
        ShowLastError();
        return false;
    }
    const wchar_t* fullPath = reinterpret_cast<const wchar_t*>(request.fullPath);
    switch (request.kind) {
    case StartupKind::NoFile:
        // Recovery is offered only on a plain start, not when a file was named or printing was
        // asked for.
        if (!request.print)
            OfferRecovery();
        return false;
    case StartupKind::Open:
        OpenDocument(fullPath);
        InvalidateRect(g_state.mainWindow, nullptr, FALSE);
        if (!request.print)
            return false;
        PrintCommand();
        return true;
    case StartupKind::AskToCreate:
        // Answering No keeps the new document that OnCreate set up, and the message loop starts
        // either way.
        if (ShowFormattedMessage(g_state.mainWindow, IDS_ASK_CREATE_FILE,
                                 reinterpret_cast<const wchar_t*>(request.shownName.c_str()),
                                 MB_ICONWARNING | MB_YESNO) == IDYES)
            OpenDocument(fullPath);
        return false;
    }
    return false;
}

int RunMessageLoop(HACCEL accelerators) {
    MSG message;
    for (;;) {
        BOOL result = GetMessageW(&message, nullptr, 0, 0);
        if (result == 0)
            break;
        // On -1 no message was retrieved, so message must not be dispatched.
        if (result == -1)
            continue; // only WM_QUIT ends the loop
        DispatchLoopMessage(message, accelerators);
    }
    // WM_QUIT carries the value given to PostQuitMessage, which is 0 in OnDestroy.
    return static_cast<int>(message.wParam);
}

void DispatchLoopMessage(MSG& message, HACCEL accelerators) {
    // The dialog goes first so that keys such as Tab and Esc work in it before accelerators can
    // claim them. A message it has processed must not be translated or dispatched again.
    if (g_state.findDialog && IsDialogMessageW(g_state.findDialog, &message))
        return;
    if (accelerators && TranslateAcceleratorW(g_state.mainWindow, accelerators, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

void FreeBatchLists() {
    // RunListCommand allocates the lists with new and leaves g_state owning them; a list never
    // stored is null, which delete accepts.
    delete g_state.cyclicItems;
    g_state.cyclicItems = nullptr;
    delete g_state.replacePairs;
    g_state.replacePairs = nullptr;
}
