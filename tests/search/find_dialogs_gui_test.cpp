// The Find and Replace dialogs driven for real on the main window: keys typed into their edits, check boxes
// and radio buttons clicked, buttons pressed; the search messages caught as they appear.
#include "gui_harness.h"

#include <cstdlib>
#include <cwchar>
#include <string>

#include "shell/editor_state_win32.h"
#include "batch/batch_dialogs.h"
#include "batch/replacement_lists.h"
#include "failing_allocations.h"
#include "resources/resource.h"
#include "search/find_dialogs_win32.h"

#include "perl_cases.h"

namespace {

// Catches the one message box the next action shows (bounded wait), records it and presses OK. The harness's
// answerer would also close the modeless dialog, which is a dialog of this thread as well.
class BoxCatcher {
public:
    // A guard (patient) waits for the whole test and leaves a box alone for a while first, so that a
    // BoxCatcher of the test itself takes the expected ones; whatever it closes was not expected.
    explicit BoxCatcher(bool patient = false, const wchar_t* caption = L"Inkwarden")
        : patient(patient), caption(caption) {
        thread.reset(CreateThread(nullptr, 0, &BoxCatcher::Main, this, 0, nullptr));
    }
    ~BoxCatcher() { Finish(); }
    BoxCatcher(const BoxCatcher&) = delete;
    BoxCatcher& operator=(const BoxCatcher&) = delete;

    // Ends the wait; true when a box was met.
    bool Finish() {
        if (thread) {
            InterlockedExchange(&stop, 1);
            WaitForSingleObject(thread.get(), 15000);
            thread.reset();
        }
        return seen;
    }

    bool seen = false;
    int count = 0; // boxes met (a patient catcher goes on after the first)
    std::wstring text;
    HWND owner = nullptr;
    bool hasIcon = false;

private:
    static DWORD WINAPI Main(void* self) {
        static_cast<BoxCatcher*>(self)->Run();
        return 0;
    }
    struct Search {
        DWORD thread;
        const wchar_t* caption;
        HWND found;
    };
    static BOOL CALLBACK Look(HWND window, LPARAM context) {
        auto* search = reinterpret_cast<Search*>(context);
        wchar_t className[16] = {}, caption[32] = {};
        GetClassNameW(window, className, 16);
        if (GetWindowThreadProcessId(window, nullptr) != search->thread || wcscmp(className, L"#32770") != 0 ||
            !IsWindowVisible(window) || !IsWindowEnabled(window))
            return TRUE;
        // Not GetWindowTextW: for a window of the test thread it would wait for that thread to answer.
        InternalGetWindowText(window, caption, 32);
        if (wcscmp(caption, search->caption) != 0)
            return TRUE;
        search->found = window;
        return FALSE;
    }
    void Run() {
        const DWORD started = GetTickCount();
        HWND pending = nullptr;
        DWORD pendingSince = 0;
        while (patient || GetTickCount() - started < 10000) {
            Search search{testThread, caption, nullptr};
            EnumWindows(Look, reinterpret_cast<LPARAM>(&search));
            if (search.found && patient && (search.found != pending || GetTickCount() - pendingSince < 3000)) {
                if (search.found != pending) {
                    pending = search.found;
                    pendingSince = GetTickCount();
                }
                search.found = nullptr;
            }
            if (search.found) {
                text = MessageBoxText(search.found);
                owner = GetWindow(search.found, GW_OWNER);
                hasIcon = MessageBoxIcon(search.found) != nullptr;
                seen = true;
                ++count;
                PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                if (!patient)
                    return;
                pending = nullptr;
            }
            if (stop)
                return;
            Sleep(10);
        }
    }

    bool patient;
    const wchar_t* caption;
    DWORD testThread = GetCurrentThreadId();
    KernelHandle thread;
    volatile LONG stop = 0;
};

// Every test runs with a guard: a message box that nobody expected is closed after a while and fails the
// test instead of hanging it.
class FindDialogsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        guard = new BoxCatcher(true);
    }
    void TearDown() override {
        if (!guard) { // a fixture derived from this one skipped the test before setting up
            MainWindowTest::TearDown();
            return;
        }
        bool unexpected = guard->Finish();
        EXPECT_FALSE(unexpected) << "an unexpected message box: "
                                 << std::string(guard->text.begin(), guard->text.end());
        delete guard;
        MainWindowTest::TearDown();
    }
    BoxCatcher* guard = nullptr;
};

HWND Item(HWND dialog, int id) {
    return GetDlgItem(dialog, id);
}

// Types into an edit of the dialog as the keyboard does, one character at a time.
void TypeInto(HWND dialog, int id, const std::wstring& text) {
    HWND edit = Item(dialog, id);
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    for (wchar_t ch : text)
        SendMessageW(edit, WM_CHAR, ch, 1);
    PumpMessages();
}

// A mouse click on a button, check box or radio button.
void Click(HWND dialog, int id) {
    SendMessageW(Item(dialog, id), BM_CLICK, 0, 0);
    PumpMessages();
}

bool Checked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

std::pair<DWORD, DWORD> Selection() {
    DWORD start = 0, end = 0;
    GetEditSelection(&start, &end);
    return {start, end};
}

void Select(DWORD start, DWORD end) {
    SendMessageW(g_state.editWindow, EM_SETSEL, start, end);
}

HWND OpenDialog(UINT command) {
    SendCommand(command);
    HWND dialog = g_state.findDialog;
    EXPECT_TRUE(dialog && IsWindowVisible(dialog)) << "command " << command << " opened no dialog";
    return dialog;
}

