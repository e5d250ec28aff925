#include "search/regex_matcher.h"

#include "search/text_positions.h"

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

} // namespace

RegexMatcher::~RegexMatcher() {
    if (matchData)
        pcre2_match_data_free(matchData);
    if (code)
        pcre2_code_free(code);
}

bool RegexMatcher::Compile(const char16_t* pattern, bool ignoreCase, std::u16string* errorText) {
    if (matchData)
        pcre2_match_data_free(matchData);
    if (code)
        pcre2_code_free(code);
    matchData = nullptr;
    code = nullptr;
    lastMatchError = 0;

    int errorCode = PCRE2_ERROR_HEAP_FAILED;
    PCRE2_SIZE errorOffset = 0;
    CompileContext compile;
    if (compile.context) {
        const uint32_t options = kCompileOptions | (ignoreCase ? PCRE2_CASELESS : 0);
        code = pcre2_compile(Units(pattern), PCRE2_ZERO_TERMINATED, options, &errorCode, &errorOffset, compile.context);
    }
    if (code) {
        matchData = pcre2_match_data_create_from_pattern(code, nullptr);
        return true;
    }
    if (errorText)
        *errorText = RegexErrorMessage(errorCode);
    return false;
}

bool RegexMatcher::FindNextWith(const char16_t* subject, uint32_t length, uint32_t start, uint32_t options,
                                uint32_t* matchStart, uint32_t* matchEnd) {
    lastMatchError = 0;
    if (!code || !matchData || start > length)
        return false;
    // The library refuses a start inside a surrogate pair; the search begins with the next character.
    if (start > 0 && start < length && IsHighSurrogate(subject[start - 1]) && IsLowSurrogate(subject[start]))
        ++start;
    for (;;) {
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
        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData);
        if (ovector[0] != ovector[1]) {
            lastStartOffset = start;
            *matchStart = static_cast<uint32_t>(ovector[0]);
            *matchEnd = static_cast<uint32_t>(ovector[1]);
            return true;
        }
        // The library has checked the UTF-16 from before start to the end; later starts lie inside that, so
        // checking again would only make a long run of empty matches quadratic in the text length.
        options |= PCRE2_NO_UTF_CHECK;
        // An empty match is never an occurrence; step on from the previous start, not from the match, by
        // one code point (a step into a surrogate pair would make the library refuse the start).
        if (start == length)
            return false;
        start = NextCodePoint(subject, length, start);
    }
}

bool RegexMatcher::FindNext(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                            uint32_t* matchEnd) {
    return FindNextWith(subject, length, start, 0, matchStart, matchEnd);
}

bool RegexMatcher::FindNextPrevalidated(const char16_t* subject, uint32_t length, uint32_t start, uint32_t* matchStart,
                                        uint32_t* matchEnd) {
    return FindNextWith(subject, length, start, PCRE2_NO_UTF_CHECK, matchStart, matchEnd);
}

bool RegexMatcher::MatchesRangeWith(const char16_t* subject, uint32_t length, uint32_t start, uint32_t end,
                                    uint32_t options) {
    lastMatchError = 0;
    if (!code || !matchData || start > end || end > length)
        return false;
    int rc = pcre2_match(code, Units(subject), length, start, PCRE2_ANCHORED | options, matchData, nullptr);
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

bool RegexMatcher::MatchesRange(const char16_t* subject, uint32_t length, uint32_t start, uint32_t end) {
    return MatchesRangeWith(subject, length, start, end, 0);
}

bool RegexMatcher::MatchesRangePrevalidated(const char16_t* subject, uint32_t length, uint32_t start, uint32_t end) {
    return MatchesRangeWith(subject, length, start, end, PCRE2_NO_UTF_CHECK);
}

bool RegexMatcher::SubstituteMatch(const char16_t* subject, uint32_t length, const char16_t* replacement,
                                   std::u16string* result) {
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
    if (rc < 0)
        return false;
    result->assign(substituteBuffer.data(), size);
    return true;
}

bool RegexMatcher::StoppedByLimit() const {
    return lastMatchError == PCRE2_ERROR_MATCHLIMIT || lastMatchError == PCRE2_ERROR_DEPTHLIMIT ||
           lastMatchError == PCRE2_ERROR_HEAPLIMIT || lastMatchError == PCRE2_ERROR_NOMEMORY;
}

uint32_t RegexMatcher::MaxLookbehind() const {
    uint32_t value = 0;
    if (code)
        pcre2_pattern_info(code, PCRE2_INFO_MAXLOOKBEHIND, &value);
    return value;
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
