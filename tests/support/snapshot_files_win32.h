#pragma once
// Recovery snapshot files for the tests that run under Wine: the names in a folder, a snapshot's bytes as a
// writer leaves them, and a snapshot read back with every check the program makes.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "document/recovery_snapshot.h"
#include "shell/handles_win32.h"
#include "support/test_files_win32.h"

// The names of the files in folder that match the pattern, sorted.
inline std::vector<std::wstring> FolderNames(const std::wstring& folder, const wchar_t* pattern = L"*") {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    {
        FindHandle search(FindFirstFileW((folder + L"\\" + pattern).c_str(), &found));
        if (!search)
            return names;
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(found.cFileName);
        } while (FindNextFileW(search.get(), &found));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A snapshot file's bytes, as a writer with that id and start time leaves them.
inline std::string SnapshotBytes(uint32_t processId, uint64_t startTime, uint64_t time, const std::u16string& path,
                                 const std::u16string& text, int encoding = 3 /* Utf8 */, int lineEnding = 0,
                                 uint32_t selectionStart = 0, uint32_t selectionEnd = 0) {
    std::string bytes;
    auto out = [&bytes](const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), size);
        return true;
    };
    SnapshotHeader header;
    header.path = path;
    header.encoding = encoding;
    header.lineEnding = lineEnding;
    header.writerProcessId = processId;
    header.writerStartTime = startTime;
    header.time = time;
    header.textLength = static_cast<uint32_t>(text.size());
    header.selectionStart = selectionStart;
    header.selectionEnd = selectionEnd;
    WriteSnapshot(out, header, text.data());
    return bytes;
}

// Reads a snapshot file with the program's checks: Valid with its header and text, or what is wrong.
inline SnapshotCheck ReadSnapshotFile(const std::wstring& path, SnapshotHeader* header, std::u16string* text) {
    const std::string file = ReadWholeFile(path);
    if (file == "<missing>")
        return SnapshotCheck::Damaged;
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    size_t start = 0;
    SnapshotCheck check =
        ParseSnapshotHeader(bytes, std::min(file.size(), kSnapshotLongestHeader), file.size(), header, &start);
    if (check != SnapshotCheck::Valid)
        return check;
    text->assign(header->textLength, u'\0');
    std::memcpy(text->data(), bytes + start, size_t{header->textLength} * 2);
    uint8_t trailer[kSnapshotTrailerBytes];
    std::memcpy(trailer, bytes + file.size() - kSnapshotTrailerBytes, sizeof trailer);
    return SnapshotTextMatches(text->data(), header->textLength, trailer) ? SnapshotCheck::Valid
                                                                          : SnapshotCheck::Damaged;
}
