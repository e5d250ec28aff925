#include "document/safe_save_win32.h"

#include <cwchar>
#include <vector>

#include "app/handles.h"
#include "document/text_file_win32.h"

namespace {

bool WriteContent(HANDLE file, const wchar_t* text, uint32_t length, int encoding, int lineEnding) {
    // An empty document is an empty file whatever its encoding: no byte-order mark.
    return length == 0 || WriteTextFile(file, text, length, encoding, lineEnding);
}

// Closes the handle, keeping the first failure's error code.
bool CloseKeepingError(KernelHandle& file, bool ok) {
    DWORD error = GetLastError();
    if (!CloseHandle(file.release()) && ok)
        return false;
    if (!ok)
        SetLastError(error);
    return ok;
}

// The plain save: the file opened (or created) and overwritten from its start, then cut after the new end.
bool WriteInPlace(const wchar_t* path, const wchar_t* text, uint32_t length, int encoding, int lineEnding) {
    KernelHandle file(
        CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    bool ok = WriteContent(file.get(), text, length, encoding, lineEnding) && SetEndOfFile(file.get()) &&
              FlushFileBuffers(file.get());
    return CloseKeepingError(file, ok);
}

// Errors of a folder that will not take a new file while the file itself may still be writable.
bool FolderRefusesTemporary(DWORD error) {
    return error == ERROR_ACCESS_DENIED || error == ERROR_FILENAME_EXCED_RANGE || error == ERROR_BUFFER_OVERFLOW ||
           error == ERROR_INVALID_NAME || error == ERROR_NOT_SUPPORTED;
}

bool ReplaceRefusedButWritable(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED;
}

KernelHandle CreateTemporaryBeside(const wchar_t* path, wchar_t (&name)[MAX_PATH]) {
    static uint32_t counter;
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t tag = (GetTickCount() * 2654435761u) ^ (GetCurrentProcessId() << 16) ^ (++counter * 40503u);
        if (!TemporaryNameBeside(path, tag, name))
            return KernelHandle();
        KernelHandle file(CreateFileW(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return KernelHandle();
}

// What the replaced file keeps through a save: its attributes, creation time and access rules.
struct OriginalIdentity {
    DWORD attributes = 0;
    FILETIME creationTime = {};
    std::vector<unsigned char> security; // a self-relative descriptor with the DACL, or empty
};

std::vector<unsigned char> ReadSecurity(const wchar_t* path) {
    DWORD needed = 0;
    GetFileSecurityW(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    if (needed == 0 || !GetFileSecurityW(path, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed))
        descriptor.clear();
    return descriptor;
}

// Best effort, as ReplaceFileW does it: a failure here does not stop the save.
void TakeOverIdentity(const OriginalIdentity& original, const wchar_t* temporary) {
    KernelHandle file(CreateFileW(temporary, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file)
        SetFileTime(file.get(), &original.creationTime, nullptr, nullptr);
    file.reset();
    if (original.attributes)
        SetFileAttributesW(temporary, original.attributes);
    if (!original.security.empty())
        SetFileSecurityW(temporary, DACL_SECURITY_INFORMATION, const_cast<unsigned char*>(original.security.data()));
}

} // namespace

bool TemporaryNameBeside(const wchar_t* path, uint32_t tag, wchar_t (&name)[MAX_PATH]) {
    const size_t length = wcslen(path);
    int written = _snwprintf(name, MAX_PATH, L"%ls.~ink%08x.tmp", path, tag);
    if (written >= 0 && written < MAX_PATH)
        return true;
    size_t folder = length;
    while (folder > 0 && path[folder - 1] != L'\\' && path[folder - 1] != L'/')
        --folder;
    written = _snwprintf(name, MAX_PATH, L"%.*ls~ink%08x.tmp", static_cast<int>(folder), path, tag);
    if (written >= 0 && written < MAX_PATH)
        return true;
    name[0] = 0;
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
}

bool SaveTextFileSafely(const wchar_t* path, const wchar_t* text, uint32_t length, int encoding, int lineEnding) {
    if (wcslen(path) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }

    // A read-only file is refused as an open for writing refuses it on Windows; the check is made here as
    // well because a process with every Unix permission (Wine as root) would be let through.
    DWORD attributes = GetFileAttributesW(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }

    // Is there an original, may it be written, and has it more than one name?
    bool exists = false;
    DWORD links = 1;
    OriginalIdentity original;
    {
        KernelHandle handle(CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!handle) {
            // Read-only, in use, a missing folder: the plain open would fail the same way.
            if (GetLastError() != ERROR_FILE_NOT_FOUND)
                return false;
        } else {
            exists = true;
            BY_HANDLE_FILE_INFORMATION info;
            if (GetFileInformationByHandle(handle.get(), &info)) {
                links = info.nNumberOfLinks;
                original.attributes = info.dwFileAttributes;
                original.creationTime = info.ftCreationTime;
            }
            original.security = ReadSecurity(path);
        }
    }
    // Every name of a hard-linked file has to see the new content, so it is written where it is.
    if (exists && links > 1)
        return WriteInPlace(path, text, length, encoding, lineEnding);

    wchar_t temporary[MAX_PATH];
    KernelHandle file = CreateTemporaryBeside(path, temporary);
    if (!file) {
        if (FolderRefusesTemporary(GetLastError()))
            return WriteInPlace(path, text, length, encoding, lineEnding);
        return false; // a full disk among others: nothing has been touched
    }

    bool ok = WriteContent(file.get(), text, length, encoding, lineEnding) && FlushFileBuffers(file.get());
    ok = CloseKeepingError(file, ok);
    if (!ok) {
        DWORD error = GetLastError();
        DeleteFileW(temporary);
        SetLastError(error);
        return false;
    }

    // One rename puts the new file in place, so that at every moment the name holds either the whole old or
    // the whole new file. (ReplaceFileW takes two renames, and a process killed between them leaves no file
    // under the name at all.) What ReplaceFileW would carry over is given to the new file first.
    if (exists)
        TakeOverIdentity(original, temporary);
    if (MoveFileExW(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DWORD error = GetLastError();
    DeleteFileW(temporary);
    // The file was writable a moment ago, but it cannot be swapped: another program holds it open without
    // letting it be renamed, or the folder forbids the rename. Saving it where it is still works.
    if (exists && ReplaceRefusedButWritable(error))
        return WriteInPlace(path, text, length, encoding, lineEnding);
    SetLastError(error);
    return false;
}
