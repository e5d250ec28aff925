#pragma once
// A file system of names only: the listed paths exist, full paths are "C:\work\" + a relative name.
#include <set>
#include <string>

#include "document/file_queries.h"

struct FakeFileQueries final : FileQueries {
    std::set<std::u16string> existing;
    std::u16string currentFolder = u"C:\\work\\";

    bool HasAttributes(const char16_t* path) const override {
        return existing.count(path) || existing.count(currentFolder + path);
    }
    uint32_t FullPath(const char16_t* name, char16_t* out, uint32_t capacity) const override {
        std::u16string full(name);
        if (full.empty())
            return 0;
        if (full.size() < 2 || full[1] != u':')
            full = currentFolder + full;
        if (full.size() + 1 > capacity)
            return static_cast<uint32_t>(full.size() + 1);
        full.copy(out, full.size());
        out[full.size()] = 0;
        return static_cast<uint32_t>(full.size());
    }
};
