// The program's entry point: start-up in its fixed order, then the message loop.
#include <windows.h>

#include "app/startup_win32.h"
#include "document/recent_documents_win32.h"
#include "document/recovery_commands_win32.h"
#include "resources/resource.h"
#include "settings/settings_store_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"

// The shell's recent-documents list is told on a thread of its own; the last entries are waited for.
constexpr DWORD kRecentDocumentsWaitMs = 5000;

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int showCommand) {
    RestrictDllSearchToSystemFolder();
    ApplyLanguageLayout(GetUserDefaultUILanguage());
    ResetEditorState(instance);
    BuildFileFilter();
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    LoadSettings(&placement);
    if (!RegisterMainWindowClass()) {
        ShowLastError();
        return 1;
    }
    if (!CreateMainWindow()) {
        ShowLastError();
        return 1;
    }
    RestoreWindowPlacement(placement, showCommand);
    if (ActOnCommandLine(commandLine)) {
        // Printed from the command line: no message loop, no settings saved, no snapshot left behind.
        EndRecoverySnapshots();
        FinishRecentDocuments(kRecentDocumentsWaitMs);
        return 0;
    }

    int exitCode;
    {
        AcceleratorTable accelerators(LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_ACCELERATORS)));
        exitCode = RunMessageLoop(accelerators.get());
    }
    FreeBatchLists();
    FinishRecentDocuments(kRecentDocumentsWaitMs);
    return exitCode;
}
