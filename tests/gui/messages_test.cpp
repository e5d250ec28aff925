// The shared message boxes, the string and formatting helpers, and the handle owners.
#include "gui_harness.h"

#include <string>
#include <vector>

#include "shell/editor_state_win32.h"
#include "shell/handles_win32.h"
#include "shell/messages_win32.h"
#include "shell/strings_win32.h"
#include "resources/resource.h"

namespace {

using MessageBoxTest = MainWindowTest;

// The lambda captures the button by value because it runs later, on the answerer's helper thread,
// after this function has returned. It posts the press, so the helper thread does not wait for the
// box to handle it.
DialogStep Answer(const std::wstring& caption, int button) {
    return {caption, [button](HWND box) { PressButton(box, button); }};
}

// The icon styles share bits: MB_ICONWARNING is 0x30, MB_ICONERROR 0x10 and MB_ICONQUESTION 0x20.
// A plain test for style & MB_ICONWARNING would be non-zero for all three, so the error and
// question rows prove that the whole icon value is compared.
TEST(CaptionRule, WarningBoxesAreErrorsEverythingElseIsProgramName) {
    const struct {
        UINT style;
        UINT caption;
    } cases[] = {
        {MB_ICONWARNING | MB_YESNO, IDS_ERROR_CAPTION},
        {MB_ICONWARNING, IDS_ERROR_CAPTION},
        {MB_ICONERROR, IDS_PROGRAM_NAME},
        {MB_OK, IDS_PROGRAM_NAME},
        {MB_ICONQUESTION | MB_YESNOCANCEL, IDS_PROGRAM_NAME},
        {MB_ICONINFORMATION, IDS_PROGRAM_NAME},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CaptionIdForStyle(c.style), c.caption) << "style " << c.style;
}

TEST_F(MessageBoxTest, FormattedWarningHasErrorCaptionAndReturnsButton) {
    // The answerer has to exist before the call, which blocks this thread until a button press
    // arrives. Finish() then stops the helper thread, and only after that may Seen() be read; it
    // is asserted because Seen()[0] needs at least one recorded dialog.
    DialogAnswerer answerer({Answer(L"ERROR", IDNO)});
    int pressed = ShowFormattedMessage(g_state.mainWindow, IDS_ASK_CREATE_FILE, L"notes.md", MB_ICONWARNING | MB_YESNO);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(pressed, IDNO);
    EXPECT_EQ(answerer.Seen()[0].text, L"File 'notes.md'\ndoes not exist\n\nDo you want to create a new file?");
}

TEST_F(MessageBoxTest, FormattedErrorIconHasProgramNameCaption) {
    DialogAnswerer answerer({Answer(L"Inkwarden", IDOK)});
    ShowFormattedMessage(g_state.mainWindow, IDS_CANNOT_FIND, L"needle", MB_ICONERROR);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(answerer.Seen()[0].text, L"Cannot find 'needle'");
}

// A path of about units units in the long-path form, with a non-ASCII name in it.
std::wstring LongPath(size_t units) {
    // The prefix is 7 units, each pass of the loop adds 18, and the tail adds 12, with the emoji
    // counting as two UTF-16 units. The result lies between units - 12 and units + 5: for 250 the
    // loop runs 13 times and gives 7 + 234 + 12 = 253 units.
    std::wstring path = L"\\\\?\\C:\\";
    while (path.size() + 24 < units)
        path += L"Projekte f\u00fcr 2026\\";
    return path + L"draft \U0001F4DD.txt";
}

// Regression: every box was formatted into 255 units, so a path of about 250 units or more cut the box's
// question off, and the user had to answer Yes, No or Cancel without reading it. Each box that names a path
// or the user's text shows the whole text and the whole sentence around it.
TEST_F(MessageBoxTest, ABoxNamingALongPathShowsAllOfItAndTheWholeQuestion) {
    // Each row pairs a call that shows a box with the exact text expected before and after the
    // inserted name. The lambdas capture nothing, so they convert to the plain function pointer in
    // show.
    const struct {
        const char* what;
        const wchar_t* caption;
        int (*show)(const wchar_t* path);
        std::wstring before, after;
    } boxes[] = {
        {"create question", L"ERROR",
         [](const wchar_t* path) {
             return ShowFormattedMessage(g_state.mainWindow, IDS_ASK_CREATE_FILE, path, MB_ICONWARNING | MB_YESNO);
         },
         L"File '", L"'\ndoes not exist\n\nDo you want to create a new file?"},
        {"file not found", L"ERROR",
         [](const wchar_t* path) {
             return ShowFormattedMessage(g_state.mainWindow, IDS_FILE_NOT_FOUND, path, MB_ICONWARNING);
         },
         L"'", L"' can not be found."},
        {"cannot print", L"ERROR",
         [](const wchar_t* path) {
             return ShowFormattedMessage(g_state.mainWindow, IDS_CANNOT_PRINT, path, MB_ICONWARNING);
         },
         L"Cannot print the file '", L"'.\n\nMake sure that the printer is turned on and is configured properly."},
        {"recovery question", L"Inkwarden",
         [](const wchar_t* path) { return AskRecoverUnsavedText(path, L"2026-05-04 13:14:15"); },
         L"Inkwarden closed before '", L"' was saved.\n\nRecover the unsaved text from 2026-05-04 13:14:15?"},
        {"search text not found", L"Inkwarden",
         [](const wchar_t* text) { return ShowFormattedMessage(g_state.mainWindow, IDS_CANNOT_FIND, text, MB_OK); },
         L"Cannot find '", L"'"},
    };
    // The smaller size gives a path of 253 units, which would fit into 255 alone but not with its
    // sentence: "Cannot find '" and the closing quote already make 267. The larger one comes near
    // the longest path the long-path form allows.
    for (size_t units : {250u, 32000u}) {
        const std::wstring path = LongPath(units);
        for (const auto& box : boxes) {
            // IDNO goes to every box, even those with only an OK button. What the box returns is
            // ignored here; only the text it showed matters.
            DialogAnswerer answerer({Answer(box.caption, IDNO)});
            box.show(path.c_str());
            ASSERT_EQ(answerer.Finish(), L"") << box.what << ", " << units << " units";
            const std::wstring shown = answerer.Seen()[0].text;
            // The lengths are compared on their own so that a failure shows how many units were
            // lost. The full text is compared with EXPECT_TRUE below, which keeps a text of 32,000
            // units out of the failure output.
            EXPECT_EQ(shown.size(), box.before.size() + path.size() + box.after.size())
                << box.what << ", " << units << " units";
            EXPECT_TRUE(shown == box.before + path + box.after) << box.what << ", " << units << " units";
        }
    }
    // The save question names the document's path, which is shorter than 260 units.
    const std::wstring longest = L"C:\\letters\\" + std::wstring(244, L'\u00e9') + L".txt";
    // 11 units of folder, 244 of name and 4 of extension make 259, which with the terminating zero
    // is 260.
    ASSERT_EQ(longest.size(), 259u);
    wcscpy(g_state.filePath, longest.c_str());
    DialogAnswerer answerer({Answer(L"Inkwarden", IDCANCEL)});
    EXPECT_EQ(AskSaveChanges(), IDCANCEL);
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(answerer.Seen()[0].text ==
                L"File '" + longest + L"'\nhas been modified\n\nWould you like to save the changes?");
}

TEST_F(MessageBoxTest, LastErrorShowsSystemTextUnderErrorCaption) {
    wchar_t* expected = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function allocates the text itself and stores its
    // address through the buffer argument, hence the cast of a pointer to the pointer. The block
    // comes from LocalAlloc, so a LocalMemory owner frees it. Asking the system for the text
    // avoids tying the test to one language.
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_FILE_NOT_FOUND, 0,
                   reinterpret_cast<wchar_t*>(&expected), 0, nullptr);
    ASSERT_NE(expected, nullptr);
    LocalMemory owner(expected);
    std::wstring expectedText = expected;