void Cancel(HWND dialog) {
    Click(dialog, IDCANCEL);
    EXPECT_EQ(g_state.findDialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
}

bool FocusIsIn(HWND dialog) {
    HWND focus = GetFocus();
    return focus && (focus == dialog || IsChild(dialog, focus));
}

using Range = std::pair<DWORD, DWORD>;

TEST_F(FindDialogsTest, FindNextVisitsOccurrencesInOrderThenSaysNotFound) {
    SetEditText(L"abab");
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    wchar_t caption[32] = {};
    GetWindowTextW(dialog, caption, 32);
    EXPECT_STREQ(caption, L"Find");
    // Pop-up with caption, system menu and modal frame; shown by the command, not by its template. The
    // system adds WS_CLIPSIBLINGS and DS_3DLOOK to every dialog window.
    const DWORD systemBits = WS_VISIBLE | WS_CLIPSIBLINGS | DS_3DLOOK;
    EXPECT_EQ(DWORD(GetWindowLongW(dialog, GWL_STYLE)) & ~systemBits, 0x80C800C0u);
    EXPECT_TRUE(Checked(dialog, IDC_FIND_DOWN));
    EXPECT_FALSE(Checked(dialog, IDC_FIND_UP));
    TypeInto(dialog, IDC_FIND_WHAT, L"ab");
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 2));
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(2, 4));
    {
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find 'ab'");
        EXPECT_EQ(box.owner, dialog);
        EXPECT_FALSE(box.hasIcon);
    }
    EXPECT_EQ(Selection(), Range(2, 4)) << "the selection stays when nothing is found";
    EXPECT_STREQ(g_state.findText, L"ab");
    Cancel(dialog);
}

TEST_F(FindDialogsTest, CheckBoxesAndDirectionAreReadWhenAButtonIsPressed) {
    SetEditText(L"Cat concat cat x");
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    TypeInto(dialog, IDC_FIND_WHAT, L"cat");
    Click(dialog, IDC_FIND_MATCH_CASE);
    Click(dialog, IDC_FIND_WHOLE_WORD);
    EXPECT_TRUE(Checked(dialog, IDC_FIND_MATCH_CASE));
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(11, 14));
    EXPECT_EQ(g_state.findReplace.Flags & (FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN),
              DWORD(FR_MATCHCASE | FR_WHOLEWORD | FR_DOWN));

    // Up from the end, without the case rule: the capital Cat at the start is whole and found last.
    Click(dialog, IDC_FIND_MATCH_CASE);
    Click(dialog, IDC_FIND_UP);
    EXPECT_TRUE(Checked(dialog, IDC_FIND_UP));
    EXPECT_FALSE(Checked(dialog, IDC_FIND_DOWN));
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 3));
    EXPECT_EQ(g_state.findReplace.Flags & FR_DOWN, 0u);

    // A regular expression.
    Click(dialog, IDC_FIND_DOWN);
    Click(dialog, IDC_FIND_WHOLE_WORD);
    Click(dialog, IDC_FIND_USE_REGEX);
    TypeInto(dialog, IDC_FIND_WHAT, L"c.t\\b");
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(7, 10));
    EXPECT_EQ(g_state.findReplace.useRegex, 1);
    Cancel(dialog);
}

TEST_F(FindDialogsTest, InvalidExpressionAndStoppedSearchShowTheirBoxes) {
    SetEditText(std::wstring(3000, L'a') + L"b");
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    Click(dialog, IDC_FIND_USE_REGEX);
    TypeInto(dialog, IDC_FIND_WHAT, L"(");
    {
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Invalid regular expression '(':\nmissing closing parenthesis");
        EXPECT_EQ(box.owner, dialog);
        EXPECT_TRUE(box.hasIcon);
    }
    // Nested quantifiers over a long run of a's ending in b: the library gives up; that is not "not found".
    TypeInto(dialog, IDC_FIND_WHAT, L"(a+)+$");
    {
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"The search was stopped: match limit exceeded");
        EXPECT_TRUE(box.hasIcon);
    }
    Cancel(dialog);
}

TEST_F(FindDialogsTest, ReplaceReplaceAllAndUndo) {
    SetEditText(L"one two one two one");
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    wchar_t caption[32] = {};
    GetWindowTextW(dialog, caption, 32);
    EXPECT_STREQ(caption, L"Replace");
    TypeInto(dialog, IDC_FIND_WHAT, L"one");
    TypeInto(dialog, IDC_REPLACE_WITH, L"1");
    // The selection is not an occurrence: Replace finds the first one.
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"one two one two one");
    EXPECT_EQ(Selection(), Range(0, 3));
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"1 two one two one");
    EXPECT_EQ(Selection(), Range(6, 9));
    Click(dialog, IDC_FIND_REPLACE_ALL);
    EXPECT_EQ(EditText(), L"1 two 1 two 1");
    EXPECT_EQ(Selection(), Range(13, 13)) << "the caret after the last replacement";
    EXPECT_EQ(g_state.findDialog, dialog) << "the dialog stays open";
    EXPECT_STREQ(g_state.replaceText, L"1");

    // Undo takes the whole Replace All back in one step.
    SendCommand(IDM_UNDO);
    EXPECT_EQ(EditText(), L"1 two one two one");

    // Nothing left to replace after a second run: "Cannot find" once.
    Click(dialog, IDC_FIND_REPLACE_ALL);
    {
        BoxCatcher box;
        Click(dialog, IDC_FIND_REPLACE_ALL);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find 'one'");
    }
    EXPECT_EQ(EditText(), L"1 two 1 two 1");
    EXPECT_EQ(Selection(), Range(0, 0));
    Cancel(dialog);
}

TEST_F(FindDialogsTest, RegexReplaceAllExpandsGroups) {
    SetEditText(L"a=1\r\nb=2\r\n");
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    Click(dialog, IDC_FIND_USE_REGEX);
    // $ meets the CR LF that ends each line.
    TypeInto(dialog, IDC_FIND_WHAT, L"^(\\w)=(\\d)$");
    TypeInto(dialog, IDC_REPLACE_WITH, L"$2=$1");
    Click(dialog, IDC_FIND_REPLACE_ALL);
    EXPECT_EQ(EditText(), L"1=a\r\n2=b\r\n");
    Cancel(dialog);
}

// What the user sets up in the Find or Replace dialog; the edits are filled whole (WM_SETTEXT), so that
// characters outside the BMP arrive as the pairs they are.
struct DialogSearch {
    std::wstring find = L"";
    std::wstring replace = L"";
    bool regex = false;
    bool wholeWord = false;
    bool up = false;
    bool matchCase = false;
    bool wrapAround = false;
};

