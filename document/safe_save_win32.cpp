#include "document/safe_save_win32.h"

#include <aclapi.h>

#include <cwchar>
#include <vector>

#include "shell/handles_win32.h"
#include "document/text_file_win32.h"

namespace {

// The document as a save writes it.
struct DocumentText {
    const wchar_t* text;
    uint32_t length;
    int encoding;
    int lineEnding;
};

bool WriteContent(HANDLE file, const DocumentText& content) {
    // An empty document is an empty file whatever its encoding: no byte-order mark.
    return content.length == 0 ||
           WriteTextFile(file, content.text, content.length, content.encoding, content.lineEnding);
}

// Closes the handle, keeping the first failure's error code.
bool CloseKeepingError(KernelHandle& file, bool ok) {
    DWORD error = GetLastError();
    if (!CloseReporting(file) && ok)
        return false;
    if (!ok)
        SetLastError(error);
    return ok;
}

// The plain save: the file opened (or created) and overwritten from its start, then cut after the new end.
bool WriteInPlace(const wchar_t* path, const DocumentText& content) {
    KernelHandle file(
        CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    bool ok = WriteContent(file.get(), content) && SetEndOfFile(file.get()) && FlushFileBuffers(file.get());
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

// Counts every name made beside a file, the temporaries of the save and of the recovery snapshots' worker
// thread and the save's second name for the original alike. One counter, not one per kind of name: two
// kinds made in the same tick would otherwise start from the same tag and collide on their first try.
volatile LONG g_besideSerial;

// Tries fresh names beside path until make(name) succeeds, or fails for another reason than a taken name.
template <typename Make> bool MakeBeside(const wchar_t* path, wchar_t (&name)[MAX_PATH], Make make) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        uint32_t serial = static_cast<uint32_t>(InterlockedIncrement(&g_besideSerial));
        uint32_t tag = (GetTickCount() * 2654435761u) ^ (GetCurrentProcessId() << 16) ^ (serial * 40503u);
        if (!TemporaryNameBeside(path, tag, name))
            return false;
        if (make(name))
            return true;
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return false;
    }
    return false;
}

} // namespace

