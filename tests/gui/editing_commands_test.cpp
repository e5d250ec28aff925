// The editing commands: Go To with its dialog, Generate GUID, Time/Date, Font, About, the README path.
#include "gui_harness.h"

#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <string>
#include <vector>

#include "shell/edit_control_win32.h"
#include "shell/editing_commands_win32.h"
#include "shell/editor_state_win32.h"
#include "shell/shell_rules.h"
#include "shell/strings_win32.h"
#include "resources/resource.h"

namespace {

using EditingCommandsTest = MainWindowTest;

// Five lines: "one" starts at 0, "two" at 5, "three" at 10, "four" at 17, "five" at 23; 27 units in all.
constexpr wchar_t kFiveLines[] = L"one\r\ntwo\r\nthree\r\nfour\r\nfive";

// Builds the answer to one showing of the Go To dialog. The number already in the box is read
// before it is overwritten, and only when the caller passes a string for it. The step keeps the
// pointer and not a copy, so that string must outlive the DialogAnswerer that runs the step.
DialogStep GoToAnswer(const std::wstring& value, std::wstring* initial = nullptr) {
    return {L"Goto line", [value, initial](HWND dialog) {
                if (initial)
                    *initial = ItemText(dialog, IDC_GOTO_LINE);
                SetItemText(dialog, IDC_GOTO_LINE, value);
                PressButton(dialog, IDOK);
            }};
}

TEST_F(EditingCommandsTest, GoToThreeInFiveLinesPutsCaretAtStartOfThirdLine) {
    SetEditText(kFiveLines);
    SendMessageW(g_state.editWindow, EM_SETSEL, 6, 8); // inside line 2
    std::wstring initial;
    // The answerer is set up before the command is sent, because the dialog opens while the
    // command runs and something else must press its buttons. Finish then returns an empty string
    // if all went as the steps say.
    DialogAnswerer answerer({GoToAnswer(L"3", &initial)});
    SendCommand(IDM_GOTO);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(initial, L"2") << "the dialog starts at the line of the selection start";
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    EXPECT_EQ(start, 10u);
    // The selection was 6 to 8 before, so equal ends show that Go To leaves a bare caret and does
    // not stretch the old selection.
    EXPECT_EQ(end, 10u);
}

TEST_F(EditingCommandsTest, GoToLastAndFirstLine) {
    SetEditText(kFiveLines);
    const struct {
        const wchar_t* value;
        DWORD position;
    } cases[] = {{L"5", 23}, {L"1", 0}, {L"4", 17}};
    for (const auto& c : cases) {
        SendMessageW(g_state.editWindow, EM_SETSEL, 12, 12);
        DialogAnswerer answerer({GoToAnswer(c.value)});
        SendCommand(IDM_GOTO);
        ASSERT_EQ(answerer.Finish(), L"") << "line " << c.value;
        DWORD start = 0, end = 0;
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, c.position) << "line " << c.value;
        EXPECT_EQ(end, c.position) << "line " << c.value;
    }
}

TEST_F(EditingCommandsTest, GoToOutOfRangeShowsMessageAndKeepsDialogOpen) {
    SetEditText(kFiveLines);
    // One past the last line, one below the first, no number at all, and a number that does not
    // fit in 32 bits.
    for (const wchar_t* value : {L"6", L"0", L"", L"99999999999"}) {
        SendMessageW(g_state.editWindow, EM_SETSEL, 12, 12);
        std::wstring selectedAfterBox;
        DialogAnswerer answerer({
            GoToAnswer(value),
            {L"Inkwarden", [](HWND box) { PressButton(box, IDOK); }},
            {L"Goto line",
             [&selectedAfterBox](HWND dialog) {
                 DWORD start = 0, end = 0;
                 // The wait ends after 5 seconds, or sooner if the dialog's thread hangs, so a
                 // stuck dialog cannot block the answerer for good.
                 SendMessageTimeoutW(GetDlgItem(dialog, IDC_GOTO_LINE), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                     reinterpret_cast<LPARAM>(&end), SMTO_ABORTIFHUNG, 5000, nullptr);
                 // Cuts out just the selected part. With a bare caret, start equals end and the
                 // result is empty, which would not match "6", "0" or the long number.
                 selectedAfterBox = ItemText(dialog, IDC_GOTO_LINE).substr(start, end - start);
                 PressButton(dialog, IDCANCEL);
             }},
        });
        SendCommand(IDM_GOTO);
        ASSERT_EQ(answerer.Finish(), L"") << "value '" << value << "'";
        // The dialog, the message box, and the dialog met again behind it: the third entry is what
        // shows that a refused number does not close Go To.
        ASSERT_EQ(answerer.Seen().size(), 3u);
        EXPECT_EQ(answerer.Seen()[1].caption, L"Inkwarden");
        EXPECT_EQ(answerer.Seen()[1].text, L"The specified line number is out of range.");
        EXPECT_EQ(selectedAfterBox, value) << "the whole box is selected again";
        DWORD start = 0, end = 0;
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, 12u) << "a cancelled Go To leaves the caret";
    }
}