void Fill(HWND dialog, const DialogSearch& search) {
    SetWindowTextW(Item(dialog, IDC_FIND_WHAT), search.find.c_str());
    if (HWND replace = Item(dialog, IDC_REPLACE_WITH))
        SetWindowTextW(replace, search.replace.c_str());
    if (Checked(dialog, IDC_FIND_USE_REGEX) != search.regex)
        Click(dialog, IDC_FIND_USE_REGEX);
    if (Checked(dialog, IDC_FIND_WHOLE_WORD) != search.wholeWord)
        Click(dialog, IDC_FIND_WHOLE_WORD);
    if (Checked(dialog, IDC_FIND_MATCH_CASE) != search.matchCase)
        Click(dialog, IDC_FIND_MATCH_CASE);
    if (Checked(dialog, IDC_FIND_WRAP_AROUND) != search.wrapAround)
        Click(dialog, IDC_FIND_WRAP_AROUND);
    Click(dialog, search.up ? IDC_FIND_UP : IDC_FIND_DOWN);
}

struct ReplaceAllCase {
    const char* name;
    std::wstring text;
    DialogSearch search;
    std::wstring expected;
    bool notFound = false; // the one "Cannot find" box appears
};

// Replace All from the Replace dialog, case by case; nothing but the expected box may appear (the guard
// of every test closes and reports any other).
void RunReplaceAllCases(const std::vector<ReplaceAllCase>& cases) {
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    for (const ReplaceAllCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetEditText(c.text);
        Fill(dialog, c.search);
        if (c.notFound) {
            BoxCatcher box;
            Click(dialog, IDC_FIND_REPLACE_ALL);
            EXPECT_TRUE(box.Finish());
            EXPECT_EQ(box.text, L"Cannot find '" + c.search.find + L"'");
        } else {
            Click(dialog, IDC_FIND_REPLACE_ALL); // the test's guard fails it if a box appears
        }
        EXPECT_EQ(EditText(), c.expected);
    }
    Cancel(dialog);
}

// Regression: patterns were compiled for LF line ends while the edit control holds CR LF, so $ stood
// between the CR and the LF, the dot took the CR, and Replace All x.* -> y left bare LFs in the document.
TEST_F(FindDialogsTest, RegexLinesEndInCrLf) {
    SetEditText(L"ab\r\ncd");
    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    Fill(find, {L"b$", L"", true});
    Click(find, IDOK);
    EXPECT_EQ(Selection(), Range(1, 2));
    Cancel(find);

    RunReplaceAllCases({
        {"dollar before each CR LF", L"a\r\na", {L"a$", L"X", true}, L"X\r\nX"},
        {"dot-star stops at the line end", L"x1\r\nx2\r\nx3", {L"x.*", L"y", true}, L"y\r\ny\r\ny"},
        {"circumflex after each CR LF", L"a\r\na\r\n", {L"^a", L"b", true}, L"b\r\nb\r\n"},
        {"\\R takes the whole line break", L"one\r\ntwo", {L"\\R", L" ", true}, L"one two"},
        // A match may not take half of a line break: the document never gets a bare CR or LF.
        {"\\s leaves the line breaks whole", L"a b\r\nc d", {L"\\s", L"_", true}, L"a_b\r\nc_d"},
        {"\\s+ takes a whole line break", L"a \r\nb", {L"\\s+", L"_", true}, L"a_b"},
        {"a lone \\n is never half a line break", L"a\r\nb", {L"\\n", L"-", true}, L"a\r\nb", true},
        {"nor a lone \\r", L"a\r\nb", {L"\\r", L"-", true}, L"a\r\nb", true},
        {"a bare CR in the text is found", L"a\rb\r\nc", {L"\\r", L"-", true}, L"a-b\r\nc"},
    });
}

// Regression: after a match the search stepped one unit on, into the middle of a surrogate pair, where
// the library refuses to start; so the upward search, whole word and Replace All lost their way.
TEST_F(FindDialogsTest, CharactersOutsideTheBmpAreSteppedOverWhole) {
    const std::wstring smile = L"\U0001F600"; // one character, two units
    const std::wstring ideograph = L"\U00020BB7";
    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    struct FindCase {
        const char* name;
        std::wstring text;
        DWORD from;
        DialogSearch search;
        std::vector<Range> visits; // the selections of successive Find Next presses
    } const cases[] = {
        {"regex up", smile + L" a " + smile + L" b", 9, {smile, L"", true, false, true}, {{5, 7}, {0, 2}}},
        {"regex down", smile + L" a " + smile, 0, {smile, L"", true}, {{0, 2}, {5, 7}}},
        {"regex whole word down", smile + L"x " + smile, 0, {smile, L"", true, true}, {{4, 6}}},
        {"regex whole word up", smile + L" " + smile + L"x", 6, {smile, L"", true, true, true}, {{0, 2}}},
        {"plain whole word down", smile + L"x " + smile, 0, {smile, L"", false, true}, {{4, 6}}},
        {"plain up", ideograph + L"a" + ideograph, 5, {ideograph, L"", false, false, true}, {{3, 5}, {0, 2}}},
        {"empty matches between pairs, never inside one",
         smile + smile + L"x",
         0,
         {L"x*", L"", true},
         {{2, 2}, {4, 5}, {5, 5}}},
        {"dot up takes whole characters",
         L"a" + smile + ideograph,
         5,
         {L".", L"", true, false, true},
         {{3, 5}, {1, 3}, {0, 1}}},
        {"half a pair is never an occurrence", smile + L"a", 0, {std::wstring(1, L'\xD83D'), L"", false}, {}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetEditText(c.text);
        Select(c.from, c.from);
        Fill(find, c.search);
        for (const Range& visit : c.visits) {
            Click(find, IDOK);
            EXPECT_EQ(Selection(), visit);
        }
        BoxCatcher box;
        Click(find, IDOK);
        EXPECT_TRUE(box.Finish()) << "then nothing more is found";
    }
    Cancel(find);

    RunReplaceAllCases({
        {"regex whole word", smile + L"x " + smile + L" " + smile, {smile, L"X", true, true}, smile + L"x X X"},
        {"plain whole word", smile + L"x " + smile + L" " + smile, {smile, L"X", false, true}, smile + L"x X X"},
        {"regex empty matches", smile + L"a" + smile + L"a", {L"a*", L"b", true}, L"b" + smile + L"bb" + smile + L"bb"},
    });
}

// Regression: the occurrence test cut the text at the selection's end and the substitution saw only the
// selection, so look-ahead and look-behind at the edges replaced nothing or the wrong text.
TEST_F(FindDialogsTest, LookAroundSeesTheTextAroundTheOccurrence) {
    RunReplaceAllCases({
        {"look-behind at the start", L"a1 b22 c333 4", {L"(?<=[a-z])(\\d+)", L"<$1>", true}, L"a<1> b<22> c<333> 4"},
        {"look-ahead at the end", L"ab", {L"a(?=b)", L"X", true}, L"Xb"},
        {"negative look-ahead at the end", L"ab a", {L"a(?!b)", L"X", true}, L"ab X"},
        {"groups in the look-around", L"1x2 3x", {L"(?<=(\\d))x(?=(\\d))", L"$2$1", true}, L"1212 3x"},
    });

    // Replace, one occurrence at a time: the selection is tested with the text around it.
    SetEditText(L"ab ab");
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    Fill(dialog, {L"a(?=b)", L"X", true});
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 1));
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"Xb ab");
    EXPECT_EQ(Selection(), Range(3, 4));
    Cancel(dialog);
}

