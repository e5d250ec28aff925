/*
 * Reads a tab-separated table of texts, cases and results into memory, and converts and compares
 * strings for the tests that use it. LoadPerlCases reads the whole file, cuts it into lines and
 * fields, undoes the escapes and files each record under its letter. A run names its case and its
 * text by id only; the loader does not check that either exists, so the lookup has to. Texts stay
 * in LF form here, and WithCrLf and WithLf convert on the way to and from the program.
 */
#pragma once
// The cases tests/search/perl_reference.pl writes: texts, cases and perl's result of each case on each
// text, for the tests that hold Replace All against perl (the core's and the Replace dialog's).
#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "document/utf_convert.h"
#include "search/search_flags.h"

struct PerlCase {
    int id = 0;
    std::string origin; // "hand" or "generated"
    bool regex = false, ignoreCase = false, wholeWord = false;
    std::u16string find, replacement;

    // The table marks ignoring case and the flag marks matching it, so the test is inverted:
    // ignoreCase with wholeWord gives kFindDown | kFindWholeWord. The regex setting is not among
    // these flags and has to be passed separately.
    uint32_t Flags() const { return kFindDown | (ignoreCase ? 0 : kFindMatchCase) | (wholeWord ? kFindWholeWord : 0); }
};

struct PerlRun {
    int caseId = 0;
    std::string textId;
    int occurrences = 0;     // perl's count of replacements
    std::u16string expected; // lines end in LF, as perl's
};

// A repeated text or case id replaces the earlier entry; runs are kept in file order, repeats
// included.
struct PerlCases {
    std::map<std::string, std::u16string> texts; // lines end in LF
    std::map<int, PerlCase> cases;
    std::vector<PerlRun> runs;
};

// Works on bytes before decoding, which cannot split a character: no byte of a multi-byte UTF-8
// sequence equals a backslash. An escape other than t, n or r gives the character itself, so a
// doubled backslash becomes one.
inline std::u16string UnescapedField(std::string_view field) {
    std::string bytes;
    for (size_t k = 0; k < field.size(); ++k) {
        // A backslash at the very end has nothing to escape and is kept.
        if (field[k] != '\\' || k + 1 == field.size()) {
            bytes.push_back(field[k]);
            continue;
        }
        const char next = field[++k];
        bytes.push_back(next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next);
    }
    return Utf8ToUtf16(bytes);
}

// The views point into the caller's line, which must outlive them.
inline std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    // The rest is a field even when empty, so an empty line gives one field and a case with an
    // empty replacement still has its eight.
    fields.push_back(line.substr(start));
    return fields;
}

// Returns false at the first malformed line, with the records before it already in out. A number
// field that is not a number makes std::stoi throw.
inline bool LoadPerlCases(const char* path, PerlCases* out) {
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::string data;
    char buffer[1 << 16];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        data.append(buffer, got);
    std::fclose(file);
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string::npos)
            end = data.size();
        const std::vector<std::string_view> f = SplitFields(std::string_view(data).substr(start, end - start));
        start = end + 1;
        if (f[0] == "T" && f.size() == 3) {
            out->texts[std::string(f[1])] = UnescapedField(f[2]);
        } else if (f[0] == "C" && f.size() == 8) {
            PerlCase c;
            c.id = std::stoi(std::string(f[1]));
            c.origin = std::string(f[2]);
            c.regex = f[3] == "1";
            c.ignoreCase = f[4] == "1";
            c.wholeWord = f[5] == "1";
            c.find = UnescapedField(f[6]);
            c.replacement = UnescapedField(f[7]);
            out->cases[c.id] = c;
        } else if (f[0] == "R" && f.size() == 5) {
            out->runs.push_back(
                {std::stoi(std::string(f[1])), std::string(f[2]), std::stoi(std::string(f[3])), UnescapedField(f[4])});
        } else {
            return false;
        }
    }
    return true;
}

// The edit control's text breaks lines with CR LF; perl's with LF.
inline std::u16string WithCrLf(const std::u16string& text) {
    // A CR that already stands before an LF gains a second one; WithLf takes only the one next to
    // the LF, so the round trip gives the same text back.
    std::u16string out;
    for (char16_t unit : text) {
        if (unit == u'\n')
            out.push_back(u'\r');
        out.push_back(unit);
    }
    return out;
}

inline std::u16string WithLf(const std::u16string& text) {
    std::u16string out;
    for (size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n'))
            out.push_back(text[k]);
    return out;
}

// Where two texts first differ, with some of each around it, for a failure message.
inline std::string FirstDifference(const std::u16string& actual, const std::u16string& expected) {
    size_t k = 0;
    while (k < actual.size() && k < expected.size() && actual[k] == expected[k])
        ++k;
    // The window starts at most 20 units before the difference, and from never exceeds either
    // length, so substr cannot throw.
    const size_t from = k > 20 ? k - 20 : 0;
    auto shown = [&](const std::u16string& text) {
        std::string out;
        for (char16_t unit : text.substr(from, 60)) {
            if (unit < 0x20 || (unit >= 0x7F && unit < 0xA0) || (unit >= 0x2000 && unit < 0x2070)) {
                char escape[16];
                std::snprintf(escape, sizeof escape, "\\x{%X}", static_cast<unsigned>(unit));
                out += escape;
            } else {
                out += Utf16ToUtf8(std::u16string(1, unit));
            }
        }
        return out;
    };
    return "at " + std::to_string(k) + " of " + std::to_string(actual.size()) + " and " +
           std::to_string(expected.size()) + ": program \"" + shown(actual) + "\", perl \"" + shown(expected) + "\"";
}
