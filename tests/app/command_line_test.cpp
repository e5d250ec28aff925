/*
 * Checks how a command line becomes a startup request: no file, a file to open or a file to ask
 * about creating, with or without printing. A table of cases runs against a fake set of existing
 * files, separate tests pin the quote removal, the length limits and the extension rule, and the
 * last test repeats a few cases in a real temporary folder.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/fake_file_queries.h"

namespace {

// The defaults describe an empty request, so a case names only what differs: "/p" alone sets print
// and expects no file and no names.
struct CommandLineCase {
    const char16_t* text;
    std::vector<std::u16string> existing = {}; // relative to C:\work\ unless absolute
    StartupKind kind = StartupKind::NoFile;
    bool print = false;
    const char16_t* fullPath = u""; // empty for NoFile
    // Given for AskToCreate only; an Open case expects it empty.
    const char16_t* shownName = u"";
};

class CommandLineTable : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, GivesTheStartupRequest) {
    const CommandLineCase& c = GetParam();
    FakeFileQueries files;
    for (const auto& e : c.existing)
        files.existing.insert(e);
    // A copy, because the closing quote is removed in place and the literal behind c.text must not
    // be written to.
    std::u16string text(c.text);
    StartupRequest r = InterpretCommandLine(text.data(), files);
    EXPECT_EQ(c.kind, r.kind);
    EXPECT_EQ(c.print, r.print);
    EXPECT_EQ(std::u16string(c.fullPath), std::u16string(r.fullPath));
    EXPECT_EQ(std::u16string(c.shownName), r.shownName);
    EXPECT_EQ(0u, r.pathError);
}

// A switch counts only at the front: "/pfile.txt" prints file.txt, while "file.txt /p" is one long
// name. Leading spaces are skipped, a leading tab is not. A name without an extension is taken as
// typed if it exists; otherwise .txt is added, and "notes" opens notes.txt or asks to create it. A
// quoted name loses its last unit whatever that is, so "my notes.txtx with no closing quote opens
// my notes.txt.
const CommandLineCase kCases[] = {
    {.text = u""},
    {.text = u"   "},
    {.text = u"/p", .print = true},
    {.text = u"-"},
    {.text = u"/p -", .print = true},
    {.text = u"/p notes",
     .existing = {u"notes.txt"},
     .kind = StartupKind::Open,
     .print = true,
     .fullPath = u"C:\\work\\notes.txt"},
    {.text = u"/P notes",
     .existing = {u"notes.txt"},
     .kind = StartupKind::Open,
     .print = true,
     .fullPath = u"C:\\work\\notes.txt"},
    {.text = u"/p new.txt",
     .kind = StartupKind::AskToCreate,
     .print = true,
     .fullPath = u"C:\\work\\new.txt",
     .shownName = u"new.txt"},
    {.text = u"notes.md",
     .kind = StartupKind::AskToCreate,
     .fullPath = u"C:\\work\\notes.md",
     .shownName = u"notes.md"},
    {.text = u"notes", .kind = StartupKind::AskToCreate, .fullPath = u"C:\\work\\notes.txt", .shownName = u"notes.txt"},
    {.text = u"notes", .existing = {u"notes"}, .kind = StartupKind::Open, .fullPath = u"C:\\work\\notes"},
    {.text = u"old.files\\notes",
     .kind = StartupKind::AskToCreate,
     .fullPath = u"C:\\work\\old.files\\notes.txt",
     .shownName = u"old.files\\notes.txt"},
    {.text = u"old.files/notes",
     .kind = StartupKind::AskToCreate,
     .fullPath = u"C:\\work\\old.files/notes",
     .shownName = u"old.files/notes"},
    {.text = u"\"my notes.txt\"",
     .existing = {u"my notes.txt"},
     .kind = StartupKind::Open,
     .fullPath = u"C:\\work\\my notes.txt"},
    {.text = u"\"my notes.txtx",
     .existing = {u"my notes.txt"},
     .kind = StartupKind::Open,
     .fullPath = u"C:\\work\\my notes.txt"},
    {.text = u"-x file.txt", .existing = {u"file.txt"}, .kind = StartupKind::Open, .fullPath = u"C:\\work\\file.txt"},
    {.text = u"/pfile.txt",
     .existing = {u"file.txt"},
     .kind = StartupKind::Open,
     .print = true,
     .fullPath = u"C:\\work\\file.txt"},
    {.text = u"/px.txt",
     .existing = {u"x.txt"},
     .kind = StartupKind::Open,
     .print = true,
     .fullPath = u"C:\\work\\x.txt"},
    {.text = u"file.txt /p",
     .kind = StartupKind::AskToCreate,
     .fullPath = u"C:\\work\\file.txt /p",
     .shownName = u"file.txt /p"},
    {.text = u"\tnotes.txt",
     .existing = {u"notes.txt"},
     .kind = StartupKind::AskToCreate,
     .fullPath = u"C:\\work\\\tnotes.txt",
     .shownName = u"\tnotes.txt"},
    {.text = u"  C:\\docs\\a.txt",
     .existing = {u"C:\\docs\\a.txt"},
     .kind = StartupKind::Open,
     .fullPath = u"C:\\docs\\a.txt"},
    {.text = u"folder", .existing = {u"folder"}, .kind = StartupKind::Open, .fullPath = u"C:\\work\\folder"},
    // An empty name, quoted or with its quote alone, names no file (it used to ask to create ".txt").
    {.text = u"\"\""},
    {.text = u"\""},
    {.text = u"/p \"\"", .print = true},
};

// The tests are numbered by their place in kCases, so a case added in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(Part, CommandLineTable, testing::ValuesIn(kCases));

TEST(CommandLine, RemovesTheClosingQuoteInPlace) {
    FakeFileQueries files;
    files.existing.insert(u"a b.txt");
    std::u16string text = u"\"a b.txt\"";
    InterpretCommandLine(text.data(), files);
    // c_str() stops at the NUL put over the closing quote: 9 units go in, 8 remain, and the
    // opening quote stays.
    EXPECT_EQ(std::u16string(u"\"a b.txt"), std::u16string(text.c_str()));
}

TEST(CommandLine, CandidateKeepsTheFirst255UnitsOfAnExtensionlessName) {
    FakeFileQueries files;
    files.currentFolder = u"C:\\";
    std::u16string name(300, u'n');
    StartupRequest r = InterpretCommandLine(name.data(), files);
    ASSERT_EQ(StartupKind::AskToCreate, r.kind);
    EXPECT_EQ(259u, r.shownName.size());
    EXPECT_EQ(std::u16string(255, u'n') + u".txt", r.shownName);
}

TEST(CommandLine, RefusesAFullPathThatDoesNotFit) {
    // A cut path would name a different file, so no path is given at all.
    FakeFileQueries files;
    std::u16string name = std::u16string(252, u'x') + u".txt"; // 9 + 256 units in full
    StartupRequest r = InterpretCommandLine(name.data(), files);
    // The kind alone does not tell of the failure: a caller has to look at pathError before it
    // uses fullPath.
    EXPECT_EQ(StartupKind::AskToCreate, r.kind);
    EXPECT_EQ(206u, r.pathError);
    EXPECT_EQ(u'\0', r.fullPath[0]);
}

// A slash does not count as a separator, so the dot in old.files/notes makes an extension, and the
// table expects no .txt added there.
TEST(CommandLine, HasExtensionLooksOnlyAfterTheLastBackslash) {
    EXPECT_TRUE(HasExtension(u"a.txt"));
    EXPECT_TRUE(HasExtension(u"dir\\.profile"));
    EXPECT_FALSE(HasExtension(u"old.files\\notes"));
    EXPECT_TRUE(HasExtension(u"old.files/notes"));
    EXPECT_FALSE(HasExtension(u"notes"));
    EXPECT_FALSE(HasExtension(u""));
}

// The same rules on the real file system (GetFileAttributesW and GetFullPathNameW under Wine).
TEST(CommandLineOnDisk, FindsTheTxtCandidateFoldersAndMissingFiles) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "inkwarden-cmdline-test";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub.dir");
    std::FILE* f = std::fopen((dir / "notes.txt").string().c_str(), "wb");
    // Stops before the current folder is changed; the checks after that are EXPECT, so a failing
    // one still reaches the restore at the end.
    ASSERT_NE(nullptr, f);
    std::fclose(f);
    // Relative names: a POSIX absolute path would start with the switch character.
    const fs::path previous = fs::current_path();
    fs::current_path(dir);
    // Read back from the system instead of taken from dir, as the two may spell the same folder
    // differently.
    const std::u16string base = fs::current_path().u16string() + char16_t(fs::path::preferred_separator);

    std::u16string text = u"/p notes";
    StartupRequest r = InterpretCommandLine(text.data());
    EXPECT_EQ(StartupKind::Open, r.kind);
    EXPECT_TRUE(r.print);
    EXPECT_EQ(base + u"notes.txt", std::u16string(r.fullPath));

    text = u"\"sub.dir\"";
    r = InterpretCommandLine(text.data());
    EXPECT_EQ(StartupKind::Open, r.kind);
    EXPECT_EQ(base + u"sub.dir", std::u16string(r.fullPath));

    text = u"missing.md";
    r = InterpretCommandLine(text.data());
    EXPECT_EQ(StartupKind::AskToCreate, r.kind);
    EXPECT_EQ(u"missing.md", r.shownName);
    EXPECT_EQ(base + u"missing.md", std::u16string(r.fullPath));
    // Windows does not remove a folder that is the current one of a process, so leave it first.
    fs::current_path(previous);
    fs::remove_all(dir);
}

} // namespace