// What a user of any regex tool expects, through the real Replace dialog; perl's s///g gives the same. Empty
// matches are occurrences, whole word lets the pattern find its whole-word alternative, and every occurrence
// is found on the original text. Regression: ^ and $ said "Cannot find", a* on baa gave b-, free|freedom with
// whole word left "freedom" alone, (?<=\w)\w gave a.c. (it searched the text it had already changed).
TEST_F(FindDialogsTest, ReplaceAllFindsWhatOtherRegexToolsFind) {
    RunReplaceAllCases({
        {"^ quotes every line, CR LF kept",
         L"one\r\ntwo\r\n\r\nthree",
         {L"^", L"> ", true},
         L"> one\r\n> two\r\n> \r\n> three"},
        {"$ ends every line before its CR LF", L"one\r\ntwo\r\n", {L"$", L";", true}, L"one;\r\ntwo;\r\n;"},
        {"a* on baa", L"baa", {L"a*", L"-", true}, L"-b--"},
        {"whole word: the freedom alternative", L"freedom, free", {L"free|freedom", L"X", true, true}, L"X, X"},
        {"whole word: a letter outside the BMP is a letter",
         L"\U00020BB7\u91CE \u91CE",
         {L"\u91CE", L"X", true, true},
         L"\U00020BB7\u91CE X"},
        {"look-behind sees the original text", L"abcd", {L"(?<=\\w)\\w", L".", true}, L"a..."},
    });
}

// Find Next on ^ walks from line start to line start (the caret's own place is not found again), Find
// Previous walks back; an empty occurrence is the caret at its place.
TEST_F(FindDialogsTest, FindNextOnCircumflexWalksFromLineStartToLineStart) {
    SetEditText(L"one\r\ntwo\r\n\r\nthree");
    Select(0, 0);
    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    Fill(find, {L"^", L"", true});
    for (const Range& visit : {Range(5, 5), Range(10, 10), Range(12, 12)}) {
        Click(find, IDOK);
        EXPECT_EQ(Selection(), visit);
    }
    {
        BoxCatcher box;
        Click(find, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find '^'");
    }
    Click(find, IDC_FIND_UP);
    for (const Range& visit : {Range(10, 10), Range(5, 5), Range(0, 0)}) {
        Click(find, IDOK);
        EXPECT_EQ(Selection(), visit);
    }
    {
        BoxCatcher box;
        Click(find, IDOK);
        EXPECT_TRUE(box.Finish());
    }
    Cancel(find);

    // Replace, one at a time: the caret at a line start is an occurrence, and the replacement goes in there.
    SetEditText(L"one\r\ntwo");
    Select(0, 0);
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    Fill(dialog, {L"^", L"> ", true});
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"> one\r\ntwo");
    EXPECT_EQ(Selection(), Range(7, 7));
    {
        BoxCatcher box;
        Click(dialog, IDC_FIND_REPLACE);
        EXPECT_TRUE(box.Finish()) << "replaced, and no line start is left";
    }
    EXPECT_EQ(EditText(), L"> one\r\n> two");
    Cancel(dialog);
}

// Regression: a replacement the library refuses made Replace All and Replace do nothing and say nothing.
// Now one box says so, as for an invalid pattern, and nothing is replaced.
TEST_F(FindDialogsTest, InvalidReplacementIsSaidAndNothingIsReplaced) {
    const struct {
        std::wstring replacement;
        std::wstring box;
    } cases[] = {
        {L"$2", L"Invalid replacement '$2':\nunknown substring"},
        {L"${1", L"Invalid replacement '${1':\nexpected closing curly bracket in replacement string"},
        {L"x\\", L"Invalid replacement 'x\\':\nbad escape sequence in replacement string"},
        // a long replacement is shortened as a long pattern is
        {std::wstring(70, L'x') + L"$9",
         L"Invalid replacement '" + std::wstring(59, L'x') + L"\u2026':\nunknown substring"},
    };
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.replacement.begin(), c.replacement.end()));
        SetEditText(L"a b a");
        Fill(dialog, {L"(a)", c.replacement, true});
        for (int button : {IDC_FIND_REPLACE_ALL, IDC_FIND_REPLACE}) {
            if (button == IDC_FIND_REPLACE) {
                Click(dialog, IDOK); // the first occurrence selected, for Replace to replace
                ASSERT_EQ(Selection(), Range(0, 1));
            }
            BoxCatcher box;
            Click(dialog, button);
            ASSERT_TRUE(box.Finish());
            EXPECT_EQ(box.text, c.box);
            EXPECT_EQ(box.owner, dialog);
            EXPECT_TRUE(box.hasIcon);
            EXPECT_EQ(EditText(), L"a b a");
            EXPECT_FALSE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0)) << "nothing was replaced";
        }
    }
    Cancel(dialog);
}

// The invalid-replacement box under a Japanese user interface, as for an invalid pattern. Skipped in an
// English run; tests/scripts/localised_gui.sh runs it with LANG=ja_JP.UTF-8, where skipping would fail.
class JapaneseSearchBoxes : public FindDialogsTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(HasRequiredLanguage()) << "the interface language is " << GetUserDefaultUILanguage();
        if (GetUserDefaultUILanguage() != 0x411)
            GTEST_SKIP() << "not a Japanese user interface";
        FindDialogsTest::SetUp();
    }
};

