#include "search/regex_matcher.h"

#include "search/text_positions.h"
#include "search/word_characters.h"

namespace {

// No automatic callouts: without a callout function they change no result, and they make the compiled
// pattern several times larger (too large for a long batch list).
constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_ALLOW_EMPTY_CLASS;
// Only the replacement comes back: the match is tested and expanded on the whole text, so look-around at
// either end of it sees the real neighbours.
constexpr uint32_t kSubstituteOptions = PCRE2_SUBSTITUTE_MATCHED | PCRE2_SUBSTITUTE_REPLACEMENT_ONLY |
                                        PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_EXTENDED;

PCRE2_SPTR16 Units(const char16_t* text) {
    return reinterpret_cast<PCRE2_SPTR16>(text);
}

// A compile context for the edit control's text: lines end in CR LF, so the dot stops before a CR LF and
// ^ and $ meet it (the library's default, LF, would put $ between the CR and the LF).
class CompileContext {
public:
    CompileContext() : context(pcre2_compile_context_create(nullptr)) {
        if (context)
            pcre2_set_newline(context, PCRE2_NEWLINE_CRLF);
    }
    ~CompileContext() {
        if (context)
            pcre2_compile_context_free(context);
    }
    CompileContext(const CompileContext&) = delete;
    CompileContext& operator=(const CompileContext&) = delete;

    pcre2_compile_context* context;
};

pcre2_code* CompileWith(const std::u16string_view pattern, uint32_t options, pcre2_compile_context* context,
                        int* errorCode) {
    PCRE2_SIZE errorOffset = 0;
    return pcre2_compile(Units(pattern.data()), pattern.size(), options, errorCode, &errorOffset, context);
}

// The settings a pattern may open with, such as (*UTF), (*CRLF) or (*LIMIT_MATCH=100): the library takes
// them only at the very start, so the look-arounds of the edges go after them. Backtracking verbs, which
// may stand anywhere, are not among them.
size_t LeadingSettingsLength(std::u16string_view pattern) {
    static constexpr std::u16string_view kVerbs[] = {u"ACCEPT", u"FAIL", u"F", u"COMMIT", u"PRUNE", u"SKIP", u"THEN"};
    size_t at = 0;
    for (;;) {
        if (pattern.substr(at, 2) != u"(*")
            return at;
        size_t k = at + 2;
        const size_t nameStart = k;
        while (k < pattern.size() && ((pattern[k] >= u'A' && pattern[k] <= u'Z') ||
                                      (pattern[k] >= u'0' && pattern[k] <= u'9') || pattern[k] == u'_'))
            ++k;
        const std::u16string_view name = pattern.substr(nameStart, k - nameStart);
        if (name.empty() || name[0] < u'A' || name[0] > u'Z')
            return at;
        for (std::u16string_view verb : kVerbs)
            if (name == verb)
                return at;
        if (k < pattern.size() && pattern[k] == u'=') {
            ++k;
            while (k < pattern.size() && pattern[k] >= u'0' && pattern[k] <= u'9')
                ++k;
        }
        if (k >= pattern.size() || pattern[k] != u')')
            return at;
        at = k + 1;
    }
}

// Whether the pattern calls itself as a whole. Text that only looks like such a call (quoted, or in a
// class) merely costs the pattern its look-arounds: its matches are then judged one by one.
bool RecursesAsAWhole(std::u16string_view pattern) {
    for (std::u16string_view call : {u"(?R)", u"(?0)", u"(?+0)", u"\\g<0>", u"\\g'0'", u"\\g<+0>", u"\\g'+0'"})
        if (pattern.find(call) != std::u16string_view::npos)
            return true;
    return false;
}

} // namespace

RegexMatcher::~RegexMatcher() {
    Free();
}

void RegexMatcher::Free() {
    if (matchData)
        pcre2_match_data_free(matchData);
    if (code)
        pcre2_code_free(code);
    matchData = nullptr;
    code = nullptr;
}

