#pragma once
// The platform's reading of UTF-8 and the editor's text rules, written out plainly and one character at a
// time, to hold the vector kernels against. (The encoding's plain reference is Utf16ToUtf8 of
// document/utf_convert.h, which writes a lone surrogate as U+FFFD as the platform does.) The UTF-8 rule follows the
// table of well-formed byte sequences: the second byte's range depends on the lead (E0: A0 to BF, ED: 80 to 9F, F0: 90
// to BF, F4: 80 to 8F), every other trail byte lies in 80 to BF. What the platform makes of a sequence that breaks the
// table:
//   - a byte that cannot lead (80 to C1, F5 to FF): one U+FFFD for the byte;
//   - a lead with fewer bytes after it than its length asks for: one U+FFFD for the lead and all the rest
//     (the program departs here: one U+FFFD for the lead and the trail bytes after it, and the bytes after
//     those read on their own, so that what follows the cut sequence, a final line break say, is kept);
//   - a second byte outside 80 to BF: one U+FFFD for the lead alone;
//   - a second byte in 80 to BF but outside the lead's range: one U+FFFD for the two bytes;
//   - a later byte outside 80 to BF: one U+FFFD for the bytes before it.
#include <cstdint>
#include <string>
#include <string_view>

namespace reference {

inline std::u16string Utf8ToUtf16(std::string_view bytes, bool* wellFormed = nullptr) {
    std::u16string out;
    bool good = true;
    auto bad = [&] {
        out += u'\uFFFD';
        good = false;
    };
    auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    auto isTrail = [](unsigned char b) { return b >= 0x80 && b <= 0xBF; };
    size_t i = 0;
    const size_t n = bytes.size();
    while (i < n) {
        const unsigned char lead = at(i);
        if (lead < 0x80) {
            out += static_cast<char16_t>(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        if (length == 0) {
            bad();
            ++i;
            continue;
        }
        if (n - i < length) {
            bad();
            for (++i; i < n && isTrail(at(i)); ++i) {
            }
            continue;
        }
        const unsigned char second = at(i + 1);
        if (!isTrail(second)) {
            bad();
            i += 1;
            continue;
        }
        if (second < low || second > high) {
            bad();
            i += 2;
            continue;
        }
        size_t taken = 2;
        while (taken < length && isTrail(at(i + taken)))
            ++taken;
        if (taken < length) {
            bad();
            i += taken;
            continue;
        }
        char32_t c = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
        for (size_t k = 1; k < length; ++k)
            c = (c << 6) | (at(i + k) & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
        i += length;
    }
    if (wellFormed)
        *wellFormed = good;
    return out;
}

// The editor's text from decoded units: NUL as a space, every CR LF, lone CR and lone LF as CR LF.
inline std::u16string EditorText(std::u16string_view units) {
    std::u16string out;
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u == u'\r') {
            out += u"\r\n";
            if (i + 1 < units.size() && units[i + 1] == u'\n')
                ++i;
        } else if (u == u'\n') {
            out += u"\r\n";
        } else {
            out += u == 0 ? u' ' : u;
        }
    }
    return out;
}

// The three kinds of line break in decoded units.
struct Breaks {
    uint32_t pairs = 0;
    uint32_t loneCr = 0;
    uint32_t loneLf = 0;
};
inline Breaks CountBreaks(std::u16string_view units) {
    Breaks b;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] == u'\r' && i + 1 < units.size() && units[i + 1] == u'\n') {
            ++b.pairs;
            ++i;
        } else if (units[i] == u'\r') {
            ++b.loneCr;
        } else if (units[i] == u'\n') {
            ++b.loneLf;
        }
    }
    return b;
}

// The text as it goes to a file: every CR LF pair as ending ("\r\n", "\n" or "\r").
inline std::u16string FileText(std::u16string_view text, std::u16string_view ending) {
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            out += ending;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace reference