    DialogAnswerer answerer({Answer(L"ERROR", IDOK)});
    // The code is set after the answerer is made and right before the call, because starting the
    // helper thread runs system calls that may overwrite the thread's last error.
    SetLastError(ERROR_FILE_NOT_FOUND);
    ShowLastError();
    ASSERT_EQ(answerer.Finish(), L"");
    EXPECT_EQ(answerer.Seen()[0].text, expectedText);
}

TEST_F(MessageBoxTest, LastErrorWithoutSystemTextShowsNumber) {
    DialogAnswerer answerer({Answer(L"ERROR", IDOK)});
    SetLastError(0x2000ABCD); // a customer code the system has no text for
    ShowLastError();
    ASSERT_EQ(answerer.Finish(), L"");
    // The number appears in decimal: 0x2000ABCD is shown as 536914893.
    EXPECT_EQ(answerer.Seen()[0].text, std::to_wstring(0x2000ABCD));
}

// The system has no text for a file too large (Windows' own speaks of saving) and a terse one for a long path.
TEST_F(MessageBoxTest, LastErrorOfTheProgramsOwnLimitsShowsItsOwnSentence) {
    const struct {
        DWORD code;
        UINT sentence;
    } cases[] = {{ERROR_FILE_TOO_LARGE, IDS_FILE_TOO_LARGE}, {ERROR_FILENAME_EXCED_RANGE, IDS_PATH_TOO_LONG}};
    for (const auto& c : cases) {
        DialogAnswerer answerer({Answer(L"ERROR", IDOK)});
        SetLastError(c.code);
        ShowLastError();
        ASSERT_EQ(answerer.Finish(), L"") << "code " << c.code;
        // The expected sentence is read from the resources, so this checks which sentence is
        // chosen for the code and holds in every interface language.
        EXPECT_EQ(answerer.Seen()[0].text, ResourceText(c.sentence)) << "code " << c.code;
    }
}

