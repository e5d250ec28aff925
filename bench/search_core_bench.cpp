// Replace All in memory on an ASCII text file, as a whole process (read, replace, write), to set beside
// perl -pe doing the same substitution.
//   search_core_bench plain|regex INPUT OUTPUT      the in-memory Replace All
//   search_core_bench stepwise INPUT                one FindOrReplace step per occurrence (plain), timed
// plain replaces alpha by omega; regex replaces \b(al)pha\b by $1fa.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/support/memory_edit_target.h"
#include "search/search_engine.h"

namespace {

bool ReadAscii(const char* path, std::u16string* text) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::string bytes;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    std::fclose(file);
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool WriteAscii(const char* path, const std::u16string& text) {
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    std::string bytes(text.begin(), text.end());
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: search_core_bench plain|regex INPUT OUTPUT | stepwise INPUT\n");
        return 2;
    }
    const std::string mode = argv[1];
    MemoryEditTarget target;
    if (!ReadAscii(argv[2], &target.text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    SearchRequest request;
    request.flags = kFindDown | kFindMatchCase;
    if (mode == "stepwise") {
        request.findWhat = u"alpha";
        request.replaceWith = u"omega";
        auto started = std::chrono::steady_clock::now();
        target.SetSelection(0, 0);
        long steps = 0;
        while (FindOrReplace(request, target, nullptr, true, false))
            ++steps;
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("%.3f %ld\n", seconds, steps);
        return 0;
    }
    if (argc != 4)
        return 2;
    if (mode == "plain") {
        request.findWhat = u"alpha";
        request.replaceWith = u"omega";
    } else {
        request.findWhat = u"\\b(al)pha\\b";
        request.replaceWith = u"$1fa";
        request.useRegex = true;
    }
    ReplaceAll(request, target, nullptr);
    return WriteAscii(argv[3], target.text) ? 0 : 1;
}
