// The file commands on the real main window: open and save round trips, Save As through the real common
// dialog, the save question, ".LOG", dropped files, long paths, failed saves and the command-line create
// question in a separate process.
#include "gui_harness.h"

#include <commctrl.h>
#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "document/file_commands_win32.h"
#include "document/file_dialogs_win32.h"
#include "document/recent_documents_win32.h"
#include "document/recovery_commands_win32.h"
#include "document/recovery_orphans_win32.h"
#include "shell/text_format.h"
#include "resources/resource.h"
#include "support/snapshot_files_win32.h"

namespace {

// Being void matters here: gtest's ASSERT macros return from the enclosing function with no value.
// A failed ASSERT ends only this helper, and the calling test goes on.
void WriteBytes(const std::wstring& path, const std::string& bytes) {
    // CREATE_ALWAYS empties an existing file, so a loop that reuses one name starts each round
    // with exactly the given bytes. The share mode 0 shuts out other opens for as long as this
    // handle is open.
    KernelHandle file(
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file) << "cannot write the fixture";
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// This is the edit control's own flag, the one EM_SETMODIFY sets. Tests that replace the text with
// SetEditText set it by hand afterwards, so that they don't depend on what the replacement leaves
// in it.
bool Modified() {
    return SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0) != 0;
}

// The fixture text "caf\u00e9", "line 2", "end" joined by the line ending, in the encoding, built by hand
// so that the expected bytes do not come from the codec under test.
std::string Fixture(int encoding, int lineEnding) {
    const char* eol = lineEnding == CrLf ? "\r\n" : lineEnding == Lf ? "\n" : "\r";
    // Bytes of one character in each encoding; é is U+00E9 (C3 A9 in UTF-8, E9 in Windows-1252).
    auto unit = [&](char16_t c) -> std::string {
        // U+00E9 becomes E9 00 in little endian, 00 E9 in big endian and the single byte E9 in
        // ANSI. The default branch serves both UTF-8 kinds; it can return a constant for non-ASCII
        // input because é is the only such character in the fixture.
        switch (encoding) {
        case Utf16Le: return std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        case Utf16Be: return std::string{static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
        case Ansi: return std::string(1, static_cast<char>(c));
        default: return c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xC3\xA9");
        }
    };
    // ANSI and plain UTF-8 get no mark. The marks contain no zero byte, so building the string
    // from a C string keeps them whole.
    std::string bytes = encoding == Utf16Le   ? "\xFF\xFE"
                        : encoding == Utf16Be ? "\xFE\xFF"
                        : encoding == Utf8Bom ? "\xEF\xBB\xBF"
                                              : "";
    std::u16string text = u"caf\u00e9";
    // The iterator pair widens the ASCII line ending from char to char16_t one unit at a time,
    // which gives one or two units depending on the ending.
    text += std::u16string(eol, eol + strlen(eol)) + u"line 2" + std::u16string(eol, eol + strlen(eol)) + u"end";
    // With LF the text has 4 + 1 + 6 + 1 + 3 = 15 units, so the UTF-16 fixtures are 2 + 30 = 32
    // bytes long, mark included.
    for (char16_t c : text)
        bytes += unit(c);
    return bytes;
}

// Template IDD_SAVE_ENCODING is a child dialog of the common dialog, with the caption "Encoding" (not shown).
HWND EncodingChild(HWND dialog) {
    HWND child = nullptr;
    // The common dialog can be found before its child has been created, so this polls up to 200
    // times at 10 ms, about 2 seconds. The result is null if the child does not turn up in that
    // time.
    for (int i = 0; i < 200 && !child; ++i, Sleep(10))
        child = FindWindowExW(dialog, nullptr, nullptr, L"Encoding");
    return child;
}

// Answers the Save As dialog: the encoding and line ending chosen in the lists, the name typed, Save pressed.
DialogStep SaveAsStep(const std::wstring& name, int encoding, int lineEnding) {
    // The captures are copies because the step runs long after this function has returned and its
    // reference parameter is gone.
    return {L"Save As", [=](HWND dialog) {
                HWND child = EncodingChild(dialog);
                DWORD_PTR result = 0;
                // The enum value doubles as the list index, so the entries of both lists have to
                // stay in the order of the enums. The timeout keeps a hung dialog from blocking
                // the test for good.
                SendMessageTimeoutW(GetDlgItem(child, IDC_SAVE_ENCODING_LIST), CB_SETCURSEL, encoding, 0,
                                    SMTO_ABORTIFHUNG, 5000, &result);
                SendMessageTimeoutW(GetDlgItem(child, IDC_SAVE_LINE_ENDING_LIST), CB_SETCURSEL, lineEnding, 0,
                                    SMTO_ABORTIFHUNG, 5000, &result);
                // The name field is the combo box cmb13 in some forms of the common dialog and the
                // edit control edt1 in others, so the step looks for the combo box first. The name
                // goes in before the button is pressed, since OK reads it.
                SetItemText(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1, name);
                PressButton(dialog, IDOK);
            }};
}

// Waits until a dialog the action answered has another one in front of it (it is disabled then), so that the
// next step cannot take the same dialog for the next one.
void WaitUntilDisabled(HWND dialog) {
    // Waits at most about 10 seconds and also stops when the dialog is gone. It reports nothing on
    // a timeout; the steps that follow and Finish have to show that the expected box did not come.
    for (int i = 0; i < 1000 && IsWindow(dialog) && IsWindowEnabled(dialog); ++i)
        Sleep(10);
}

DialogStep Press(const std::wstring& caption, int button) {
    return {caption, [button](HWND box) { PressButton(box, button); }};
}

// Presses a button of a box that a dialog owns, and waits until that dialog has gone too, so that it is not
// met again as a dialog that no step expects.
DialogStep PressAndLetOwnerClose(const std::wstring& caption, int button) {
    return {caption, [button](HWND box) {
                // The owner has to be read before the button is pressed, because afterwards the
                // box may be destroyed and can no longer be asked. A box without an owner skips
                // the wait.
                HWND owner = GetWindow(box, GW_OWNER);
                PressButton(box, button);
                for (int i = 0; i < 1000 && owner && IsWindow(owner); ++i)
                    Sleep(10);
            }};
}

// One text is enough for the three line endings: the edit control holds CR LF whatever the file
// uses, and the file's own ending is kept apart in g_state.lineEnding.
const wchar_t* const kFixtureText = L"caf\u00e9\r\nline 2\r\nend";

// Gives each test the main window of the base class plus a temporary folder of its own, so that
// files of the same name in different tests do not meet.
class FileCommandsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        folder_ = MakeTempFolder();
    }
    void TearDown() override {
        // The folder goes last, so that it still exists while the main window is being torn down.
        MainWindowTest::TearDown();
        RemoveFolderTree(folder_);
    }
    // Only builds the name. Whether the file exists is up to the test, and several tests depend on
    // it being absent.
    std::wstring Path(const std::wstring& name) { return folder_ + L"\\" + name; }
    std::wstring folder_;
};

