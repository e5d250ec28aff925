// The open file changed by another program, through the real window: another process (the system's command
// interpreter) changes, grows, truncates, deletes or moves the file while it is open here, modified or not;
// the window then becomes active, or the document is saved, and each answer is given.
#include "gui_harness.h"

#include <cwchar>
#include <string>
#include <vector>

#include "document/file_commands_win32.h"
#include "document/outside_changes_win32.h"
#include "resources/resource.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "shell/text_format.h"

namespace {

bool Modified() {
    return SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0;
}

// The text of one of the questions, as the program formats it with the path.
std::wstring QuestionFor(UINT id, const std::wstring& path) {
    std::wstring text = ResourceText(id);
    const size_t at = text.find(L"%s");
    return at == std::wstring::npos ? text : text.replace(at, 2, path);
}

void ByAnotherProgram(const std::wstring& folder, const std::wstring& command) {
    ASSERT_EQ(RunByAnotherProgram(folder, command), L"");
}

class OutsideChangesTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder_ = MakeTempFolder();
        path_ = folder_ + L"\\notes.txt";
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        RemoveFolderTree(folder_);
    }

    // Opens notes.txt holding text, written an hour ago, so that any later write has another time whatever
    // the file system's resolution; typed is then typed at its start.
    void Open(const std::string& text, const std::wstring& typed = L"") {
        ASSERT_TRUE(WriteWholeFile(path_, text));
        KernelHandle file(
            CreateFileW(path_.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(file);
        FILETIME written{};
        GetFileTime(file.get(), nullptr, nullptr, &written);
        ULARGE_INTEGER time{{written.dwLowDateTime, written.dwHighDateTime}};
        time.QuadPart -= 36000000000ull;
        written = {time.LowPart, time.HighPart};
        ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &written));
        file.reset();
        ASSERT_TRUE(OpenDocument(path_.c_str()));
        PumpMessages();
        if (!typed.empty())
            TypeText(typed);
        ASSERT_EQ(Modified(), !typed.empty());
    }

    // Comes back to the window with a DialogAnswerer for the steps; returns the boxes that were shown.
    std::vector<SeenDialog> ComeBack(std::vector<DialogStep> steps) {
        DialogAnswerer answerer(std::move(steps));
        ComeBackToTheWindow();
        EXPECT_EQ(answerer.Finish(), L"");
        return answerer.Seen();
    }

    std::wstring folder_, path_;
};

// Presses the button and waits until the box has gone, so that a next box of the same caption is not taken
// for this one.
void PressAndWaitUntilGone(HWND box, int button) {
    PressButton(box, button);
    for (int i = 0; i < 1000 && IsWindow(box); ++i)
        Sleep(10);
}

DialogStep Answer(const std::wstring& caption, int button) {
    return {caption, [button](HWND box) { PressAndWaitUntilGone(box, button); }};
}

// Gives the document up without a question and starts an empty one, for the next case.
void StartAfresh() {
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    SendCommand(IDM_NEW);
}