TEST_F(MessageBoxTest, LastErrorZeroShowsNothing) {
    // With no steps, any box that did appear would be closed by the helper thread and recorded, so
    // a wrong box fails the test instead of hanging it.
    DialogAnswerer answerer({});
    SetLastError(0);
    ShowLastError();
    EXPECT_EQ(answerer.Finish(), L"");
    EXPECT_TRUE(answerer.Seen().empty());
}

TEST_F(MessageBoxTest, SaveQuestionNamesUntitledOrFullPath) {
    const struct {
        const wchar_t* path;
        const wchar_t* named;
        int button;
    } cases[] = {
        {L"", L"Untitled", IDCANCEL},
        {L"C:\\letters\\draft.txt", L"C:\\letters\\draft.txt", IDYES},
    };
    for (const auto& c : cases) {
        wcscpy(g_state.filePath, c.path);
        DialogAnswerer answerer({Answer(L"Inkwarden", c.button)});
        int pressed = AskSaveChanges();
        ASSERT_EQ(answerer.Finish(), L"");
        EXPECT_EQ(pressed, c.button);
        EXPECT_EQ(answerer.Seen()[0].text,
                  std::wstring(L"File '") + c.named + L"'\nhas been modified\n\nWould you like to save the changes?");
    }
}

TEST(BoundedText, FormatCutsAtCapacityMinusOne) {
    // A plain TEST runs without MainWindowTest's SetUp, so the module handle is put into the state
    // here.
    g_state.instance = GetModuleHandleW(nullptr);
    const struct {
        int capacity;
        const wchar_t* expected;
        int length;
    } cases[] = {{32, L"Line 12, col -3 name", 20},
                 {21, L"Line 12, col -3 name", 20},
                 {20, L"Line 12, col -3 nam", 19},
                 {6, L"Line ", 5},
                 {1, L"", 0}};
    for (const auto& c : cases) {
        wchar_t buffer[40];
        // The buffer is larger than the biggest capacity tested, 32, so buffer[capacity] stays
        // inside it. A '#' still standing there shows that the terminator did not land one unit
        // too far.
        wmemset(buffer, L'#', 40);
        int length = FormatBounded(buffer, c.capacity, L"Line %d, col %d %s", 12, -3, L"name");
        EXPECT_STREQ(buffer, c.expected) << "capacity " << c.capacity;
        EXPECT_EQ(length, c.length) << "capacity " << c.capacity;
        EXPECT_EQ(buffer[c.capacity], L'#') << "wrote past capacity " << c.capacity;
    }
}

TEST(BoundedText, UnsignedAndWideStringArguments) {
    wchar_t buffer[64];
    // 4000000000 is above the largest signed 32-bit value; treated as signed it would print as
    // -294967296.
    FormatBounded(buffer, 64, L"%u|%s|%d", 4000000000u, L"\x65e5\x672c", -1);
    EXPECT_STREQ(buffer, L"4000000000|\x65e5\x672c|-1");
}

TEST(BoundedText, CopyCuts) {
    wchar_t buffer[8];
    EXPECT_EQ(CopyBounded(buffer, 8, L"0123456789"), 7);
    EXPECT_STREQ(buffer, L"0123456");
    // A null source counts as empty text. The buffer still holds the previous copy at this point,
    // so the next check proves that it is really cleared.
    EXPECT_EQ(CopyBounded(buffer, 8, nullptr), 0);
    EXPECT_STREQ(buffer, L"");
}