TEST_F(FileCommandsTest, EachEncodingAndLineEndingOpensAndSavesBackTheSameBytes) {
    const bool ansiIsWindows1252 = GetACP() == 1252;
    for (int encoding : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom}) {
        if (encoding == Ansi && !ansiIsWindows1252)
            continue; // the ANSI fixture is Windows-1252
        for (int lineEnding : {CrLf, Lf, Cr}) {
            std::wstring path = Path(L"fixture-" + std::to_wstring(encoding) + L"-" + std::to_wstring(lineEnding));
            std::string bytes = Fixture(encoding, lineEnding);
            WriteBytes(path, bytes);
            ASSERT_TRUE(OpenDocument(path.c_str()));
            PumpMessages();
            EXPECT_EQ(g_state.fileEncoding, encoding) << "line ending " << lineEnding;
            EXPECT_EQ(g_state.lineEnding, lineEnding) << "encoding " << encoding;
            EXPECT_EQ(EditText(), kFixtureText) << encoding << "/" << lineEnding;
            EXPECT_EQ(StatusPartText(kStatusPartLineEnding), ResourceText(IDS_LINE_ENDING_FIRST + lineEnding));
            EXPECT_EQ(StatusPartText(kStatusPartEncoding), ResourceText(IDS_ENCODING_FIRST + encoding));
            EXPECT_FALSE(Modified());
            EXPECT_EQ(std::wstring(g_state.filePath), path);

            SendCommand(IDM_SAVE);
            EXPECT_EQ(ReadWholeFile(path), bytes)
                << "saved unchanged: encoding " << encoding << ", line ending " << lineEnding;
        }
    }
}

// OpenDocument creates the file without asking, which is why no DialogAnswerer is set up here. The
// question about a missing file belongs to the command line and is covered by CommandLineCreate.
TEST_F(FileCommandsTest, OpeningAMissingPathCreatesAnEmptyUtf8Document) {
    std::wstring path = Path(L"created.txt");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    EXPECT_TRUE(Exists(path));
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_EQ(EditText(), L"");
    EXPECT_EQ(g_state.fileEncoding, Utf8);
    EXPECT_EQ(g_state.lineEnding, CrLf);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"created.txt - Inkwarden");
}

TEST_F(FileCommandsTest, OpenAndSaveRegisterTheFileWithTheRecentDocuments) {
    // The shell is told from a thread of its own; once that is done its shortcut is in the Recent folder.
    wchar_t recent[MAX_PATH] = {};
    ASSERT_HRESULT_SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_RECENT, nullptr, 0, recent));
    for (const wchar_t* name : {L"recent-open.txt", L"recent-save.txt"}) {
        std::wstring path = Path(name);
        std::wstring link = std::wstring(recent) + L"\\" + name + L".lnk";
        // A shortcut left by an earlier run would make the check below pass without any
        // registration, so it is removed first.
        DeleteFileW(link.c_str());
        WriteBytes(path, "text");
        ASSERT_TRUE(OpenDocument(path.c_str()));
        // The std::wstring makes this a comparison of contents; two plain pointers would be
        // compared by address.
        if (name == std::wstring(L"recent-save.txt")) {
            // The registration made by the open has to be finished before its shortcut is deleted.
            // Otherwise the thread could write the shortcut after the deletion, and it would be
            // taken for the work of the save.
            ASSERT_TRUE(FinishRecentDocuments(5000));
            DeleteFileW(link.c_str());
            SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
            SendCommand(IDM_SAVE);
            // The cleared flag shows that the save took place, so a missing shortcut below points
            // to the registration and not to a failed save.
            ASSERT_FALSE(Modified());
        }
        ASSERT_TRUE(FinishRecentDocuments(5000));
        EXPECT_TRUE(Exists(link)) << "no shortcut for " << name;
        // This is the user's real Recent folder and not the temporary one, so the test has to
        // remove its own traces.
        DeleteFileW(link.c_str());
    }
}

TEST_F(FileCommandsTest, AnEmptyDocumentSavedAsUtf8WithBomIsZeroBytesAndOpensAsUtf8) {
    std::wstring path = Path(L"empty.txt");
    // The literal is split because a, b and c are hex digits: written in one piece, "\xBFabc"
    // would be read as a single, too large escape.
    WriteBytes(path, "\xEF\xBB\xBF"
                     "abc");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    ASSERT_EQ(g_state.fileEncoding, Utf8Bom);
    SetEditText(L"");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    SendCommand(IDM_SAVE);
    // The encoding is still UTF-8 with BOM at this point, but no mark is written for an empty
    // text. With no mark left on disk, reopening the file gives plain UTF-8, as checked below.
    EXPECT_EQ(ReadWholeFile(path), "");
    EXPECT_FALSE(Modified());
    ASSERT_TRUE(OpenDocument(path.c_str()));
    EXPECT_EQ(g_state.fileEncoding, Utf8);
}