TEST_F(JapaneseSearchBoxes, InvalidReplacementAndInvalidPattern) {
    SetEditText(L"a b a");
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(WindowText(dialog), L"置換");
    Fill(dialog, {L"(a)", L"$2", true});
    for (int button : {IDC_FIND_REPLACE_ALL, IDC_FIND_REPLACE}) {
        if (button == IDC_FIND_REPLACE)
            Click(dialog, IDOK);
        BoxCatcher box;
        Click(dialog, button);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"置換後文字列 '$2' が不正です:\nunknown substring");
        EXPECT_TRUE(box.hasIcon);
        EXPECT_EQ(EditText(), L"a b a");
    }
    Fill(dialog, {L"(", L"x", true});
    {
        BoxCatcher box;
        Click(dialog, IDC_FIND_REPLACE_ALL);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"正規表現が不正です '(':\nmissing closing parenthesis");
    }
    Cancel(dialog);
}

// The check box and the wrap under a Japanese interface: round to the first occurrence without a word, and
// the Japanese "not found" only when the document holds none.
TEST_F(JapaneseSearchBoxes, WrapAround) {
    SetEditText(L"\u691C\u7D22 \u691C\u7D22"); // 検索 検索
    Select(5, 5);
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(ItemText(dialog, IDC_FIND_WRAP_AROUND), L"折り返して検索する(&O)");
    Fill(dialog, {.find = L"\u691C\u7D22", .wrapAround = true});
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 2));
    Fill(dialog, {.find = L"\u7F6E\u63DB", .wrapAround = true}); // 置換
    {
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"'\u7F6E\u63DB' が見つかりませんでした。");
    }
    Cancel(dialog);
}

// A sample of the perl reference's cases (perl_reference_test.cpp) through the real Replace dialog, on the
// first lines of each text. tests/scripts/replace_all_perl.sh names them in INKWARDEN_PERL_SAMPLE; without
// it the test is skipped.
TEST_F(FindDialogsTest, ReplaceAllThroughTheDialogGivesPerlsResult) {
    const char* path = std::getenv("INKWARDEN_PERL_SAMPLE");
    if (!path || !*path)
        GTEST_SKIP() << "no sample (tests/scripts/replace_all_perl.sh sets INKWARDEN_PERL_SAMPLE)";
    PerlCases sample;
    ASSERT_TRUE(LoadPerlCases(path, &sample)) << path;
    auto wide = [](const std::u16string& text) { return std::wstring(text.begin(), text.end()); };
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    size_t runs = 0;
    for (const PerlRun& run : sample.runs) {
        const PerlCase& c = sample.cases.at(run.caseId);
        SCOPED_TRACE("case " + std::to_string(c.id) + " find \"" + Utf16ToUtf8(c.find) + "\" replace \"" +
                     Utf16ToUtf8(c.replacement) + "\" on " + run.textId);
        SetEditText(wide(WithCrLf(sample.texts.at(run.textId))));
        Fill(dialog, {wide(c.find), wide(c.replacement), c.regex, c.wholeWord, false, !c.ignoreCase});
        if (run.occurrences == 0) {
            BoxCatcher box;
            Click(dialog, IDC_FIND_REPLACE_ALL);
            EXPECT_TRUE(box.Finish()) << "perl found nothing: Cannot find";
        } else {
            Click(dialog, IDC_FIND_REPLACE_ALL); // any box fails the test through its guard
        }
        const std::wstring text = EditText();
        const std::u16string result = WithLf(std::u16string(text.begin(), text.end()));
        EXPECT_TRUE(result == run.expected) << FirstDifference(result, run.expected);
        ++runs;
    }
    std::printf("perl reference through the Replace dialog: %zu runs of %zu cases\n", runs, sample.cases.size());
    EXPECT_GE(runs, 15u);
    Cancel(dialog);
}

// Regression: with Up chosen, Replace All put the caret at the start and searched upwards from there:
// nothing was replaced and it said "Cannot find".
TEST_F(FindDialogsTest, ReplaceAllUpwardReplacesTheWholeDocument) {
    RunReplaceAllCases({
        {"plain", L"x x", {L"x", L"y", false, false, true}, L"y y"},
        {"regex", L"x x", {L"x", L"y", true, false, true}, L"y y"},
        {"whole word", L"x xx x", {L"x", L"y", false, true, true}, L"y xx y"},
    });
    // The direction stays for Find Next and Replace.
    EXPECT_EQ(g_state.findReplace.Flags & FR_DOWN, 0u);
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(Checked(dialog, IDC_FIND_UP));
    SetEditText(L"x y x");
    Select(5, 5);
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(4, 5));
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 1));
    Cancel(dialog);
}

// Regression: a failed allocation on the Replace All path threw through the window procedure. Now it stops
// there, says so once and changes nothing. (The run reads the control's text in place: the room for the new
// text is its one allocation of the text's size, in either mode.)
TEST_F(FindDialogsTest, OutOfMemoryInReplaceAllChangesNothingAndSaysSoOnce) {
    std::wstring text;
    for (int k = 0; k < 100000; ++k)
        text += L"ab ";
    const std::wstring expected = SystemErrorText(ERROR_NOT_ENOUGH_MEMORY);
    ASSERT_FALSE(expected.empty());
    for (bool regex : {false, true}) {
        SCOPED_TRACE(regex ? "regex" : "plain");
        SetEditText(text);
        HWND dialog = OpenDialog(IDM_REPLACE);
        ASSERT_TRUE(dialog);
        Fill(dialog, {L"ab", L"x", regex});
        BoxCatcher errors(true, L"ERROR"); // patient: a second box would be counted too
        {
            FailingAllocations failing(text.size()); // only the text-sized requests
            Click(dialog, IDC_FIND_REPLACE_ALL);
            EXPECT_GE(failing.Failed(), 1);
        }
        errors.Finish();
        EXPECT_EQ(errors.count, 1);
        EXPECT_EQ(errors.text, expected);
        EXPECT_TRUE(errors.hasIcon);
        EXPECT_TRUE(EditText() == text) << "the document is exactly as it was";
        EXPECT_FALSE(SendMessageW(g_state.editWindow, EM_CANUNDO, 0, 0));
        EXPECT_FALSE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0));

        // Afterwards the same command works.
        Click(dialog, IDC_FIND_REPLACE_ALL);
        EXPECT_EQ(EditText().substr(0, 6), L"x x x ");
        Cancel(dialog);
    }
}