TEST_F(OutsideChangesTest, EachChangeAndAnswerWithTheDocumentModifiedOrNot) {
    const std::wstring program = ResourceText(IDS_PROGRAM_NAME);
    const struct {
        const char* what;
        const wchar_t* command;     // run by another program in the file's folder
        const wchar_t* typed = L""; // typed here first (modified), or nothing
        UINT question;
        int answer;
        const wchar_t* text; // the document afterwards
        bool modified = false;
        const char* onDisk; // what the other program left, which nothing here overwrites
    } cases[] = {
        {.what = "changed, Yes",
         .command = L"echo other>notes.txt",
         .question = IDS_FILE_CHANGED_RELOAD,
         .answer = IDYES,
         .text = L"other\r\n",
         .onDisk = "other\r\n"},
        {.what = "changed, No",
         .command = L"echo other>notes.txt",
         .question = IDS_FILE_CHANGED_RELOAD,
         .answer = IDNO,
         .text = L"first\r\n",
         .onDisk = "other\r\n"},
        {.what = "grown, Yes",
         .command = L"echo second>>notes.txt",
         .question = IDS_FILE_CHANGED_RELOAD,
         .answer = IDYES,
         .text = L"first\r\nsecond\r\n",
         .onDisk = "first\r\nsecond\r\n"},
        {.what = "truncated, Yes",
         .command = L"type nul>notes.txt",
         .question = IDS_FILE_CHANGED_RELOAD,
         .answer = IDYES,
         .text = L"",
         .onDisk = ""},
        {.what = "changed, modified, Yes",
         .command = L"echo other>notes.txt",
         .typed = L"x",
         .question = IDS_FILE_CHANGED_RELOAD_LOSING,
         .answer = IDYES,
         .text = L"other\r\n",
         .onDisk = "other\r\n"},
        {.what = "changed, modified, No",
         .command = L"echo other>notes.txt",
         .typed = L"x",
         .question = IDS_FILE_CHANGED_RELOAD_LOSING,
         .answer = IDNO,
         .text = L"xfirst\r\n",
         .modified = true,
         .onDisk = "other\r\n"},
        {.what = "grown, modified, No",
         .command = L"echo second>>notes.txt",
         .typed = L"x",
         .question = IDS_FILE_CHANGED_RELOAD_LOSING,
         .answer = IDNO,
         .text = L"xfirst\r\n",
         .modified = true,
         .onDisk = "first\r\nsecond\r\n"},
        {.what = "truncated, modified, Yes",
         .command = L"type nul>notes.txt",
         .typed = L"x",
         .question = IDS_FILE_CHANGED_RELOAD_LOSING,
         .answer = IDYES,
         .text = L"",
         .onDisk = ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open("first\r\n", c.typed);
        ByAnotherProgram(folder_, c.command);
        const std::vector<SeenDialog> seen = ComeBack({Answer(program, c.answer)});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, QuestionFor(c.question, path_));
        EXPECT_EQ(EditText(), c.text);
        EXPECT_EQ(Modified(), c.modified);
        EXPECT_EQ(WindowText(g_state.mainWindow), std::wstring(c.modified ? L"*" : L"") + L"notes.txt - Inkwarden");
        EXPECT_EQ(ReadWholeFile(path_), c.onDisk);
        EXPECT_EQ(ComeBack({}).size(), 0u) << "asked again for the same change";
        StartAfresh();
    }
}

TEST_F(OutsideChangesTest, ADeletedOrMovedFileIsToldOnceAndTheTextStaysToBeSavedAgain) {
    const std::wstring error = ResourceText(IDS_ERROR_CAPTION); // a warning box
    const struct {
        const char* what;
        const wchar_t* command;
        const wchar_t* typed;
    } cases[] = {
        {"deleted", L"del notes.txt", L""},
        {"deleted, modified", L"del notes.txt", L"x"},
        {"moved", L"move notes.txt moved.txt", L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open("first\r\n", c.typed);
        ByAnotherProgram(folder_, c.command);
        const std::vector<SeenDialog> seen = ComeBack({Answer(error, IDOK)});
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text, QuestionFor(IDS_FILE_DELETED, path_));
        EXPECT_EQ(EditText(), std::wstring(c.typed) + L"first\r\n");
        EXPECT_TRUE(Modified()) << "the text is only here now";
        EXPECT_EQ(WindowText(g_state.mainWindow), L"*notes.txt - Inkwarden");
        EXPECT_EQ(ComeBack({}).size(), 0u) << "said once";
        EXPECT_EQ(ReadWholeFile(path_), "<missing>");
        // Save writes it again, without a question.
        DialogAnswerer none({});
        SendCommand(IDM_SAVE);
        EXPECT_EQ(none.Finish(), L"");
        EXPECT_EQ(ReadWholeFile(path_), std::string(c.typed[0] ? "x" : "") + "first\r\n");
        EXPECT_FALSE(Modified());
        EXPECT_EQ(ComeBack({}).size(), 0u) << "the program's own write";
        StartAfresh();
        DeleteFileW((folder_ + L"\\moved.txt").c_str());
    }
}

TEST_F(OutsideChangesTest, ABackAgainFileAfterItsDeletionIsAChange) {
    Open("first\r\n");
    ByAnotherProgram(folder_, L"del notes.txt");
    ASSERT_EQ(ComeBack({Answer(ResourceText(IDS_ERROR_CAPTION), IDOK)}).size(), 1u);
    ByAnotherProgram(folder_, L"echo back>notes.txt");
    const std::vector<SeenDialog> seen = ComeBack({Answer(ResourceText(IDS_PROGRAM_NAME), IDYES)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, QuestionFor(IDS_FILE_CHANGED_RELOAD_LOSING, path_)) << "marked modified when it went";
    EXPECT_EQ(EditText(), L"back\r\n");
    EXPECT_FALSE(Modified());
}

TEST_F(OutsideChangesTest, SaveAsksBeforeOverwritingAChangedFileAndNoKeepsEverything) {
    const std::wstring error = ResourceText(IDS_ERROR_CAPTION);
    Open("first\r\n", L"x");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    {
        DialogAnswerer answerer({Answer(error, IDNO)});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, QuestionFor(IDS_FILE_CHANGED_OVERWRITE, path_));
    }
    EXPECT_EQ(ReadWholeFile(path_), "other\r\n");
    EXPECT_EQ(EditText(), L"xfirst\r\n");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(ComeBack({}).size(), 0u) << "the user was told of this change when saving";
    {
        // Asked again at the next save, since the file is still not what was read.
        DialogAnswerer answerer({Answer(error, IDYES)});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"");
        EXPECT_EQ(answerer.Seen().size(), 1u);
    }
    EXPECT_EQ(ReadWholeFile(path_), "xfirst\r\n");
    EXPECT_FALSE(Modified());
    TypeText(L"y");
    DialogAnswerer none({});
    SendCommand(IDM_SAVE);
    EXPECT_EQ(none.Finish(), L"") << "no question after the program's own save";
    EXPECT_EQ(ReadWholeFile(path_), "xyfirst\r\n");
}