TEST_F(FileCommandsTest, SaveAsThroughTheDialogWritesBigEndianWithLfAndShowsBothNames) {
    SetEditText(L"one\r\ntwo\r\n");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    std::wstring typed = Path(L"bigend"); // no extension: the dialog adds ".txt"
    DialogAnswerer answerer({SaveAsStep(typed, Utf16Be, Lf)});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");

    std::wstring path = typed + L".txt";
    EXPECT_EQ(std::wstring(g_state.filePath), path);
    EXPECT_EQ(ReadWholeFile(path), std::string("\xFE\xFF\0o\0n\0e\0\n\0t\0w\0o\0\n", 18));
    EXPECT_EQ(g_state.fileEncoding, Utf16Be);
    EXPECT_EQ(g_state.lineEnding, Lf);
    EXPECT_EQ(StatusPartText(kStatusPartLineEnding), L"Unix (LF)");
    EXPECT_EQ(StatusPartText(kStatusPartEncoding), L"Unicode (big endian)");
    EXPECT_FALSE(Modified());
    EXPECT_EQ(WindowText(g_state.mainWindow), L"bigend.txt - Inkwarden");
}

TEST_F(FileCommandsTest, SaveAsPreselectsTheDocumentsEncodingAndLineEnding) {
    std::wstring path = Path(L"le.txt");
    // The explicit length keeps the zero bytes: 2 for the mark and 3 units of 2 bytes make 8. The
    // break after \xFE keeps the letter "a" from being read as a further hex digit.
    WriteBytes(path, std::string("\xFF\xFE"
                                 "a\0\n\0b\0",
                                 8)); // UTF-16LE mark, "a" LF "b"
    ASSERT_TRUE(OpenDocument(path.c_str()));
    // -2 is neither a list index nor CB_ERR, which is -1, so a value that was not read from the
    // dialog cannot be mistaken for an answer.
    int encoding = -2, lineEnding = -2;
    std::wstring initialName;
    // Capturing by reference is sound here because the three variables are declared before the
    // answerer and outlive it, and they are read only after Finish.
    DialogAnswerer answerer({{L"Save As", [&](HWND dialog) {
                                  HWND child = EncodingChild(dialog);
                                  DWORD_PTR value = 0;
                                  SendMessageTimeoutW(GetDlgItem(child, IDC_SAVE_ENCODING_LIST), CB_GETCURSEL, 0, 0,
                                                      SMTO_ABORTIFHUNG, 5000, &value);
                                  encoding = static_cast<int>(value);
                                  SendMessageTimeoutW(GetDlgItem(child, IDC_SAVE_LINE_ENDING_LIST), CB_GETCURSEL, 0, 0,
                                                      SMTO_ABORTIFHUNG, 5000, &value);
                                  lineEnding = static_cast<int>(value);
                                  initialName = ItemText(dialog, GetDlgItem(dialog, cmb13) ? cmb13 : edt1);
                                  PressButton(dialog, IDCANCEL);
                              }}});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(encoding, Utf16Le);
    EXPECT_EQ(lineEnding, Lf);
    EXPECT_NE(initialName.find(L"le.txt"), std::wstring::npos) << "the dialog starts with the document's name";
    // Cancel keeps the path, the encoding and the line ending.
    EXPECT_EQ(std::wstring(g_state.filePath), path);
    EXPECT_EQ(g_state.fileEncoding, Utf16Le);
    EXPECT_EQ(g_state.lineEnding, Lf);
}

TEST_F(FileCommandsTest, SaveOnAnUntitledDocumentRunsSaveAsAndCancelLeavesItModified) {
    // The text is typed and not set, so the modified flag checked below comes from the edit
    // itself.
    TypeText(L"draft");
    DialogAnswerer answerer({{L"Save As", [](HWND dialog) { PressButton(dialog, IDCANCEL); }}});
    SendCommand(IDM_SAVE);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(Modified());
    // An empty path is what marks a document as untitled. Cancelling must not leave a half-chosen
    // name behind.
    EXPECT_EQ(g_state.filePath[0], L'\0');
    EXPECT_EQ(g_state.fileEncoding, Utf8);
    EXPECT_EQ(g_state.lineEnding, CrLf);
}

// The save question of New on a modified titled document, and what each answer leaves behind.
TEST_F(FileCommandsTest, TheSaveQuestionsThreeAnswers) {
    const struct {
        int button;
        const char* fileAfter;
        bool documentReplaced;
    } cases[] = {
        {IDYES, "changed", true},
        {IDNO, "saved", true},
        {IDCANCEL, "saved", false},
    };
    for (auto& c : cases) {
        std::wstring path = Path(L"asked.txt");
        // Yes overwrites this file in the first round, so it is written afresh each time;
        // fileAfter then shows the effect of one answer alone.
        WriteBytes(path, "saved");
        ASSERT_TRUE(OpenDocument(path.c_str()));
        SetEditText(L"changed");
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
        // A plain copy, so that the lambda can capture the number by value.
        int button = c.button;
        DialogAnswerer answerer({{L"Inkwarden", [button](HWND box) { PressButton(box, button); }}});
        SendCommand(IDM_NEW);
        ASSERT_EQ(answerer.Finish(), L"") << "button " << c.button;
        ASSERT_FALSE(answerer.Seen().empty());
        std::wstring expectedQuestion =
            L"File '" + path + L"'\nhas been modified\n\nWould you like to save the changes?";
        EXPECT_EQ(answerer.Seen()[0].text, expectedQuestion);
        EXPECT_EQ(ReadWholeFile(path), c.fileAfter) << "button " << c.button;
        if (c.documentReplaced) {
            EXPECT_EQ(EditText(), L"") << "button " << c.button;
            EXPECT_EQ(g_state.filePath[0], L'\0');
            EXPECT_FALSE(Modified());
            EXPECT_EQ(WindowText(g_state.mainWindow), L"Untitled - Inkwarden");
        } else {
            EXPECT_EQ(EditText(), L"changed");
            EXPECT_EQ(std::wstring(g_state.filePath), path);
            EXPECT_TRUE(Modified());
        }
        // After Cancel the document is still modified. Clearing the flag leaves nothing for a
        // later save question to ask about.
        SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    }
}

// Regression: the question was formatted into 255 units, so a document whose path had about 250 units or
// more was asked about with its path cut and no question at all.
TEST_F(FileCommandsTest, TheSaveQuestionShowsTheWholeOfTheLongestPath) {
    // (One name of over 200 units: ASCII, since a Unix name has at most 255 bytes.)
    const std::wstring path = folder_ + L"\\" + std::wstring(MAX_PATH - 1 - folder_.size() - 1 - 4, L'n') + L".txt";
    ASSERT_EQ(path.size(), static_cast<size_t>(MAX_PATH - 1));
    WriteBytes(path, "saved");
    ASSERT_TRUE(Exists(path));
    ASSERT_TRUE(OpenDocument(path.c_str()));
    TypeKey('X', L'x');
    DialogAnswerer answerer({Press(L"Inkwarden", IDCANCEL)});
    SendCommand(IDM_NEW);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(answerer.Seen()[0].text ==
                L"File '" + path + L"'\nhas been modified\n\nWould you like to save the changes?")
        << "the box said " << answerer.Seen()[0].text.size() << " units";
    EXPECT_TRUE(Modified()) << "cancelled: the document stays";
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
}

