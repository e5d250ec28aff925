// Cyclic Replace or Replace multiple at once over a file, in the core: the builder's pattern and replacement
// run through the search engine's Replace All on an in-memory text. The file is ASCII (the benchmark text),
// so it is widened and narrowed unit by unit.
//   batch_core_bench cyclic|multiple INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/cyclic_replacement.h"
#include "batch/multiple_replacement.h"
#include "search/memory_edit_target.h"
#include "search/search_engine.h"

namespace {

bool ReadFile(const char* path, std::string* bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    char buffer[1 << 16];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes->append(buffer, got);
    std::fclose(file);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "cyclic") && std::strcmp(argv[1], "multiple"))) {
        std::fprintf(stderr, "usage: batch_core_bench cyclic|multiple INPUT OUTPUT\n");
        return 2;
    }
    std::string bytes;
    if (!ReadFile(argv[2], &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    MemoryEditTarget target;
    target.text.assign(bytes.begin(), bytes.end());

    BatchReplacement built;
    if (!std::strcmp(argv[1], "cyclic")) {
        built = BuildCyclicReplacement({u"alpha", u"bravo", u"charlie"}, 0, u"", u"");
    } else {
        ReplacePairList pairs;
        for (int k = 0; k < 20; ++k) {
            const char16_t tens = static_cast<char16_t>(u'0' + k / 10), ones = static_cast<char16_t>(u'0' + k % 10);
            pairs.push_back({std::u16string(u"kw") + tens + ones, std::u16string(u"zz") + tens + ones});
        }
        built = BuildMultipleReplacement(pairs, 0, u"", u"");
    }
    SearchRequest request;
    request.flags = kFindDown | kFindMatchCase;
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    ReplaceAll(request, target, nullptr);

    std::string out(target.text.begin(), target.text.end());
    FILE* file = std::fopen(argv[3], "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::fclose(file);
    return 0;
}
