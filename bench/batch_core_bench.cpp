// Cyclic Replace or Replace multiple at once over a file, in the core: the builder's pattern and replacement
// run as a batch run on an in-memory text. The file is ASCII (the benchmark text), so it is widened and
// narrowed unit by unit.
//   batch_core_bench cyclic|multiple|multiple1000 INPUT OUTPUT
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "batch/batch_replace_all.h"
#include "batch/cyclic_replacement.h"
#include "batch/multiple_replacement.h"
#include "tests/support/memory_edit_target.h"
#include "search/search_engine.h"

#include "bench/batch_bench_lists.h"

namespace {

// Reads the whole file in one call into a buffer of its size.
bool ReadFile(const char* path, std::string* bytes) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || !IsBenchMode(argv[1])) {
        std::fprintf(stderr, "usage: batch_core_bench cyclic|multiple|multiple1000 INPUT OUTPUT\n");
        return 2;
    }
    std::string bytes;
    if (!ReadFile(argv[2], &bytes)) {
        std::fprintf(stderr, "cannot read %s\n", argv[2]);
        return 1;
    }
    MemoryEditTarget target;
    target.text.resize(bytes.size());
    for (size_t k = 0; k < bytes.size(); ++k)
        target.text[k] = static_cast<unsigned char>(bytes[k]);
    std::string().swap(bytes);

    BatchReplacement built;
    if (!std::strcmp(argv[1], "cyclic"))
        built = BuildCyclicReplacement(BenchCycleItems(), 0, u"", u"");
    else
        built = BuildMultipleReplacement(BenchPairs(BenchPairCount(argv[1])), 0, u"", u"");
    SearchRequest request;
    request.flags = kFindDown | kFindMatchCase;
    request.findWhat = built.pattern.c_str();
    request.replaceWith = built.replacement.c_str();
    request.useRegex = true;
    BatchReplaceAll(request, target, nullptr, &built.literals);

    std::string out(target.text.size(), '\0');
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = static_cast<char>(target.text[k]);
    FILE* file = std::fopen(argv[3], "wb");
    if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[3]);
        return 1;
    }
    std::fclose(file);
    return 0;
}
