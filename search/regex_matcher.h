#pragma once
// One compiled PCRE2 pattern (16-bit code units) and its match block, with the operations the search engine
// and the batch builders need. All offsets count UTF-16 code units.
#include <pcre2.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What Compile holds a pattern to.
enum class PatternEdges {
    None,          // the pattern as it is
    Lines,         // no match begins or ends between the CR and the LF of a line break
    LinesAndWords, // and none has a word character beside it (whole word)
};

class RegexMatcher {
public:
    RegexMatcher() = default;
    ~RegexMatcher();
    RegexMatcher(const RegexMatcher&) = delete;
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // Compiles pattern (zero-terminated) for text whose lines end in CR LF; on failure errorText (when
    // given) receives the library's message. With edges the pattern is held between look-arounds, so that
    // the library backtracks into it for a match that keeps them (search/regex_occurrences.h); the pattern
    // is first compiled alone, so its own error is the one reported and the look-arounds never make an
    // invalid pattern valid.
    bool Compile(const char16_t* pattern, bool ignoreCase, std::u16string* errorText,
                 PatternEdges edges = PatternEdges::None);
    // Whether the compiled pattern holds the edges asked for itself. It does not for a pattern that recurses
    // into itself as a whole ((?R), (?0), \g<0>), where the look-arounds would take part in every
    // recursion; the caller's test of each match is then all there is.
    bool EdgesInPattern() const { return edgesInPattern; }

    // The first match at or after start, empty ones included; with notEmptyAtStart an empty match at start
    // does not count (a non-empty one there does, and so does an empty one further on), which is how a
    // search goes on after an empty match. A start inside a surrogate pair begins after the pair.
    bool FindNext(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart, uint32_t* matchEnd,
                  bool notEmptyAtStart = false);
    // Whether the pattern, anchored at start on the whole subject, matches exactly start..end (a non-empty
    // range only with a non-empty match): the text on both sides is visible to look-behind, look-ahead,
    // \b and $.
    bool MatchesRange(const char16_t* subject, uint32_t length, uint32_t start, uint32_t end);
    // The replacement expanded for the match that the last successful FindNext or MatchesRange made on the
    // same subject and length; only the replacement, not the text around the match. When the library
    // refuses the replacement, errorCode (when given) receives its error code.
    bool SubstituteMatch(const char16_t* subject, uint32_t length, const char16_t* replacement, std::u16string* result,
                         int* errorCode = nullptr);
    // Where the last successful match began to be tried: its start, or earlier when \K moved the start on.
    uint32_t MatchAttemptStart() const;

    // FindNext for a caller that has already established that the subject is valid UTF-16 from the library's
    // check start to its end (a scan checks once instead of the library re-checking the rest of the text on
    // every call). A start inside a surrogate pair is still moved past it.
    bool FindNextPrevalidated(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                              uint32_t* matchEnd, bool notEmptyAtStart = false);

    // The library's result of the last failed match attempt of FindNext or MatchesRange other than "no
    // match" (0 when the last attempt matched or simply found nothing).
    int LastMatchError() const { return lastMatchError; }
    // True when the last failed attempt was stopped by a resource limit or a lack of memory, so that a
    // match may exist although none was reported.
    bool StoppedByLimit() const;
    // The number of capture groups of the compiled pattern; 0 when none is compiled.
    uint32_t CaptureCount() const;
    // The capture group that took part in the last match, counting from 1 (the lowest when several did);
    // 0 when none did.
    uint32_t MatchedGroup() const;

private:
    bool FindNextWith(const char16_t* subject, uint32_t length, uint32_t start, uint32_t options, uint32_t* matchStart,
                      uint32_t* matchEnd);
    void Free();

    pcre2_code* code = nullptr;
    pcre2_match_data* matchData = nullptr;
    int lastMatchError = 0;
    bool edgesInPattern = false;
    uint32_t lastStartOffset = 0; // of the last successful match, for SubstituteMatch
    // Output room for substitutions, kept between calls: a Replace All substitutes once per match, and
    // growing a fresh string would clear the whole estimate every time.
    std::vector<char16_t> substituteBuffer;
};

// The library's message for an error code (compile or match), as text.
std::u16string RegexErrorMessage(int errorCode);

// Literal text as pattern text: each of \.^$*+?()[]{}| gets a backslash in front.
std::u16string EscapeRegex(std::u16string_view text);
