// inkwarden.exe started as a separate process and driven from outside: command line, caption, exit code.
#include "gui_harness.h"

#include <shlwapi.h>

#include <string>

#include "resources/resource.h"

namespace {

// Each test starts its own editor. SetUp fails the test when the program is absent, and its body
// is then skipped.
class EditorProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (GetFileAttributesW(EditorProgramPath().c_str()) == INVALID_FILE_ATTRIBUTES)
            FAIL() << "inkwarden.exe is not built beside the tests: " << testing::PrintToString(EditorProgramPath());
    }
    // Closes the editor through its window and expects exit code 0.
    void CloseAndExpectZero(EditorProcess& editor, HWND window) {
        // Posted, not sent, so the test does not block inside the editor's closing code; the wait
        // below covers that time.
        PostMessageW(window, WM_CLOSE, 0, 0);
        // A value other than 0, so an exit code that was never filled in cannot pass as success.
        DWORD code = 99;
        ASSERT_TRUE(editor.WaitForExit(&code)) << "waited for the editor to end after WM_CLOSE";
        EXPECT_EQ(code, 0u);
    }
};

TEST_F(EditorProcessTest, NoArgumentsOpensUntitledAndEndsWithZero) {
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr) << "waited for the Penwick window";
    // Waits for the caption instead of reading it once, because the window can be found before its
    // title is final.
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden")) << RemoteWindowText(window);
    CloseAndExpectZero(editor, window);
}

TEST_F(EditorProcessTest, MissingFileAsksToCreateAndNoKeepsUntitled) {
    std::wstring folder = MakeTempFolder();
    std::wstring name = folder + L"\\notes.md";
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L"\"" + name + L"\""));
    // The question comes before the main window is waited for, so it must be answered first.
    HWND box = editor.WaitForDialog(L"ERROR");
    ASSERT_NE(box, nullptr) << "waited for the create question";
    // In a message box the control with ID 0xFFFF holds the message text.
    EXPECT_EQ(RemoteWindowText(GetDlgItem(box, 0xFFFF)),
              L"File '" + name + L"'\ndoes not exist\n\nDo you want to create a new file?");
    // Posts the command that the No button would send to its box.
    PostMessageW(box, WM_COMMAND, IDNO, 0);
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden")) << RemoteWindowText(window);
    EXPECT_EQ(GetFileAttributesW(name.c_str()), INVALID_FILE_ATTRIBUTES) << "No must not create the file";
    CloseAndExpectZero(editor, window);
    RemoveFolderTree(folder);
}

// Regression: an empty name in quotes asked whether to create ".txt".
TEST_F(EditorProcessTest, AnEmptyQuotedNameOpensNoFile) {
    EditorProcess editor;
    // The command line is just two quote characters, an argument that is present but empty.
    ASSERT_TRUE(editor.Start(L"\"\""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr) << "waited for the Penwick window";
    // Here null is the wanted result. The main window is already up, and the shorter limit keeps
    // the test from waiting long for a box that must not come.
    EXPECT_EQ(editor.WaitForDialog(L"", 2000), nullptr) << "no question for an empty name";
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden")) << RemoteWindowText(window);
    CloseAndExpectZero(editor, window);
}

TEST_F(EditorProcessTest, PathTooLongIsRefusedInTheProgramsWordsAndOpensNothing) {
    // 3 + 300 + 4 = 307 units, well over MAX_PATH (260). There are no spaces, so the name needs no
    // quotes.
    std::wstring name = L"C:\\" + std::wstring(300, L'n') + L".txt";
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(name));
    HWND box = editor.WaitForDialog(L"ERROR");
    ASSERT_NE(box, nullptr) << "waited for the error box";
    // The expected words come from the string resource, so the test follows a change of wording.
    EXPECT_EQ(RemoteWindowText(GetDlgItem(box, 0xFFFF)), ResourceText(IDS_PATH_TOO_LONG));
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden")) << RemoteWindowText(window);
    CloseAndExpectZero(editor, window);
}

// Runs in every run of this program; tests/scripts/localised_gui.sh runs it again under Japanese, Hebrew and
// Arabic interfaces (LANG), with INKWARDEN_REQUIRE_LANGUAGE naming the language that run must have.
TEST_F(EditorProcessTest, CaptionAndLayoutFollowInterfaceLanguage) {
    // Read in the test process; the editor, started by the same user, is expected to follow the
    // same language.
    LANGID language = GetUserDefaultUILanguage();
    ASSERT_TRUE(HasRequiredLanguage()) << "the interface language is " << language;
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr) << "waited for the Penwick window";
    // 0x411 is Japanese, the one language here with its own word for an untitled document.
    const wchar_t* caption = language == 0x411 ? L"無題 - Inkwarden" : L"Untitled - Inkwarden";
    EXPECT_TRUE(editor.WaitForCaption(window, caption)) << testing::PrintToString(RemoteWindowText(window));
    bool mirrored = (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0;
    // 1037 is Hebrew. Every other language, Arabic included, is expected to keep the left-to-right
    // layout.
    EXPECT_EQ(mirrored, language == 1037) << "interface language " << language;
    CloseAndExpectZero(editor, window);
}

// Passed through EnumWindows: skipProcess goes in, found and process come out and are set
// together.
struct PenwickWindows {
    DWORD skipProcess;
    HWND found;
    DWORD process;
};