TEST_F(FileCommandsTest, CloseWithCancelKeepsTheWindowAndNoClosesWithoutSaving) {
    std::wstring path = Path(L"closing.txt");
    WriteBytes(path, "on disk");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    SetEditText(L"edited");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    {
        // Each answerer lives in a block of its own, so one is gone before the next is created and
        // only one at a time answers boxes with this caption.
        DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDCANCEL); }}});
        SendMessageW(g_state.mainWindow, WM_CLOSE, 0, 0);
        ASSERT_EQ(answerer.Finish(), L"");
    }
    EXPECT_TRUE(IsWindow(g_state.mainWindow));
    {
        DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDCANCEL); }}});
        // FALSE is the answer by which a window refuses the end of the Windows session, so Cancel
        // has to hold back the logoff as it holds back the close.
        EXPECT_EQ(SendMessageW(g_state.mainWindow, WM_QUERYENDSESSION, 0, 0), FALSE);
        ASSERT_EQ(answerer.Finish(), L"");
    }
    {
        DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDNO); }}});
        SendMessageW(g_state.mainWindow, WM_CLOSE, 0, 0);
        ASSERT_EQ(answerer.Finish(), L"");
    }
    EXPECT_FALSE(IsWindow(g_state.mainWindow));
    EXPECT_EQ(ReadWholeFile(path), "on disk");
}

// Returns a single entry, the time and the long date in the user's locale joined by a space. The
// test builds its expectation with the system's formatting functions, so it holds under other
// regional settings too.
std::vector<std::wstring> TimeDateNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t time[255], date[255];
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, time, 255);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, date, 255);
    return {std::wstring(time) + L" " + date};
}

TEST_F(FileCommandsTest, DotLogAppendsTheTimeAndDateAndMarksTheDocumentModified) {
    std::wstring path = Path(L"diary.txt");
    WriteBytes(path, ".LOG\r\nfirst entry");
    // The clock can move on to the next second while the file is being opened. The stamp is
    // therefore taken before and after, and either one is accepted.
    std::vector<std::wstring> before = TimeDateNow();
    ASSERT_TRUE(OpenDocument(path.c_str()));
    std::vector<std::wstring> after = TimeDateNow();
    std::wstring text = EditText();
    // The file has no line break at its end, so one is added before the stamp as well as after it.
    EXPECT_TRUE(text == L".LOG\r\nfirst entry\r\n" + before[0] + L"\r\n" ||
                text == L".LOG\r\nfirst entry\r\n" + after[0] + L"\r\n")
        << testing::PrintToString(text);
    EXPECT_TRUE(Modified());
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*diary.txt - Inkwarden") << "the caption shows the change at once";
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    // Offsets in the edit control count CR and LF as two characters, just as the size of the
    // string does, so the two can be compared directly.
    EXPECT_EQ(end, text.size()) << "the caret ends after the stamp";
    EXPECT_EQ(ReadWholeFile(path), ".LOG\r\nfirst entry") << "nothing is written until saved";
}

TEST_F(FileCommandsTest, LowerCaseDotLogDoesNothing) {
    // The fixtures cover a marker in the wrong case, in full and in part, and ".LO", a file
    // shorter than the marker, where a comparison must not run past the end.
    const char* const fixtures[] = {".log\r\nentry", ".LO", ".Log"};
    for (const char* fixture : fixtures) {
        std::wstring path = Path(L"notes.txt");
        WriteBytes(path, fixture);
        ASSERT_TRUE(OpenDocument(path.c_str()));
        EXPECT_EQ(EditText(), std::wstring(fixture, fixture + strlen(fixture)));
        EXPECT_FALSE(Modified()) << fixture;
    }
}

// Builds the block that the shell hands over with WM_DROPFILES: a DROPFILES header followed by the
// paths. By the shell's convention the receiver releases it with DragFinish, so the tests do not
// free it.
HDROP MakeDrop(const std::vector<std::wstring>& paths) {
    // Starts at 1 for the extra terminator that closes the list. The paths "ab" and "c" would need
    // 1 + 3 + 2 = 6 units; the last one is not written below and stays zero through GMEM_ZEROINIT.
    size_t units = 1;
    for (auto& p : paths)
        units += p.size() + 1;
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + units * sizeof(wchar_t));
    GlobalLockGuard lock = LockGlobal(memory);
    auto* drop = static_cast<DROPFILES*>(lock.get().pointer);
    // An offset in bytes from the start of the header, not a pointer. The list begins right behind
    // the structure, where drop + 1 points.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(drop + 1);
    for (auto& p : paths) {
        // The size includes the terminator of each path, which is what separates it from the next
        // one.
        memcpy(out, p.c_str(), (p.size() + 1) * sizeof(wchar_t));
        out += p.size() + 1;
    }
    return static_cast<HDROP>(memory);
}

TEST_F(FileCommandsTest, DroppingThreeFilesOpensTheFirst) {
    std::vector<std::wstring> paths = {Path(L"one.txt"), Path(L"two.txt"), Path(L"three.txt")};
    WriteBytes(paths[0], "first");
    WriteBytes(paths[1], "second");
    WriteBytes(paths[2], "third");
    SendMessageW(g_state.mainWindow, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(paths)), 0);
    PumpMessages();
    EXPECT_EQ(EditText(), L"first");
    EXPECT_EQ(std::wstring(g_state.filePath), paths[0]);
    EXPECT_EQ(WindowText(g_state.mainWindow), L"one.txt - Inkwarden");
}

