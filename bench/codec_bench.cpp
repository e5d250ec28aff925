// The codec's throughput on a large file, for bench/codec.bench.sh.
//   codec_bench generate PATH MEGABYTES   a UTF-8 text, about 2% non-ASCII characters, LF line breaks
//   codec_bench decode PATH RUNS          median seconds of ReadTextFile on PATH
//   codec_bench encode PATH OUT RUNS      median seconds of WriteTextFile (UTF-8, LF) of PATH's text to OUT;
//                                         OUT must then equal PATH byte for byte
// The peer is the platform's conversion (MultiByteToWideChar / WideCharToMultiByte) under Windows and
// ICU's (u_strFromUTF8 / u_strToUTF8) natively, in two forms:
//   codec_bench peer-decode PATH RUNS     in our place: the file mapped through the same seam, converted
//                                         into a new text block of the same kind (n + 1 units)
//   codec_bench peer-encode PATH OUT RUNS in our place: PATH's text converted 1 Mi units at a time into
//                                         one reused buffer, each piece written to OUT (its CR LF kept)
//   codec_bench bare-decode PATH RUNS     the conversion alone: the bytes read beforehand, the output
//   codec_bench bare-encode PATH RUNS     buffer allocated and touched beforehand, nothing written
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
#include "document/text_kernels.h"

#ifdef _WIN32
#include <windows.h>

#include "shell/handles_win32.h"
#else
#include <fcntl.h>
#include <unicode/ustring.h>
#include <unistd.h>
#endif