TEST_F(OutsideChangesTest, ClosingWithChangesAndNoToOverwritingKeepsTheWindow) {
    Open("first\r\n", L"x");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    DialogAnswerer answerer({Answer(ResourceText(IDS_PROGRAM_NAME), IDYES), // save the changes?
                             Answer(ResourceText(IDS_ERROR_CAPTION), IDNO)});
    SendMessageW(g_state.mainWindow, WM_CLOSE, 0, 0);
    PumpMessages();
    ASSERT_EQ(answerer.Finish(), L"");
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, QuestionFor(IDS_FILE_CHANGED_OVERWRITE, path_));
    EXPECT_TRUE(IsWindow(g_state.mainWindow));
    EXPECT_EQ(ReadWholeFile(path_), "other\r\n");
    EXPECT_EQ(EditText(), L"xfirst\r\n");
}

TEST_F(OutsideChangesTest, NothingForTheProgramsOwnSavesOrAnUntitledDocument) {
    Open("first\r\n", L"x");
    SendCommand(IDM_SAVE);
    ASSERT_FALSE(Modified());
    EXPECT_EQ(ComeBack({}).size(), 0u);
    TypeText(L"y");
    SendCommand(IDM_SAVE);
    EXPECT_EQ(ComeBack({}).size(), 0u);
    EXPECT_EQ(ReadWholeFile(path_), "xyfirst\r\n");

    // Untitled: a file that was once this document's is nothing to it any more.
    SendCommand(IDM_NEW);
    TypeText(L"new text");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    EXPECT_EQ(ComeBack({}).size(), 0u);
    ByAnotherProgram(folder_, L"del notes.txt");
    EXPECT_EQ(ComeBack({}).size(), 0u);
    EXPECT_EQ(EditText(), L"new text");
}

BOOL CALLBACK NoteOtherDialog(HWND window, LPARAM context) {
    auto* seen = reinterpret_cast<std::pair<HWND, bool>*>(context);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (window != seen->first && wcscmp(name, L"#32770") == 0 && IsWindowVisible(window))
        seen->second = true;
    return TRUE;
}

// Whether the test thread shows a dialog or box other than this one.
bool AnotherDialogBeside(HWND dialog) {
    std::pair<HWND, bool> seen{dialog, false};
    EnumThreadWindows(GetWindowThreadProcessId(dialog, nullptr), NoteOtherDialog, reinterpret_cast<LPARAM>(&seen));
    return seen.second;
}

