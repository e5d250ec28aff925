// Unsaved text that survives a crash, with the real program: inkwarden.exe edited from outside, killed
// outright, and started again; and, in-process, when the snapshot goes.
#include "gui_harness.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "shell/editor_state_win32.h"
#include "document/file_commands_win32.h"
#include "document/recovery_commands_win32.h"
#include "document/snapshot_writer_win32.h"
#include "shell/text_format.h"
#include "resources/resource.h"
#include "support/snapshot_files_win32.h"

namespace {

// Checks that unsaved text outlives a killed editor and that its snapshot goes once the text is
// saved, discarded or refused. The process tests type through window messages, poll the recovery
// folder until a snapshot appears, kill the editor, then start another and answer its question.
// The in-process tests call the snapshot functions directly and look for the file named after the
// running process. Both fixtures work in the one default recovery folder and empty it before and
// after a test, so these tests must not run side by side.
constexpr DWORD kSnapshotWaitMs = 15000;

// An empty string stands for a folder that could not be determined; the process fixture checks for
// it before it touches a file.
std::wstring RecoveryFolder() {
    wchar_t folder[MAX_PATH];
    return DefaultRecoveryFolder(folder) ? folder : L"";
}

// Lists the folder without a pattern, so leftover temporary and damaged files go along with the
// snapshots. A file that can't be deleted is passed over silently and would show up in a later
// count.
void EmptyRecoveryFolder() {
    const std::wstring folder = RecoveryFolder();
    for (const std::wstring& name : FolderNames(folder))
        DeleteFileW((folder + L"\\" + name).c_str());
}

// The pattern keeps out snapshots still being written as *.tmp and those set aside as
// *.snapshot.damaged, so what is returned is meant to be complete.
std::vector<std::wstring> Snapshots() {
    return FolderNames(RecoveryFolder(), L"*.snapshot");
}

// Waits until the recovery folder holds exactly count snapshots; returns their names.
std::vector<std::wstring> WaitForSnapshots(size_t count, DWORD timeoutMs = kSnapshotWaitMs) {
    // The unsigned difference of two tick counts stays right even when the counter wraps to zero
    // between them.
    DWORD started = GetTickCount();
    std::vector<std::wstring> names = Snapshots();
    while (names.size() != count && GetTickCount() - started < timeoutMs) {
        Sleep(20);
        names = Snapshots();
    }
    // After a timeout this is simply the last listing, so a caller has to check the size itself.
    return names;
}

// Reads and checks the whole file, not just its header. A snapshot that isn't valid is recorded as
// a failure, but the test goes on with whatever the header then holds. The text is handed over
// only when the caller asks for it.
SnapshotHeader HeaderOf(const std::wstring& name, std::u16string* text = nullptr) {
    SnapshotHeader header;
    std::u16string body;
    EXPECT_EQ(ReadSnapshotFile(RecoveryFolder() + L"\\" + name, &header, &body), SnapshotCheck::Valid)
        << "a whole snapshot";
    if (text)
        *text = body;
    return header;
}

// Finds the first direct child of class Edit. The search works across processes and gives null
// when there is no such child or the window has gone.
HWND EditOf(HWND window) {
    return FindWindowExW(window, nullptr, L"Edit", nullptr);
}

// Types text at the caret of another process's edit control, as one undoable replacement.
void Insert(HWND edit, const std::wstring& text) {
    DWORD_PTR result = 0;
    // Windows copies the string into the other process for a system message such as EM_REPLACESEL,
    // so a local pointer may be passed. TRUE makes the change undoable, and the timeout keeps a
    // hung editor from blocking the tests. The text ends at the first NUL.
    SendMessageTimeoutW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                        &result);
}

void MoveCaretToEnd(HWND edit) {
    DWORD_PTR result = 0;
    // Both positions lie far beyond the text, and the edit control limits them to its length,
    // which leaves an empty selection at the end.
    SendMessageTimeoutW(edit, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF, SMTO_ABORTIFHUNG, 5000, &result);
}

