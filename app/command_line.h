#pragma once
// What start-up does with the text that follows the program's name on its command line.
#include <cstdint>
#include <string>

#include "document/file_queries.h"

enum class StartupKind {
    NoFile,
    Open,
    AskToCreate,
};

struct StartupRequest {
    StartupKind kind = StartupKind::NoFile;
    bool print = false;
    std::u16string shownName; // AskToCreate: the name shown in the question
    char16_t fullPath[260] = {};
    // Non-zero when the full path does not fit in 260 units (ERROR_FILENAME_EXCED_RANGE): nothing may be
    // opened or created then, since a cut path would name another file.
    uint32_t pathError = 0;
};

// The text is modified in place when a closing quote is removed.
StartupRequest InterpretCommandLine(char16_t* text, const FileQueries& files = PlatformFileQueries());
bool FileExists(const char16_t* path, const FileQueries& files = PlatformFileQueries());
bool HasExtension(const char16_t* name);
