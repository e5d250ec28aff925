#pragma once
// One compiled PCRE2 pattern (16-bit code units) and its match block, with the operations the search engine
// and the batch builders need. All offsets count UTF-16 code units.
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <vector>
#include <string_view>

class RegexMatcher {
public:
    RegexMatcher() = default;
    ~RegexMatcher();
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // Compiles pattern (zero-terminated); on failure errorText (when given) receives the library's message.
    bool Compile(const char16_t* pattern, bool ignoreCase, std::u16string* errorText);
    // The first non-empty match at or after start; empty matches are stepped over one unit at a time.
    bool FindNext(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart, uint32_t* matchEnd);
    // Whether the pattern, anchored at start on the text cut off at end, matches exactly up to end.
    bool MatchesRange(const char16_t* subject, uint32_t start, uint32_t end);
    // The replacement expanded for an anchored match at the start of start..end, followed by the rest of
    // the range; the text outside the range is invisible to the pattern.
    bool SubstituteRange(const char16_t* subject, uint32_t start, uint32_t end, const char16_t* replacement,
                         std::u16string* result);

    // SubstituteRange that lets the library match in this matcher's own match block instead of making a
    // temporary one on every call; the result is the same.
    bool SubstituteRangeReusing(const char16_t* subject, uint32_t start, uint32_t end, const char16_t* replacement,
                                std::u16string* result);

    // FindNext for a caller that has already established that the subject is valid UTF-16 from its first
    // unit to its end (Replace All checks once instead of the library re-checking the rest of the text on
    // every call). A start offset inside a surrogate pair still fails as it does in FindNext.
    bool FindNextPrevalidated(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                              uint32_t* matchEnd);

    // The library's result of the last failed match attempt of FindNext or MatchesRange other than "no
    // match" (0 when the last attempt matched or simply found nothing).
    int LastMatchError() const { return lastMatchError; }
    // True when the last failed attempt was stopped by a resource limit or a lack of memory, so that a
    // match may exist although none was reported.
    bool StoppedByLimit() const;
    // The longest look-behind of the compiled pattern in characters (\b and \A count as one); 0 when none.
    uint32_t MaxLookbehind() const;

private:
    bool Substitute(const char16_t* subject, uint32_t start, uint32_t end, const char16_t* replacement,
                    pcre2_match_data* block, std::u16string* result);
    bool FindNextWith(const char16_t* subject, uint32_t length, uint32_t start, uint32_t options, uint32_t* matchStart,
                      uint32_t* matchEnd);

    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    int lastMatchError = 0;
    // Output room for substitutions, kept between calls: a Replace All substitutes once per match, and
    // growing a fresh string would clear the whole estimate every time.
    std::vector<char16_t> substituteBuffer;
};

// The library's message for an error code (compile or match), as text.
std::u16string RegexErrorMessage(int errorCode);

// Literal text as pattern text: each of \.^$*+?()[]{}| gets a backslash in front.
std::u16string EscapeRegex(std::u16string_view text);