// Looks for a visible Penwick window owned by neither the first editor nor the test itself.
// Returning FALSE ends the enumeration at the first match. A class name longer than 15 units is
// cut to fit the buffer, which cannot make it equal to "Penwick".
BOOL CALLBACK FindOtherPenwick(HWND window, LPARAM context) {
    auto* search = reinterpret_cast<PenwickWindows*>(context);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (wcscmp(name, L"Penwick") == 0 && process != search->skipProcess && process != GetCurrentProcessId() &&
        IsWindowVisible(window)) {
        search->found = window;
        search->process = process;
        return FALSE;
    }
    return TRUE;
}

// The window of another editor than the one given (and than this program), waited for; found null after
// the bound.
PenwickWindows WaitForAnotherEditor(DWORD skipProcess) {
    PenwickWindows search{skipProcess, nullptr, 0};
    DWORD started = GetTickCount();
    while (!search.found && GetTickCount() - started < 20000) {
        EnumWindows(FindOtherPenwick, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            Sleep(20);
    }
    return search;
}

// Closes that other editor through its window and waits for its process to end (ended outright after the
// bound).
void CloseAnotherEditor(const PenwickWindows& other) {
    KernelHandle process(
        OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, other.process));
    PostMessageW(other.found, WM_CLOSE, 0, 0);
    if (process && WaitForSingleObject(process.get(), 20000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "waited for the other editor to end";
        TerminateProcess(process.get(), 99);
    }
}

TEST_F(EditorProcessTest, NewWindowStartsAnotherProcess) {
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, IDM_NEWWINDOW, 0);
    const PenwickWindows second = WaitForAnotherEditor(editor.Id());
    ASSERT_NE(second.found, nullptr) << "waited for a second Penwick window";
    EXPECT_TRUE(editor.WaitForCaption(second.found, L"Untitled - Inkwarden"));
    CloseAnotherEditor(second);
    CloseAndExpectZero(editor, window);
}

// Regression: Help > Open README did nothing when the system had no program for .txt (ShellExecuteW's
// result was ignored). The editor then opens README in a window of its own, as New Window starts one.
// Run by tests/scripts/open_readme.sh in a copy of the prefix without a program for .txt; skipped otherwise,
// since the shell would start the prefix's own program for text files.
TEST_F(EditorProcessTest, OpenReadmeWithoutAProgramForTextFilesOpensItInAWindowOfItsOwn) {
    wchar_t flag[8] = {};
    if (!GetEnvironmentVariableW(L"INKWARDEN_NO_TXT_PROGRAM", flag, 8))
        GTEST_SKIP() << "needs a prefix without a program for .txt: run by tests/scripts/open_readme.sh";
    wchar_t associated[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    ASSERT_NE(AssocQueryStringW(0, ASSOCSTR_EXECUTABLE, L".txt", L"open", associated, &size), S_OK)
        << "the prefix still has a program for .txt: " << testing::PrintToString(std::wstring(associated));

    const std::wstring readme = EditorProgramPath().substr(0, EditorProgramPath().rfind(L'\\')) + L"\\README.txt";
    const std::string bytes = ReadWholeFile(readme);
    ASSERT_GT(bytes.size(), 100u) << "README.txt is built beside inkwarden.exe";
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, IDM_OPENREADME, 0);

    const PenwickWindows reader = WaitForAnotherEditor(editor.Id());
    EXPECT_EQ(editor.WaitForDialog(L"", 500), nullptr) << "no error box in the first window";
    ASSERT_NE(reader.found, nullptr) << "no window of its own shows README.txt";
    EXPECT_TRUE(editor.WaitForCaption(reader.found, L"README.txt - Inkwarden"))
        << testing::PrintToString(RemoteWindowText(reader.found));
    // Its first line, after the byte-order mark, with the line break the edit control shows (the file has
    // CR LF or LF).
    const size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    std::string firstLine = bytes.substr(start, bytes.find('\n', start) - start);
    if (!firstLine.empty() && firstLine.back() == '\r')
        firstLine.pop_back();
    const std::wstring shown = RemoteWindowText(FindWindowExW(reader.found, nullptr, L"Edit", nullptr));
    EXPECT_EQ(shown.substr(0, firstLine.size() + 2), std::wstring(firstLine.begin(), firstLine.end()) + L"\r\n");
    CloseAnotherEditor(reader);
    CloseAndExpectZero(editor, window);
}

} // namespace

namespace {

TEST_F(EditorProcessTest, PrintSwitchOpensPrintDialogAndEndsWithZero) {
    std::wstring folder = MakeTempFolder();
    // The space in the name makes the quotes on the command line necessary.
    std::wstring path = folder + L"\\print me.txt";
    KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    WriteFile(file.get(), "page", 4, &written, nullptr);
    // The file was opened without sharing, so the editor could not open it until this handle is
    // closed.
    file.reset();

    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L"/p \"" + path + L"\""));
    HWND dialog = editor.WaitForDialog(L"");
    ASSERT_NE(dialog, nullptr) << "waited for the print dialog";
    // The same message a click on Cancel sends. No WM_CLOSE follows: after the dialog the editor
    // must end by itself, and a cancelled print still counts as exit code 0.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    DWORD code = 99;
    ASSERT_TRUE(editor.WaitForExit(&code)) << "waited for the editor to end after the cancelled print dialog";
    EXPECT_EQ(code, 0u);
    RemoveFolderTree(folder);
}

} // namespace