// A document without text still has one line, so the box starts at 1, 2 is refused, and 1 is
// accepted in the same dialog.
TEST_F(EditingCommandsTest, GoToOnEmptyDocumentAcceptsOnlyOne) {
    std::wstring initial;
    DialogAnswerer answerer(
        {GoToAnswer(L"2", &initial), {L"Inkwarden", [](HWND box) { PressButton(box, IDOK); }}, GoToAnswer(L"1")});
    SendCommand(IDM_GOTO);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(initial, L"1");
    // Starts from 9 so that the 0 expected below can only come from the call.
    DWORD start = 9, end = 9;
    GetEditSelection(&start, &end);
    EXPECT_EQ(start, 0u);
}

// With word wrap on, the edit control counts its screen lines; the status bar and Go To count the
// document's, which CR LF alone ends, in both styles. The long second line wraps onto many screen lines.
TEST_F(EditingCommandsTest, LinesAndGoToCountTheDocumentsLinesUnderWordWrap) {
    // Each pass adds 5 units, so the loop ends after 600 passes at exactly 3000, the length the
    // positions below are built on.
    std::wstring longLine;
    while (longLine.size() < 3000)
        longLine += L"word ";
    const std::wstring text = L"first\r\n" + longLine + L"\r\nthird\r\nfourth";
    // "first" and its CR LF take 7 units, so the long line starts at 7, "third" at 7 + 3000 + 2 =
    // 3009 and "fourth" at 3009 + 7 = 3016.
    const DWORD second = 7, third = second + 3000 + 2, fourth = third + 7;
    // A lone LF or CR is a character of its line; CR CR LF ends one line.
    const std::wstring loose = L"a\nb\rc\r\r\nd\U0001F600e";
    const struct {
        const std::wstring* text;
        DWORD position;
        const wchar_t* shown;
    } cases[] = {
        {&text, second + 1500, L"Line 2, column 1501"},
        {&text, second + 2999, L"Line 2, column 3000"},
        {&text, third, L"Line 3, column 1"},
        {&text, fourth + 6, L"Line 4, column 7"},
        {&text, second - 1, L"Line 1, column 7"},
        {&loose, 6, L"Line 1, column 7"},
        {&loose, 11, L"Line 2, column 3"},
        {&loose, 12, L"Line 2, column 4"},
    };
    // A narrow window makes the 3000 units wrap onto many screen lines.
    SetWindowPos(g_state.mainWindow, nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpMessages();
    for (int wrapped : {1, 0}) {
        SCOPED_TRACE(wrapped ? "word wrap" : "no word wrap");
        // The command toggles the setting, so it is sent only when the current state is not the
        // one wanted.
        if (g_state.wordWrap != wrapped)
            SendCommand(IDM_WORDWRAP);
        for (const auto& c : cases) {
            SetEditText(*c.text);
            SendMessageW(g_state.editWindow, EM_SETSEL, c.position, c.position);
            // EM_SETSEL does not notify the parent window. A Shift key press changes neither text
            // nor caret but gives the editor a key event after which the status bar can be read.
            TypeKey(VK_SHIFT);
            EXPECT_EQ(StatusPartText(0), c.shown) << "position " << c.position;
        }
        // The last cases left the loose text in the control, so the long one is put back before Go
        // To is tried.
        SetEditText(text);
        if (wrapped) {
            // Without wrapping the control would report 4 lines, so this proves that the wrapped
            // round really tests wrapping.
            ASSERT_GT(SendMessageW(g_state.editWindow, EM_GETLINECOUNT, 0, 0), 20) << "the long line is wrapped";
        }
        // From the middle of the long line: the dialog starts at its line, refuses 5 and goes to 3.
        SendMessageW(g_state.editWindow, EM_SETSEL, second + 1500, second + 1500);
        std::wstring initial;
        DialogAnswerer answerer(
            {GoToAnswer(L"5", &initial), {L"Inkwarden", [](HWND box) { PressButton(box, IDOK); }}, GoToAnswer(L"3")});
        SendCommand(IDM_GOTO);
        ASSERT_EQ(answerer.Finish(), L"");
        EXPECT_EQ(initial, L"2");
        DWORD start = 0, end = 0;
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, third);
        EXPECT_EQ(end, third);
        EXPECT_EQ(StatusPartText(0), L"Line 3, column 1");
        DialogAnswerer last({GoToAnswer(L"4")});
        SendCommand(IDM_GOTO);
        ASSERT_EQ(last.Finish(), L"");
        GetEditSelection(&start, &end);
        EXPECT_EQ(start, fourth);
    }
}