// Asks by message because GetWindowTextW does not fetch the text of a control in another process.
// If the editor doesn't respond, the lengths stay 0 and the result is empty.
std::wstring RemoteEditText(HWND edit) {
    DWORD_PTR length = 0;
    SendMessageTimeoutW(edit, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length);
    // One unit more than the length, because WM_GETTEXT counts the terminating NUL in the buffer
    // size but not in the number it returns; the resize below drops it again.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(edit, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

// A system message box keeps its prompt in a static control whose id is 0xFFFF.
std::wstring RemoteBoxText(HWND box) {
    return RemoteWindowText(GetDlgItem(box, 0xFFFF));
}

// The question's time as the program words it: the short date and the time to the second in the user's
// locale.
std::wstring LocalTimeText(uint64_t time) {
    // The 64-bit time counts 100 ns steps as a FILETIME does: the cast keeps the low half, the
    // shift by 32 gives the high half.
    FILETIME utc{static_cast<DWORD>(time), static_cast<DWORD>(time >> 32)};
    SYSTEMTIME universal{}, local{};
    FileTimeToSystemTime(&utc, &universal);
    // A null time zone means the one now active, and the daylight saving rule is applied for the
    // date being converted.
    SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local);
    wchar_t date[128] = {}, clock[128] = {};
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, date, 128);
    // Flags of 0 keep the seconds in the locale's time format; TIME_NOSECONDS would drop them.
    GetTimeFormatW(LOCALE_USER_DEFAULT, 0, &local, nullptr, clock, 128);
    return std::wstring(date) + L" " + clock;
}

// Must match the program's wording to the letter, since Answer compares the whole prompt. The name
// is the full path for a file and Untitled for a new document, whereas captions show the file name
// alone.
std::wstring Question(const std::wstring& name, uint64_t time) {
    return L"Inkwarden closed before '" + name + L"' was saved.\n\nRecover the unsaved text from " +
           LocalTimeText(time) + L"?";
}

// Writes each unit low byte first, so the letter a (0x0061) becomes 61 00. Units are not checked
// for pairing, which lets a lone surrogate through unchanged.
std::string Utf16LeBytes(const std::wstring& text) {
    std::string bytes;
    for (wchar_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Fixture for tests that run the editor as a separate process. Its helpers use ASSERT, which
// leaves only the helper: after such a failure the calling test carries on with its next line.
class RecoveryProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so a missing program gives
        // one clear message instead of a series of timeouts.
        if (GetFileAttributesW(EditorProgramPath().c_str()) == INVALID_FILE_ATTRIBUTES)
            FAIL() << "inkwarden.exe is not built beside the tests";
        // Has to come before the folder is emptied: with an empty folder name the paths built
        // there would begin at the root of the current drive.
        ASSERT_FALSE(RecoveryFolder().empty());
        EmptyRecoveryFolder();
        folder_ = MakeTempFolder();
    }
    void TearDown() override {
        EmptyRecoveryFolder();
        RemoveFolderTree(folder_);
    }

    // Starts the editor and waits for its window (and for no question when none is expected).
    HWND StartEditor(EditorProcess& editor, const std::wstring& arguments) {
        // Tests that expect the recovery question call Start and Answer themselves, because the
        // question has to be answered before they wait for the main window.
        if (!editor.Start(arguments))
            return nullptr;
        return editor.WaitForMainWindow();
    }
    // Types into a started editor, waits the 3 s after which a snapshot is due, and kills it.
    void TypeWaitAndKill(EditorProcess& editor, HWND window, const std::wstring& text) {
        HWND edit = EditOf(window);
        ASSERT_NE(edit, nullptr);
        MoveCaretToEnd(edit);
        Insert(edit, text);
        Sleep(3000);
        DWORD started = GetTickCount();
        bool written = false;
        // Only a snapshot bearing this editor's process id counts, so one left by another instance
        // can't end the wait early. HeaderOf also requires every file it reads here to be valid,
        // so a half-written file under the final name would fail the test.
        while (!written && GetTickCount() - started < kSnapshotWaitMs) {
            for (const std::wstring& name : Snapshots())
                written = written || HeaderOf(name).writerProcessId == editor.Id();
            if (!written)
                Sleep(20);
        }
        ASSERT_TRUE(written) << "no snapshot of the typed text";
        // Ends the process without a close message, so the editor has no chance to ask about
        // saving or to clean up its snapshot.
        ASSERT_TRUE(editor.Kill());
    }
    // Answers a message box of the editor and expects the text it asked.
    void Answer(EditorProcess& editor, const std::wstring& caption, const std::wstring& text, int button) {
        // The caption alone picks the box. The text is compared afterwards, so a wrong prompt is
        // reported and still answered, and the editor doesn't stay blocked behind it.
        HWND box = editor.WaitForDialog(caption);
        ASSERT_NE(box, nullptr) << "waited for " << testing::PrintToString(text);
        EXPECT_EQ(RemoteBoxText(box), text);
        // Posting the button's id as a command acts like a press, and returns without waiting for
        // what the editor does next.
        PostMessageW(box, WM_COMMAND, button, 0);
    }
    // Meant for an unmodified document. A modified one would bring up the save question and the
    // process would not end until somebody answered it.
    void CloseAndExpectZero(EditorProcess& editor, HWND window) {
        PostMessageW(window, WM_CLOSE, 0, 0);
        // Starts at a value other than 0, so an exit code that was never filled in can't pass for
        // success.
        DWORD code = 99;
        ASSERT_TRUE(editor.WaitForExit(&code)) << "waited for the editor to end";
        EXPECT_EQ(code, 0u);
    }

    std::wstring folder_;
};