TEST(BoundedText, ResourceStringCutAndMissing) {
    g_state.instance = GetModuleHandleW(nullptr);
    wchar_t buffer[16];
    EXPECT_EQ(LoadResourceString(IDS_PROGRAM_NAME, buffer, 16), 9);
    EXPECT_STREQ(buffer, L"Inkwarden");
    EXPECT_EQ(LoadResourceString(IDS_PROGRAM_NAME, buffer, 5), 4);
    EXPECT_STREQ(buffer, L"Inkw");
    // A missing string must also empty the buffer, otherwise the "Inkw" of the call before would
    // remain and look like a result.
    EXPECT_EQ(LoadResourceString(60000, buffer, 16), 0); // no such string
    EXPECT_STREQ(buffer, L"");
}

TEST(DialogWatchdog, ClosesUnansweredBoxAndReportsIt) {
    // Reports left by earlier tests are dropped first. The report made here is taken again below,
    // since the program's main turns any report still waiting at the end into a failing exit code.
    TakeWatchdogReport();
    DWORD previous = SetDialogWatchdogLimit(300);
    // This blocks until the watchdog closes the box, after about 300 ms. It works only while no
    // DialogAnswerer is active, because the watchdog leaves dialogs alone then.
    MessageBoxW(nullptr, L"nobody answers this", L"Watchdog check", MB_OK);
    SetDialogWatchdogLimit(previous);
    std::wstring report = TakeWatchdogReport();
    EXPECT_NE(report.find(L"Watchdog check"), std::wstring::npos) << testing::PrintToString(report);
    EXPECT_NE(report.find(L"nobody answers this"), std::wstring::npos);
}

// The owner template on a kind of its own that counts what it closes: every owner, whatever its traits.
struct CountedTraits {
    using Handle = int;
    // The list is shared by every Counted owner, so each part of the test clears it before
    // counting. Empty is -1 and 0 is a valid handle, which shows that the owner asks its traits
    // instead of testing for zero.
    static inline std::vector<int> closed;
    static constexpr int Empty() { return -1; }
    static bool Valid(int handle) { return handle >= 0; }
    static void Close(int handle) { closed.push_back(handle); }
};
using Counted = Unique<CountedTraits>;

TEST(Handles, AnOwnerClosesItsHandleOnceWhereverItIsMoved) {
    CountedTraits::closed.clear();
    {
        Counted first(1);
        Counted second(std::move(first));
        EXPECT_FALSE(first) << "a moved-from owner is empty";
        EXPECT_EQ(first.get(), -1);
        EXPECT_EQ(second.get(), 1);
        Counted third(3);
        third = std::move(second); // the handle it had is closed, the one it takes is kept
        EXPECT_EQ(CountedTraits::closed, std::vector<int>{3});
        Counted& same = third; // through a reference, as self-moves happen in real code
        third = std::move(same); // moving into itself keeps it
        EXPECT_EQ(third.get(), 1);
        Counted empty;
        EXPECT_FALSE(empty);
    }
    // At the end of the block only third still holds a handle, 1. Handle 3 was closed by the move
    // assignment, and the moved-from and empty owners add nothing.
    EXPECT_EQ(CountedTraits::closed, (std::vector<int>{3, 1})) << "the last owner closes it, an empty one nothing";

    CountedTraits::closed.clear();
    {
        Counted owner(4);
        // After release() the owner is empty, so reset(5) closes nothing, reset(6) closes 5 and
        // the bare reset() closes 6. Handle 4 is therefore missing from the final list.
        EXPECT_EQ(owner.release(), 4) << "handed out, not closed";
        owner.reset(5);
        owner.reset(6);
        EXPECT_EQ(CountedTraits::closed, std::vector<int>{5});
        owner.reset();
        EXPECT_FALSE(owner);
    }
    EXPECT_EQ(CountedTraits::closed, (std::vector<int>{5, 6}));

    CountedTraits::closed.clear();
    int field = 7; // a plain handle in the state record
    // The field is taken by reference and set to the empty value after closing, which makes the
    // second call harmless: 7 is listed once.
    CloseOwnedField<Counted>(field);
    EXPECT_EQ(field, -1);
    CloseOwnedField<Counted>(field);
    EXPECT_EQ(CountedTraits::closed, std::vector<int>{7});
}

// Each kind's traits: the platform's close function, and what counts as empty.
bool IsOpenHandle(HANDLE handle) {
    DWORD flags = 0;
    // The call fails for a handle that is no longer open, so it can probe one without changing it.
    return GetHandleInformation(handle, &flags) != 0;
}

