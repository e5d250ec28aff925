/*
 * Answers the file-name questions through POSIX, passing names to the system as UTF-8 and bringing
 * the working directory back as UTF-16.
 */
#include "document/file_queries.h"

#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "document/utf_convert.h"

namespace {

struct PosixFileQueries final : FileQueries {
    bool HasAttributes(const char16_t* path) const override {
        struct stat st;
        return stat(Utf16ToUtf8(path).c_str(), &st) == 0;
    }
    uint32_t FullPath(const char16_t* name, char16_t* out, uint32_t capacity) const override {
        std::u16string full(name);
        if (full.empty())
            return 0;
        // Joined as text, with no "." or ".." resolved: "a/../b" in /tmp gives "/tmp/a/../b".
        if (full.front() != u'/') {
            char cwd[4096];
            if (!getcwd(cwd, sizeof cwd))
                return 0;
            full = Utf8ToUtf16(cwd) + u'/' + full;
        }
        // A 10-unit path needs capacity 11: given 10 it returns 11, given 11 it returns 10.
        if (full.size() + 1 > capacity)
            return static_cast<uint32_t>(full.size() + 1);
        full.copy(out, full.size());
        out[full.size()] = 0;
        return static_cast<uint32_t>(full.size());
    }
};

} // namespace

const FileQueries& PlatformFileQueries() {
    static const PosixFileQueries queries;
    return queries;
}