KernelHandle CreateTemporaryBeside(const wchar_t* path, wchar_t (&name)[MAX_PATH]) {
    KernelHandle file;
    MakeBeside(path, name, [&file](const wchar_t* candidate) {
        file.reset(CreateFileW(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        return static_cast<bool>(file);
    });
    return file;
}

bool FinishTemporary(KernelHandle& file, const wchar_t* name, bool written) {
    bool ok = CloseKeepingError(file, written && FlushFileBuffers(file.get()));
    if (!ok) {
        DWORD error = GetLastError();
        DeleteFileW(name);
        SetLastError(error);
    }
    return ok;
}

bool CommitTemporary(const wchar_t* name, const wchar_t* path) {
    if (MoveFileExW(name, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DWORD error = GetLastError();
    DeleteFileW(name);
    SetLastError(error);
    return false;
}

namespace {

// The name itself, not what it leads to: Windows opens a link (a symbolic link, a junction) so, even one whose
// target is gone, and shows it as a reparse point.
KernelHandle OpenNameItself(const wchar_t* path) {
    return KernelHandle(CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                    nullptr));
}

bool IsLinkItself(const wchar_t* path) {
    KernelHandle name = OpenNameItself(path);
    BY_HANDLE_FILE_INFORMATION info;
    return name && GetFileInformationByHandle(name.get(), &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A link whose target is gone opens as "not found", yet its name is taken: a save there would replace it.
bool NameTakenByUnresolvableLink(const wchar_t* path) {
    if (OpenNameItself(path))
        return true;
    // Wine shows no such link at all, but refuses to create a file in its place. A free name gets a file
    // that is gone again when it is closed.
    KernelHandle probe(CreateFileW(path, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (probe)
        return false;
    DWORD error = GetLastError();
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

// The file a save writes: path itself, or the file that the links on its way lead to, so that the links stay
// links. False with the last-error code: ERROR_CANT_RESOLVE_FILENAME for a link whose target is gone,
// ERROR_FILENAME_EXCED_RANGE when the file's own path does not fit in MAX_PATH, or why path cannot be opened.
bool ResolveSaveTarget(const wchar_t* path, wchar_t (&target)[MAX_PATH]) {
    KernelHandle file(CreateFileW(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!file) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND)
            return false;
        if (NameTakenByUnresolvableLink(path)) {
            SetLastError(ERROR_CANT_RESOLVE_FILENAME);
            return false;
        }
        wcscpy(target, path); // a new file (the caller checked the length)
        return true;
    }
    // Room for the "\\?\UNC\" form of a path that fits in MAX_PATH once the prefix is gone.
    wchar_t final[MAX_PATH + 8];
    DWORD length = GetFinalPathNameByHandleW(file.get(), final, MAX_PATH + 8, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length == 0) {
        DWORD error = GetLastError();
        // Wine says "more data" for a path beyond MAX_PATH whatever the room given.
        if (error == ERROR_MORE_DATA || error == ERROR_INSUFFICIENT_BUFFER || error == ERROR_NOT_ENOUGH_MEMORY) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        // A file system that cannot tell: the path as given, unless it is itself a link, which that would replace.
        if (IsLinkItself(path)) {
            SetLastError(ERROR_CANT_RESOLVE_FILENAME);
            return false;
        }
        wcscpy(target, path);
        return true;
    }
    const wchar_t* shown = final;
    wchar_t unc[MAX_PATH + 8];
    if (length < MAX_PATH + 8 && wcsncmp(final, L"\\\\?\\UNC\\", 8) == 0) {
        _snwprintf(unc, MAX_PATH + 8, L"\\\\%ls", final + 8);
        unc[MAX_PATH + 7] = 0;
        shown = unc;
    } else if (length < MAX_PATH + 8 && wcsncmp(final, L"\\\\?\\", 4) == 0) {
        shown = final + 4;
    }
    if (length >= MAX_PATH + 8 || wcslen(shown) >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    wcscpy(target, shown);
    return true;
}

// Whether the name could be renamed over: nobody holds the file open without letting it be deleted.
bool NameCanBeReplaced(const wchar_t* path) {
    KernelHandle file(CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    return static_cast<bool>(file);
}

// What a replaced file keeps of its own where the original file cannot take the new text itself.
struct OriginalIdentity {
    DWORD attributes = 0;
    FILETIME creationTime = {};
};

// What the save learns of the file it is about to replace, before it changes anything.
struct OriginalFile {
    bool exists = false;
    DWORD links = 1;
    OriginalIdentity identity;
};

// The access rules set on the file itself: inherited entries come to a new file in the same folder on their
// own, and copying them would make them explicit. A list that inherits nothing is carried whole.
void CarryOverAccessRules(const wchar_t* from, const wchar_t* to) {
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(from, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return;
    LocalMemory owner(descriptor);
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (!list || !GetSecurityDescriptorControl(descriptor, &control, &revision))
        return;
    wchar_t* name = const_cast<wchar_t*>(to);
    if (control & SE_DACL_PROTECTED) {
        SetNamedSecurityInfoW(name, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, list, nullptr);
        return;
    }
    std::vector<unsigned char> own;
    if (ExplicitAccessEntries(list, &own))
        SetNamedSecurityInfoW(name, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION | UNPROTECTED_DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, reinterpret_cast<PACL>(own.data()), nullptr);
}

// Best effort, as ReplaceFileW does it: a failure here does not stop the save.
void TakeOverIdentity(const OriginalIdentity& original, const wchar_t* from, const wchar_t* to) {
    KernelHandle file(CreateFileW(to, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file)
        SetFileTime(file.get(), &original.creationTime, nullptr, nullptr);
    file.reset();
    if (original.attributes)
        SetFileAttributesW(to, original.attributes);
    CarryOverAccessRules(from, to);
}

// A second name for the original file, made before the new text is renamed over its first name.
bool KeepOriginalBeside(const wchar_t* target, wchar_t (&keeper)[MAX_PATH]) {
    return NameCanBeReplaced(target) && MakeBeside(target, keeper, [target](const wchar_t* candidate) {
               return CreateHardLinkW(candidate, target, nullptr) != FALSE;
           });
}

// Probes the original: is there one, may it be written, and has it more than one name? False, with the
// last-error code, when it may not be written; a file that is not there yet may.
bool ProbeOriginal(const wchar_t* target, OriginalFile* original) {
    // A read-only file is refused as an open for writing refuses it on Windows; the check is made here as
    // well because a process with every Unix permission (Wine as root) would be let through.
    DWORD attributes = GetFileAttributesW(target);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    KernelHandle handle(CreateFileW(target, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    // Read-only, in use, a missing folder: the plain open would fail the same way.
    if (!handle)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    original->exists = true;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(handle.get(), &info)) {
        original->links = info.nNumberOfLinks;
        original->identity.attributes = info.dwFileAttributes;
        original->identity.creationTime = info.ftCreationTime;
    }
    return true;
}

enum class TemporaryOutcome { Written, FolderRefused, Failed };

// Writes the temporary: the whole new text in a new file beside the target, flushed and closed, or no file
// at all. FolderRefused when the folder will not take a new file while the target itself may still be
// writable; Failed (a full disk among others) with the last-error code.
TemporaryOutcome WriteTemporary(const wchar_t* target, const DocumentText& content, wchar_t (&temporary)[MAX_PATH]) {
    KernelHandle file = CreateTemporaryBeside(target, temporary);
    if (!file)
        return FolderRefusesTemporary(GetLastError()) ? TemporaryOutcome::FolderRefused : TemporaryOutcome::Failed;
    return FinishTemporary(file, temporary, WriteContent(file.get(), content)) ? TemporaryOutcome::Written
                                                                               : TemporaryOutcome::Failed;
}

// Replaces the target with the written temporary, keeping the original file: a second name keeps it while
// the new text takes over its name, so that the original file itself can take the new text afterwards and
// keep exactly what it had: its access rules (a Unix mode under Wine, which a copied descriptor widens),
// inherited entries still inherited, owner, creation time, attributes and streams. Where there are no hard
// links, what can be carried is carried.
bool ReplaceKeepingOriginal(const wchar_t* target, const wchar_t* temporary, const OriginalIdentity& original,
                            const DocumentText& content) {
    wchar_t keeper[MAX_PATH];
    const bool kept = KeepOriginalBeside(target, keeper);
    if (!kept)
        TakeOverIdentity(original, target, temporary);

    // One rename puts the new text in place, so that at every moment the name holds either the whole old or
    // the whole new text. (ReplaceFileW takes two renames, and a process killed between them leaves no file
    // under the name at all.)
    if (!CommitTemporary(temporary, target)) {
        DWORD error = GetLastError();
        if (kept)
            DeleteFileW(keeper);
        // The file was writable a moment ago, but it cannot be swapped: another program holds it open without
        // letting it be renamed, or the folder forbids the rename. Saving it where it is still works.
        if (ReplaceRefusedButWritable(error))
            return WriteInPlace(target, content);
        SetLastError(error);
        return false;
    }
    if (!kept)
        return true;

    // The name holds the whole new text; the original file takes it in the same way and its name back.
    if (WriteInPlace(keeper, content) &&
        MoveFileExW(keeper, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    // Saved all the same: only the original file could not come back, so what can be carried is carried.
    TakeOverIdentity(original, keeper, target);
    DeleteFileW(keeper);
    return true;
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
    const DocumentText content{text, length, encoding, lineEnding};
    // Through a link the file it leads to is saved, and the link stays: renaming over the link's own name
    // would replace it with a plain file and leave its target without the edit.
    wchar_t target[MAX_PATH];
    if (!ResolveSaveTarget(path, target))
        return false;
    OriginalFile original;
    if (!ProbeOriginal(target, &original))
        return false;
    // Every name of a hard-linked file has to see the new content, so it is written where it is.
    if (original.exists && original.links > 1)
        return WriteInPlace(target, content);

    wchar_t temporary[MAX_PATH];
    switch (WriteTemporary(target, content, temporary)) {
    case TemporaryOutcome::FolderRefused: return WriteInPlace(target, content);
    case TemporaryOutcome::Failed: return false; // nothing has been touched
    case TemporaryOutcome::Written: break;
    }
    // A new file has the platform's default access, as any new file there does.
    if (!original.exists)
        return CommitTemporary(temporary, target);
    return ReplaceKeepingOriginal(target, temporary, original.identity, content);
}

bool ExplicitAccessEntries(const ACL* list, std::vector<unsigned char>* own) {
    own->clear();
    ACL_SIZE_INFORMATION size = {};
    if (!GetAclInformation(const_cast<ACL*>(list), &size, sizeof size, AclSizeInformation))
        return false;
    own->assign(size.AclBytesInUse, 0);
    auto* copy = reinterpret_cast<ACL*>(own->data());
    if (!InitializeAcl(copy, size.AclBytesInUse, list->AclRevision))
        return false;
    DWORD kept = 0;
    for (DWORD i = 0; i < size.AceCount; ++i) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(list), i, &entry))
            return false;
        auto* header = static_cast<ACE_HEADER*>(entry);
        if (header->AceFlags & INHERITED_ACE)
            continue;
        if (!AddAce(copy, list->AclRevision, MAXDWORD, entry, header->AceSize))
            return false;
        ++kept;
    }
    return kept > 0;
}