TEST_F(RecoveryProcessTest, ANewDocumentKilledIsOfferedAndYesBringsItBackExactly) {
    // Mixes Latin, Greek-free East Asian text and a surrogate pair with an unpaired surrogate,
    // which a strict conversion through UTF-8 could not carry. The space after \xD800 is needed: a
    // hex escape takes in every hex digit that follows, such as the e of "end".
    const std::wstring typed = L"first line\r\nzweite Zeile \u00fc \u65e5\u672c \U0001F600 lone \xD800 end";
    {
        EditorProcess editor;
        HWND window = StartEditor(editor, L"");
        ASSERT_NE(window, nullptr);
        TypeWaitAndKill(editor, window, typed);
    }
    std::vector<std::wstring> left = Snapshots();
    ASSERT_EQ(left.size(), 1u) << "the killed editor's snapshot stays";
    // The time in this header is the one the next start has to show in its question.
    const SnapshotHeader header = HeaderOf(left[0]);

    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    Answer(editor, L"Inkwarden", Question(L"Untitled", header.time), IDYES);
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"*Untitled - Inkwarden")) << RemoteWindowText(window);
    EXPECT_TRUE(RemoteEditText(EditOf(window)) == typed);
    // The text is this instance's now: its own snapshot replaces the orphan.
    std::vector<std::wstring> now = WaitForSnapshots(1);
    DWORD started = GetTickCount();
    // A count of one is not enough, since the orphan alone already satisfies it. The loop goes on
    // until the single file has a different name, passing over any moment with two files or none.
    while ((now.size() != 1 || now[0] == left[0]) && GetTickCount() - started < kSnapshotWaitMs) {
        Sleep(20);
        now = Snapshots();
    }
    ASSERT_EQ(now.size(), 1u);
    EXPECT_NE(now[0], left[0]);
    EXPECT_EQ(HeaderOf(now[0]).writerProcessId, editor.Id());

    // "Don't save" and the end of the program leave nothing behind.
    PostMessageW(window, WM_CLOSE, 0, 0);
    Answer(editor, L"Inkwarden", L"File 'Untitled'\nhas been modified\n\nWould you like to save the changes?", IDNO);
    DWORD code = 99;
    ASSERT_TRUE(editor.WaitForExit(&code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(Snapshots(), std::vector<std::wstring>{});
}

// Regression: a recovered document opened with the caret at the start, and the question gave the time to
// the minute only, so two untitled texts left in the same minute read alike. The caret comes back where it
// was, and the question tells the seconds.
TEST_F(RecoveryProcessTest, TheCaretComesBackWhereItWasAndTheQuestionTellsTheSecond) {
    // With CR LF the first line takes 10 + 2 = 12 units, so offset 12 is the start of the second
    // line, and the 7 units of "second " put the caret at 19.
    const std::wstring path = folder_ + L"\\caret.txt";
    ASSERT_TRUE(WriteWholeFile(path, "first line\r\nsecond line\r\nthird line\r\n"));
    const DWORD caret = 12 + 7; // in the second line, after "second "
    {
        EditorProcess editor;
        HWND window = StartEditor(editor, L"\"" + path + L"\"");
        ASSERT_NE(window, nullptr);
        // The caption shows that the file has been loaded. A selection set before that would act
        // on a control without the file's text.
        ASSERT_TRUE(editor.WaitForCaption(window, L"caret.txt - Inkwarden"));
        HWND edit = EditOf(window);
        DWORD_PTR result = 0;
        SendMessageTimeoutW(edit, EM_SETSEL, 12, 12, SMTO_ABORTIFHUNG, 5000, &result);
        Insert(edit, L"second "); // "second second line": the caret after the inserted word
        DWORD started = GetTickCount();
        std::vector<std::wstring> names;
        // Polls without the fixed pause of TypeWaitAndKill, because the header is to be examined
        // while the editor is still running.
        while ((names = Snapshots()).empty() && GetTickCount() - started < kSnapshotWaitMs)
            Sleep(20);
        ASSERT_EQ(names.size(), 1u);
        const SnapshotHeader written = HeaderOf(names[0]);
        EXPECT_EQ(written.selectionStart, caret);
        EXPECT_EQ(written.selectionEnd, caret);
        ASSERT_TRUE(editor.Kill());
    }
    // Read again after the kill, so the time is that of the file the next start will find. With
    // at(), a missing snapshot throws instead of reading past the end of an empty vector.
    const SnapshotHeader header = HeaderOf(Snapshots().at(0));
    const std::wstring when = LocalTimeText(header.time);
    wchar_t seconds[8];
    // Dividing by 10,000,000 turns 100 ns steps into seconds, and the remainder by 60 is the
    // second of the minute. It can be compared with local time because zone offsets are whole
    // minutes.
    _snwprintf(seconds, 8, L"%02u", static_cast<unsigned>(header.time / 10000000ull % 60));
    EXPECT_NE(when.find(seconds), std::wstring::npos) << testing::PrintToString(when) << " has no seconds";

    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    Answer(editor, L"Inkwarden", Question(path, header.time), IDYES);
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"*caret.txt - Inkwarden"));
    DWORD start = 0, end = 0;
    // EM_GETSEL is a system message, so Windows carries the two DWORDs back from the other process
    // into these local variables.
    SendMessageTimeoutW(EditOf(window), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end),
                        SMTO_ABORTIFHUNG, 5000, nullptr);
    EXPECT_EQ(start, caret);
    EXPECT_EQ(end, caret);
    PostMessageW(window, WM_CLOSE, 0, 0);
    Answer(editor, L"Inkwarden", L"File '" + path + L"'\nhas been modified\n\nWould you like to save the changes?",
           IDNO);
    DWORD code = 99;
    ASSERT_TRUE(editor.WaitForExit(&code));
    EXPECT_EQ(code, 0u);
}