TEST_F(OutsideChangesTest, NoQuestionWhileAnotherDialogIsUpItComesOnceItIsGone) {
    Open("first\r\n");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    bool askedMeanwhile = true;
    // While Go To is up, the window is told to check (as an activation would); when Go To closes, the window
    // is active again and the question comes.
    DialogAnswerer answerer({{L"Goto line",
                              [&](HWND d) {
                                  PostMessageW(g_state.mainWindow, WM_CHECKFILECHANGES, 0, 0);
                                  PostMessageW(g_state.mainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
                                  Sleep(500);
                                  askedMeanwhile = AnotherDialogBeside(d);
                                  PressAndWaitUntilGone(d, IDCANCEL);
                              }},
                             Answer(ResourceText(IDS_PROGRAM_NAME), IDYES)});
    SendCommand(IDM_GOTO);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_FALSE(askedMeanwhile);
    ASSERT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(answerer.Seen()[1].text, QuestionFor(IDS_FILE_CHANGED_RELOAD, path_));
    EXPECT_EQ(EditText(), L"other\r\n");
}

TEST_F(OutsideChangesTest, NeverMoreThanOneQuestionAtATime) {
    Open("first\r\n");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    bool secondQuestion = true;
    std::wstring changedAgain = L"not run";
    DialogAnswerer answerer({{ResourceText(IDS_PROGRAM_NAME),
                              [&](HWND box) {
                                  // Changed once more, and the window comes back twice while the question is up.
                                  changedAgain = RunByAnotherProgram(folder_, L"echo third>notes.txt");
                                  for (int i = 0; i < 2; ++i) {
                                      PostMessageW(g_state.mainWindow, WM_ACTIVATE, WA_ACTIVE, 0);
                                      PostMessageW(g_state.mainWindow, WM_CHECKFILECHANGES, 0, 0);
                                  }
                                  Sleep(500);
                                  secondQuestion = AnotherDialogBeside(box);
                                  PressAndWaitUntilGone(box, IDNO);
                              }},
                             // The change made while the question was up is one of its own, asked about
                             // once the window is active again.
                             Answer(ResourceText(IDS_PROGRAM_NAME), IDYES)});
    ComeBackToTheWindow();
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(changedAgain, L"");
    EXPECT_FALSE(secondQuestion);
    EXPECT_EQ(answerer.Seen().size(), 2u);
    EXPECT_EQ(EditText(), L"third\r\n");
    EXPECT_EQ(ComeBack({}).size(), 0u);
}

// A path as long as a path may be, with a character outside the Basic Multilingual Plane in its name: the
// question shows all of it and the whole sentence.
TEST_F(OutsideChangesTest, TheQuestionShowsALongPathWholeWithCharactersOutsideTheBmp) {
    const std::wstring name = L"notes \U0001F600.txt"; // a surrogate pair
    const size_t room = MAX_PATH - 1 - folder_.size() - 2 - name.size();
    const std::wstring inner = folder_ + L"\\" + std::wstring(room, L'd');
    ASSERT_TRUE(CreateDirectoryW(inner.c_str(), nullptr));
    path_ = inner + L"\\" + name;
    ASSERT_EQ(path_.size(), static_cast<size_t>(MAX_PATH - 1));
    Open("first\r\n", L"x");
    ByAnotherProgram(inner, L"echo other>\"" + name + L"\"");
    const std::vector<SeenDialog> seen = ComeBack({Answer(ResourceText(IDS_PROGRAM_NAME), IDYES)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, QuestionFor(IDS_FILE_CHANGED_RELOAD_LOSING, path_));
    EXPECT_EQ(EditText(), L"other\r\n");
    {
        DialogAnswerer answerer({Answer(ResourceText(IDS_ERROR_CAPTION), IDNO)});
        TypeText(L"y");
        ByAnotherProgram(inner, L"echo again>\"" + name + L"\"");
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, QuestionFor(IDS_FILE_CHANGED_OVERWRITE, path_));
    }
}

// A reload keeps the caret and the first line in view where the new text has them, and reads the encoding
// and line ending afresh.
TEST_F(OutsideChangesTest, AReloadKeepsThePlaceAndDetectsTheEncodingAgain) {
    std::string text;
    for (int line = 1; line <= 200; ++line)
        text += "line " + std::to_string(line) + "\r\n";
    Open(text);
    SetClientSize(g_state.mainWindow, 400, 300);
    SendMessageW(g_state.editWindow, EM_SETSEL, 500, 505);
    SendMessageW(g_state.editWindow, EM_LINESCROLL, 0, 50);
    const LRESULT firstLine = SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
    ASSERT_GT(firstLine, 0);
    // The same lines, now as UTF-16 with its byte-order mark and Unix line ends, written by another program.
    std::string utf16 = "\xFF\xFE";
    for (char c : text) {
        if (c == '\r')
            continue;
        utf16 += c;
        utf16 += '\0';
    }
    ASSERT_TRUE(WriteWholeFile(folder_ + L"\\new.txt", utf16));
    ByAnotherProgram(folder_, L"copy /y new.txt notes.txt");
    ASSERT_EQ(ComeBack({Answer(ResourceText(IDS_PROGRAM_NAME), IDYES)}).size(), 1u);
    std::wstring expected(text.begin(), text.end());
    EXPECT_EQ(EditText(), expected);
    EXPECT_EQ(g_state.fileEncoding, Utf16Le);
    EXPECT_EQ(g_state.lineEnding, Lf);
    EXPECT_EQ(StatusPartText(kStatusPartEncoding), ResourceText(IDS_ENCODING_FIRST + Utf16Le));
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    EXPECT_EQ(start, 500u);
    EXPECT_EQ(end, 505u);
    EXPECT_EQ(SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0), firstLine);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0), 0) << "the reloaded text is the file's";
}