// Regression: a path of 260 units or more used to be cut to 259, so a later save wrote another file.
TEST_F(FileCommandsTest, APathTooLongToKeepIsRefusedInTheProgramsOwnWords) {
    // The folder, one backslash and 300 minus the folder's length come to 301 units, whatever the
    // length of the temporary folder. That is well past the 260 of MAX_PATH.
    std::wstring longPath = folder_ + L"\\" + std::wstring(300 - folder_.size(), L'x');
    ASSERT_GE(longPath.size(), static_cast<size_t>(MAX_PATH));
    std::wstring cut = longPath.substr(0, MAX_PATH - 1);
    {
        DialogAnswerer answerer({{L"ERROR", [](HWND box) { PressButton(box, IDOK); }}});
        EXPECT_FALSE(OpenDocument(longPath.c_str()));
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, ResourceText(IDS_PATH_TOO_LONG));
    }
    EXPECT_FALSE(Exists(cut)) << "nothing is created under the cut name";
    EXPECT_EQ(g_state.filePath[0], L'\0');
    {
        DialogAnswerer answerer({{L"ERROR", [](HWND box) { PressButton(box, IDOK); }}});
        // The dropped path takes another way in than the direct call above, so the refusal is
        // checked there as well.
        OpenDroppedFile(MakeDrop({longPath}));
        ASSERT_EQ(answerer.Finish(), L"");
    }
    EXPECT_FALSE(Exists(cut));
    EXPECT_EQ(g_state.filePath[0], L'\0');
}

TEST_F(FileCommandsTest, AFailedSaveShowsTheSystemsMessageAndKeepsTheDocumentModified) {
    std::wstring path = Path(L"readonly.txt");
    WriteBytes(path, "protected");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    // Set only after the file has been opened, so that the failure comes from the save and not
    // from the open.
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    SetEditText(L"new text");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    DialogAnswerer answerer({{L"ERROR", [](HWND box) { PressButton(box, IDOK); }}});
    SendCommand(IDM_SAVE);
    EXPECT_EQ(answerer.Finish(), L"") << ReadWholeFile(path) << " attributes " << GetFileAttributesW(path.c_str());
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_EQ(ReadWholeFile(path), "protected");
    EXPECT_TRUE(Modified());
    EXPECT_EQ(std::wstring(g_state.filePath), path);
    // Windows does not delete a file marked read-only, so the attribute is reset before the folder
    // is removed.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Regression: a failed Save As left the old name in the caption and the old encoding in the status bar,
// although the document had become untitled with the chosen encoding.
TEST_F(FileCommandsTest, AFailedSaveAsShowsTheDocumentsStateInCaptionAndStatusBar) {
    std::wstring path = Path(L"first.txt");
    WriteBytes(path, "first");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    TypeKey('X', L'x');
    ASSERT_EQ(WindowText(g_state.mainWindow), L"*first.txt - Inkwarden");
    std::wstring locked = Path(L"locked.txt");
    WriteBytes(locked, "locked");
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));

    DialogStep saveAs = SaveAsStep(locked, Utf16Le, Lf);
    DialogAnswerer answerer({{saveAs.caption,
                              [act = saveAs.act](HWND dialog) {
                                  act(dialog);
                                  WaitUntilDisabled(dialog); // the question whether to replace the file
                              }},
                             Press(L"", IDYES),
                             Press(L"ERROR", IDOK)});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);

    EXPECT_EQ(ReadWholeFile(locked), "locked");
    EXPECT_EQ(g_state.filePath[0], L'\0');
    EXPECT_TRUE(Modified());
    EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden");
    EXPECT_EQ(StatusPartText(kStatusPartLineEnding), L"Unix (LF)");
    EXPECT_EQ(StatusPartText(kStatusPartEncoding), L"Unicode");
}

// This instance's recovery snapshot, read back: false until it is on disk and holds text.
bool ReadOwnSnapshot(const std::wstring& text, SnapshotHeader* header, DWORD timeoutMs) {
    wchar_t folder[MAX_PATH];
    if (!DefaultRecoveryFolder(folder))
        return false;
    const std::u16string name = SnapshotFileName(GetCurrentProcessId(), CurrentProcessStartTime());
    const std::wstring path = std::wstring(folder) + L"\\" + std::wstring(name.begin(), name.end());
    const DWORD started = GetTickCount();
    do {
        std::u16string read;
        if (ReadSnapshotFile(path, header, &read) == SnapshotCheck::Valid &&
            read == std::u16string(text.begin(), text.end()))
            return true;
        Sleep(20);
    } while (GetTickCount() - started < timeoutMs);
    return false;
}

// How a Save As that fails is reached: from the menu, or from the save question of New and Open.
struct FailedSaveAsRoad {
    const char* what;
    bool asks; // the save question comes first
    std::function<void()> start;
};

std::vector<FailedSaveAsRoad> FailedSaveAsRoads(const std::wstring& other) {
    return {{"File > Save As", false, [] { SendCommand(IDM_SAVEAS); }},
            {"New, Yes at the save question", true, [] { SendCommand(IDM_NEW); }},
            {"Open, Yes at the save question", true, [other] { OpenDocument(other.c_str()); }}};
}

// Types a letter at the end of the untitled document, runs the road to a Save As onto target, types one more
// while the dialog is open (so that a snapshot is due while the failure is shown) and, while the failure's
// box is up, waits for that snapshot and reads it back. replaceQuestion: target exists and is asked about.
// boxText receives what the failure's box said.
SnapshotHeader SnapshotWhileSaveAsFails(const FailedSaveAsRoad& road, const std::wstring& target, bool replaceQuestion,
                                        std::wstring* boxText) {
    SendMessageW(g_state.editWindow, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    TypeText(L"x");
    const std::wstring expected = EditText() + L"!";
    SnapshotHeader seen;
    bool read = false;
    std::vector<DialogStep> steps;
    if (road.asks)
        steps.push_back(Press(L"Inkwarden", IDYES));
    DialogStep saveAs = SaveAsStep(target, Utf16Le, Lf);
    steps.push_back({saveAs.caption, [act = saveAs.act, replaceQuestion](HWND dialog) {
                         DWORD_PTR result = 0;
                         SendMessageTimeoutW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"!"),
                                             SMTO_ABORTIFHUNG, 5000, &result);
                         act(dialog);
                         if (replaceQuestion)
                             WaitUntilDisabled(dialog);
                     }});
    if (replaceQuestion)
        steps.push_back(Press(L"", IDYES));
    steps.push_back({L"ERROR", [&](HWND box) {
                         read = ReadOwnSnapshot(expected, &seen, 15000);
                         PressButton(box, IDOK);
                     }});
    DialogAnswerer answerer(steps, 20000);
    road.start();
    EXPECT_EQ(answerer.Finish(), L"") << road.what;
    EXPECT_TRUE(read) << road.what << ": no snapshot of the text while the failure was shown";
    *boxText = answerer.Seen().empty() ? L"" : answerer.Seen().back().text;
    return seen;
}

