// The codec's own UTF-8 kernels against the platform's conversion they stand in for (MultiByteToWideChar
// and WideCharToMultiByte with code page 65001): every short byte string in several places, and generated
// and mutated texts long enough for the vector paths. Any difference is reported with its bytes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "document/text_kernels.h"
#include "document/utf8_kernels.h"
#include "support/platform_utf8.h"
#include "support/text_samples.h"
#include "support/utf8_reference.h"

using namespace std::string_literals;

namespace {

const uint8_t* Bytes(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

std::u16string PlatformDecode(const std::string& bytes) {
    if (bytes.empty())
        return u"";
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    std::u16string text(platform_utf8::ToUtf16(false, Bytes(bytes), size, nullptr, 0), u'\0');
    platform_utf8::ToUtf16(false, Bytes(bytes), size, text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// What the kernels must give: the platform's reading, but for its one loss. Where a lead is cut off by the
// end of the text, the platform reads the lead and everything after it as one U+FFFD (a final line break
// goes with it); the kernels take only the lead's trail bytes and read what follows on its own.
std::u16string ExpectedDecode(const std::string& bytes) {
    std::u16string platform = PlatformDecode(bytes);
    auto length = [](unsigned char lead) {
        return lead >= 0xC2 && lead <= 0xDF   ? 2u
               : lead >= 0xE0 && lead <= 0xEF ? 3u
               : lead >= 0xF0 && lead <= 0xF4 ? 4u
                                              : 0u;
    };
    auto isTrail = [](unsigned char b) { return (b & 0xC0) == 0x80; };
    for (size_t lead = bytes.size() > 3 ? bytes.size() - 3 : 0; lead < bytes.size(); ++lead) {
        unsigned need = length(static_cast<unsigned char>(bytes[lead]));
        if (need == 0 || bytes.size() - lead >= need)
            continue;
        size_t after = lead + 1;
        while (after < bytes.size() && isTrail(static_cast<unsigned char>(bytes[after])))
            ++after;
        if (after == bytes.size())
            continue; // only trail bytes follow: the platform's reading stands
        // The bytes before the lead as the platform reads them within the whole text: three letters after
        // them leave every sequence there as many bytes as it had, and are read as themselves.
        std::u16string head = PlatformDecode(bytes.substr(0, lead) + "AAA");
        if (head.size() < 3 || head.compare(head.size() - 3, 3, u"AAA") != 0)
            continue;
        head.resize(head.size() - 3);
        head += u'\uFFFD';
        if (head == platform) // the platform did read a sequence from this lead and swallowed the rest
            return head + ExpectedDecode(bytes.substr(after));
    }
    return platform;
}

bool PlatformAccepts(const std::string& bytes) {
    return bytes.empty() ||
           platform_utf8::ToUtf16(true, Bytes(bytes), static_cast<uint32_t>(bytes.size()), nullptr, 0) > 0;
}

std::string PlatformEncode(const std::u16string& text) {
    if (text.empty())
        return "";
    const uint32_t count = static_cast<uint32_t>(text.size());
    std::string bytes(platform_utf8::FromUtf16(text.data(), count, nullptr, 0), '\0');
    platform_utf8::FromUtf16(text.data(), count, reinterpret_cast<uint8_t*>(bytes.data()),
                             static_cast<uint32_t>(bytes.size()));
    return bytes;
}

std::string Hex(const std::string& bytes) {
    std::string out;
    char digits[4];
    for (unsigned char b : bytes) {
        snprintf(digits, sizeof digits, "%02X ", b);
        out += digits;
    }
    return out;
}

std::string Hex(const std::u16string& units) {
    std::string out;
    char digits[6];
    for (char16_t u : units) {
        snprintf(digits, sizeof digits, "%04X ", static_cast<unsigned>(u));
        out += digits;
    }
    return out;
}

// Compares one input on every kernel that reads UTF-8; stops the test after a few differences.
class Comparer {
public:
    ~Comparer() { EXPECT_EQ(0, differences_) << "of " << inputs_ << " inputs"; }

    void Decode(const std::string& bytes) {
        ++inputs_;
        if (differences_ >= 10)
            return;
        const uint8_t* data = reinterpret_cast<const uint8_t*>(bytes.data());
        std::u16string platform = ExpectedDecode(bytes);
        bool accepted = PlatformAccepts(bytes);

        std::u16string plain(bytes.size(), u'\0');
        Utf8DecodeResult lenient = DecodeUtf8(data, bytes.size(), plain.data(), plain.size(), false);
        plain.resize(lenient.units);
        bool strictOk = DecodeUtf8(data, bytes.size(), nullptr, 0, true).status == Utf8DecodeStatus::Ok;

        Utf8Scan scan = ScanUtf8(data, bytes.size(), false);
        size_t length = scan.units + scan.breaks.loneCr + scan.breaks.loneLf;
        std::u16string text(length, u'\0');
        DecodeUtf8Text(data, bytes.size(), scan, text.data());
        reference::Breaks breaks = reference::CountBreaks(platform);

        const char* what = plain != platform                                           ? "conversion"
                           : strictOk != accepted                                      ? "strict conversion"
                           : scan.wellFormed != accepted                               ? "validation"
                           : scan.units != platform.size()                             ? "unit count"
                           : breaks.pairs != scan.breaks.pairs                         ? "CR LF count"
                           : breaks.loneCr != scan.breaks.loneCr                       ? "lone CR count"
                           : breaks.loneLf != scan.breaks.loneLf                       ? "lone LF count"
                           : text != reference::EditorText(platform)                   ? "editor text"
                           : ScanUtf8(data, bytes.size(), true).wellFormed != accepted ? "validation (stopping)"
                                                                                       : nullptr;
        if (what) {
            ++differences_;
            ADD_FAILURE() << what << " differs for " << Hex(bytes) << "\n  platform: " << Hex(platform)
                          << (accepted ? " (accepted)" : " (refused)") << "\n  ours:     " << Hex(plain)
                          << (strictOk ? " (accepted)" : " (refused)");
        }
    }

    void Encode(const std::u16string& text) {
        ++inputs_;
        if (differences_ >= 10)
            return;
        static const std::u16string kEndings[] = {u"\r\n", u"\n", u"\r"};
        for (LineEnding ending : {CrLf, Lf, Cr}) {
            std::string platform = PlatformEncode(reference::FileText(text, kEndings[ending]));
            std::string ours(platform.size() + 8, '\0');
            EncodedChunk chunk = EncodeText(text.data(), text.size(), EncodedForm::Utf8, ending,
                                            reinterpret_cast<uint8_t*>(ours.data()), ours.size());
            ours.resize(chunk.bytes);
            if (ours != platform || chunk.consumed != text.size() ||
                (ending == CrLf && Utf8LengthOfUtf16(text.data(), text.size()) != platform.size())) {
                ++differences_;
                ADD_FAILURE() << "encoding differs for " << Hex(text) << " with line ending " << ending
                              << "\n  platform: " << Hex(platform) << "\n  ours:     " << Hex(ours);
                return;
            }
        }
    }

private:
    int differences_ = 0;
    int inputs_ = 0;
};

TEST(Utf8AgainstThePlatform, EveryShortByteStringInEveryPlace) {
    Comparer compare;
    // Alone, cut off by the end, followed by a letter, by a line break, by a stray trail byte and by a
    // well-formed character, and after a letter.
    const std::string after[] = {""s, "a"s, "\r\n"s, "\x80"s, "\xC3\xA9"s, "ab"s};
    for (int a = 0; a < 256; ++a) {
        for (const std::string& tail : after) {
            compare.Decode(std::string(1, static_cast<char>(a)) + tail);
            for (int b = 0; b < 256; ++b)
                compare.Decode(std::string{static_cast<char>(a), static_cast<char>(b)} + tail);
        }
        compare.Decode("x"s + static_cast<char>(a));
    }
    // Three and four bytes after every lead, from the bytes at the edges of every range.
    const unsigned char edges[] = {0x00, 0x0A, 0x0D, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                   0xA0, 0xBF, 0xC0, 0xC2, 0xE0, 0xED, 0xF0, 0xF4, 0xFF};
    for (int lead = 0xC0; lead <= 0xFF; ++lead) {
        for (unsigned char b : edges) {
            for (unsigned char c : edges) {
                std::string three{static_cast<char>(lead), static_cast<char>(b), static_cast<char>(c)};
                for (const std::string& tail : {""s, "a"s, "\n\n"s})
                    compare.Decode(three + tail);
                for (unsigned char d : edges) {
                    compare.Decode(three + static_cast<char>(d));
                    compare.Decode(three + static_cast<char>(d) + "ab"s);
                }
            }
        }
    }
}

TEST(Utf8AgainstThePlatform, GeneratedTextsThroughTheVectorPaths) {
    Comparer compare;
    Random random{11};
    for (bool illFormed : {false, true}) {
        for (size_t pieces = 0; pieces <= 300; ++pieces) {
            for (int trial = 0; trial < 6; ++trial)
                compare.Decode(RandomUtf8(random, pieces, illFormed));
        }
        for (int trial = 0; trial < 4; ++trial)
            compare.Decode(RandomUtf8(random, 70000, illFormed));
    }
}

TEST(Utf8AgainstThePlatform, MutatedTexts) {
    // A little fuzzer of its own: well-formed text in several scripts, changed a few bytes at a time.
    const std::string seed = "Caf\xC3\xA9 cr\xC3\xA8me\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xF0\x9F\x98\x80\n"
                             "\xD0\x96\xD1\x83\xD0\xBA \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\r"
                             "plain ascii text that is long enough for a vector block or two\r\n"s;
    Comparer compare;
    Random random{12};
    for (int trial = 0; trial < 40000; ++trial) {
        std::string bytes = seed;
        for (uint32_t edits = 1 + random.Below(4); edits > 0 && !bytes.empty(); --edits) {
            size_t at = random.Below(static_cast<uint32_t>(bytes.size()));
            switch (random.Below(5)) {
            case 0: bytes[at] = static_cast<char>(bytes[at] ^ (1 << random.Below(8))); break;
            case 1: bytes[at] = static_cast<char>(random.Below(256)); break;
            case 2: bytes.insert(at, 1, static_cast<char>(0x80 + random.Below(128))); break;
            case 3: bytes.erase(at, 1); break;
            default: bytes.resize(at); break;
            }
        }
        compare.Decode(bytes);
    }
}

TEST(Utf8AgainstThePlatform, EncodingOfAnyUnits) {
    Comparer compare;
    for (uint32_t u = 0; u <= 0xFFFF; ++u) {
        compare.Encode(std::u16string(1, static_cast<char16_t>(u)));
        compare.Encode(u"ab" + std::u16string(1, static_cast<char16_t>(u)) + u"\r\n");
    }
    // Surrogates in every order and next to line breaks.
    const char16_t units[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, u'\r', u'\n', u'a', 0x00E9};
    for (char16_t a : units)
        for (char16_t b : units)
            for (char16_t c : units)
                compare.Encode(std::u16string{a, b, c});
    Random random{13};
    for (size_t length = 0; length <= 300; ++length) {
        for (int trial = 0; trial < 6; ++trial)
            compare.Encode(RandomUnits(random, length));
    }
    compare.Encode(RandomUnits(random, 100000));
}

} // namespace