// A long pattern that does not compile: the box quotes it shortened, so that it stays narrower than the
// screen (the library's message is shown whole).
TEST_F(FindDialogsTest, InvalidExpressionBoxShortensALongPattern) {
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    Fill(dialog, {L"(" + std::wstring(510, L'a'), L"", true});
    BoxCatcher box;
    Click(dialog, IDOK);
    ASSERT_TRUE(box.Finish());
    EXPECT_EQ(box.text,
              L"Invalid regular expression '(" + std::wstring(58, L'a') + L"\u2026':\nmissing closing parenthesis");
    Cancel(dialog);
}

TEST_F(FindDialogsTest, CloseBoxEndsTheDialogLikeCancel) {
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    PumpMessages();
    EXPECT_EQ(g_state.findDialog, nullptr);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(g_state.findReplace.Flags & FR_DIALOGTERM, DWORD(FR_DIALOGTERM));
}

TEST_F(FindDialogsTest, OneDialogAtATime) {
    HWND replace = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(replace);
    SetFocus(g_state.editWindow);
    SendCommand(IDM_FIND);
    EXPECT_EQ(g_state.findDialog, replace) << "Find while Replace is open focuses Replace";
    EXPECT_TRUE(FocusIsIn(replace));
    Cancel(replace);

    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    SetFocus(g_state.editWindow);
    SendCommand(IDM_REPLACE);
    EXPECT_EQ(g_state.findDialog, find);
    EXPECT_TRUE(FocusIsIn(find));
    Cancel(find);
}

TEST_F(FindDialogsTest, EditsTakeAtMost511Units) {
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    TypeInto(dialog, IDC_FIND_WHAT, std::wstring(600, L'x'));
    TypeInto(dialog, IDC_REPLACE_WITH, std::wstring(600, L'y'));
    EXPECT_EQ(GetWindowTextLengthW(Item(dialog, IDC_FIND_WHAT)), 511);
    EXPECT_EQ(GetWindowTextLengthW(Item(dialog, IDC_REPLACE_WITH)), 511);
    {
        // Regression: the not-found text was formatted into 128 units and cut to 127, closing quote and all.
        // The search text is shown whole.
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find '" + std::wstring(511, L'x') + L"'");
    }
    EXPECT_EQ(wcslen(g_state.findText), 511u);
    Cancel(dialog);
}

TEST_F(FindDialogsTest, F3AndShiftF3BeforeAnySearchOpenFindWithDown) {
    for (UINT command : {UINT(IDM_FINDNEXT), UINT(IDM_FINDPREVIOUS)}) {
        SCOPED_TRACE(command);
        ZeroMemory(&g_state.findReplace, sizeof g_state.findReplace); // not set up, as at start-up
        wcscpy(g_state.findText, L"abc");
        SetEditText(L"abc abc");
        Select(1, 1);
        HWND dialog = OpenDialog(command);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(ItemText(dialog, IDC_FIND_WHAT), L"abc");
        EXPECT_TRUE(Checked(dialog, IDC_FIND_DOWN));
        EXPECT_EQ(Selection(), Range(1, 1)) << "nothing is searched";
        Cancel(dialog);
    }
}

TEST_F(FindDialogsTest, F3WithAnEmptySearchTextOpensOrFocusesTheDialog) {
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    {
        // An empty search text is sent like any other and finds nothing.
        BoxCatcher box;
        Click(dialog, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find ''");
    }
    SetFocus(g_state.editWindow);
    SendCommand(IDM_FINDNEXT);
    EXPECT_EQ(g_state.findDialog, dialog);
    EXPECT_TRUE(FocusIsIn(dialog));
    Cancel(dialog);
    HWND again = OpenDialog(IDM_FINDNEXT);
    ASSERT_TRUE(again);
    Cancel(again);
}

TEST_F(FindDialogsTest, F3GoesDownAndShiftF3UpAfterAnUpwardSearch) {
    SetEditText(L"a a a");
    Select(3, 3);
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    TypeInto(dialog, IDC_FIND_WHAT, L"a");
    Click(dialog, IDC_FIND_UP);
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(2, 3));
    Cancel(dialog);

    SendCommand(IDM_FINDNEXT);
    EXPECT_EQ(Selection(), Range(4, 5));
    EXPECT_EQ(g_state.findReplace.Flags & FR_DOWN, DWORD(FR_DOWN));
    SendCommand(IDM_FINDPREVIOUS);
    EXPECT_EQ(Selection(), Range(2, 3));
    HWND reopened = OpenDialog(IDM_FIND);
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(Checked(reopened, IDC_FIND_UP)) << "Shift+F3 left the direction up";
    Cancel(reopened);
}

TEST_F(FindDialogsTest, F3UsesTheFieldsOfTheLastButtonPress) {
    SetEditText(L"A a");
    HWND dialog = OpenDialog(IDM_FIND);
    ASSERT_TRUE(dialog);
    TypeInto(dialog, IDC_FIND_WHAT, L"a");
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(0, 1));
    Select(0, 0);
    Click(dialog, IDC_FIND_MATCH_CASE); // not pressed: F3 does not see it
    SendCommand(IDM_FINDNEXT);
    EXPECT_EQ(Selection(), Range(0, 1));
    Select(0, 0);
    Click(dialog, IDOK);
    EXPECT_EQ(Selection(), Range(2, 3));
    Cancel(dialog);
}