namespace {

// An open file that is closed with its owner.
class OpenFile {
public:
    OpenFile(const char* path, bool write) {
#ifdef _WIN32
        handle_.reset(CreateFileA(path, write ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ok_ = static_cast<bool>(handle_);
#else
        fd_ = write ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : open(path, O_RDONLY);
        ok_ = fd_ >= 0;
#endif
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
#ifndef _WIN32
        if (ok_)
            close(fd_);
#endif
    }
    bool ok() const {
        return ok_;
    }
    FileRef ref() const {
#ifdef _WIN32
        return handle_.get();
#else
        return FileFromDescriptor(fd_);
#endif
    }

private:
    bool ok_ = false;
#ifdef _WIN32
    KernelHandle handle_;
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

// The peer's conversions; 0 on failure.
size_t PeerDecode(const uint8_t* bytes, size_t size, char16_t* out, size_t capacity) {
#ifdef _WIN32
    return static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<const char*>(bytes),
                                                   static_cast<int>(size), reinterpret_cast<wchar_t*>(out),
                                                   static_cast<int>(capacity)));
#else
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8(out, static_cast<int32_t>(capacity), &length, reinterpret_cast<const char*>(bytes),
                  static_cast<int32_t>(size), &status);
    return U_SUCCESS(status) ? static_cast<size_t>(length) : 0;
#endif
}

size_t PeerEncode(const char16_t* text, size_t count, uint8_t* out, size_t capacity) {
#ifdef _WIN32
    return static_cast<size_t>(WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<const wchar_t*>(text),
                                                   static_cast<int>(count), reinterpret_cast<char*>(out),
                                                   static_cast<int>(capacity), nullptr, nullptr));
#else
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strToUTF8(reinterpret_cast<char*>(out), static_cast<int32_t>(capacity), &length, text,
                static_cast<int32_t>(count), &status);
    return U_SUCCESS(status) ? static_cast<size_t>(length) : 0;
#endif
}

// The file's bytes, read once.
std::vector<uint8_t> ReadAll(const char* path) {
    std::vector<uint8_t> bytes;
    FILE* f = std::fopen(path, "rb");
    if (!f)
        return bytes;
    uint8_t chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// The text ReadTextFile makes of path (CR LF line breaks); empty when it cannot be read.
std::u16string ReadText(const char* path) {
    OpenFile input(path, false);
    int32_t encoding = -1;
    int32_t lineEnding = -1;
    void* block = input.ok()
                      ? ReadTextFile(PlatformTextServices(), PlatformFileAccess(), input.ref(), &encoding, &lineEnding)
                      : nullptr;
    if (!block)
        return {};
    std::u16string text(PlatformTextServices().LockBlock(block));
    PlatformTextServices().UnlockBlock(block);
    PlatformTextServices().FreeBlock(block);
    return text;
}

// Runs a timed trial runs times and prints the median of its seconds; the exit code. A trial gives its
// seconds, or a negative number once it has said why it failed.
template <typename Trial> int PrintMedian(int runs, Trial trial) {
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        double seconds = trial();
        if (seconds < 0)
            return 1;
        times.push_back(seconds);
    }
    std::printf("%.4f\n", Median(times));
    return 0;
}

double Failed(const char* what) {
    Fail(what);
    return -1;
}

int Decode(const char* path, int runs) {
    return PrintMedian(runs, [&] {
        OpenFile file(path, false);
        if (!file.ok())
            return Failed("cannot open the input");
        int32_t encoding = -1;
        int32_t lineEnding = -1;
        double t0 = Now();
        void* block = ReadTextFile(PlatformTextServices(), PlatformFileAccess(), file.ref(), &encoding, &lineEnding);
        double t1 = Now();
        if (!block)
            return Failed("decoding failed");
        PlatformTextServices().FreeBlock(block);
        if (encoding != Utf8 || lineEnding != Lf)
            return Failed("the input is not read as UTF-8 with LF");
        return t1 - t0;
    });
}

int Encode(const char* path, const char* outPath, int runs) {
    std::u16string text = ReadText(path);
    if (text.empty())
        return Fail("cannot read the input");
    return PrintMedian(runs, [&] {
        OpenFile out(outPath, true);
        if (!out.ok())
            return Failed("cannot create the output");
        double t0 = Now();
        bool ok = WriteTextFile(PlatformTextServices(), PlatformFileAccess(), out.ref(), text.data(),
                                static_cast<uint32_t>(text.size()), Utf8, Lf);
        double t1 = Now();
        return ok ? t1 - t0 : Failed("encoding failed");
    });
}

int PeerDecodeInOurPlace(const char* path, int runs) {
    return PrintMedian(runs, [&] {
        OpenFile file(path, false);
        if (!file.ok())
            return Failed("cannot open the input");
        const TextServices& text = PlatformTextServices();
        const FileAccess& files = PlatformFileAccess();
        double t0 = Now();
        uint64_t size = 0;
        const uint8_t* view = files.GetSize(file.ref(), &size) ? files.MapView(file.ref(), size) : nullptr;
        void* block = view ? text.AllocateBlock((size + 1) * 2) : nullptr;
        char16_t* units = block ? text.LockBlock(block) : nullptr;
        size_t count = units ? PeerDecode(view, size, units, size) : 0;
        if (units) {
            units[count] = 0;
            text.UnlockBlock(block);
        }
        if (view)
            files.UnmapView(view, size);
        double t1 = Now();
        if (block)
            text.FreeBlock(block);
        return count > 0 ? t1 - t0 : Failed("the peer's conversion failed");
    });
}

int PeerEncodeInOurPlace(const char* path, const char* outPath, int runs) {
    std::u16string text = ReadText(path);
    if (text.empty())
        return Fail("cannot read the input");
    constexpr size_t kPiece = 1 << 20;
    std::vector<uint8_t> buffer(kPiece * 3);
    return PrintMedian(runs, [&] {
        OpenFile out(outPath, true);
        if (!out.ok())
            return Failed("cannot create the output");
        double t0 = Now();
        for (size_t at = 0; at < text.size();) {
            size_t count = text.size() - at < kPiece ? text.size() - at : kPiece;
            if (count < text.size() - at && (text[at + count - 1] & 0xFC00) == 0xD800)
                --count; // both halves of a pair in one piece
            size_t bytes = PeerEncode(text.data() + at, count, buffer.data(), buffer.size());
            if (bytes == 0 || !PlatformFileAccess().Write(out.ref(), buffer.data(), static_cast<uint32_t>(bytes)))
                return Failed("the peer's conversion or write failed");
            at += count;
        }
        return Now() - t0;
    });
}

int BareDecode(const char* path, int runs) {
    std::vector<uint8_t> bytes = ReadAll(path);
    std::vector<char16_t> out(bytes.size() + 1, u'\0');
    return PrintMedian(runs, [&] {
        double t0 = Now();
        size_t count = PeerDecode(bytes.data(), bytes.size(), out.data(), out.size());
        double t1 = Now();
        return count > 0 ? t1 - t0 : Failed("the peer's conversion failed");
    });
}

int BareEncode(const char* path, int runs) {
    std::u16string text = ReadText(path);
    if (text.empty())
        return Fail("cannot read the input");
    // Exactly the bytes needed: three per unit would not fit in a 32-bit process beside the text.
    std::vector<uint8_t> out(static_cast<size_t>(Utf8LengthOfUtf16(text.data(), text.size())), 0);
    return PrintMedian(runs, [&] {
        double t0 = Now();
        size_t bytes = PeerEncode(text.data(), text.size(), out.data(), out.size());
        double t1 = Now();
        return bytes > 0 ? t1 - t0 : Failed("the peer's conversion failed");
    });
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
    if (mode == "peer-decode" && argc == 4)
        return PeerDecodeInOurPlace(argv[2], std::atoi(argv[3]));
    if (mode == "peer-encode" && argc == 5)
        return PeerEncodeInOurPlace(argv[2], argv[3], std::atoi(argv[4]));
    if (mode == "bare-decode" && argc == 4)
        return BareDecode(argv[2], std::atoi(argv[3]));
    if (mode == "bare-encode" && argc == 4)
        return BareEncode(argv[2], std::atoi(argv[3]));
    std::fprintf(stderr, "usage: codec_bench generate PATH MB | decode PATH RUNS | encode PATH OUT RUNS |\n"
                         "       peer-decode PATH RUNS | peer-encode PATH OUT RUNS | bare-decode PATH RUNS |\n"
                         "       bare-encode PATH RUNS\n");
    return 2;
}