// The text Generate GUID inserts is the system's own form of the GUID.
TEST(GuidText, IsWhatTheSystemWrites) {
    // Round 1 uses all one bits, which shows the case of the hex letters, and round 2 all zeros,
    // which shows that leading zeros are kept. The other rounds use fresh GUIDs.
    for (int i = 0; i < 8; ++i) {
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        if (i == 1)
            guid = GUID{0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
        if (i == 2)
            guid = GUID{};
        wchar_t expected[64];
        ASSERT_GT(StringFromGUID2(guid, expected, 64), 0);
        GuidFields fields{guid.Data1, guid.Data2, guid.Data3, {}};
        std::copy(std::begin(guid.Data4), std::end(guid.Data4), fields.data4);
        EXPECT_EQ(std::wstring(Wide(GuidText(fields).c_str())), expected);
    }
}

// Two braces, 32 hex digits and 4 dashes make 38 units. The groups of 8, 4, 4, 4 and 12 digits put
// the dashes at 9, 14, 19 and 24. Lower-case hex digits are refused.
bool LooksLikeGuid(const std::wstring& text) {
    if (text.size() != 38 || text.front() != L'{' || text.back() != L'}')
        return false;
    for (size_t i = 1; i < 37; ++i) {
        bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != L'-' : !(iswdigit(text[i]) || (text[i] >= L'A' && text[i] <= L'F')))
            return false;
    }
    return true;
}

TEST_F(EditingCommandsTest, GenerateGuidReplacesSelectionAndUndoRemovesIt) {
    SetEditText(L"aXYZb");
    SendMessageW(g_state.editWindow, EM_SETSEL, 1, 4);
    SendCommand(IDM_GENERATEGUID);
    std::wstring text = EditText();
    ASSERT_EQ(text.size(), 2u + 38u);
    EXPECT_EQ(text.front(), L'a');
    EXPECT_EQ(text.back(), L'b');
    EXPECT_TRUE(LooksLikeGuid(text.substr(1, 38))) << testing::PrintToString(text);
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    // The GUID went in at 1 and is 38 long, so the caret stands right after it, before the "b".
    EXPECT_EQ(start, 39u);
    EXPECT_EQ(end, 39u);
    EXPECT_NE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0), 0);

    // A single Undo must bring back the replaced "XYZ" as well as remove the GUID.
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"aXYZb");
}

// Regression: the GUID was 128 bits of rand() seeded with the tick count, so two within one tick were equal.
TEST_F(EditingCommandsTest, GenerateGuidGivesADistinctVersion4GuidEachTime) {
    SetEditText(L"");
    std::vector<std::wstring> guids;
    for (int i = 0; i < 8; ++i) {
        SendCommand(IDM_GENERATEGUID);
        std::wstring text = EditText();
        ASSERT_EQ(text.size(), 38u * (i + 1));
        // Each insertion leaves the caret behind itself, so the GUIDs stand end to end and number
        // i starts at 38 * i.
        guids.push_back(text.substr(38u * i));
    }
    for (size_t i = 0; i < guids.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(guids[i]));
        EXPECT_TRUE(LooksLikeGuid(guids[i]));
        // {xxxxxxxx-xxxx-4xxx-Vxxx-xxxxxxxxxxxx}: version 4 (random), variant 10xx in V
        EXPECT_EQ(guids[i][15], L'4');
        // Index 20 is the first digit after the dash at 19. Its top bits are 10, which leaves 1000
        // to 1011, that is 8, 9, A or B.
        EXPECT_NE(std::wstring(L"89AB").find(guids[i][20]), std::wstring::npos);
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(guids[i], guids[j]);
    }
}