// Regression: Save As took the chosen name before saving; when the save failed, a recovery snapshot taken
// while the failure was shown already held that name, so after a crash the text came back titled with a
// file that never held it, and a plain Save wrote there without asking. The name becomes the document's
// only once the save succeeded: the snapshot names no file, like the untitled document that is left.
TEST_F(FileCommandsTest, ASnapshotTakenWhileASaveAsFailsNamesNoFile) {
    const std::wstring locked = Path(L"locked.txt");
    WriteBytes(locked, "locked");
    ASSERT_TRUE(SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    const std::wstring other = Path(L"other.txt");
    WriteBytes(other, "other");
    for (const FailedSaveAsRoad& road : FailedSaveAsRoads(other)) {
        SetEditText(L"typed");
        std::wstring shown;
        const SnapshotHeader header = SnapshotWhileSaveAsFails(road, locked, true, &shown);
        EXPECT_EQ(shown, SystemErrorText(ERROR_ACCESS_DENIED)) << road.what;
        EXPECT_TRUE(header.path.empty()) << road.what << ": the snapshot names "
                                         << testing::PrintToString(
                                                std::wstring(header.path.begin(), header.path.end()));
        EXPECT_EQ(header.encoding, Utf16Le) << road.what << ": the encoding chosen stays, as the status bar says";
        EXPECT_EQ(g_state.filePath[0], L'\0') << road.what;
        EXPECT_TRUE(Modified()) << road.what;
        EXPECT_EQ(WindowText(g_state.mainWindow), L"*Untitled - Inkwarden") << road.what;
        EXPECT_EQ(ReadWholeFile(locked), "locked") << road.what;
        EXPECT_EQ(ReadWholeFile(other), "other") << road.what;
    }
    SetFileAttributesW(locked.c_str(), FILE_ATTRIBUTE_NORMAL);
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    DiscardRecoverySnapshot();
}

// The same Save As onto a new file of a nearly full drive, as the user meets it ("There is not enough space
// on the disk"). Run by tests/scripts/files_data_safety.sh, which makes the drive; skipped otherwise.
TEST_F(FileCommandsTest, ASnapshotTakenWhileASaveAsFailsOnAFullDriveNamesNoFile) {
    const char* drive = std::getenv("INKWARDEN_FULL_DRIVE");
    if (!drive || !*drive)
        GTEST_SKIP() << "no small drive given (tests/scripts/files_data_safety.sh sets INKWARDEN_FULL_DRIVE)";
    const std::wstring root(drive, drive + strlen(drive));
    // The drive's own room, less than the text needs (4 MiB; the text is about 5 MB in UTF-16).
    std::wstring text;
    for (int i = 0; text.size() < 2600000; ++i)
        text += L"line " + std::to_wstring(i) + L" of a long document\r\n";
    const std::wstring other = Path(L"other.txt");
    WriteBytes(other, "other");
    for (const FailedSaveAsRoad& road : FailedSaveAsRoads(other)) {
        const std::wstring target = root + L"new.txt";
        SetEditText(text);
        std::wstring shown;
        const SnapshotHeader header = SnapshotWhileSaveAsFails(road, target, false, &shown);
        EXPECT_TRUE(shown == SystemErrorText(ERROR_DISK_FULL) || shown == SystemErrorText(ERROR_HANDLE_DISK_FULL))
            << road.what << ": " << testing::PrintToString(shown);
        EXPECT_TRUE(header.path.empty()) << road.what << ": the snapshot names "
                                         << testing::PrintToString(
                                                std::wstring(header.path.begin(), header.path.end()));
        EXPECT_EQ(g_state.filePath[0], L'\0') << road.what;
        EXPECT_FALSE(Exists(target)) << road.what << ": nothing is left on the drive";
    }
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
    DiscardRecoverySnapshot();
}

// Regression: a file of more than 4 GiB was refused with a box that said only "223".
TEST_F(FileCommandsTest, AFileTooLargeToOpenIsRefusedInTheProgramsOwnWords) {
    std::wstring path = Path(L"huge.txt");
    {
        // Sparse: the size is what counts, not the bytes.
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        LARGE_INTEGER size;
        // 4,294,967,297 bytes. The lower 32 bits of this size are just 1, so code that looked at
        // them alone would take the file for a single byte.
        size.QuadPart = (1LL << 32) + 1;
        bool sized = SetFilePointerEx(file.get(), size, nullptr, FILE_BEGIN) && SetEndOfFile(file.get());
        // The handle was opened without sharing, so it has to be closed before the program can
        // open the file.
        file.reset();
        if (!sized)
            GTEST_SKIP() << "no room for a sparse file of 4 GiB here (error " << GetLastError() << ")";
    }
    DialogAnswerer answerer({Press(L"ERROR", IDOK)});
    // The result is TRUE although no text is loaded, whereas a path that is too long gives FALSE.
    // The refusal shows in the box and in the empty text.
    EXPECT_TRUE(OpenDocument(path.c_str()));
    ASSERT_EQ(answerer.Finish(), L"");
    ASSERT_EQ(answerer.Seen().size(), 1u);
    EXPECT_EQ(answerer.Seen()[0].text, ResourceText(IDS_FILE_TOO_LARGE));
    EXPECT_EQ(EditText(), L"");
    DeleteFileW(path.c_str());
}

// The ANSI code page cannot hold everything: text it can hold is saved without a question, text it cannot
// hold is saved only after one (OK writes the code page's default character in its place, Cancel writes
// nothing and keeps the document modified).
class AnsiSaveTest : public FileCommandsTest {
protected:
    void SetUp() override {
        FileCommandsTest::SetUp();
        // A skip in SetUp keeps the test body from running, while TearDown still runs. The base
        // class's SetUp therefore comes first, so that there is a window and a folder to clean up.
        if (GetACP() != 1252)
            GTEST_SKIP() << "the fixtures are Windows-1252; the active code page is " << GetACP();
        path_ = Path(L"ansi.txt");
        // In UTF-8, E9 starts a sequence of three bytes, and here nothing follows it.
        WriteBytes(path_, "caf\xE9"); // "café" in Windows-1252: not UTF-8, so it opens as ANSI
        ASSERT_TRUE(OpenDocument(path_.c_str()));
        ASSERT_EQ(g_state.fileEncoding, Ansi);
    }
    // Appends text at the end as typing does.
    static void Append(const wchar_t* text) {
        int length = GetWindowTextLengthW(g_state.editWindow);
        // Start and end are both the length, which puts the caret at the end with nothing
        // selected, so the replacement inserts. Unlike setting the whole text, EM_REPLACESEL also
        // marks the document modified.
        SendMessageW(g_state.editWindow, EM_SETSEL, length, length);
        SendMessageW(g_state.editWindow, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
        PumpMessages();
    }
    std::wstring path_;
};

// The loss question shares its caption with the error boxes, so the tests tell it apart by its
// text.
const std::wstring kLossQuestionCaption = L"ERROR";

TEST_F(AnsiSaveTest, TextTheCodePageHoldsIsSavedWithoutAQuestion) {
    Append(L" cr\u00e8me \u20ac"); // è and the euro sign are in Windows-1252
    // With no steps, a dialog that does appear is one nobody expects, and Finish reports it.
    DialogAnswerer none({});
    SendCommand(IDM_SAVE);
    ASSERT_EQ(none.Finish(), L"");
    // The euro sign is U+20AC but the byte 80 in Windows-1252, so this also shows that the text
    // goes through the code page and is not just cut to its low bytes.
    EXPECT_EQ(ReadWholeFile(path_), "caf\xE9 cr\xE8me \x80");
    EXPECT_FALSE(Modified());
}

TEST_F(AnsiSaveTest, SaveAsksBeforeLosingCharactersAndCancelWritesNothing) {
    Append(L"\u65e5\u672c\U0001F600"); // 日本😀
    // Cancel has to come first: it leaves both the file and the modified text as they were, so the
    // OK round starts from the same state without new preparation.
    for (int button : {IDCANCEL, IDOK}) {
        DialogAnswerer answerer({Press(kLossQuestionCaption, button)});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"") << "button " << button;
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, ResourceText(IDS_ANSI_LOSES_CHARACTERS));
        if (button == IDCANCEL) {
            EXPECT_EQ(ReadWholeFile(path_), "caf\xE9") << "Cancel writes nothing";
            EXPECT_TRUE(Modified());
            EXPECT_EQ(WindowText(g_state.mainWindow), L"*ansi.txt - Inkwarden");
        } else {
            // Two characters and the two halves of the one outside the BMP: four default characters.
            EXPECT_EQ(ReadWholeFile(path_), "caf\xE9????");
            EXPECT_FALSE(Modified());
            EXPECT_EQ(WindowText(g_state.mainWindow), L"ansi.txt - Inkwarden");
        }
    }
}

