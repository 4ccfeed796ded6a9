// The kfd tool as its users run it: building font resource files from listings, listing them
// back, and refusing bad listings and damaged files.
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "KfdBytes.h"
#include "TestUtil.h"

// Declared here because POSIX leaves this declaration to the program. It hands the tool the same
// environment as the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What a run of the tool gave.
struct ToolRun {
    // Stays -1 when the tool could not be started or was ended by a signal, so neither case can
    // pass for one of the exit codes 0, 1 or 2 that the tests expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the tool with args (no shell), capturing standard output and error.
ToolRun RunKfd(const std::vector<std::string>& args, const fs::path& scratch) {
    // Each run in a directory uses the same two files, so their text is read into the result
    // before the next run truncates them.
    const fs::path outFile = scratch / "stdout.txt";
    const fs::path errFile = scratch / "stderr.txt";
    std::vector<std::string> argv = {KFD_TOOL};
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers are taken only after argv is complete. Adding a string later could move the
    // others and leave dangling pointers here.
    std::vector<char*> cargv;
    for (std::string& a : argv) cargv.push_back(a.data());
    // posix_spawn finds the end of the argument list by this null pointer.
    cargv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens happen in the child, on descriptors 1 and 2, so the test's own output is not
    // redirected. O_TRUNC removes what an earlier run left, which a shorter output would otherwise
    // not cover.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ToolRun run;
    // posix_spawn returns an error number rather than setting errno, so 0 means that it started.
    // It takes the path as given and does not search PATH.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ) == 0) {
        int status = 0;
        // Waiting also ensures that the output files are complete before they are read below.
        // WEXITSTATUS has a meaning only when WIFEXITED holds.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = sstest::ReadFile(outFile);
    run.err = sstest::ReadFile(errFile);
    return run;
}

// The font lines of a listing: everything but comment lines and blank lines.
std::string FontLines(const std::string& listing) {
    std::istringstream in(listing);
    std::string line, lines;
    while (std::getline(in, line)) {
        // A line holding only blanks or a carriage return counts as blank, and a comment may be
        // indented. A kept line is copied whole, with its spacing and any trailing comment.
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        // getline removes the line feed, so it is put back; a last line without one gains it, as
        // in the tool's output.
        lines += line + "\n";
    }
    return lines;
}

class KfdTool : public ::testing::Test {
protected:
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = dir_.Path() / name;
        kfdtest::WriteFile(path, text);
        return path;
    }
    ToolRun Kfd(const std::vector<std::string>& args) { return RunKfd(args, dir_.Path()); }

    sstest::TempDir dir_;
};

