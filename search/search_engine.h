#pragma once
// Find, replace and Replace All on an edit target, with plain text or a regular expression. When memory runs
// out (an allocation, or an edit the target cannot make room for) they throw std::bad_alloc, before the
// one edit they make or instead of it; the window side turns that into a message.
#include "search/edit_target.h"

#include "search/search_flags.h"

#include <cstdint>

struct SearchRequest {
    uint32_t flags = kFindDown;
    const char16_t* findWhat = u"";    // zero-terminated
    const char16_t* replaceWith = u""; // zero-terminated; regular expressions use the library's extended syntax
    bool useRegex = false;
    // Find Next, Find Previous and Replace go on from the other end of the text when nothing lies ahead.
    bool wrapAround = false;
};

class RegexMatcher;

// The plain search's case rule without Match case: the ASCII letters A to Z compare as a to z, every other
// unit as it is.
constexpr char16_t FoldAsciiCase(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + (u'a' - u'A')) : unit;
}
// Whether the plain search text occurs at pos under the request's case and whole-word rules, beginning and
// ending between characters (never inside a surrogate pair or a CR LF). text is zero-terminated after count
// units.
bool MatchPlainAt(const SearchRequest& request, const char16_t* text, uint32_t count, uint32_t pos);

// Compiles the request's regular expression into matcher (true at once for plain text), held to line breaks
// and, when the request asks for whole words, to word edges. On failure it tells reporter, when there is
// one, the pattern and the library's reason.
bool CompileRequestPattern(const SearchRequest& request, RegexMatcher& matcher, SearchReporter* reporter);
// What a search that found nothing tells reporter (may be null): that the library gave up with the error code
// matchError (stopped), or that the search text is not there.
void ReportSearchEnd(const SearchRequest& request, SearchReporter* reporter, bool stopped, int matchError);

// One step: replace the selection when asked and it is an occurrence (an empty selection can be one: a
// regular expression may match empty text there), then select the next (or previous) occurrence, an empty
// one as the caret at its place. Down, the search begins at the selection's end; an empty occurrence where
// the caret already stands is not found again (nor, after an empty occurrence is replaced, at the caret
// after the inserted text), so every step moves on. Up, it takes the last occurrence that begins before the
// selection (before the replaced occurrence after a replacement). With wrapAround, a search that finds nothing
// ahead goes on from the other end: down the first occurrence from the start of the text, an empty one at 0
// included; up the last one, an empty one at the end included. So only a text without any occurrence is
// "not found", and a text with one occurrence selects it again. Messages go to reporter (may be null) only
// when report is true; a replacement the library refuses is said and nothing is replaced. When stopCode is
// given it receives the library's error code if the search ended because the library gave up (a resource
// limit or no memory) rather than because nothing is there, and 0 otherwise.
bool FindOrReplace(const SearchRequest& request, EditTarget& target, SearchReporter* reporter, bool replace,
                   bool report, int* stopCode = nullptr);

// Replace every occurrence from the start of the text, whatever the request's direction: every occurrence
// is found on the original text, as perl's s///g and the library's global substitution find them (an empty
// one counts, after an empty one the next may not be empty at the same place, and nothing put in is looked
// at again), and the new text goes to the target as one edit. Reports as a Find Next would: a pattern that
// does not compile, nothing found, the library giving up; a replacement the library refuses is said once
// and nothing is replaced. wrapAround is not read: the run covers the whole text anyway. Always returns false.
bool ReplaceAll(const SearchRequest& request, EditTarget& target, SearchReporter* reporter);