// Wrap around through the real Find dialog and the keys: off at first; on, Find Next and Find Previous go on
// from the other end with plain text and regular expressions, and a document with one occurrence keeps it
// selected without a word.
TEST_F(FindDialogsTest, WrapAroundGoesOnFromTheOtherEndInBothDirections) {
    SetEditText(L"cat one\r\ncat two");
    Select(16, 16);
    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    EXPECT_FALSE(Checked(find, IDC_FIND_WRAP_AROUND)) << "off unless the setting says otherwise";
    Fill(find, {.find = L"cat"});
    {
        BoxCatcher box;
        Click(find, IDOK);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find 'cat'") << "without wrapping nothing lies after the caret";
    }
    const struct {
        const char* name;
        DialogSearch search;
        std::vector<Range> visits;
    } runs[] = {
        {"plain down", {.find = L"cat", .wrapAround = true}, {{0, 3}, {9, 12}, {0, 3}}},
        {"plain up", {.find = L"cat", .up = true, .wrapAround = true}, {{9, 12}, {0, 3}, {9, 12}}},
        {"regex down, empty occurrences", {.find = L"^", .regex = true, .wrapAround = true}, {{0, 0}, {9, 9}, {0, 0}}},
        {"regex up, whole word",
         {.find = L"c.t", .regex = true, .wholeWord = true, .up = true, .wrapAround = true},
         {{9, 12}, {0, 3}, {9, 12}}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        Fill(find, run.search);
        EXPECT_TRUE(Checked(find, IDC_FIND_WRAP_AROUND));
        for (const Range& visit : run.visits) {
            Click(find, IDOK);
            EXPECT_EQ(Selection(), visit);
        }
    }

    // One occurrence: found from the end, then F3 and Shift+F3 from the main window keep selecting it.
    Select(16, 16);
    Fill(find, {.find = L"one", .wrapAround = true});
    Click(find, IDOK);
    EXPECT_EQ(Selection(), Range(4, 7));
    Cancel(find);
    for (UINT command : {UINT(IDM_FINDNEXT), UINT(IDM_FINDPREVIOUS), UINT(IDM_FINDNEXT)}) {
        SendCommand(command);
        EXPECT_EQ(Selection(), Range(4, 7)) << "command " << command;
    }
    EXPECT_EQ(g_state.findDialog, nullptr) << "F3 searched; it opened no dialog";
}

// Replace goes round too, one replacement per press, and says "Cannot find" once nothing is left; Replace
// All and the batch commands cover the whole text whatever wrap around says.
TEST_F(FindDialogsTest, ReplaceWrapsAroundAndReplaceAllAndTheBatchRunsDoNotChange) {
    SetEditText(L"a b a");
    Select(4, 5);
    HWND dialog = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(dialog);
    Fill(dialog, {.find = L"a", .replace = L"x", .wrapAround = true});
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"a b x");
    EXPECT_EQ(Selection(), Range(0, 1)) << "round to the first";
    {
        BoxCatcher box;
        Click(dialog, IDC_FIND_REPLACE);
        ASSERT_TRUE(box.Finish());
        EXPECT_EQ(box.text, L"Cannot find 'a'");
    }
    EXPECT_EQ(EditText(), L"x b x");

    // An empty occurrence at the last line start, then round to the first line's.
    SetEditText(L"one\r\ntwo");
    Select(5, 5);
    Fill(dialog, {.find = L"^", .replace = L"> ", .regex = true, .wrapAround = true});
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"one\r\n> two");
    EXPECT_EQ(Selection(), Range(0, 0));
    Click(dialog, IDC_FIND_REPLACE);
    EXPECT_EQ(EditText(), L"> one\r\n> two");
    EXPECT_EQ(Selection(), Range(7, 7));

    // Replace All from a caret in the middle: every occurrence once, no box, one undo step.
    SetEditText(L"a b a b a");
    Select(3, 3);
    Fill(dialog, {.find = L"a", .replace = L"ab", .up = true, .wrapAround = true});
    Click(dialog, IDC_FIND_REPLACE_ALL);
    EXPECT_EQ(EditText(), L"ab b ab b ab");
    SendMessageW(g_state.editWindow, EM_UNDO, 0, 0);
    EXPECT_EQ(EditText(), L"a b a b a");
    Cancel(dialog);

    ASSERT_NE(g_state.findReplace.wrapAround, 0) << "the request asks to wrap around";
    g_state.cyclicItems = new CyclicItemList{u"cat", u"dog"};
    SetEditText(L"cat dog cat");
    Select(11, 11);
    DialogAnswerer answerer({{L"Cyclic Replace", [](HWND d) { PressButton(d, IDOK); }}});
    CyclicReplaceCommand();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(EditText(), L"dog cat dog");
}

// Find and Replace put a selection on one line into "Find what", escaped when regular expressions are checked;
// a selection over lines, an empty one or one longer than the field leaves the field alone. The request takes
// the field only when a button is pressed, as it takes anything typed there.
TEST_F(FindDialogsTest, ASelectionOnOneLineBecomesTheSearchText) {
    wcscpy(g_state.findText, L"kept");
    SetEditText(L"axb a.b two\r\nthree");
    Select(4, 7);
    HWND find = OpenDialog(IDM_FIND);
    ASSERT_TRUE(find);
    EXPECT_EQ(ItemText(find, IDC_FIND_WHAT), L"a.b");
    DWORD start = 0, end = 0;
    SendMessageW(Item(find, IDC_FIND_WHAT), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(Range(start, end), Range(0, 3)) << "selected, so that typing replaces it";
    EXPECT_STREQ(g_state.findText, L"kept") << "not yet taken by a button";

    // The Find command with the dialog open: focused, and the new selection offered.
    Select(8, 11);
    SetFocus(g_state.editWindow);
    SendCommand(IDM_FIND);
    EXPECT_EQ(g_state.findDialog, find);
    EXPECT_TRUE(FocusIsIn(find));
    EXPECT_EQ(ItemText(find, IDC_FIND_WHAT), L"two");
    for (Range left : {Range(8, 16), Range(2, 2), Range(11, 13)}) {
        Select(left.first, left.second);
        SendCommand(IDM_FIND);
        EXPECT_EQ(ItemText(find, IDC_FIND_WHAT), L"two") << "selection " << left.first << ".." << left.second;
    }

    // Regular expressions checked: the selection goes in escaped and finds what was selected, not "axb".
    Click(find, IDC_FIND_USE_REGEX);
    Select(4, 7);
    SendCommand(IDM_FIND);
    EXPECT_EQ(ItemText(find, IDC_FIND_WHAT), L"a\\.b");
    Select(0, 0);
    Click(find, IDOK);
    EXPECT_EQ(Selection(), Range(4, 7));
    EXPECT_STREQ(g_state.findText, L"a\\.b");
    Cancel(find);

    // The Replace dialog alike; a selection longer than the field's 511 units is not offered.
    SetEditText(std::wstring(600, L'x') + L" y+");
    Select(0, 600);
    HWND replace = OpenDialog(IDM_REPLACE);
    ASSERT_TRUE(replace);
    EXPECT_EQ(ItemText(replace, IDC_FIND_WHAT), L"a\\.b");
    Select(601, 603);
    SendCommand(IDM_REPLACE);
    EXPECT_EQ(ItemText(replace, IDC_FIND_WHAT), L"y\\+");
    Click(replace, IDC_FIND_USE_REGEX);
    SendCommand(IDM_REPLACE);
    EXPECT_EQ(ItemText(replace, IDC_FIND_WHAT), L"y+") << "plain text goes in as it is";
    Cancel(replace);
}

} // namespace