// The expected text, built apart from the command: the time and the long date in the user's
// locale, with one space between.
std::wstring TimeDateNow() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t timeText[255], dateText[255];
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &now, nullptr, timeText, 255);
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, &now, nullptr, dateText, 255);
    return std::wstring(timeText) + L" " + dateText;
}

TEST_F(EditingCommandsTest, TimeDateReplacesSelection) {
    SetEditText(L"[sel]");
    SendMessageW(g_state.editWindow, EM_SETSEL, 1, 4);
    std::wstring before = TimeDateNow();
    SendCommand(IDM_TIMEDATE);
    std::wstring after = TimeDateNow();
    std::wstring text = EditText();
    // The clock may tick between our reading and the command's: either reading is right.
    EXPECT_TRUE(text == L"[" + before + L"]" || text == L"[" + after + L"]") << testing::PrintToString(text);
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    // The closing bracket is the last unit, so the caret stands just before it, after the inserted
    // text.
    EXPECT_EQ(start, text.size() - 1);
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"[sel]");
}

TEST_F(EditingCommandsTest, ClipboardCommandsActOnSelection) {
    SetEditText(L"alpha beta");
    SendMessageW(g_state.editWindow, EM_SETSEL, 0, 6);
    SendCommand(IDM_CUT);
    EXPECT_EQ(EditText(), L"beta");
    SendMessageW(g_state.editWindow, EM_SETSEL, 4, 4);
    SendCommand(IDM_PASTE);
    EXPECT_EQ(EditText(), L"betaalpha ");
    SendCommand(IDM_SELECTALL);
    // The start begins at a wrong value on purpose, so that 0 has to be written by the call.
    DWORD start = 9, end = 0;
    GetEditSelection(&start, &end);
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 10u);
    SendCommand(IDM_COPY);
    SendMessageW(g_state.editWindow, EM_SETSEL, 0, 4);
    SendCommand(IDM_DELETE);
    EXPECT_EQ(EditText(), L"alpha ");
    SendMessageW(g_state.editWindow, EM_SETSEL, 0, 6);
    // Pasting gives back the ten units copied, which shows two things: Copy replaced the "alpha "
    // that Cut had left on the clipboard, and Delete did not put its "beta" there.
    SendCommand(IDM_PASTE);
    EXPECT_EQ(EditText(), L"betaalpha ");
}

TEST_F(EditingCommandsTest, FontDialogCancelChangesNothing) {
    HFONT before = g_state.editFont;
    LOGFONTW logFont = g_state.logFont;
    DialogAnswerer answerer({{L"", [](HWND dialog) { PressButton(dialog, IDCANCEL); }}});
    SendCommand(IDM_FONT);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(g_state.editFont, before);
    // The whole structure is compared byte by byte, so a change to any field shows.
    EXPECT_EQ(memcmp(&logFont, &g_state.logFont, sizeof logFont), 0);
}

TEST_F(EditingCommandsTest, FontDialogOkReplacesEditFont) {
    HFONT before = g_state.editFont;
    DialogAnswerer answerer({{L"", [](HWND dialog) { PressButton(dialog, IDOK); }}});
    SendCommand(IDM_FONT);
    ASSERT_EQ(answerer.Finish(), L"");
    ASSERT_NE(g_state.editFont, nullptr);
    EXPECT_NE(g_state.editFont, before);
    // The control must already use the new font, since the old one is deleted and a control still
    // holding it would draw with a dead handle.
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(g_state.editWindow, WM_GETFONT, 0, 0)), g_state.editFont);
    // There may have been no font of the editor's own before, and then there is nothing to delete.
    // GetObjectType returns 0 for a handle that is no longer valid.
    if (before) {
        EXPECT_EQ(GetObjectType(before), 0u) << "the previous font is deleted";
    }
}

