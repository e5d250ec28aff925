// The crash-safe save against real files: what lands on disk, what is left when the save cannot finish,
// and that no temporary file stays behind. The nearly full drive is prepared by
// tests/scripts/files_data_safety.sh, which names it in INKWARDEN_FULL_DRIVE (e.g. "Q:\").
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "document/snapshot_writer_win32.h"
#include "document/safe_save_win32.h"
#include "shell/handles_win32.h"
#include "shell/text_format.h"
#include "support/test_files_win32.h"

namespace {

void WriteAll(const std::wstring& path, const std::string& data) {
    ASSERT_TRUE(WriteWholeFile(path, data));
}

// Names in the folder other than the ones given.
std::vector<std::wstring> Leftovers(const std::wstring& folder, std::vector<std::wstring> expected) {
    std::vector<std::wstring> extra;
    WIN32_FIND_DATAW found;
    FindHandle search(FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search)
        return extra;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        bool known = false;
        for (auto& e : expected)
            known = known || e == name;
        if (!known)
            extra.push_back(name);
    } while (FindNextFileW(search.get(), &found));
    return extra;
}

class SafeSaveTest : public testing::Test {
protected:
    void SetUp() override { folder_ = NewTempFolder(L"inkwarden-save-"); }
    void TearDown() override { RemoveFolderTree(folder_); }
    std::wstring Path(const wchar_t* name) { return folder_ + L"\\" + name; }
    std::wstring folder_;
};

TEST_F(SafeSaveTest, WritesEachEncodingAndLineEndingToANewFile) {
    // "a\u00e9" CR LF "b": the bytes each pair of encoding and line ending writes.
    const wchar_t text[] = L"a\u00e9\r\nb";
    const struct {
        int encoding, lineEnding;
        std::string bytes;
    } cases[] = {
        {Utf8, CrLf, "a\xC3\xA9\r\nb"},
        {Utf8, Lf, "a\xC3\xA9\nb"},
        {Utf8Bom, Cr,
         "\xEF\xBB\xBF"
         "a\xC3\xA9\rb"},
        {Utf16Le, CrLf,
         std::string("\xFF\xFE"
                     "a\0\xE9\0\r\0\n\0b\0",
                     12)},
        {Utf16Be, Lf, std::string("\xFE\xFF\0a\0\xE9\0\n\0b", 10)},
    };
    for (auto& c : cases) {
        std::wstring path = Path(L"new.txt");
        DeleteFileW(path.c_str());
        ASSERT_TRUE(SaveTextFileSafely(path.c_str(), text, 5, c.encoding, c.lineEnding))
            << c.encoding << "/" << c.lineEnding << " error " << GetLastError();
        EXPECT_EQ(ReadWholeFile(path), c.bytes) << c.encoding << "/" << c.lineEnding;
        EXPECT_TRUE(Leftovers(folder_, {L"new.txt"}).empty()) << "no temporary file left";
    }
}

TEST_F(SafeSaveTest, AnEmptyTextGivesAZeroByteFileInEveryEncoding) {
    for (int encoding : {Ansi, Utf16Le, Utf16Be, Utf8, Utf8Bom}) {
        std::wstring path = Path(L"empty.txt");
        WriteAll(path, "old content");
        ASSERT_TRUE(SaveTextFileSafely(path.c_str(), L"", 0, encoding, CrLf));
        EXPECT_EQ(ReadWholeFile(path), "") << "encoding " << encoding;
    }
}

TEST_F(SafeSaveTest, TheSavedFileKeepsTheOriginalsAttributesAndCreationTime) {
    std::wstring path = Path(L"kept.txt");
    WriteAll(path, "old");
    KernelHandle file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file);
    FILETIME created = {0x12345600, 0x01D00000}; // a day in 2015
    ASSERT_TRUE(SetFileTime(file.get(), &created, nullptr, nullptr));
    file.reset();
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    if (!(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no hidden attribute";

    WIN32_FILE_ATTRIBUTE_DATA before;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &before));
    // Wine on Linux keeps no creation time of its own: compare it only where the file system kept ours.
    const bool keepsCreation = before.ftCreationTime.dwHighDateTime == created.dwHighDateTime;

    ASSERT_TRUE(SaveTextFileSafely(path.c_str(), L"new", 3, Utf8, CrLf)) << GetLastError();
    EXPECT_EQ(ReadWholeFile(path), "new");
    WIN32_FILE_ATTRIBUTE_DATA data;
    ASSERT_TRUE(GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data));
    EXPECT_NE(data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN, 0u) << "still hidden";
    if (keepsCreation) {
        EXPECT_EQ(data.ftCreationTime.dwHighDateTime, created.dwHighDateTime);
        EXPECT_EQ(data.ftCreationTime.dwLowDateTime, created.dwLowDateTime);
    }
    EXPECT_TRUE(Leftovers(folder_, {L"kept.txt"}).empty());
}

