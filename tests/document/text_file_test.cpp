// The codec against real files, through the platform's own seams: the Win32 entry points under Wine,
// POSIX descriptors natively.
#include <gtest/gtest.h>

#include <string>

#include "document/text_decoding.h"
#include "document/text_encoding.h"

#ifdef _WIN32
#include "document/text_file_win32.h"
#include "shell/handles_win32.h"
#else
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace std::string_literals;

namespace {

#ifdef _WIN32

// A file in the temporary folder, deleted with its handle.
class TempFile {
public:
    // The access mask is the caller's, so a test can hold a handle that may only read or only
    // write. Sharing reads and writes is what lets Get open a second handle to the same path while
    // this one stays open.
    explicit TempFile(DWORD access) {
        wchar_t folder[MAX_PATH];
        GetTempPathW(MAX_PATH, folder);
        // With 0 as the unique number this call creates the file as well as naming it, so
        // CREATE_ALWAYS below opens an existing file and empties it.
        GetTempFileNameW(folder, L"iwc", 0, path_);
        handle_.reset(CreateFileW(path_, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        // The handle goes first: it was opened without FILE_SHARE_DELETE, so DeleteFileW would
        // fail while it is open.
        handle_.reset();
        DeleteFileW(path_);
    }
    HANDLE handle() const { return handle_.get(); }
    void Put(const std::string& bytes) {
        DWORD written = 0;
        WriteFile(handle_.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // The write leaves the file pointer behind the last byte. Going back to 0 gives the test a
        // known start for its Position check.
        SetFilePointer(handle_.get(), 0, nullptr, FILE_BEGIN);
    }
    std::string Get() const {
        // A handle of its own lets Get work when the test's handle is write-only, and leaves that
        // handle's position alone.
        KernelHandle h(
            CreateFileW(path_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        std::string bytes(GetFileSize(h.get(), nullptr), '\0');
        DWORD read = 0;
        if (!bytes.empty())
            ReadFile(h.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        return bytes;
    }
    // Moving by 0 from the current place changes nothing and returns the position.
    DWORD Position() const { return SetFilePointer(handle_.get(), 0, nullptr, FILE_CURRENT); }

private:
    wchar_t path_[MAX_PATH] = {};
    KernelHandle handle_;
};

TEST(TextFileWin32, ReadGivesAMovableUnlockedBlockAndLeavesThePosition) {
    TempFile file(GENERIC_READ | GENERIC_WRITE);
    // The literal is split after the mark because c, a and f are hex digits and would be drawn
    // into the \xBF escape.
    file.Put("\xEF\xBB\xBF"
             "caf\xC3\xA9\nline two\n"s);
    int encoding = -1;
    int lineEnding = -1;
    HLOCAL block = ReadTextFile(file.handle(), &encoding, &lineEnding);
    ASSERT_NE(nullptr, block) << GetLastError();
    EXPECT_EQ(Utf8Bom, encoding);
    EXPECT_EQ(Lf, lineEnding);
    // The low byte of the flags is the lock count, which must be back at 0 when the block is
    // handed over.
    EXPECT_EQ(0u, LocalFlags(block) & LMEM_LOCKCOUNT);
    {
        // The inner scope ends the guard's life before LocalFree below.
        LocalLockGuard lock = LockLocal(block);
        ASSERT_TRUE(lock);
        // The mark is dropped and both LFs become CR LF, so 18 bytes in the file give 16 units.
        // The string is built from a bare pointer, so the block must also end with a zero unit.
        EXPECT_EQ(std::wstring(L"caf\u00E9\r\nline two\r\n"),
                  std::wstring(static_cast<const wchar_t*>(lock.get().pointer)));
    }
    // LocalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(nullptr, LocalFree(block)) << "a block of its own, for the edit control to take";
    EXPECT_EQ(0u, file.Position());
}

TEST(TextFileWin32, EmptyFileReadsAsEmptyUtf8) {
    TempFile file(GENERIC_READ);
    int encoding = -1;
    int lineEnding = -1;
    HLOCAL block = ReadTextFile(file.handle(), &encoding, &lineEnding);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(Utf8, encoding);
    EXPECT_EQ(CrLf, lineEnding);
    // Declared before the lock, so that the lock is destroyed first and the block after it.
    LocalMemory owner(block);
    LocalLockGuard lock = LockLocal(block);
    ASSERT_TRUE(lock);
    // Even with no text the block holds one terminating zero unit.
    EXPECT_EQ(0, *static_cast<const wchar_t*>(lock.get().pointer));
}

TEST(TextFileWin32, WriteGivesTheEncodedBytes) {
    TempFile file(GENERIC_WRITE);
    const wchar_t text[] = L"ab\r\n\u00E9";
    // The 5 counts units without the terminator: a, b, CR, LF and é. Two bytes of mark, then four
    // units (CR LF shrinks to CR), make 10 bytes.
    ASSERT_TRUE(WriteTextFile(file.handle(), text, 5, Utf16Be, Cr));
    EXPECT_EQ("\xFE\xFF"
              "\0a\0b\0\r\x00\xE9"s,
              file.Get());
}

TEST(TextFileWin32, WriteToAReadOnlyHandleFailsWithTheSystemCode) {
    TempFile file(GENERIC_READ);
    // Cleared first, so that a code left by an earlier call cannot satisfy the check.
    SetLastError(0);
    EXPECT_FALSE(WriteTextFile(file.handle(), L"abc", 3, Utf8, CrLf));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST(TextFileWin32, ReadFromAClosedHandleFailsAndKeepsTheOutputs) {
    // The 9s are markers: finding them unchanged shows that a failed read wrote neither output.
    int encoding = 9;
    int lineEnding = 9;
    SetLastError(0);
    EXPECT_EQ(nullptr, ReadTextFile(INVALID_HANDLE_VALUE, &encoding, &lineEnding));
    EXPECT_NE(0u, GetLastError());
    EXPECT_EQ(9, encoding);
    EXPECT_EQ(9, lineEnding);
}

#else

// A file in /tmp, removed with its descriptor.
class TempFile {
public:
    explicit TempFile(int flags) {
        // mkstemp replaces the six X's in place, so the name must be a writable array, and path_
        // is copied from it only afterwards.
        char name[] = "/tmp/inkwarden-codec-XXXXXX";
        int fd = mkstemp(name);
        path_ = name;
        // mkstemp's descriptor is always read-write, so it is closed and the file opened again
        // with the flags the test asks for.
        close(fd);
        fd_ = open(name, flags);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        close(fd_);
        unlink(path_.c_str());
    }
    FileRef ref() const { return FileFromDescriptor(fd_); }
    void Put(const std::string& bytes) {
        // pwrite does not move the descriptor's offset, so no rewind is needed. A failed ASSERT
        // here returns from Put only; the test itself goes on.
        ASSERT_EQ(static_cast<ssize_t>(bytes.size()), pwrite(fd_, bytes.data(), bytes.size(), 0));
    }
    std::string Get() const {
        FILE* f = std::fopen(path_.c_str(), "rb");
        std::string bytes;
        // An int, so that EOF stays distinct from the byte 0xFF.
        int c;
        while ((c = std::fgetc(f)) != EOF)
            bytes += static_cast<char>(c);
        std::fclose(f);
        return bytes;
    }

private:
    std::string path_;
    int fd_ = -1;
};

TEST(TextFilePortable, ReadsThroughAMapping) {
    TempFile file(O_RDWR);
    file.Put("\xFF\xFE"
             "a\0\n\0b\0"s);
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = ReadTextFile(PlatformTextServices(), PlatformFileAccess(), file.ref(), &encoding, &lineEnding);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(Utf16Le, encoding);
    EXPECT_EQ(Lf, lineEnding);
    EXPECT_EQ(u"a\r\nb", std::u16string(PlatformTextServices().LockBlock(block)));
    PlatformTextServices().FreeBlock(block);
    // Seeking by 0 only reports the offset, which must still be at the start after the read.
    EXPECT_EQ(0, lseek(DescriptorOf(file.ref()), 0, SEEK_CUR));
}

TEST(TextFilePortable, WritesAndReportsAFailedWrite) {
    TempFile file(O_WRONLY);
    // Six units become five bytes, as CR LF is written as LF, and Utf8 puts no mark in front.
    ASSERT_TRUE(WriteTextFile(PlatformTextServices(), PlatformFileAccess(), file.ref(), u"ab\r\ncd", 6, Utf8, Lf));
    EXPECT_EQ("ab\ncd", file.Get());
    TempFile readOnly(O_RDONLY);
    SetLastErrorCode(0);
    EXPECT_FALSE(WriteTextFile(PlatformTextServices(), PlatformFileAccess(), readOnly.ref(), u"ab", 2, Utf8, Lf));
    EXPECT_NE(0u, LastErrorCode());
}

#endif

} // namespace