bool RegexMatcher::Compile(const char16_t* pattern, bool ignoreCase, std::u16string* errorText, PatternEdges edges) {
    Free();
    lastMatchError = 0;
    edgesInPattern = false;

    int errorCode = PCRE2_ERROR_HEAP_FAILED;
    CompileContext compile;
    const std::u16string_view text(pattern);
    const uint32_t options = kCompileOptions | (ignoreCase ? PCRE2_CASELESS : 0);
    if (compile.context)
        code = CompileWith(text, options, compile.context, &errorCode);
    if (!code) {
        if (errorText)
            *errorText = RegexErrorMessage(errorCode);
        return false;
    }
    if (edges != PatternEdges::None && !RecursesAsAWhole(text)) {
        // Neither side of a match between the CR and the LF of a line break; for whole word, no word
        // character beside it either.
        std::u16string before = u"(?!(?<=\\r)\\n)";
        std::u16string after;
        if (edges == PatternEdges::LinesAndWords) {
            before += u"(?<!";
            before += kWordCharacterClass;
            before += u")";
            after += u"(?!";
            after += kWordCharacterClass;
            after += u")";
        }
        after += u"(?!(?<=\\r)\\n)";
        // The pattern alone compiled, so it is whole: a closing parenthesis of its own cannot end the group
        // early. What it may leave open at its end is a \Q quotation, which \E closes (and is nothing
        // otherwise), or an extended-mode # comment, which only a line break ends: that second form is
        // tried only when the first one fails, as it does when a comment has swallowed the closing text.
        const size_t settings = LeadingSettingsLength(text);
        for (std::u16string_view close : {u"\\E)", u"\r\n\\E)"}) {
            std::u16string wrapped(text.substr(0, settings));
            wrapped += before;
            wrapped += u"(?:";
            wrapped += text.substr(settings);
            wrapped += close;
            wrapped += after;
            int wrappedError = 0;
            if (pcre2_code* edged = CompileWith(wrapped, options, compile.context, &wrappedError)) {
                pcre2_code_free(code);
                code = edged;
                edgesInPattern = true;
                break;
            }
        }
    }
    matchData = pcre2_match_data_create_from_pattern(code, nullptr);
    return true;
}