TEST_F(RecoveryProcessTest, AnOpenedUtf16FileComesBackAndSaveWritesItsPathEncodingAndLineEnding) {
    const std::wstring path = folder_ + L"\\unicode notes.txt";
    // FF FE is the byte order mark of little-endian UTF-16. With the 11 units after it the file
    // has 2 + 22 = 24 bytes.
    const std::string original = "\xFF\xFE" + Utf16LeBytes(L"alpha\nbeta\n");
    ASSERT_TRUE(WriteWholeFile(path, original));
    // Typed with CR LF, the line break an edit control uses, although the file has LF alone;
    // saving has to turn it back. The unpaired low surrogate must come through unchanged as well.
    const std::wstring typed = L"gamma \xDC01 \u03b4\r\n";
    {
        EditorProcess editor;
        HWND window = StartEditor(editor, L"\"" + path + L"\"");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(editor.WaitForCaption(window, L"unicode notes.txt - Inkwarden"));
        TypeWaitAndKill(editor, window, typed);
    }
    EXPECT_EQ(ReadWholeFile(path), original) << "a snapshot never touches the document's file";
    std::vector<std::wstring> left = Snapshots();
    ASSERT_EQ(left.size(), 1u);
    const SnapshotHeader header = HeaderOf(left[0]);
    // Both values come from the opened file and must be in the snapshot, because the next process
    // has nothing else to tell it how to write the text back.
    EXPECT_EQ(header.encoding, Utf16Le);
    EXPECT_EQ(header.lineEnding, Lf);

    EditorProcess editor;
    ASSERT_TRUE(editor.Start(L""));
    Answer(editor, L"Inkwarden", Question(path, header.time), IDYES);
    HWND window = editor.WaitForMainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"*unicode notes.txt - Inkwarden")) << RemoteWindowText(window);
    // In the control each LF of the file appears as CR LF, so the file's text and the typed text
    // now share one kind of line break.
    EXPECT_TRUE(RemoteEditText(EditOf(window)) == L"alpha\r\nbeta\r\n" + typed);

    PostMessageW(window, WM_COMMAND, IDM_SAVE, 0);
    // The asterisk goes when the document counts as saved, which is the signal that the file may
    // be read.
    EXPECT_TRUE(editor.WaitForCaption(window, L"unicode notes.txt - Inkwarden")) << RemoteWindowText(window);
    EXPECT_EQ(ReadWholeFile(path), "\xFF\xFE" + Utf16LeBytes(L"alpha\nbeta\ngamma \xDC01 \u03b4\n"))
        << "the original path, encoding and line ending";
    EXPECT_EQ(WaitForSnapshots(0), std::vector<std::wstring>{}) << "a save leaves no snapshot";
    CloseAndExpectZero(editor, window);
}

