// Replace All against an independent reference: perl's s///g, on real texts in several scripts, over a
// hand-written and a generated table (tests/search/perl_reference.pl says how perl is made to mean what
// the program means, and which differences between PCRE2 and perl are left out). tests/scripts/
// replace_all_perl.sh writes the cases and names them in INKWARDEN_PERL_CASES; without it these tests are
// skipped.
#include "support/memory_edit_target.h"
#include "search/search_engine.h"

#include "perl_cases.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

namespace {

class PerlReference : public testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("INKWARDEN_PERL_CASES");
        if (!path || !*path)
            GTEST_SKIP() << "no cases (tests/scripts/replace_all_perl.sh sets INKWARDEN_PERL_CASES)";
        ASSERT_TRUE(LoadPerlCases(path, &all)) << path;
    }

    // Runs every case of one table on every text it was paired with; returns the number of runs. At least
    // minimumShare of the runs must have occurrences: the table must exercise replacements, not only misses.
    size_t RunTable(const std::string& origin, double minimumShare) {
        size_t runs = 0, changed = 0, failures = 0;
        std::set<int> cases;
        std::set<std::string> texts;
        for (const PerlRun& run : all.runs) {
            const PerlCase& c = all.cases.at(run.caseId);
            if (c.origin != origin)
                continue;
            const std::u16string& text = all.texts.at(run.textId);
            MemoryEditTarget target(WithCrLf(text));
            RecordingReporter reporter;
            const SearchRequest request{c.Flags(), c.find.c_str(), c.replacement.c_str(), c.regex};
            ReplaceAll(request, target, &reporter);
            const std::u16string result = WithLf(target.text);
            // The one message allowed: nothing found, where perl found nothing either.
            const bool messagesRight =
                run.occurrences == 0
                    ? reporter.messages.size() == 1 && reporter.messages[0].kind == SearchMessageKind::NotFound
                    : reporter.messages.empty();
            if ((result != run.expected || !messagesRight) && ++failures <= 10)
                ADD_FAILURE() << "case " << c.id << " (" << (c.regex ? "regex" : "plain")
                              << (c.ignoreCase ? ", ignore case" : "") << (c.wholeWord ? ", whole word" : "")
                              << ") find \"" << Utf16ToUtf8(c.find) << "\" replace \"" << Utf16ToUtf8(c.replacement)
                              << "\" on " << run.textId << ": " << FirstDifference(result, run.expected) << ", "
                              << reporter.messages.size() << " messages";
            ++runs;
            changed += run.occurrences > 0;
            cases.insert(c.id);
            texts.insert(run.textId);
        }
        std::printf("perl reference, %s table: %zu cases on %zu texts, %zu runs (%zu with occurrences)\n",
                    origin.c_str(), cases.size(), texts.size(), runs, changed);
        EXPECT_EQ(failures, 0u) << failures << " of " << runs << " runs differ from perl";
        EXPECT_GE(double(changed), minimumShare * double(runs));
        return runs;
    }

    PerlCases all;
};

TEST_F(PerlReference, HandWrittenTableGivesPerlsResult) {
    EXPECT_GE(RunTable("hand", 0.6), 400u);
}

TEST_F(PerlReference, GeneratedTableGivesPerlsResult) {
    // Most generated cases are made of one text's words, which the other texts rarely hold.
    EXPECT_GE(RunTable("generated", 0.2), 800u);
}

} // namespace