TEST(Handles, KernelHandlesCloseAndBothFailureValuesAreEmpty) {
    HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(raw, nullptr);
    {
        KernelHandle owner(raw);
        EXPECT_TRUE(IsOpenHandle(raw));
    }
    EXPECT_FALSE(IsOpenHandle(raw));
    // The platform reports failure in two ways: CreateEventW returns null, CreateFileW returns
    // INVALID_HANDLE_VALUE. One owner type serves both kinds, so both must count as empty.
    EXPECT_FALSE(KernelHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(KernelHandle(nullptr));
    EXPECT_FALSE(FindHandle(INVALID_HANDLE_VALUE));
}

TEST(Handles, GdiObjectDeletedAndSelectionRestored) {
    HFONT raw = CreateFontW(12, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
    ASSERT_NE(raw, nullptr);
    DeviceContext dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    HGDIOBJ original = GetCurrentObject(dc.get(), OBJ_FONT);
    {
        GdiObject<HFONT> font(raw);
        {
            // The inner block ends first, putting the old font back before the GdiObject deletes
            // this one; GDI objects should not be deleted while selected into a device context.
            // The selection does not own the font, which still exists after it ends.
            SelectedObject selected = SelectInto(dc.get(), font.get());
            EXPECT_TRUE(selected);
            EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), raw);
        }
        EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), original);
        EXPECT_EQ(GetObjectType(raw), static_cast<DWORD>(OBJ_FONT));
        EXPECT_FALSE(SelectInto(dc.get(), nullptr)) << "nothing selected, nothing to put back";
    }
    EXPECT_EQ(GetObjectType(raw), 0u);
}

TEST(Handles, LocalLockUnlocksAndLocalMemoryFrees) {
    // The block must be moveable, since fixed blocks keep no lock count to check.
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    {
        LocalLockGuard lock = LockLocal(block);
        ASSERT_TRUE(lock);
        // This second lock only fetches the address for comparison and is undone at once, so the
        // count of 1 checked next belongs to the guard alone.
        EXPECT_EQ(lock.get().pointer, LocalLock(block));
        LocalUnlock(block);
        EXPECT_EQ(LocalFlags(block) & LMEM_LOCKCOUNT, 1u);
    }
    EXPECT_EQ(LocalFlags(block) & LMEM_LOCKCOUNT, 0u);
    EXPECT_FALSE(LockLocal(nullptr));
    { LocalMemory owner(block); }
    EXPECT_EQ(LocalFlags(block), LMEM_INVALID_HANDLE);
}

TEST(Handles, GlobalLockUnlocksAndGlobalMemoryFrees) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    ASSERT_NE(block, nullptr);
    {
        GlobalLockGuard lock = LockGlobal(block);
        ASSERT_TRUE(lock);
        EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
    }
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    { GlobalMemory owner(block); }
    // GlobalFlags returns this value for a handle that no longer names a block, which shows that
    // the owner freed it.
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
}

TEST(Handles, HeapBlockFrees) {
    HeapBlock block = AllocateHeapBlock(64);
    ASSERT_TRUE(block);
    EXPECT_NE(HeapSize(GetProcessHeap(), 0, block.get()), static_cast<SIZE_T>(-1));
    // The raw address is taken out so that it can still be examined after a second owner has freed
    // the block.
    void* raw = block.release();
    { HeapBlock owner(raw); }
    // HeapValidate comes first, so the size is asked only of a block the heap still accepts. The
    // memory may already serve another allocation, so a valid block of a different size is
    // accepted too.
    EXPECT_FALSE(HeapValidate(GetProcessHeap(), 0, raw) && HeapSize(GetProcessHeap(), 0, raw) == 64)
        << "freed (its memory may be reused)";
}

TEST(Handles, RegistryKeyAndAcceleratorTableClose) {
    HKEY raw = nullptr; // HKEY_CURRENT_USER is the test program's scratch key
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"HandlesTest", 0, nullptr, REG_OPTION_VOLATILE, KEY_READ, nullptr,
                              &raw, nullptr),
              ERROR_SUCCESS);
    { RegistryKey key(raw); }
    RegDeleteKeyW(HKEY_CURRENT_USER, L"HandlesTest");
    DWORD subkeys = 0;
    // The old handle value is used on purpose: a query through it must fail once the owner has
    // closed the key.
    EXPECT_NE(RegQueryInfoKeyW(raw, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr),
              ERROR_SUCCESS);
    ACCEL entry{FVIRTKEY, VK_F3, 1};
    HACCEL table = CreateAcceleratorTableW(&entry, 1);
    ASSERT_NE(table, nullptr);
    { AcceleratorTable owner(table); }
    // With no destination buffer the function returns the number of entries, which would be 1 for
    // the living table; 0 means that it is destroyed.
    EXPECT_EQ(CopyAcceleratorTableW(table, nullptr, 0), 0);
}

} // namespace
