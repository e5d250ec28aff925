// Saves through the real window keep what the file system knows of a file: its permissions and the links on
// its way. Under Wine a symbolic link can only be made, and a Unix mode only be read, from the Unix side:
// tests/scripts/files_identity.sh makes the fixtures, names their folder in INKWARDEN_IDENTITY_FOLDER, runs
// these tests and then checks the modes and links itself. Without the variable the tests are skipped.
#include "gui_harness.h"

#include <dlgs.h>

#include <cstdlib>
#include <string>

#include "shell/editor_state_win32.h"
#include "document/file_commands_win32.h"
#include "shell/text_format.h"
#include "resources/resource.h"

namespace {

class FileIdentityTest : public MainWindowTest {
protected:
    void SetUp() override {
        const char* folder = std::getenv("INKWARDEN_IDENTITY_FOLDER");
        if (!folder || !*folder)
            GTEST_SKIP() << "no fixtures (tests/scripts/files_identity.sh sets INKWARDEN_IDENTITY_FOLDER)";
        folder_ = std::wstring(folder, folder + strlen(folder));
        MainWindowTest::SetUp();
    }
    std::wstring Path(const std::wstring& name) const { return folder_ + L"\\" + name; }

    // Opens the file, types "x" at its start and presses Ctrl+S (the accelerator's WM_COMMAND).
    static void EditAndSave(const std::wstring& path) {
        ASSERT_TRUE(OpenDocument(path.c_str()));
        TypeKey('X', L'x');
        ASSERT_TRUE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0));
        SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SAVE, 1), 0);
        PumpMessages();
    }
    static bool Modified() { return SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0; }

    // Types "x" into the open document and presses Ctrl+S, which must be refused with the message.
    static void EditAndExpectRefusal(const std::wstring& message) {
        TypeKey('X', L'x');
        DialogAnswerer answerer({{L"ERROR", [](HWND box) { PressButton(box, IDOK); }}});
        SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SAVE, 1), 0);
        PumpMessages();
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, message);
        EXPECT_TRUE(Modified()) << "the document is still unsaved";
    }

    std::wstring folder_;
};

TEST_F(FileIdentityTest, SavingKeepsTheFilesPermissions) {
    for (const wchar_t* name : {L"mode-0644.txt", L"mode-0600.txt", L"mode-0640.txt", L"mode-0755.txt"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(name)));
        DialogAnswerer none({});
        EditAndSave(Path(name));
        ASSERT_EQ(none.Finish(), L"");
        EXPECT_EQ(ReadWholeFile(Path(name)), "xold");
        EXPECT_FALSE(Modified());
    }
}

TEST_F(FileIdentityTest, SaveAsMakesANewFileWithThePlatformsDefaultPermissions) {
    TypeKey('X', L'x');
    std::wstring path = Path(L"new-file.txt");
    DialogAnswerer answerer({{L"Save As", [path](HWND dialog) {
                                  SetItemText(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1, path);
                                  PressButton(dialog, IDOK);
                              }}});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(path), "x");
}

TEST_F(FileIdentityTest, SavingThroughASymbolicLinkWritesTheFileItNames) {
    DialogAnswerer none({});
    EditAndSave(Path(L"link.txt"));
    ASSERT_EQ(none.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(Path(L"target.txt")), "xtarget");
    EXPECT_FALSE(Modified());
    EXPECT_EQ(std::wstring(g_state.filePath), Path(L"link.txt")) << "the document keeps the name it was opened by";
    EXPECT_EQ(WindowText(g_state.mainWindow), L"link.txt - Inkwarden");
}

TEST_F(FileIdentityTest, SavingThroughALinkedFolderWritesTheFileInIt) {
    DialogAnswerer none({});
    EditAndSave(Path(L"linked-folder\\inside.txt"));
    ASSERT_EQ(none.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(Path(L"real-folder\\inside.txt")), "xinside");
    EXPECT_FALSE(Modified());
}

// The link's target goes away while the document is open: the save is refused, and the link stays a link.
TEST_F(FileIdentityTest, ALinkThatNoLongerResolvesIsReportedNotReplaced) {
    std::wstring link = Path(L"gone-link.txt");
    ASSERT_TRUE(OpenDocument(link.c_str()));
    ASSERT_EQ(EditText(), L"gone");
    ASSERT_TRUE(DeleteFileW(Path(L"gone.txt").c_str()));
    {
        // Back in the window, the file the link led to is gone: said once.
        DialogAnswerer told({{ResourceText(IDS_ERROR_CAPTION), [](HWND box) { PressButton(box, IDOK); }}});
        ComeBackToTheWindow();
        ASSERT_EQ(told.Finish(), L"");
        ASSERT_EQ(told.Seen().size(), 1u);
        EXPECT_NE(told.Seen()[0].text.find(L"gone-link.txt"), std::wstring::npos);
    }
    EditAndExpectRefusal(SystemErrorText(ERROR_CANT_RESOLVE_FILENAME));
    EXPECT_EQ(ReadWholeFile(Path(L"gone.txt")), "<missing>") << "nothing was created in the target's place";
}

// Another program changes the file a link leads to, by the file's own name: the document opened through the
// link is asked about and reloaded, and saved again through the link.
TEST_F(FileIdentityTest, AFileOpenedThroughALinkSeesChangesToTheFileItLeadsTo) {
    ASSERT_TRUE(OpenDocument(Path(L"watched-link.txt").c_str()));
    ASSERT_EQ(EditText(), L"watched");
    ASSERT_EQ(RunByAnotherProgram(folder_, L"echo changed>watched.txt"), L"");
    {
        DialogAnswerer answerer({{ResourceText(IDS_PROGRAM_NAME), [](HWND box) { PressButton(box, IDYES); }}});
        ComeBackToTheWindow();
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
    }
    EXPECT_EQ(EditText(), L"changed\r\n");
    EXPECT_FALSE(Modified());
    DialogAnswerer none({});
    TypeKey('X', L'x');
    SendMessageW(g_state.mainWindow, WM_COMMAND, MAKEWPARAM(IDM_SAVE, 1), 0);
    PumpMessages();
    ComeBackToTheWindow();
    ASSERT_EQ(none.Finish(), L"") << "no question for the program's own save through the link";
    EXPECT_EQ(ReadWholeFile(Path(L"watched.txt")), "xchanged\r\n");
}

// The link leads to a file whose own path is longer than MAX_PATH: refused in the program's words, since the
// file cannot be saved under that path, and nothing changes.
TEST_F(FileIdentityTest, ALinkToAPathTooLongToSaveIsRefused) {
    std::wstring link = Path(L"far-link.txt");
    ASSERT_TRUE(OpenDocument(link.c_str()));
    ASSERT_EQ(EditText(), L"far");
    EditAndExpectRefusal(ResourceText(IDS_PATH_TOO_LONG));
    EXPECT_EQ(ReadWholeFile(link), "far");
}

} // namespace
