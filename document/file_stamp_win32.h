#pragma once
// The stamps of files on Windows: existence, size and last-write time, as FileStamp records them.
#include <windows.h>

#include "document/file_stamp.h"

// The stamp of an open file; Unknown when the system cannot tell.
FileStamp FileStampOfHandle(HANDLE file);
// The stamp of the file at path, through the links on its way to the file they lead to (the file a save
// writes): Missing when no file is there (deleted, moved, its folder gone, or a folder in its place),
// Unknown when the system cannot tell.
FileStamp FileStampAt(const wchar_t* path);