TEST_F(RecoveryProcessTest, NoDeletesTheSnapshotAndTheNextStartAsksNothing) {
    {
        EditorProcess editor;
        HWND window = StartEditor(editor, L"");
        ASSERT_NE(window, nullptr);
        TypeWaitAndKill(editor, window, L"not wanted");
    }
    const SnapshotHeader header = HeaderOf(Snapshots().at(0));
    {
        EditorProcess editor;
        ASSERT_TRUE(editor.Start(L""));
        Answer(editor, L"Inkwarden", Question(L"Untitled", header.time), IDNO);
        HWND window = editor.WaitForMainWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden"));
        EXPECT_TRUE(RemoteEditText(EditOf(window)).empty());
        // Checked before the editor closes, so it is the answer No that removed the file and not
        // the end of the program.
        EXPECT_EQ(Snapshots(), std::vector<std::wstring>{});
        CloseAndExpectZero(editor, window);
    }
    EditorProcess editor;
    HWND window = StartEditor(editor, L"");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden"));
    // That a question does not come can only be shown by waiting for a while, here 1.5 seconds.
    EXPECT_EQ(editor.WaitForDialog(L"", 1500), nullptr) << "no question without a snapshot";
    CloseAndExpectZero(editor, window);
}

TEST_F(RecoveryProcessTest, TwoKilledInstancesAreOfferedAtTwoStartsNewestFirst) {
    const std::wstring second = folder_ + L"\\second.txt";
    ASSERT_TRUE(WriteWholeFile(second, "b"));
    {
        EditorProcess first;
        HWND firstWindow = StartEditor(first, L"");
        ASSERT_NE(firstWindow, nullptr);
        MoveCaretToEnd(EditOf(firstWindow));
        Insert(EditOf(firstWindow), L"from the first");
        EditorProcess later;
        HWND laterWindow = StartEditor(later, L"\"" + second + L"\"");
        ASSERT_NE(laterWindow, nullptr);
        ASSERT_TRUE(later.WaitForCaption(laterWindow, L"second.txt - Inkwarden"));
        // Waits here because the count must be exactly one, which holds only until the second
        // instance is typed into.
        ASSERT_EQ(WaitForSnapshots(1).size(), 1u) << "the first instance's snapshot";
        Sleep(1000); // so that the second instance's text is the newer one by a clear second
        TypeWaitAndKill(later, laterWindow, L" from the second");
        // The first instance is killed last, so both have run at once and neither could remove its
        // snapshot by an orderly exit.
        ASSERT_TRUE(first.Kill());
    }
    std::vector<std::wstring> left = Snapshots();
    ASSERT_EQ(left.size(), 2u);
    SnapshotHeader a = HeaderOf(left[0]), b = HeaderOf(left[1]);
    // Both operands are lvalues of the same type, so the references bind to the headers themselves
    // and not to copies.
    const SnapshotHeader& older = a.time < b.time ? a : b;
    const SnapshotHeader& newer = a.time < b.time ? b : a;
    ASSERT_TRUE(newer.path == std::u16string(second.begin(), second.end()));

    // Both pairs must have the same type for the braced list to be deduced, hence the explicit
    // std::wstring around the literal. Each start asks about one snapshot only: No removes the
    // newer one, which leaves the older for the second start.
    for (const auto& [name, time] : {std::pair{second, newer.time}, std::pair{std::wstring(L"Untitled"), older.time}}) {
        EditorProcess editor;
        ASSERT_TRUE(editor.Start(L""));
        Answer(editor, L"Inkwarden", Question(name, time), IDNO);
        HWND window = editor.WaitForMainWindow();
        ASSERT_NE(window, nullptr);
        CloseAndExpectZero(editor, window);
    }
    EXPECT_EQ(Snapshots(), std::vector<std::wstring>{});
}