// The saved file is the original file itself, with its new content: what the file system keeps for it (its
// access rules, a Unix mode under Wine, its owner) stays as it was. It used to be a new file that was given
// a copy of the original's access list, which Wine turns into wider permissions.
TEST_F(SafeSaveTest, TheSavedFileIsTheOriginalFile) {
    std::wstring path = Path(L"same.txt");
    WriteAll(path, "old content");
    auto identity = [&path] {
        KernelHandle file(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, 0, nullptr));
        BY_HANDLE_FILE_INFORMATION info = {};
        GetFileInformationByHandle(file.get(), &info);
        return (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    };
    const uint64_t before = identity();
    ASSERT_NE(before, 0u);
    for (const wchar_t* text : {L"new", L"a longer new content than before"}) {
        ASSERT_TRUE(SaveTextFileSafely(path.c_str(), text, static_cast<uint32_t>(wcslen(text)), Utf8, CrLf))
            << GetLastError();
        EXPECT_EQ(ReadWholeFile(path), std::string(text, text + wcslen(text)));
        EXPECT_EQ(identity(), before) << "the same file";
        EXPECT_TRUE(Leftovers(folder_, {L"same.txt"}).empty()) << "neither the temporary file nor the second name";
    }
}

TEST(AccessEntries, OnlyTheEntriesSetOnTheFileItselfAreCarried) {
    // Everyone (S-1-1-0) and the local system (S-1-5-18), in a list where one entry is inherited.
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY, nt = SECURITY_NT_AUTHORITY;
    PSID everyone = nullptr, system = nullptr;
    ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    ASSERT_TRUE(AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system));
    alignas(DWORD) unsigned char storage[512];
    auto* list = reinterpret_cast<ACL*>(storage);
    ASSERT_TRUE(InitializeAcl(list, sizeof storage, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAceEx(list, ACL_REVISION, 0, FILE_GENERIC_READ, everyone));
    ASSERT_TRUE(AddAccessAllowedAceEx(list, ACL_REVISION, INHERITED_ACE, FILE_ALL_ACCESS, system));
    ASSERT_TRUE(AddAccessDeniedAceEx(list, ACL_REVISION, 0, FILE_GENERIC_WRITE, everyone));

    std::vector<unsigned char> own;
    ASSERT_TRUE(ExplicitAccessEntries(list, &own));
    auto* copy = reinterpret_cast<ACL*>(own.data());
    ASSERT_EQ(copy->AceCount, 2u);
    void* entry = nullptr;
    ASSERT_TRUE(GetAce(copy, 0, &entry));
    EXPECT_EQ(static_cast<ACE_HEADER*>(entry)->AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(static_cast<ACCESS_ALLOWED_ACE*>(entry)->Mask, static_cast<DWORD>(FILE_GENERIC_READ));
    ASSERT_TRUE(GetAce(copy, 1, &entry));
    EXPECT_EQ(static_cast<ACE_HEADER*>(entry)->AceType, ACCESS_DENIED_ACE_TYPE);
    EXPECT_TRUE(IsValidAcl(copy));

    // Only inherited entries: nothing of the file's own to carry.
    ASSERT_TRUE(InitializeAcl(list, sizeof storage, ACL_REVISION));
    ASSERT_TRUE(AddAccessAllowedAceEx(list, ACL_REVISION, INHERITED_ACE, FILE_ALL_ACCESS, system));
    EXPECT_FALSE(ExplicitAccessEntries(list, &own));
    FreeSid(everyone);
    FreeSid(system);
}

TEST_F(SafeSaveTest, AShorterTextLeavesNoTraceOfTheOldTail) {
    std::wstring path = Path(L"tail.txt");
    WriteAll(path, std::string(10000, 'x'));
    ASSERT_TRUE(SaveTextFileSafely(path.c_str(), L"short", 5, Utf8, CrLf));
    EXPECT_EQ(ReadWholeFile(path), "short");
    EXPECT_TRUE(Leftovers(folder_, {L"tail.txt"}).empty());
}

TEST_F(SafeSaveTest, AFileWithTwoNamesIsWrittenInPlaceSoBothNamesSeeTheNewText) {
    std::wstring first = Path(L"first.txt");
    std::wstring second = Path(L"second.txt");
    WriteAll(first, "old old old");
    if (!CreateHardLinkW(second.c_str(), first.c_str(), nullptr))
        GTEST_SKIP() << "no hard links on this file system (error " << GetLastError() << ")";
    ASSERT_TRUE(SaveTextFileSafely(first.c_str(), L"new", 3, Utf8, CrLf));
    EXPECT_EQ(ReadWholeFile(first), "new");
    EXPECT_EQ(ReadWholeFile(second), "new") << "a replaced file would have left the second name on the old content";
    EXPECT_TRUE(Leftovers(folder_, {L"first.txt", L"second.txt"}).empty());
}

TEST_F(SafeSaveTest, AFolderWithNoRoomForATemporaryNameIsWrittenInPlace) {
    // A folder so deep that neither temporary name fits beside the file, while the file's own path does.
    std::wstring deep = folder_ + L"\\" + std::wstring(246 - folder_.size() - 1, L'd');
    ASSERT_EQ(deep.size(), 246u);
    ASSERT_TRUE(CreateDirectoryW(deep.c_str(), nullptr)) << GetLastError();
    std::wstring path = deep + L"\\x.txt";
    WriteAll(path, "old content, longer");
    wchar_t name[MAX_PATH];
    ASSERT_FALSE(TemporaryNameBeside(path.c_str(), 0, name));
    EXPECT_TRUE(SaveTextFileSafely(path.c_str(), L"new", 3, Utf8, CrLf)) << GetLastError();
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_TRUE(Leftovers(deep, {L"x.txt"}).empty());
    DeleteFileW(path.c_str());
    RemoveDirectoryW(deep.c_str());
}

TEST_F(SafeSaveTest, AFileOpenInAnotherProgramThatAllowsWritingIsSavedInPlace) {
    std::wstring path = Path(L"shared.txt");
    WriteAll(path, "old text that is longer");
    // Another program reads the file and lets others write it, but not rename or delete it.
    KernelHandle holder(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    EXPECT_TRUE(SaveTextFileSafely(path.c_str(), L"new", 3, Utf8, CrLf)) << GetLastError();
    holder.reset();
    EXPECT_EQ(ReadWholeFile(path), "new");
    // Wine's ReplaceFileW, when it fails, leaves an empty "rfNNNN.tmp" of its own; ours must be gone.
    for (const std::wstring& name : Leftovers(folder_, {L"shared.txt"})) {
        bool wines = name.rfind(L"rf", 0) == 0 && ReadWholeFile(folder_ + L"\\" + name).empty();
        EXPECT_TRUE(wines) << testing::PrintToString(name);
    }
}

// Saves the platform refuses: the failure's code, and the folder and the file exactly as they were (the bytes,
// the attributes, no temporary file).
const char kOriginalBytes[] = "original bytes\r\n";

struct RefusedSave {
    const char* name;
    // Makes the refusal in folder and gives the path to save to; a handle another program holds goes to holder.
    std::wstring (*setUp)(const std::wstring& folder, KernelHandle* holder);
    DWORD error;
};

class SafeSaveRefusal : public SafeSaveTest, public testing::WithParamInterface<RefusedSave> {};

TEST_P(SafeSaveRefusal, ReportsWhyAndLeavesEverythingAsItWas) {
    const RefusedSave& c = GetParam();
    KernelHandle holder;
    const std::wstring path = c.setUp(folder_, &holder);
    const std::vector<std::wstring> names = Leftovers(folder_, {});
    const DWORD attributes = GetFileAttributesW(path.c_str());

    EXPECT_FALSE(SaveTextFileSafely(path.c_str(), L"new", 3, Utf8, CrLf));
    EXPECT_EQ(GetLastError(), c.error);
    holder.reset();
    EXPECT_EQ(GetFileAttributesW(path.c_str()), attributes);
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        EXPECT_EQ(ReadWholeFile(path), kOriginalBytes);
    }
    EXPECT_TRUE(Leftovers(folder_, names).empty());
    EXPECT_EQ(Leftovers(folder_, {}).size(), names.size());
}

std::wstring Original(const std::wstring& folder, const wchar_t* name) {
    const std::wstring path = folder + L"\\" + name;
    EXPECT_TRUE(WriteWholeFile(path, kOriginalBytes));
    return path;
}

const RefusedSave kRefusedSaves[] = {
    {.name = "AReadOnlyTarget",
     .setUp =
         [](const std::wstring& folder, KernelHandle*) {
             const std::wstring path = Original(folder, L"locked.txt");
             EXPECT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
             return path;
         },
     .error = ERROR_ACCESS_DENIED},
    {.name = "AMissingFolder",
     .setUp = [](const std::wstring& folder, KernelHandle*) { return folder + L"\\no-such-folder\\x.txt"; },
     .error = ERROR_PATH_NOT_FOUND},
    // Another program holds the file open and lets nobody write it.
    {.name = "AnInUseFile",
     .setUp =
         [](const std::wstring& folder, KernelHandle* holder) {
             const std::wstring path = Original(folder, L"busy.txt");
             holder->reset(
                 CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
             EXPECT_TRUE(*holder);
             return path;
         },
     .error = ERROR_SHARING_VIOLATION},
    {.name = "APathOf260UnitsOrMore",
     .setUp = [](const std::wstring& folder, KernelHandle*) { return folder + L"\\" + std::wstring(MAX_PATH, L'n'); },
     .error = ERROR_FILENAME_EXCED_RANGE},
};

INSTANTIATE_TEST_SUITE_P(RefusedSaves, SafeSaveRefusal, testing::ValuesIn(kRefusedSaves),
                         [](const testing::TestParamInfo<RefusedSave>& info) { return std::string(info.param.name); });

TEST(TemporaryName, SitsBesideTheFileAndFitsInMaxPath) {
    wchar_t name[MAX_PATH];
    ASSERT_TRUE(TemporaryNameBeside(L"C:\\docs\\notes.txt", 0x1234abcd, name));
    EXPECT_STREQ(name, L"C:\\docs\\notes.txt.~ink1234abcd.tmp");

    // 250 units of path: the long form does not fit, the short one in the same folder does.
    std::wstring longPath = L"C:\\" + std::wstring(236, L'f') + L"\\abcdefghij";
    ASSERT_EQ(longPath.size(), 250u);
    ASSERT_TRUE(TemporaryNameBeside(longPath.c_str(), 7, name));
    EXPECT_EQ(std::wstring(name), L"C:\\" + std::wstring(236, L'f') + L"\\~ink00000007.tmp");

    // A folder of 250 units leaves no room for any temporary name.
    std::wstring deep = L"C:\\" + std::wstring(247, L'g') + L"\\a";
    EXPECT_FALSE(TemporaryNameBeside(deep.c_str(), 7, name));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
}

// The drive of INKWARDEN_FULL_DRIVE is small (a few MiB) and empty at the start of the test.
class NearlyFullDriveTest : public testing::Test {
protected:
    void SetUp() override {
        const char* drive = std::getenv("INKWARDEN_FULL_DRIVE");
        if (!drive || !*drive)
            GTEST_SKIP() << "no small drive given (tests/scripts/files_data_safety.sh sets INKWARDEN_FULL_DRIVE)";
        root_ = std::wstring(drive, drive + strlen(drive));
        folder_ = root_ + L"nearly-full";
        CreateDirectoryW(folder_.c_str(), nullptr);
    }
    void TearDown() override {
        if (!folder_.empty())
            RemoveFolderTree(folder_);
    }
    // Fills the drive up to `room` free bytes with a filler file.
    void LeaveRoom(uint64_t room) {
        ULARGE_INTEGER available, total, free;
        ASSERT_TRUE(GetDiskFreeSpaceExW(root_.c_str(), &available, &total, &free));
        ASSERT_GT(available.QuadPart, room) << "the drive is too full already";
        std::wstring filler = folder_ + L"\\filler.bin";
        KernelHandle file(CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        ASSERT_TRUE(file);
        std::string block(65536, 'F');
        uint64_t left = available.QuadPart - room;
        DWORD written;
        while (left > 0) {
            DWORD n = static_cast<DWORD>(left < block.size() ? left : block.size());
            if (!WriteFile(file.get(), block.data(), n, &written, nullptr))
                break;
            left -= n;
        }
    }
    std::wstring root_, folder_;
};

TEST_F(NearlyFullDriveTest, ASaveThatDoesNotFitFailsAndKeepsTheOriginalByteForByte) {
    std::wstring path = folder_ + L"\\doc.txt";
    std::string original;
    for (int i = 0; original.size() < 300000; ++i)
        original += "old line " + std::to_string(i) + "\r\n";
    WriteAll(path, original);
    LeaveRoom(200 * 1024);

    // About 1.2 MB of new text: more than the room that is left.
    std::wstring text;
    for (int i = 0; text.size() < 600000; ++i)
        text += L"new line " + std::to_wstring(i) + L"\r\n";
    EXPECT_FALSE(SaveTextFileSafely(path.c_str(), text.c_str(), static_cast<uint32_t>(text.size()), Utf16Le, CrLf));
    DWORD error = GetLastError();
    EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << "error " << error;
    EXPECT_TRUE(ReadWholeFile(path) == original) << "the original must stay byte-identical";
    EXPECT_TRUE(Leftovers(folder_, {L"doc.txt", L"filler.bin"}).empty()) << "the temporary file is removed";

    // A text that fits is still saved on the same drive.
    EXPECT_TRUE(SaveTextFileSafely(path.c_str(), L"fits", 4, Utf8, CrLf)) << GetLastError();
    EXPECT_EQ(ReadWholeFile(path), "fits");
}

// The recovery snapshots take the same steps as a save: one that does not fit goes without a trace.
TEST_F(NearlyFullDriveTest, ASnapshotThatDoesNotFitIsDroppedAndTheNextOneTriesAgain) {
    const std::wstring recovery = folder_ + L"\\Recovery";
    SnapshotWriter writer;
    writer.SetFolder(recovery.c_str());
    ASSERT_TRUE(writer.Submit(L"older", 5, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(20000));
    ASSERT_EQ(writer.CommittedForTests(), 1u);
    const std::string older = ReadWholeFile(writer.Path());
    LeaveRoom(200 * 1024);

    const std::wstring text(600000, L'n'); // 1.2 MB of snapshot: more than the room that is left
    ASSERT_TRUE(writer.Submit(text.c_str(), static_cast<uint32_t>(text.size()), SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(20000));
    EXPECT_EQ(writer.CommittedForTests(), 1u);
    EXPECT_TRUE(ReadWholeFile(writer.Path()) == older) << "the older snapshot stays whole";
    const std::wstring own = writer.Path().substr(recovery.size() + 1);
    EXPECT_TRUE(Leftovers(recovery, {own}).empty()) << "the temporary file is removed";

    ASSERT_TRUE(writer.Submit(L"fits", 4, SnapshotDocument{L"", Utf8, CrLf}));
    ASSERT_TRUE(writer.WaitUntilIdle(20000));
    EXPECT_EQ(writer.CommittedForTests(), 2u);
    writer.Stop();
    EXPECT_TRUE(Leftovers(recovery, {}).empty());
    RemoveDirectoryW(recovery.c_str());
}

TEST_F(NearlyFullDriveTest, RegressionAWriteCutShortByTheFullDriveFailsTheSave) {
    // The drive takes part of the last write and reports it written: that part alone is no saved text.
    std::wstring path = folder_ + L"\\doc.txt";
    WriteAll(path, "original\r\n");
    LeaveRoom(200 * 1024);
    for (int encoding : {Utf8, Utf16Le}) {
        std::wstring text(encoding == Utf8 ? 200 * 1024 + 8000 : 100 * 1024 + 4000, L'n');
        EXPECT_FALSE(SaveTextFileSafely(path.c_str(), text.c_str(), static_cast<uint32_t>(text.size()), encoding, CrLf))
            << encoding;
        DWORD error = GetLastError();
        EXPECT_TRUE(error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) << "error " << error;
        EXPECT_EQ(ReadWholeFile(path), "original\r\n");
        EXPECT_TRUE(Leftovers(folder_, {L"doc.txt", L"filler.bin"}).empty()) << "the temporary file is removed";
    }
}

} // namespace