namespace {

struct Control {
    int id;
    std::wstring text;
    bool operator==(const Control&) const = default;
};

BOOL CALLBACK CollectControl(HWND window, LPARAM context) {
    reinterpret_cast<std::vector<Control>*>(context)->push_back(
        {GetDlgCtrlID(window) == 0xFFFF ? -1 : GetDlgCtrlID(window), WindowText(window)});
    return TRUE;
}

// String `id` of the given language, read from its string-table block (LoadStringW follows the UI language).
std::wstring StringInLanguage(UINT id, WORD language) {
    HRSRC found = FindResourceExW(g_state.instance, RT_STRING, MAKEINTRESOURCEW(id / 16 + 1), language);
    if (!found)
        return L"(no block)";
    auto* entry = static_cast<const WCHAR*>(LockResource(LoadResource(g_state.instance, found)));
    for (UINT k = 0; k < id % 16; ++k)
        entry += 1 + *entry;
    return std::wstring(entry + 1, *entry);
}

struct TemplateCase {
    UINT id;
    WORD language;
    DLGPROC procedure;
    std::wstring caption;
    std::vector<Control> controls; // in tab order
};

TEST_F(FindDialogsTest, TemplatesInEnglishAndJapanese) {
    const WORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    const WORD japanese = MAKELANGID(LANG_JAPANESE, SUBLANG_DEFAULT);
    const TemplateCase cases[] = {
        {IDD_FIND,
         english,
         FindDialogProc,
         L"Find",
         {{-1, L"Fi&nd what:"},
          {1152, L""},
          {1, L"&Find Next"},
          {2, L"Cancel"},
          {1040, L"Match &case"},
          {1041, L"Match &whole word only"},
          {1042, L"Use regular &expression"},
          {1110, L"Wrap ar&ound"},
          {-1, L"Direction"},
          {1056, L"&Up"},
          {1057, L"&Down"}}},
        {IDD_REPLACE,
         english,
         ReplaceDialogProc,
         L"Replace",
         {{-1, L"Fi&nd what:"},
          {1152, L""},
          {-1, L"Re&place with:"},
          {1153, L""},
          {1, L"&Find Next"},
          {1024, L"&Replace"},
          {1025, L"Replace &All"},
          {2, L"Cancel"},
          {1040, L"Match &case"},
          {1041, L"Match &whole word only"},
          {1042, L"Use regular &expression"},
          {1110, L"Wrap ar&ound"},
          {-1, L"Direction"},
          {1056, L"&Up"},
          {1057, L"&Down"}}},
        {IDD_FIND,
         japanese,
         FindDialogProc,
         L"検索",
         {{-1, L"検索文字列(&N):"},
          {1152, L""},
          {1, L"次を検索(&F)"},
          {2, L"キャンセル"},
          {1040, L"大文字小文字を区別する(&C)"},
          {1041, L"単語単位で探す(&W)"},
          {1042, L"正規表現を使う(&E)"},
          {1110, L"折り返して検索する(&O)"},
          {-1, L"検索の向き"},
          {1056, L"上(&U)"},
          {1057, L"下(&D)"}}},
        {IDD_REPLACE,
         japanese,
         ReplaceDialogProc,
         L"置換",
         {{-1, L"置換前文字列(&N):"},
          {1152, L""},
          {-1, L"置換後文字列(&P):"},
          {1153, L""},
          {1, L"次を検索(&F)"},
          {1024, L"置換(&R)"},
          {1025, L"すべて置換(&A)"},
          {2, L"キャンセル"},
          {1040, L"大文字小文字を区別する(&C)"},
          {1041, L"単語単位で探す(&W)"},
          {1042, L"正規表現を使う(&E)"},
          {1110, L"折り返して検索する(&O)"},
          {-1, L"検索の向き"},
          {1056, L"上(&U)"},
          {1057, L"下(&D)"}}},
    };
    FindReplaceRequest request{};
    request.lStructSize = sizeof(FINDREPLACEW);
    request.hwndOwner = g_state.mainWindow;
    request.Flags = FR_DOWN;
    request.lpstrFindWhat = g_state.findText;
    request.lpstrReplaceWith = g_state.replaceText;
    request.wFindWhatLen = request.wReplaceWithLen = 512;
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "dialog " << c.id << " language 0x" << std::hex << c.language);
        HRSRC found = FindResourceExW(g_state.instance, RT_DIALOG, MAKEINTRESOURCEW(c.id), c.language);
        ASSERT_NE(found, nullptr);
        auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LockResource(LoadResource(g_state.instance, found)));
        HWND dialog = CreateDialogIndirectParamW(g_state.instance, dialogTemplate, g_state.mainWindow, c.procedure,
                                                 reinterpret_cast<LPARAM>(&request));
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(IsWindowVisible(dialog)) << "not visible when created";
        EXPECT_EQ(WindowText(dialog), c.caption);
        std::vector<Control> controls;
        EnumChildWindows(dialog, CollectControl, reinterpret_cast<LPARAM>(&controls));
        EXPECT_EQ(controls, c.controls);
        DestroyWindow(dialog);
    }
    EXPECT_EQ(StringInLanguage(IDS_SEARCH_STOPPED, english), L"The search was stopped: %s");
    EXPECT_EQ(StringInLanguage(IDS_SEARCH_STOPPED, japanese), L"検索を中止しました: %s");
    EXPECT_EQ(StringInLanguage(IDS_INVALID_REPLACEMENT, english), L"Invalid replacement '%s'");
    EXPECT_EQ(StringInLanguage(IDS_INVALID_REPLACEMENT, japanese), L"置換後文字列 '%s' が不正です");
}

} // namespace