TEST_F(RecoveryProcessTest, ADamagedSnapshotIsSetAsideAndStartUpGoesOn) {
    const std::wstring folder = RecoveryFolder();
    const std::string junk = "INKWSNAP but nothing after it";
    // A snapshot whose header is whole but whose text is not: found at the question, set aside as well.
    std::string broken = SnapshotBytes(7, 1, 1, u"", u"broken text");
    // The path is empty, so the first byte after the fixed part belongs to the text. Flipping one
    // bit there keeps every length right and spoils only the content.
    broken[kSnapshotFixedBytes] ^= 0x20;
    ASSERT_TRUE(WriteWholeFile(folder + L"\\junk.snapshot", junk));
    // The name agrees with the process id 7 and start time 1 given to SnapshotBytes.
    ASSERT_TRUE(WriteWholeFile(folder + L"\\7-0000000000000001.snapshot", broken));

    EditorProcess editor;
    HWND window = StartEditor(editor, L"");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(editor.WaitForCaption(window, L"Untitled - Inkwarden"));
    EXPECT_EQ(editor.WaitForDialog(L"", 1500), nullptr) << "nothing to offer";
    // The comparison covers the order too, with the name starting with 7 before junk, and it shows
    // that no other file is left.
    EXPECT_EQ(FolderNames(folder),
              (std::vector<std::wstring>{L"7-0000000000000001.snapshot.damaged", L"junk.snapshot.damaged"}));
    EXPECT_EQ(ReadWholeFile(folder + L"\\junk.snapshot.damaged"), junk) << "kept as it was";
    EXPECT_EQ(ReadWholeFile(folder + L"\\7-0000000000000001.snapshot.damaged"), broken);
    CloseAndExpectZero(editor, window);
}

TEST_F(RecoveryProcessTest, ClosingWithASaveLeavesNoSnapshot) {
    const std::wstring path = folder_ + L"\\saved.txt";
    ASSERT_TRUE(WriteWholeFile(path, "kept\r\n"));
    EditorProcess editor;
    HWND window = StartEditor(editor, L"\"" + path + L"\"");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(editor.WaitForCaption(window, L"saved.txt - Inkwarden"));
    MoveCaretToEnd(EditOf(window));
    Insert(EditOf(window), L"more");
    // Proves that there was a snapshot to remove; without this the empty folder at the end would
    // say nothing.
    ASSERT_EQ(WaitForSnapshots(1).size(), 1u);
    PostMessageW(window, WM_CLOSE, 0, 0);
    Answer(editor, L"Inkwarden", L"File '" + path + L"'\nhas been modified\n\nWould you like to save the changes?",
           IDYES);
    DWORD code = 99;
    ASSERT_TRUE(editor.WaitForExit(&code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(ReadWholeFile(path), "kept\r\nmore");
    EXPECT_EQ(Snapshots(), std::vector<std::wstring>{});
}

// The random kills run on the snapshot writer alone in tests/scripts/files_data_safety.sh (large
// texts, many trials); these few kill the real program in the middle of its own snapshot of an opened file.
TEST_F(RecoveryProcessTest, AKillDuringASnapshotWriteNeverTearsItNorTouchesTheDocument) {
    const std::wstring path = folder_ + L"\\large.txt";
    std::string bytes;
    // Two MiB of text make the write long enough to be caught under way. The é takes two bytes in
    // UTF-8, so the byte count and the character count differ.
    for (int i = 0; bytes.size() < (2u << 20); ++i)
        bytes += "line " + std::to_string(i) + ": caf\xC3\xA9 and the quick brown fox over the lazy dog\r\n";
    ASSERT_TRUE(WriteWholeFile(path, bytes));
    // No UTF-8 text has more UTF-16 units than bytes, so the byte count is a sufficient buffer
    // size; the result of the conversion then cuts it to the real length.
    std::wstring expected(bytes.size(), L'\0');
    expected.resize(MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), expected.data(),
                                        static_cast<int>(expected.size())));
    expected += L"x";
    const std::wstring folder = RecoveryFolder();
    int during = 0;
    for (DWORD delay : {0u, 5u, 15u}) {
        EmptyRecoveryFolder();
        EditorProcess editor;
        HWND window = StartEditor(editor, L"\"" + path + L"\"");
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(editor.WaitForCaption(window, L"large.txt - Inkwarden", 60000));
        MoveCaretToEnd(EditOf(window));
        Insert(EditOf(window), L"x");
        DWORD started = GetTickCount();
        // A temporary file means that the write has begun. Sleep(0) merely gives up the time
        // slice, since a pause of 20 ms could miss the whole write.
        while (FolderNames(folder, L"*.tmp").empty() && GetTickCount() - started < kSnapshotWaitMs)
            Sleep(0);
        Sleep(delay);
        ASSERT_TRUE(editor.Kill());
        // A temporary file still there after the kill shows that the write was cut off. One such
        // hit in the three rounds is enough, as the timing depends on the machine.
        if (!FolderNames(folder, L"*.tmp").empty())
            ++during;
        EXPECT_EQ(ReadWholeFile(path), bytes) << "killed " << delay << " ms into the write";
        // Having no finished snapshot is allowed here. One that does exist must be valid and hold
        // the full text with the added x.
        for (const std::wstring& name : Snapshots()) {
            std::u16string text;
            SnapshotHeader header;
            ASSERT_EQ(ReadSnapshotFile(folder + L"\\" + name, &header, &text), SnapshotCheck::Valid) << delay;
            EXPECT_TRUE(text == std::u16string(expected.begin(), expected.end())) << "killed " << delay << " ms in";
        }
    }
    EXPECT_GE(during, 1) << "no kill landed during a write";
}