// A file that cannot be read any more keeps the text here: the failure is shown once, and the question does
// not come back for the same change.
TEST_F(OutsideChangesTest, AReloadThatCannotReadTheFileKeepsTheText) {
    Open("first\r\n", L"x");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    // Held by another program that lets nobody read it.
    KernelHandle held(CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held);
    const std::vector<SeenDialog> seen =
        ComeBack({Answer(ResourceText(IDS_PROGRAM_NAME), IDYES), Answer(ResourceText(IDS_ERROR_CAPTION), IDOK)});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].text, SystemErrorText(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(EditText(), L"xfirst\r\n");
    EXPECT_TRUE(Modified());
    held.reset();
    EXPECT_EQ(ComeBack({}).size(), 0u);
}

// inkwarden.exe as a program of its own: this test program changes the file it has open, then the user
// clicks its window.
TEST(OutsideChangesProcessTest, TheEditorAsksOnceItIsActiveAgainAndReloads) {
    const std::wstring folder = MakeTempFolder();
    const std::wstring path = folder + L"\\notes.txt";
    ASSERT_TRUE(WriteWholeFile(path, "first\r\n"));
    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L"\"" + path + L"\""));
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(editor.WaitForCaption(window, L"notes.txt - Inkwarden"))
        << testing::PrintToString(RemoteWindowText(window));
    HWND edit = FindWindowExW(window, nullptr, L"Edit", nullptr);
    ASSERT_NE(edit, nullptr);

    // Another size and another time: no question can come from the file system's resolution.
    ASSERT_TRUE(WriteWholeFile(path, "changed by another program\r\n"));
    // The message the system sends when the user clicks the window: from another program, which window may
    // come to the front is the system's own choice, so the test hands the activation over itself.
    PostMessageW(window, WM_ACTIVATE, WA_CLICKACTIVE, 0);
    HWND box = editor.WaitForDialog(L"Inkwarden");
    ASSERT_NE(box, nullptr) << "waited for the question";
    EXPECT_EQ(RemoteWindowText(GetDlgItem(box, 0xFFFF)), QuestionFor(IDS_FILE_CHANGED_RELOAD, path));
    PostMessageW(box, WM_COMMAND, IDYES, 0);
    std::wstring shown;
    for (int i = 0; i < 500 && (shown = RemoteWindowText(edit)) != L"changed by another program\r\n"; ++i)
        Sleep(20);
    EXPECT_EQ(shown, L"changed by another program\r\n");
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 99;
    EXPECT_TRUE(editor.WaitForExit(&code)) << "no save question: the reloaded text is unchanged";
    EXPECT_EQ(code, 0u);
    RemoveFolderTree(folder);
}

// The questions under a Japanese user interface. Skipped in an English run; tests/scripts/localised_gui.sh
// runs them with LANG=ja_JP.UTF-8 and INKWARDEN_REQUIRE_LANGUAGE=1041, where skipping would fail.
class JapaneseOutsideChangesTest : public OutsideChangesTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HasRequiredLanguage()) << "the interface language is " << GetUserDefaultUILanguage();
        if (GetUserDefaultUILanguage() != 0x411)
            GTEST_SKIP() << "not a Japanese user interface";
        OutsideChangesTest::SetUp();
    }
};

TEST_F(JapaneseOutsideChangesTest, TheQuestionsAreInJapanese) {
    Open("first\r\n", L"x");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    std::vector<SeenDialog> seen = ComeBack({Answer(L"Inkwarden", IDNO)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"'" + path_ +
                                L"'\nは別のプログラムによって変更されました。再読み込みしますか?\n\n"
                                L"再読み込みすると、ここで加えた変更は失われます。");
    {
        DialogAnswerer answerer({Answer(L"エラー", IDNO)});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text,
                  L"'" + path_ + L"'\nは開いた後に別のプログラムによって変更されました。上書きしますか?");
    }
    ByAnotherProgram(folder_, L"del notes.txt");
    seen = ComeBack({Answer(L"エラー", IDOK)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"'" + path_ +
                                L"'\nは別のプログラムによって削除または移動されました。\n\n"
                                L"テキストはここに開いたままです。保存するとファイルがもう一度書き込まれます。");
    StartAfresh();
    Open("first\r\n");
    ByAnotherProgram(folder_, L"echo other>notes.txt");
    seen = ComeBack({Answer(L"Inkwarden", IDYES)});
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"'" + path_ + L"'\nは別のプログラムによって変更されました。再読み込みしますか?");
    EXPECT_EQ(EditText(), L"other\r\n");
}

} // namespace