TEST_F(EditingCommandsTest, AboutShowsVersionUnderProgramNameWithOwnIcon) {
    HICON shown = nullptr;
    DialogAnswerer answerer({{L"Inkwarden", [&shown](HWND box) {
                                  shown = MessageBoxIcon(box);
                                  PressButton(box, IDOK);
                              }}});
    SendCommand(IDM_ABOUT);
    ASSERT_EQ(answerer.Finish(), L"");
    ASSERT_EQ(answerer.Seen().size(), 1u);
    const std::wstring& text = answerer.Seen()[0].text;
    // Searching backwards from 0 can match only at 0, so this checks that the text starts with the
    // version line.
    EXPECT_EQ(text.rfind(L"Inkwarden Version 1.0.1\r\n\r\n", 0), 0u) << testing::PrintToString(text);
    EXPECT_NE(text.find(L"Ambervane"), std::wstring::npos);
    // Checked first, because a failed LoadIconW also returns null and the comparison below would
    // then hold without any icon.
    ASSERT_NE(shown, nullptr);
    // LoadIconW hands out the same shared handle each time a module's icon is loaded, so handles
    // can be compared directly.
    EXPECT_EQ(shown, LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_INKWARDEN)));
    EXPECT_NE(shown, LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_NE(shown, LoadIconW(nullptr, IDI_INFORMATION));
}

// Gives each test a new folder tree with the program's path two levels down, so all three places
// searched lie inside the temporary folder. No inkwarden.exe is created there; only its path is
// used.
class ReadmePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = MakeTempFolder();
        ASSERT_FALSE(root_.empty());
        program_ = root_ + L"\\a\\b\\inkwarden.exe";
        // Outer folder first, since CreateDirectoryW makes one level at a time.
        CreateDirectoryW((root_ + L"\\a").c_str(), nullptr);
        CreateDirectoryW((root_ + L"\\a\\b").c_str(), nullptr);
    }
    void TearDown() override { RemoveFolderTree(root_); }
    void Touch(const std::wstring& path) {
        KernelHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
    }
    // Turns a refusal into a text that no path equals, so tests can compare one string in either
    // case.
    std::wstring Choose(const wchar_t* name) {
        wchar_t path[MAX_PATH];
        if (!ChooseReadmePath(program_.c_str(), name, path, MAX_PATH))
            return L"(none)";
        return path;
    }
    std::wstring root_, program_;
};

TEST_F(ReadmePathTest, NextToProgramFirst) {
    Touch(root_ + L"\\a\\b\\README.txt");
    Touch(root_ + L"\\a\\README.txt");
    EXPECT_EQ(Choose(L"README.txt"), root_ + L"\\a\\b\\README.txt");
}

// The ".." stays in the result unresolved, so the expected path is spelled the same way.
TEST_F(ReadmePathTest, OneFolderUpSecond) {
    Touch(root_ + L"\\a\\README.txt");
    EXPECT_EQ(Choose(L"README.txt"), root_ + L"\\a\\b\\..\\README.txt");
}

// The last place is returned whether or not the file is there: the first call finds none, the
// second finds one, and both give the same path.
TEST_F(ReadmePathTest, TwoFoldersUpUntested) {
    EXPECT_EQ(Choose(L"README_ja.txt"), root_ + L"\\a\\b\\..\\..\\README_ja.txt");
    Touch(root_ + L"\\README_ja.txt");
    EXPECT_EQ(Choose(L"README_ja.txt"), root_ + L"\\a\\b\\..\\..\\README_ja.txt");
}

TEST(ReadmePath, BuildPutsReadmeNextToProgram) {
    std::wstring program = EditorProgramPath();
    for (const wchar_t* name : {L"README.txt", L"README_ja.txt"}) {
        wchar_t path[MAX_PATH];
        ASSERT_TRUE(ChooseReadmePath(program.c_str(), name, path, MAX_PATH));
        // Keeping the backslash found by rfind leaves the program's folder, to which the name is
        // added.
        EXPECT_EQ(std::wstring(path), program.substr(0, program.rfind(L'\\') + 1) + name);
    }
}

// The folder part is 3 + 240 + 1 = 244 units. README.txt beside the program takes 254 and one
// folder up 257, which both fit in MAX_PATH (260), but neither file exists. Two folders up takes
// 260, and the terminating null makes 261, one too many.
TEST(ReadmePath, PathThatDoesNotFitIsNotCut) {
    std::wstring program = L"C:\\" + std::wstring(240, L'd') + L"\\inkwarden.exe";
    wchar_t path[MAX_PATH];
    EXPECT_FALSE(ChooseReadmePath(program.c_str(), L"README.txt", path, MAX_PATH));
    // The buffer was not initialised, so the function must store an empty string even when it
    // refuses.
    EXPECT_STREQ(path, L"");
}

} // namespace