// ---- In-process: when this instance's snapshot goes ----

class RecoveryInProcessTest : public MainWindowTest {
protected:
    void SetUp() override {
        // Emptied before the base class creates the window, so the test starts without snapshots
        // from earlier runs.
        EmptyRecoveryFolder();
        MainWindowTest::SetUp();
        folder_ = MakeTempFolder();
    }
    void TearDown() override {
        // The window goes first, so that anything its end leaves in the folder is removed
        // afterwards.
        MainWindowTest::TearDown();
        EmptyRecoveryFolder();
        RemoveFolderTree(folder_);
    }
    // The name combines process id and start time, which tells this process from an earlier one
    // that had the same id.
    static std::wstring OwnSnapshot() {
        std::u16string name = SnapshotFileName(GetCurrentProcessId(), CurrentProcessStartTime());
        return RecoveryFolder() + L"\\" + std::wstring(name.begin(), name.end());
    }
    static bool OwnSnapshotExists() { return GetFileAttributesW(OwnSnapshot().c_str()) != INVALID_FILE_ATTRIBUTES; }
    // A modified document whose snapshot is on disk, as the timer leaves it.
    void ModifyAndSnapshot(const std::wstring& text) {
        SetEditText(text);
        // Set explicitly so that the document counts as unsaved, whatever state SetEditText leaves
        // the flag in.
        SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
        TakeRecoverySnapshot();
        ASSERT_TRUE(WaitForRecoverySnapshotForTests(kSnapshotWaitMs));
    }
    std::wstring folder_;
};

