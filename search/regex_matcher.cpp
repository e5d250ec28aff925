#include "search/regex_matcher.h"

#include "document/utf_convert.h"

namespace {

constexpr uint32_t kCompileOptions = PCRE2_UTF | PCRE2_MULTILINE | PCRE2_AUTO_CALLOUT | PCRE2_ALLOW_EMPTY_CLASS;
constexpr uint32_t kSubstituteFirst =
    PCRE2_ANCHORED | PCRE2_SUBSTITUTE_OVERFLOW_LENGTH | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_EXTENDED;
constexpr uint32_t kSubstituteRetry = PCRE2_ANCHORED | PCRE2_SUBSTITUTE_UNSET_EMPTY | PCRE2_SUBSTITUTE_EXTENDED;
static_assert(kCompileOptions == 0x80405 && (kCompileOptions | PCRE2_CASELESS) == 0x8040D);
static_assert(kSubstituteFirst == 0x80001600 && kSubstituteRetry == 0x80000600);

PCRE2_SPTR16 Units(const char16_t* text) {
    return reinterpret_cast<PCRE2_SPTR16>(text);
}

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

    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    uint32_t options = kCompileOptions | (ignoreCase ? PCRE2_CASELESS : 0);
    code = pcre2_compile(Units(pattern), PCRE2_ZERO_TERMINATED, options, &errorCode, &errorOffset, nullptr);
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
    for (;;) {
        // Without the library's own check, a start inside a surrogate pair must fail as it would with it.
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
            *matchStart = static_cast<uint32_t>(ovector[0]);
            *matchEnd = static_cast<uint32_t>(ovector[1]);
            return true;
        }
        // The library has checked the UTF-16 from before start to the end; later starts lie inside that, so
        // checking again would only make a long run of empty matches quadratic in the text length.
        options |= PCRE2_NO_UTF_CHECK;
        // An empty match is never an occurrence; step on from the previous start, not from the match.
        if (start == length)
            return false;
        ++start;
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

bool RegexMatcher::MatchesRange(const char16_t* subject, uint32_t start, uint32_t end) {
    lastMatchError = 0;
    if (!code || !matchData)
        return false;
    int rc = pcre2_match(code, Units(subject), end, start, PCRE2_ANCHORED, matchData, nullptr);
    if (rc < 0) {
        if (rc != PCRE2_ERROR_NOMATCH)
            lastMatchError = rc;
        return false;
    }
    return pcre2_get_ovector_pointer(matchData)[1] == end;
}

bool RegexMatcher::SubstituteRange(const char16_t* subject, uint32_t start, uint32_t end, const char16_t* replacement,
                                   std::u16string* result) {
    return Substitute(subject, start, end, replacement, nullptr, result);
}

bool RegexMatcher::SubstituteRangeReusing(const char16_t* subject, uint32_t start, uint32_t end,
                                          const char16_t* replacement, std::u16string* result) {
    return Substitute(subject, start, end, replacement, matchData, result);
}

bool RegexMatcher::Substitute(const char16_t* subject, uint32_t start, uint32_t end, const char16_t* replacement,
                              pcre2_match_data* block, std::u16string* result) {
    if (!code || start > end)
        return false;
    std::u16string_view replacementView(replacement);
    PCRE2_SIZE size = (end - start) + 2 * replacementView.size() + 64;
    if (substituteBuffer.size() < size)
        substituteBuffer.resize(size);
    auto call = [&](uint32_t options) {
        return pcre2_substitute(code, Units(subject + start), end - start, 0, options, block, nullptr,
                                Units(replacement), PCRE2_ZERO_TERMINATED,
                                reinterpret_cast<PCRE2_UCHAR16*>(substituteBuffer.data()), &size);
    };
    int rc = call(kSubstituteFirst);
    if (rc == PCRE2_ERROR_NOMEMORY) {
        // The first call left the size it needs, terminating zero included.
        if (substituteBuffer.size() < size)
            substituteBuffer.resize(size);
        rc = call(kSubstituteRetry);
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