bool RegexMatcher::FindNextWith(const char16_t* subject, uint32_t length, uint32_t start, uint32_t options,
                                uint32_t* matchStart, uint32_t* matchEnd) {
    lastMatchError = 0;
    if (!code || !matchData || start > length)
        return false;
    // The library refuses a start inside a surrogate pair; the search begins with the next character, where
    // an empty match was never the one just found.
    if (start > 0 && start < length && IsHighSurrogate(subject[start - 1]) && IsLowSurrogate(subject[start])) {
        ++start;
        options &= ~PCRE2_NOTEMPTY_ATSTART;
    }
    // Without the library's own check, a start on a lone low surrogate must fail as it would with it.
    if ((options & PCRE2_NO_UTF_CHECK) && start < length && IsLowSurrogate(subject[start])) {
        lastMatchError = PCRE2_ERROR_BADUTFOFFSET;
        return false;
    }
    int rc = pcre2_match(code, Units(subject), length, start, options, matchData, nullptr);
    if (rc < 0) {
        if (rc != PCRE2_ERROR_NOMATCH)
            lastMatchError = rc;
        return false;
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
    lastStartOffset = start;
    *matchStart = static_cast<uint32_t>(ovector[0]);
    *matchEnd = static_cast<uint32_t>(ovector[1]);
    return true;
}

bool RegexMatcher::FindNext(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                            uint32_t* matchEnd, bool notEmptyAtStart) {
    return FindNextWith(subject, length, start, notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0, matchStart, matchEnd);
}

bool RegexMatcher::FindNextPrevalidated(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                                        uint32_t* matchEnd, bool notEmptyAtStart) {
    return FindNextWith(subject, length, start, PCRE2_NO_UTF_CHECK | (notEmptyAtStart ? PCRE2_NOTEMPTY_ATSTART : 0),
                        matchStart, matchEnd);
}

bool RegexMatcher::MatchesRange(const char16_t* subject, uint32_t length, uint32_t start, uint32_t end) {
    lastMatchError = 0;
    if (!code || !matchData || start > end || end > length)
        return false;
    // A non-empty range is an occurrence only as a non-empty match: a pattern that prefers the empty match
    // there (a*? and the like) still matches the range when the empty one is refused.
    const uint32_t options = PCRE2_ANCHORED | (start < end ? PCRE2_NOTEMPTY_ATSTART : 0);
    int rc = pcre2_match(code, Units(subject), length, start, options, matchData, nullptr);
    if (rc < 0) {
        if (rc != PCRE2_ERROR_NOMATCH)
            lastMatchError = rc;
        return false;
    }
    lastStartOffset = start;
    // \K can move the reported start past the anchor; then the range is not what matched.
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
    return ovector[0] == start && ovector[1] == end;
}

bool RegexMatcher::SubstituteMatch(const char16_t* subject, uint32_t length, const char16_t* replacement,
                                   std::u16string* result, int* errorCode) {
    if (!code || !matchData)
        return false;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
    PCRE2_SIZE size = (ovector[1] - ovector[0]) + 2 * std::u16string_view(replacement).size() + 64;
    if (substituteBuffer.size() < size)
        substituteBuffer.resize(size);
    size = substituteBuffer.size();
    auto call = [&](uint32_t options) {
        return pcre2_substitute(code, Units(subject), length, lastStartOffset, options, matchData, nullptr,
                                Units(replacement), PCRE2_ZERO_TERMINATED,
                                reinterpret_cast<PCRE2_UCHAR16*>(substituteBuffer.data()), &size);
    };
    int rc = call(kSubstituteOptions | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // The first call left the size it needs, terminating zero included.
        if (substituteBuffer.size() < size)
            substituteBuffer.resize(size);
        size = substituteBuffer.size();
        rc = call(kSubstituteOptions);
    }
    if (rc < 0) {
        if (errorCode)
            *errorCode = rc;
        return false;
    }
    result->assign(substituteBuffer.data(), size);
    return true;
}

uint32_t RegexMatcher::MatchAttemptStart() const {
    return matchData ? static_cast<uint32_t>(pcre2_get_startchar(matchData)) : 0;
}

bool RegexMatcher::StoppedByLimit() const {
    return lastMatchError == PCRE2_ERROR_MATCHLIMIT || lastMatchError == PCRE2_ERROR_DEPTHLIMIT ||
           lastMatchError == PCRE2_ERROR_HEAPLIMIT || lastMatchError == PCRE2_ERROR_NOMEMORY;
}

uint32_t RegexMatcher::CaptureCount() const {
    uint32_t value = 0;
    if (code)
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &value);
    return value;
}

uint32_t RegexMatcher::MatchedGroup() const {
    if (!matchData)
        return 0;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
    const uint32_t pairs = pcre2_get_ovector_count(matchData);
    for (uint32_t k = 1; k < pairs; ++k)
        if (ovector[2 * k] != PCRE2_UNSET)
            return k;
    return 0;
}

std::u16string RegexErrorMessage(int errorCode) {
    PCRE2_UCHAR16 buffer[256] = {};
    int rc = pcre2_get_error_message(errorCode, buffer, 256);
    if (rc < 0 && rc != PCRE2_ERROR_NOMEMORY)
        return std::u16string();
    return std::u16string(reinterpret_cast<const char16_t*>(buffer));
}

std::u16string EscapeRegex(std::u16string_view text) {
    static constexpr std::u16string_view kSpecial = u"\\.^$*+?()[]{}|";
    std::u16string result;
    result.reserve(text.size() * 2);
    for (char16_t unit : text) {
        if (kSpecial.find(unit) != std::u16string_view::npos)
            result.push_back(u'\\');
        result.push_back(unit);
    }
    return result;
}