TEST_F(KfdTool, BuildThenListRoundTripsTheShippedListing) {
    const fs::path built = dir_.Path() / "KPL.kfd";
    const ToolRun build = Kfd({"build", KFD_FONT_LISTING, built.string()});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    const ToolRun list = Kfd({"list", built.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // The comparison is of text, not of meaning, so the font lines of the shipped listing must
    // keep the exact column layout that the tool prints. Realigning a column there by one blank
    // fails this test.
    EXPECT_EQ(list.out, FontLines(sstest::ReadFile(KFD_FONT_LISTING)));

    // The listing of a file builds that file again, byte for byte.
    const fs::path relisted = Write("relisted.txt", list.out);
    const fs::path rebuilt = dir_.Path() / "again.kfd";
    ASSERT_EQ(Kfd({"build", relisted.string(), rebuilt.string()}).exitCode, 0);
    EXPECT_EQ(sstest::ReadFile(rebuilt), sstest::ReadFile(built));
    // The build made the same file the library is installed with.
    EXPECT_EQ(sstest::ReadFile(built), sstest::ReadFile(KFD_FONT_RESOURCE));
}

TEST_F(KfdTool, AcceptsNamesCodesCommentsAndListsThemCanonically) {
    // The lines mix upper and lower case, tabs, a CRLF ending, numeric codes and a # inside
    // quotes, which belongs to the name and starts no comment. The IDs 32767 and -32768 are the
    // ends of the signed 16-bit range.
    const fs::path listing = Write("fonts.txt",
                                   "# a comment line\n"
                                   "\n"
                                   "swiss ansi windows -1 \"Arial\" \"Arial MT\"   # trailing comment\n"
                                   "\tRoman\tMAC\tMacintosh\t20\t\"Times\"\r\n"
                                   "6 2 3 21 \"Codes\"\n"
                                   "9 77 4 -32768 \"Odd # codes\" \"\"\n"
                                   "DONTCARE SYMBOL INDEPENDENT 32767 \"Sym\"\n");
    const fs::path built = dir_.Path() / "out.kfd";
    const ToolRun build = Kfd({"build", listing.string(), built.string()});
    ASSERT_EQ(build.exitCode, 0) << build.err;
    EXPECT_EQ(build.out, "");
    const ToolRun list = Kfd({"list", built.string()});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    // Codes that have a keyword come back as the keyword, so 6 2 3 prints as SWISS ANSI WINDOWS,
    // while 9, 77 and 4 have none and stay numbers. The ID is right-aligned, and an empty name is
    // kept as "".
    EXPECT_EQ(list.out,
              "SWISS      ANSI   WINDOWS         -1 \"Arial\" \"Arial MT\"\n"
              "ROMAN      MAC    MACINTOSH       20 \"Times\"\n"
              "SWISS      ANSI   WINDOWS         21 \"Codes\"\n"
              "9          77     4           -32768 \"Odd # codes\" \"\"\n"
              "DONTCARE   SYMBOL INDEPENDENT  32767 \"Sym\"\n");
}

TEST_F(KfdTool, WritesTheRecordsTheLibraryReads) {
    const fs::path listing = Write("fonts.txt", "MODERN OEM DOS 4 \"A\" \"Bc\"\n");
    const fs::path built = dir_.Path() / "out.kfd";
    ASSERT_EQ(Kfd({"build", listing.string(), built.string()}).exitCode, 0);
    // The tool fills only the first four header bytes from the helper's header and leaves the
    // other eight zero. In the record, 3, 6 and 5 are the codes for MODERN, OEM and DOS, 4 is the
    // Macintosh ID, and 1 counts the names after the first. Each name ends with a backslash, which
    // is why a name cannot contain one.
    const std::string expected =
        kfdtest::Header(0, 1).substr(0, 4) + std::string(8, '\0') +
        kfdtest::RecordBytes({3, 6, 5, 4, 1, "A\\Bc\\"});
    EXPECT_EQ(sstest::ReadFile(built), expected);
}

TEST_F(KfdTool, BadLinesAreReportedWithTheirNumbersAndNothingIsWritten) {
    // Each name takes its length plus one terminator: 200 + 1 + 60 + 1 = 262 bytes. A record holds
    // at most 268 bytes, 12 of them fixed, which leaves 256 for names.
    const std::string longNames = "\"" + std::string(200, 'a') + "\" \"" + std::string(60, 'b') + "\"";
    const struct {
        const char* what;
        std::string line;
        const char* message;
    } cases[] = {
        {"unknown family", "SWIS ANSI WINDOWS -1 \"Arial\"", "unknown family 'SWIS'"},
        {"unknown character set", "SWISS LATIN WINDOWS -1 \"Arial\"", "unknown character set 'LATIN'"},
        {"character set code too large", "SWISS 70000 WINDOWS -1 \"Arial\"", "unknown character set '70000'"},
        {"unknown platform", "SWISS ANSI LINUX -1 \"Arial\"", "unknown platform 'LINUX'"},
        {"Macintosh ID not a number", "SWISS ANSI WINDOWS x1 \"Arial\"", "bad Macintosh ID 'x1'"},
        {"Macintosh ID too large", "SWISS ANSI WINDOWS 40000 \"Arial\"", "bad Macintosh ID '40000'"},
        {"fields missing", "SWISS ANSI \"Arial\"", "missing platform"},
        {"no names", "SWISS ANSI WINDOWS -1", "at least one name"},
        {"unquoted name", "SWISS ANSI WINDOWS -1 Arial", "'Arial' is not a name"},
        {"unclosed name", "SWISS ANSI WINDOWS -1 \"Arial", "not closed"},
        {"backslash in a name", "SWISS ANSI WINDOWS -1 \"Ar\\ial\"", "backslash"},
        {"names run together", "SWISS ANSI WINDOWS -1 \"Arial\"\"Helvetica\"", "separated by blanks"},
        {"names too long", "SWISS ANSI WINDOWS -1 " + longNames, "take 262 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The line under test is the third, after a comment and a valid font. The expected ":3: "
        // therefore shows that comment lines are counted, and the valid font gives the tool
        // something it could have written too early.
        const fs::path listing = Write("bad.txt", "# fonts\nROMAN ANSI WINDOWS -1 \"Good\"\n" + c.line + "\n");
        const fs::path output = dir_.Path() / "never.kfd";
        const ToolRun run = Kfd({"build", listing.string(), output.string()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(listing.string() + ":3: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(output));
    }
}

TEST_F(KfdTool, EveryBadLineIsReportedAndAnExistingFileIsLeftAlone) {
    const fs::path listing = Write("bad.txt",
                                   "SWISS ANSI WINDOWS -1 \"Good\"\n"
                                   "SWISS ANSI WINDOWS\n"
                                   "SWISS ANSI WINDOWS -1 \"Good too\"\n"
                                   "FANCY ANSI WINDOWS -1 \"Bad\"\n");
    const fs::path output = Write("old.kfd", "previous content");
    const ToolRun run = Kfd({"build", listing.string(), output.string()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find(":2: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(":4: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(":1: "), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(":3: "), std::string::npos) << run.err;
    // The output file may be replaced only once the whole listing has been accepted.
    EXPECT_EQ(sstest::ReadFile(output), "previous content");
}

TEST_F(KfdTool, ListingRefusesDamagedFiles) {
    const std::string good = kfdtest::RecordBytes({6, 2, 3, -1, 0, "Good\\"});
    const struct {
        const char* what;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"header cut short", "\x01\x00", "shorter than its 12-byte header"},
        {"more fonts than present", kfdtest::Header(0, 2) + good, "ends before font record 2"},
        {"names cut short", kfdtest::Header(0, 1) + good.substr(0, good.size() - 2), "ends inside font record 1"},
        {"record size above 268", kfdtest::FileBytes({{6, 2, 3, -1, 0, std::string(257, 'x')}}), "outside 12 to 268"},
        {"record size below 12", kfdtest::FileBytes({{6, 2, 3, -1, 0, "", 4}}), "outside 12 to 268"},
        {"negative count", kfdtest::Header(0, -3), "negative count"},
        {"quote in a name", kfdtest::FileBytes({{6, 2, 3, -1, 0, "Say \"hi\"\\"}}), "double quote"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = Write("damaged.kfd", c.bytes);
        const ToolRun run = Kfd({"list", file.string()});
        EXPECT_EQ(run.exitCode, 1);
        // Nothing is printed even when the first record is valid, as in the case of the missing
        // second font; the tool checks the whole file before listing any of it.
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

TEST_F(KfdTool, ListingReadsNamesAsTheLibraryDoes) {
    // NUL terminators, a directory, a name running to the end of its record, and more names
    // announced than present.
    const std::vector<kfdtest::Record> records = {
        {4, 4, 2, 16, 1, std::string("Palatino\0Book\0", 14)},
        {3, 2, 1, -1, 2, "Mono"},
    };
    const fs::path file = Write("odd.kfd", kfdtest::FileBytes(records, 2));
    const ToolRun run = Kfd({"list", file.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "ROMAN      MAC    MACINTOSH       16 \"Palatino\" \"Book\"\n"
              "MODERN     ANSI   INDEPENDENT     -1 \"Mono\" \"\" \"\"\n");
}

TEST_F(KfdTool, UsageErrorsAndMissingFiles) {
    // Exit code 2 stands for a wrong command line, and 1 for a well-formed command whose files
    // cannot be used. Help that was asked for exits with 0 and goes to standard output.
    EXPECT_EQ(Kfd({}).exitCode, 2);
    EXPECT_EQ(Kfd({"compile", "a", "b"}).exitCode, 2);
    EXPECT_EQ(Kfd({"list"}).exitCode, 2);
    const ToolRun help = Kfd({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("kfd build LISTING FONTFILE"), std::string::npos);
    const ToolRun missing = Kfd({"list", (dir_.Path() / "absent.kfd").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos);
    EXPECT_EQ(Kfd({"build", (dir_.Path() / "absent.txt").string(), (dir_.Path() / "x.kfd").string()}).exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_.Path() / "x.kfd"));
}

}  // namespace
