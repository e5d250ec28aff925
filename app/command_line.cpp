/*
 * Turns the text after the program's name into a StartupRequest: one-letter switches are read off
 * first, then everything left is taken as one file name, spaces included. The name is tested as
 * typed and, failing that, with ".txt" appended if it has no extension; the outcome is a file to
 * open, a question to ask or nothing. Questions about files go through the FileQueries argument,
 * and a path that cannot be resolved sets pathError while kind stays set, so pathError has to be
 * looked at first.
 */
#include "app/command_line.h"

#include <algorithm>

namespace {

constexpr uint32_t kErrorFilenameExcedRange = 206;
constexpr size_t kPathUnits = 260;
constexpr size_t kCandidateStemUnits = 255;

size_t Length(const char16_t* s) {
    size_t n = 0;
    while (s[n])
        ++n;
    return n;
}

void ResolveFullPath(const char16_t* name, StartupRequest& request, const FileQueries& files) {
    uint32_t n = files.FullPath(name, request.fullPath, kPathUnits);
    // The longest result accepted is 259, since the array's last unit is kept for the terminator.
    if (n == 0 || n >= kPathUnits) {
        request.fullPath[0] = 0;
        request.pathError = kErrorFilenameExcedRange;
    }
}

} // namespace

bool FileExists(const char16_t* path, const FileQueries& files) {
    return files.HasAttributes(path);
}

bool HasExtension(const char16_t* name) {
    const char16_t* part = name;
    for (const char16_t* p = name; *p; ++p)
        if (*p == u'\\')
            part = p;
    for (const char16_t* p = part; *p; ++p)
        if (*p == u'.')
            return true;
    return false;
}

StartupRequest InterpretCommandLine(char16_t* text, const FileQueries& files) {
    StartupRequest request;
    char16_t* p = text;
    for (;;) {
        while (*p == u' ')
            ++p;
        if (*p != u'-' && *p != u'/')
            break;
        ++p;
        if (*p == 0)
            return request;
        if (*p == u'P' || *p == u'p')
            request.print = true;
        // A switch is one character long, known or not, so "/pa.txt" sets print and leaves "a.txt"
        // as the name.
        ++p;
    }
    if (*p == 0)
        return request;

    char16_t* name = p;
    if (*name == u'"') {
        ++name;
        size_t n = Length(name);
        if (n > 0)
            name[n - 1] = 0; // taken to be the closing quote, whatever it is
    }
    // "" names no file: asking to create ".txt" would invent a name the user never gave.
    if (*name == 0)
        return request;

    if (FileExists(name, files)) {
        request.kind = StartupKind::Open;
        ResolveFullPath(name, request, files);
        return request;
    }
    if (HasExtension(name)) {
        request.kind = StartupKind::AskToCreate;
        request.shownName = name;
        ResolveFullPath(name, request, files);
        return request;
    }

    // The stem is cut so that 255 units plus the 4 of ".txt" make 259, which still leaves a
    // terminator's place in 260.
    std::u16string candidate(name, std::min(Length(name), kCandidateStemUnits));
    candidate += u".txt";
    ResolveFullPath(candidate.c_str(), request, files);
    if (FileExists(candidate.c_str(), files)) {
        request.kind = StartupKind::Open;
    } else {
        request.kind = StartupKind::AskToCreate;
        request.shownName = std::move(candidate);
    }
    return request;
}
