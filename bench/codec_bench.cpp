// The codec's throughput on a large file, for bench/codec.bench.sh.
//   codec_bench generate PATH MEGABYTES   a UTF-8 text, about 2% non-ASCII characters, LF line breaks
//   codec_bench decode PATH RUNS          median seconds of ReadTextFile on PATH
//   codec_bench encode PATH OUT RUNS      median seconds of WriteTextFile (UTF-8, LF) of PATH's text to OUT;
//                                         OUT must then equal PATH byte for byte
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "document/text_decoding.h"
#include "document/text_encoding.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// An open file that is closed with its owner.
class OpenFile {
public:
    OpenFile(const char* path, bool write) {
#ifdef _WIN32
        handle_ = CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                              write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ok_ = handle_ != INVALID_HANDLE_VALUE;
#else
        fd_ = write ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open(path, O_RDONLY);
        ok_ = fd_ >= 0;
#endif
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
#ifdef _WIN32
        if (ok_)
            CloseHandle(handle_);
#else
        if (ok_)
            close(fd_);
#endif
    }
    bool ok() const {
        return ok_;
    }
    FileRef ref() const {
#ifdef _WIN32
        return handle_;
#else
        return FileFromDescriptor(fd_);
#endif
    }

private:
    bool ok_ = false;
#ifdef _WIN32
    HANDLE handle_ = INVALID_HANDLE_VALUE;
#else
    int fd_ = -1;
#endif
};

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int Fail(const char* what) {
    std::fprintf(stderr, "codec_bench: %s (error %u)\n", what, static_cast<unsigned>(LastErrorCode()));
    return 1;
}

int Generate(const char* path, long megabytes) {
    static const char* const kWords[] = {"the",  "of",   "and",   "text",     "editor",  "window",   "file", "line",
                                         "save", "open", "print", "search",   "replace", "encoding", "a",    "is",
                                         "in",   "to",   "with",  "document", "page",    "status",   "bar"};
    // About one character in fifty is one of these (2, 3 or 4 bytes in UTF-8).
    static const char* const kOthers[] = {"\xC3\xA9",     "\xC3\xBC",     "\xC3\x9F",     "\xC3\xB1",
                                          "\xE2\x80\x94", "\xE2\x80\x9C", "\xE2\x82\xAC", "\xE6\x97\xA5",
                                          "\xE6\x9C\xAC", "\xD0\xB6",     "\xCE\xBB",     "\xF0\x9F\x98\x80"};
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&state](uint32_t bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<uint32_t>(state >> 33) % bound;
    };
    FILE* f = std::fopen(path, "wb");
    if (!f)
        return 1;
    const uint64_t target = static_cast<uint64_t>(megabytes) * 1000 * 1000;
    std::string line;
    uint64_t written = 0;
    while (written < target) {
        line.clear();
        uint32_t width = 30 + next(70);
        while (line.size() < width) {
            if (!line.empty())
                line += ' ';
            if (next(9) == 0)
                line += kOthers[next(sizeof kOthers / sizeof kOthers[0])];
            line += kWords[next(sizeof kWords / sizeof kWords[0])];
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
        written += line.size();
    }
    std::fclose(f);
    return 0;
}

int Decode(const char* path, int runs) {
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        OpenFile file(path, false);
        if (!file.ok())
            return Fail("cannot open the input");
        int32_t encoding = -1;
        int32_t lineEnding = -1;
        double t0 = Now();
        void* block = ReadTextFile(PlatformTextServices(), PlatformFileAccess(), file.ref(), &encoding, &lineEnding);
        double t1 = Now();
        if (!block)
            return Fail("decoding failed");
        if (encoding != Utf8 || lineEnding != Lf)
            return Fail("the input is not read as UTF-8 with LF");
        PlatformTextServices().FreeBlock(block);
        times.push_back(t1 - t0);
    }
    std::printf("%.4f\n", Median(times));
    return 0;
}

int Encode(const char* path, const char* outPath, int runs) {
    OpenFile input(path, false);
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = input.ok()
                      ? ReadTextFile(PlatformTextServices(), PlatformFileAccess(), input.ref(), &encoding, &lineEnding)
                      : nullptr;
    if (!block)
        return Fail("cannot read the input");
    const char16_t* text = PlatformTextServices().LockBlock(block);
    uint32_t length = static_cast<uint32_t>(std::char_traits<char16_t>::length(text));
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        OpenFile out(outPath, true);
        if (!out.ok())
            return Fail("cannot create the output");
        double t0 = Now();
        bool ok = WriteTextFile(PlatformTextServices(), PlatformFileAccess(), out.ref(), text, length, Utf8, Lf);
        double t1 = Now();
        if (!ok)
            return Fail("encoding failed");
        times.push_back(t1 - t0);
    }
    PlatformTextServices().UnlockBlock(block);
    PlatformTextServices().FreeBlock(block);
    std::printf("%.4f\n", Median(times));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "generate" && argc == 4)
        return Generate(argv[2], std::atol(argv[3]));
    if (mode == "decode" && argc == 4)
        return Decode(argv[2], std::atoi(argv[3]));
    if (mode == "encode" && argc == 5)
        return Encode(argv[2], argv[3], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: codec_bench generate PATH MB | decode PATH RUNS | encode PATH OUT RUNS\n");
    return 2;
}
