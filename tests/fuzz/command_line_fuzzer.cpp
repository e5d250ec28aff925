// libFuzzer target for the command line. InterpretCommandLine on any text (an exact NUL-terminated copy on
// the heap, for ASan) and any answers of the file system: the full path always ends within its 260 units
// and is the file system's full path of the name asked for, or empty with the error when it does not fit;
// no file means no path, no name and no error; a question names the typed name or the typed stem with
// ".txt"; print comes only from a switch; and the text changes in one place at most, its last unit, when
// a quoted name loses its closing quote.
//
// Input: one byte of answers (bit k: whether the k-th question about a name finds the file), one byte of
// the current folder's length, one byte of how the full path is made, then the text as UTF-16LE units up to
// the first zero.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_input.h"

namespace {

// A file system that answers the k-th question about a name's existence with bit k of its answers, and
// makes full paths as GetFullPathNameW does: the current folder in front of a relative name, the capacity
// needed when the result does not fit, 0 when it fails. It writes only within the capacity it is given.
struct ScriptedFileQueries final : FileQueries {
    uint8_t answers = 0;
    std::u16string folder;
    bool fails = false;
    mutable int asked = 0;
    mutable bool lastAnswer = false;
    mutable std::vector<std::u16string> fullPaths; // every full path written

    bool HasAttributes(const char16_t* path) const override {
        (void)path;
        lastAnswer = asked < 8 && (answers >> asked & 1);
        ++asked;
        return lastAnswer;
    }
    uint32_t FullPath(const char16_t* name, char16_t* out, uint32_t capacity) const override {
        std::u16string full(name);
        if (fails || full.empty())
            return 0;
        if (full.size() < 2 || full[1] != u':')
            full = folder + full;
        if (full.size() + 1 > capacity)
            return static_cast<uint32_t>(full.size() + 1);
        std::memcpy(out, full.data(), full.size() * sizeof(char16_t));
        out[full.size()] = 0;
        fullPaths.push_back(full);
        return static_cast<uint32_t>(full.size());
    }
};

bool Contains(const std::u16string& text, const std::u16string& part) {
    return text.find(part) != std::u16string::npos;
}

bool EndsWith(const std::u16string& text, std::u16string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    ScriptedFileQueries files;
    files.answers = in.Byte();
    files.folder = u"C:\\" + std::u16string(in.Byte(), u'd') + u"\\";
    files.fails = in.Byte() == 0xFF;
    std::u16string original = in.RestAsText();
    original.resize(std::min(original.size(), original.find(u'\0')));

    std::unique_ptr<char16_t[]> text(new char16_t[original.size() + 1]);
    std::memcpy(text.get(), original.c_str(), (original.size() + 1) * sizeof(char16_t));
    const StartupRequest request = InterpretCommandLine(text.get(), files);

    const char16_t* pathEnd = std::find(request.fullPath, request.fullPath + 260, u'\0');
    FUZZ_CHECK(pathEnd != request.fullPath + 260);
    const std::u16string fullPath(request.fullPath, pathEnd);

    size_t changed = 0;
    for (size_t i = 0; i < original.size(); ++i)
        if (text[i] != original[i]) {
            FUZZ_CHECK(i + 1 == original.size() && text[i] == 0 && Contains(original, u"\""));
            ++changed;
        }
    FUZZ_CHECK(changed <= 1 && text[original.size()] == 0);

    if (request.print)
        FUZZ_CHECK(Contains(original, u"/p") || Contains(original, u"/P") || Contains(original, u"-p") ||
                   Contains(original, u"-P"));

    switch (request.kind) {
    case StartupKind::NoFile:
        FUZZ_CHECK(fullPath.empty() && request.shownName.empty() && request.pathError == 0);
        return 0;
    case StartupKind::Open: FUZZ_CHECK(request.shownName.empty() && files.lastAnswer); break;
    case StartupKind::AskToCreate: {
        FUZZ_CHECK(!files.lastAnswer && !request.shownName.empty());
        const std::u16string& shown = request.shownName;
        const bool asTyped = HasExtension(shown.c_str()) && Contains(original, shown);
        const bool withTxt =
            EndsWith(shown, u".txt") && shown.size() <= 259 && Contains(original, shown.substr(0, shown.size() - 4));
        FUZZ_CHECK(asTyped || withTxt);
        break;
    }
    }
    if (request.pathError != 0) {
        FUZZ_CHECK(request.pathError == 206 && fullPath.empty());
    } else {
        // The path of the last name asked for, whole: never one cut to fit.
        FUZZ_CHECK(!fullPath.empty() && !files.fullPaths.empty() && files.fullPaths.back() == fullPath);
    }
    return 0;
}