// By default WideCharToMultiByte replaces such a character with a similar one and does not report
// a default character. A check that relied on that report alone would lose the accent without
// asking.
TEST_F(AnsiSaveTest, BestFitCharactersCountAsLost) {
    Append(L" \u0101"); // ā: the code page would write a plain "a" in its place
    DialogAnswerer answerer({Press(kLossQuestionCaption, IDCANCEL)});
    SendCommand(IDM_SAVE);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(path_), "caf\xE9");
    EXPECT_TRUE(Modified());
}

TEST_F(AnsiSaveTest, CancelInTheSaveQuestionsYesPathKeepsTheDocument) {
    Append(L"\u65e5\u672c");
    // Yes in the save question starts a save, and that save raises the second question. Its Cancel
    // has to travel back through the save to New, which then must leave the document alone.
    DialogAnswerer answerer({Press(L"Inkwarden", IDYES), Press(kLossQuestionCaption, IDCANCEL)});
    SendCommand(IDM_NEW);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(path_), "caf\xE9");
    EXPECT_EQ(EditText(), L"caf\u00e9\u65e5\u672c") << "New did not replace the document";
    EXPECT_EQ(std::wstring(g_state.filePath), path_);
    EXPECT_TRUE(Modified());
}

TEST_F(AnsiSaveTest, SaveAsCancelLetsTheUserPickAnotherEncoding) {
    Append(L"\u65e5\u672c");
    std::wstring path = Path(L"other.txt");
    DialogStep ansi = SaveAsStep(path, Ansi, CrLf);
    // One command meets the dialog twice: ANSI is chosen, the loss question is cancelled, and the
    // dialog is answered again with UTF-8. Had the cancelled attempt created other.txt, the second
    // one would raise a replace question that no step answers.
    DialogAnswerer answerer({{ansi.caption,
                              [act = ansi.act](HWND dialog) {
                                  act(dialog);
                                  WaitUntilDisabled(dialog); // the question in front of it
                              }},
                             Press(kLossQuestionCaption, IDCANCEL),
                             SaveAsStep(path, Utf8, CrLf)});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");
    // é is C3 A9, and the two Japanese characters take three bytes each, E6 97 A5 and E6 9C AC.
    EXPECT_EQ(ReadWholeFile(path), "caf\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(g_state.fileEncoding, Utf8);
    EXPECT_EQ(std::wstring(g_state.filePath), path);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(ReadWholeFile(path_), "caf\xE9") << "the document's first file is untouched";
}

TEST_F(AnsiSaveTest, SaveAsOkWritesTheDefaultCharacterAndAsksOnce) {
    Append(L"\u65e5\u672c");
    std::wstring path = Path(L"other.txt");
    // The question is the last step, and its owner is the Save As dialog. Waiting for the owner to
    // close keeps the dialog from being met again, so an unexpected dialog reported by Finish
    // would be a real second one.
    DialogAnswerer answerer({SaveAsStep(path, Ansi, CrLf), PressAndLetOwnerClose(kLossQuestionCaption, IDOK)});
    SendCommand(IDM_SAVEAS);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(ReadWholeFile(path), "caf\xE9??");
    EXPECT_EQ(g_state.fileEncoding, Ansi);
    EXPECT_FALSE(Modified());
}

// What ANSI holds is the active code page's: tests/scripts/localised_gui.sh runs this again under Japanese,
// where the code page is the double-byte 932.
TEST_F(FileCommandsTest, AnsiLossIsJudgedByTheActiveCodePage) {
    const struct {
        UINT codePage;
        const wchar_t* held;
        std::string heldBytes;
        const wchar_t* lost;
    } cases[] = {
        {1252, L"caf\u00e9", "caf\xE9", L"\u65e5\u672c"},
        {932, L"\u65e5\u672c", "\x93\xFA\x96\x7B", L"caf\u00e9"}, // 日本 in Shift JIS; é is not in it
    };
    // Picks the row for the code page of the running system. The two rows mirror each other: what
    // one code page holds is what the other loses.
    const auto* c = std::find_if(std::begin(cases), std::end(cases), [](auto& k) { return k.codePage == GetACP(); });
    if (c == std::end(cases))
        GTEST_SKIP() << "no fixture for the active code page " << GetACP();
    std::wstring path = Path(L"code-page.txt");
    WriteBytes(path, "");
    ASSERT_TRUE(OpenDocument(path.c_str()));
    // The empty file opens as UTF-8, so the encoding is set directly to make the saves below go
    // through the code page.
    g_state.fileEncoding = Ansi;
    {
        SetEditText(c->held);
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
        DialogAnswerer none({});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(none.Finish(), L"") << "no question for text the code page holds";
        EXPECT_EQ(ReadWholeFile(path), c->heldBytes);
    }
    {
        SetEditText(c->lost);
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
        DialogAnswerer answerer({Press(L"", IDCANCEL)});
        SendCommand(IDM_SAVE);
        ASSERT_EQ(answerer.Finish(), L"");
        ASSERT_EQ(answerer.Seen().size(), 1u);
        EXPECT_EQ(answerer.Seen()[0].text, ResourceText(IDS_ANSI_LOSES_CHARACTERS));
        // The file still has the bytes of the first save, which shows that the cancelled one did
        // not even empty it.
        EXPECT_EQ(ReadWholeFile(path), c->heldBytes);
        EXPECT_TRUE(Modified());
    }
}

// The create question of a file named on the command line, answered in a separate inkwarden.exe.
TEST(CommandLineCreate, AMissingFileIsCreatedOnYesAndNotOnNo) {
    std::wstring folder = MakeTempFolder();
    const struct {
        int button;
        bool created;
        const wchar_t* caption;
    } cases[] = {{IDYES, true, L"new.txt - Inkwarden"}, {IDNO, false, L"Untitled - Inkwarden"}};
    for (auto& c : cases) {
        std::wstring path = folder + L"\\new.txt";
        // The Yes round leaves the file behind, and the question comes only for a missing one, so
        // it is removed before each start.
        DeleteFileW(path.c_str());
        EditorProcess editor;
        // The quotes keep a path with spaces together as one argument.
        ASSERT_TRUE(editor.Start(L"\"" + path + L"\""));
        HWND box = editor.WaitForDialog(L"ERROR");
        ASSERT_NE(box, nullptr) << "waited for the create question";
        EXPECT_EQ(MessageBoxText(box), L"File '" + path + L"'\ndoes not exist\n\nDo you want to create a new file?");
        PressButton(box, c.button);
        HWND window = editor.WaitForMainWindow();
        ASSERT_NE(window, nullptr) << "waited for the main window";
        // Waits for the caption instead of reading it once, since the window can be there before
        // its title is final.
        EXPECT_TRUE(editor.WaitForCaption(window, c.caption))
            << "waited for the caption " << c.caption << ", have " << testing::PrintToString(RemoteWindowText(window));
        EXPECT_EQ(Exists(path), c.created);
        if (c.created) {
            EXPECT_EQ(ReadWholeFile(path), "");
        }
        // Posted and not sent, so that the test does not block on the other process while it shuts
        // down. The document is unmodified, so no save question is expected on the way.
        PostMessageW(window, WM_CLOSE, 0, 0);
        // Starts at 1, so that the 0 expected below can only come from the process.
        DWORD exitCode = 1;
        EXPECT_TRUE(editor.WaitForExit(&exitCode)) << "waited for the editor to end";
        EXPECT_EQ(exitCode, 0u);
    }
    RemoveFolderTree(folder);
}

// Regression: the create question was formatted into 255 units, so a long name cut it off before its
// question. The name as typed is shown whole: a full path of 250 units, and a name of 32,000 units whose
// full path is short (the command line's long form of "a\..\").
TEST(CommandLineCreate, TheQuestionShowsTheWholeNameAsTyped) {
    const std::wstring folder = MakeTempFolder();
    std::wstring detour;
    while (detour.size() < 32000 - folder.size() - 10)
        detour += L"x\\..\\";
    const std::wstring names[] = {
        folder + L"\\" + std::wstring(250 - folder.size() - 1 - 4, L'n') + L".txt",
        folder + L"\\" + detour + L"new.txt",
    };
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::Message() << name.size() << " units");
        EditorProcess editor;
        ASSERT_TRUE(editor.Start(L"\"" + name + L"\""));
        HWND box = editor.WaitForDialog(L"ERROR");
        ASSERT_NE(box, nullptr) << "waited for the create question";
        const std::wstring shown = MessageBoxText(box);
        EXPECT_EQ(shown.size(), name.size() + 57);
        EXPECT_TRUE(shown == L"File '" + name + L"'\ndoes not exist\n\nDo you want to create a new file?");
        PressButton(box, IDNO);
        HWND window = editor.WaitForMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden"));
        PostMessageW(window, WM_CLOSE, 0, 0);
        DWORD exitCode = 1;
        EXPECT_TRUE(editor.WaitForExit(&exitCode));
        EXPECT_EQ(exitCode, 0u);
    }
    EXPECT_FALSE(Exists(names[0]) || Exists(folder + L"\\new.txt")) << "No creates nothing";
    RemoveFolderTree(folder);
}

} // namespace