TEST_F(RecoveryInProcessTest, EveryWayOfLeavingTheTextRemovesItsSnapshot) {
    const std::wstring path = folder_ + L"\\doc.txt";
    const std::wstring other = folder_ + L"\\other.txt";
    ASSERT_TRUE(WriteWholeFile(other, "other"));
    // The cases run in order on one window, so the one that destroys it must stay last.
    const struct {
        const char* what;
        int answer; // to the save question, 0 when none is asked
        std::function<void()> leave;
    } cases[] = {
        {"Save", 0, [] { SendCommand(IDM_SAVE); }},
        {"New, saving at the question", IDYES, [] { SendCommand(IDM_NEW); }},
        {"New, not saving", IDNO, [] { SendCommand(IDM_NEW); }},
        {"Open, not saving", IDNO, [&] { OpenDocument(other.c_str()); }},
        {"all text deleted", 0,
         [] {
             SetEditText(L"");
             SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
             TakeRecoverySnapshot();
         }},
        {"the window destroyed", 0, [] { DestroyWindow(g_state.mainWindow); }},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(path, "saved"));
        // Clears what the previous case left modified; otherwise OpenDocument would ask to save,
        // with nobody there to answer.
        SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
        ASSERT_TRUE(OpenDocument(path.c_str()));
        ModifyAndSnapshot(L"typed");
        std::u16string text;
        SnapshotHeader header;
        // Each case first proves that the snapshot exists with the right text and path, so its
        // absence afterwards is the work of the step under test.
        ASSERT_EQ(ReadSnapshotFile(OwnSnapshot(), &header, &text), SnapshotCheck::Valid) << c.what;
        EXPECT_TRUE(text == u"typed") << c.what;
        EXPECT_TRUE(header.path == std::u16string(path.begin(), path.end())) << c.what;
        std::vector<DialogStep> steps;
        if (c.answer) {
            int answer = c.answer;
            steps.push_back({L"Inkwarden", [answer](HWND box) { PressButton(box, answer); }});
        }
        // Has to be in place before leave() runs, because the modal question blocks this thread
        // until it is answered.
        DialogAnswerer answerer(steps);
        c.leave();
        PumpMessages();
        EXPECT_EQ(answerer.Finish(), L"") << c.what;
        EXPECT_FALSE(OwnSnapshotExists()) << c.what;
        if (!IsWindow(g_state.mainWindow))
            break; // the last case
    }
}

// Yes to the question: the text comes back with its selection, in view, as the modified document it was.
TEST_F(RecoveryInProcessTest, YesBringsTheSelectionBackInView) {
    std::u16string text;
    for (int line = 0; line < 400; ++line)
        text += u"line " + std::u16string(1, char16_t(u'0' + line % 10)) + u"\r\n";
    const uint32_t start = 300 * 8 + 2, end = 300 * 8 + 6; // within line 300, far below the first screen
    // Pairs this process's id with a made-up start time, so the file has another name than
    // OwnSnapshot() and stands for an earlier process.
    const std::u16string name = SnapshotFileName(GetCurrentProcessId(), 0x01D0000000000001ull);
    ASSERT_TRUE(WriteWholeFile(
        RecoveryFolder() + L"\\" + std::wstring(name.begin(), name.end()),
        SnapshotBytes(GetCurrentProcessId(), 0x01D0000000000001ull, 1, u"", text, Utf8, CrLf, start, end)));
    DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDYES); }}});
    OfferRecovery();
    ASSERT_EQ(answerer.Finish(), L"");
    DWORD selectionStart = 0, selectionEnd = 0;
    GetEditSelection(&selectionStart, &selectionEnd);
    EXPECT_EQ(selectionStart, start);
    EXPECT_EQ(selectionEnd, end);
    // The top line can't lie below the selected line, hence at most 300, while a view that had not
    // scrolled would report 0.
    const LRESULT firstVisible = SendMessageW(g_state.editWindow, EM_GETFIRSTVISIBLELINE, 0, 0);
    EXPECT_GT(firstVisible, 200) << "the selection is scrolled into view";
    EXPECT_LE(firstVisible, 300);
    EXPECT_TRUE(SendMessageW(g_state.editWindow, EM_GETMODIFY, 0, 0));
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
}

TEST_F(RecoveryInProcessTest, ACancelledSaveQuestionKeepsTheSnapshot) {
    ModifyAndSnapshot(L"still wanted");
    DialogAnswerer answerer({{L"Inkwarden", [](HWND box) { PressButton(box, IDCANCEL); }}});
    // Cancel keeps the old document with its unsaved text, so the snapshot is still needed.
    SendCommand(IDM_NEW);
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(OwnSnapshotExists());
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
}

// Inherits the emptied folder, so a snapshot found here could only come from this test.
class RecoveryTurnedOffTest : public RecoveryInProcessTest {
protected:
    void PrepareState() override { g_state.recoverySnapshots = 0; }
};

TEST_F(RecoveryTurnedOffTest, NoSnapshotIsWritten) {
    SetEditText(L"private");
    SendMessageW(g_state.editWindow, EM_SETMODIFY, TRUE, 0);
    TakeRecoverySnapshot();
    // Waits here too, so a write wrongly begun would be finished before the file is looked for.
    ASSERT_TRUE(WaitForRecoverySnapshotForTests(kSnapshotWaitMs));
    EXPECT_FALSE(OwnSnapshotExists());
    SendMessageW(g_state.editWindow, EM_SETMODIFY, FALSE, 0);
}

} // namespace
