#include "document/file_stamp_win32.h"

#include "shell/handles_win32.h"

namespace {
uint64_t Join(DWORD high, DWORD low) {
    return static_cast<uint64_t>(high) << 32 | low;
}
} // namespace

FileStamp FileStampOfHandle(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info))
        return {};
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {FileStamp::State::Missing};
    return {FileStamp::State::Present, Join(info.nFileSizeHigh, info.nFileSizeLow),
            Join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime)};
}

FileStamp FileStampAt(const wchar_t* path) {
    // Asking for the attributes only: another program's sharing mode does not stand in the way.
    KernelHandle file(CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr));
    if (file)
        return FileStampOfHandle(file.get());
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        return {FileStamp::State::Missing};
    // Not to be opened now (a folder in its place, no right to open it): the folder's entry says what is there.
    // A link's entry describes the link, not the file it leads to, so it tells nothing here.
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data))
        return {};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {FileStamp::State::Missing};
    if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {};
    return {FileStamp::State::Present, Join(data.nFileSizeHigh, data.nFileSizeLow),
            Join(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}
