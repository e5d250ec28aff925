// Entry point of the window-side tests: HKEY_CURRENT_USER is redirected to a scratch key of our own so
// that the settings the main window saves never touch the user's, and every test starts from an empty one.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "gui_harness.h"

namespace {
constexpr wchar_t kScratchKey[] = L"Software\\Ambervane\\InkwardenGuiTests";
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);

    RememberUserPrinters();
    std::wstring scratchName = std::wstring(kScratchKey) + L"\\" + std::to_wstring(GetCurrentProcessId());
    HKEY scratch = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, scratchName.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scratch,
                        nullptr) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_CURRENT_USER, scratch) != ERROR_SUCCESS) {
        fprintf(stderr, "cannot redirect HKEY_CURRENT_USER to a scratch key\n");
        return 2;
    }
    RegistryKey scratchKey(scratch);
    StartDialogWatchdog();
    int result = RUN_ALL_TESTS();
    std::wstring report = TakeWatchdogReport();
    if (!report.empty()) {
        fwprintf(stderr, L"dialog watchdog: %ls\n", report.c_str());
        result = 1;
    }

    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    scratchKey.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, scratchName.c_str());
    return result;
}
