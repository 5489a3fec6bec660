// Runs the built pasdeps-cli as a user would and checks its streams and status.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/CommandLine.h"
#include "cli/RunCli.h"
#include "reports/JsonReport.h"
#include "support/DeepFolders.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::Outcome;
using testing::ReadFileBytes;
using testing::RunCli;

// The report's units in a fixed order: the scan follows the file system's
// listing order, which differs between machines.
std::vector<std::string> UnitBlocks(const std::string& report) {
    // A line without a leading space starts a new block, and indented lines join the current one.
    // "A\n  Interface\nB\n" gives the blocks "A\n  Interface\n" and "B\n".
    std::vector<std::string> blocks;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        // The test for an empty list gives back() a block to work on when the text starts with an
        // indented line.
        if (!line.starts_with(" ") || blocks.empty()) blocks.emplace_back();
        // getline removes the line break, so it is put back; a last line without one ends up the
        // same.
        blocks.back() += line + "\n";
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TEST(CliTest, TextReportMatchesTheExpectedTree) {
    const Outcome outcome = RunCli({PASDEPS_TEST_DATA "/cli/units"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // Both sides are split and sorted, so the expected file may list its units in another order.
    EXPECT_EQ(UnitBlocks(outcome.out),
              UnitBlocks(ReadFileBytes(PASDEPS_TEST_DATA "/cli/units.expected.txt")));
}

TEST(CliTest, ThreadCountDoesNotChangeTheReport) {
    const Outcome one = RunCli({"--jobs", "1", PASDEPS_TEST_DATA "/cli/units"});
    const Outcome four = RunCli({"--jobs", "4", PASDEPS_TEST_DATA "/cli/units"});
    EXPECT_EQ(one.status, 0);
    // Compared without sorting: the order of the units must not depend on the number of threads
    // either.
    EXPECT_EQ(one.out, four.out);
}

TEST(CliTest, JsonReportIsOneValidUtf8Document) {
    const testing::TempFolder f;
    // 0xCF opens a two-byte sequence that 0xF0 cannot continue, so neither byte is valid UTF-8.
    // The quotes and the tab belong to the names and have to be escaped in the report.
    f.Write("A.pas", "unit A;\nuses \"Q\", \xcf\xf0, Tab\tEnd;\n");
    const Outcome outcome = RunCli({"--format", "json", f.Str()});
    EXPECT_EQ(outcome.status, 0);
    // Each invalid byte becomes one U+FFFD, written as EF BF BD. A clause without a section before
    // it counts as the interface.
    const std::string expected =
        "{\"folder\":\"" + f.Str() +
        "\",\"units\":[\n"
        "{\"path\":\"" +
        f.Str() +
        "/A.pas\",\"name\":\"A\","
        "\"interface\":[\"\\\"Q\\\"\",\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"Tab\\tEnd\"],"
        "\"implementation\":[],\"groups\":[{\"caption\":\"Used by\",\"entries\":[]},"
        "{\"caption\":\"Bidirection\",\"entries\":[]}]}\n]}\n";
    EXPECT_EQ(outcome.out, expected);
}

// errorStart is compared only with the beginning of standard error, so a row may leave out the
// hint that follows.
struct FailureCase {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    std::string errorStart;
};

// googletest finds this overload through the argument's namespace, so it must stay beside the
// type. Without it a failing row is shown as raw bytes.
void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.label; }

class CliFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailureTest, ExplainsOnStandardErrorAndPrintsNothing) {
    const Outcome outcome = RunCli(GetParam().arguments);
    EXPECT_EQ(outcome.status, GetParam().status);
    // Nothing on standard output, so a program reading the report from a pipe never gets part of
    // one.
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with(GetParam().errorStart)) << outcome.err;
}

// The folder "x" in some rows need not exist, because wrong options are reported before the folder
// is looked at. The labels become test names and must be unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        FailureCase{"NoFolder", {}, 2, "pasdeps-cli: no FOLDER given\n"},
        FailureCase{"MissingFolder",
                    {"/nonexistent/folder"},
                    2,
                    "pasdeps-cli: '/nonexistent/folder' does not exist\n"},
        FailureCase{"FileInsteadOfFolder",
                    {PASDEPS_TEST_DATA "/cli/units/Lonely.pas"},
                    2,
                    "pasdeps-cli: '" PASDEPS_TEST_DATA
                    "/cli/units/Lonely.pas' is a file, not a folder\n"},
        FailureCase{"UnknownOption", {"--fast", "x"}, 2, "pasdeps-cli: unknown option '--fast'"},
        FailureCase{
            "UnknownFormat", {"--format", "xml", "x"}, 2, "pasdeps-cli: unknown format 'xml'"},
        FailureCase{
            "FormatWithoutValue", {"x", "--format"}, 2, "pasdeps-cli: --format needs a value"},
        FailureCase{"TwoFolders",
                    {PASDEPS_TEST_DATA "/cli/units", PASDEPS_TEST_DATA "/cli/units"},
                    2,
                    "pasdeps-cli: more than one FOLDER given"},
        FailureCase{
            "ZeroJobs", {"--jobs", "0", "x"}, 2, "pasdeps-cli: --jobs needs a number from 1"},
        FailureCase{"JobsNotANumber",
                    {"--jobs", "many", "x"},
                    2,
                    "pasdeps-cli: --jobs needs a number from 1"},
        // Every reading thread reserves memory up front; a thousand of them
        // cost gigabytes and seconds for nothing.
        FailureCase{"JobsAboveTheLimit",
                    {"--jobs", "257", PASDEPS_TEST_DATA "/cli/units"},
                    2,
                    "pasdeps-cli: --jobs needs a number from 1 to 256, not '257'\n"},
        FailureCase{"ScopeNamesAreForSubcommands",
                    {"--scope-names", "System", "x"},
                    2,
                    "pasdeps-cli: unknown option '--scope-names'"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CliTest, UnreadableSourceFailsWithTheFileOpenError) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A;");
    // Creates a folder old.pas, which the scan takes for a source by its name and tries to open.
    f.Write("old.pas/B.pas", "unit B;");
    const Outcome outcome = RunCli({f.Str()});
    EXPECT_EQ(outcome.status, 1);
    // One unreadable source fails the whole run, so A is not reported either.
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "pasdeps-cli: Cannot open file \"" + f.Str() + "/old.pas\". Is a directory\n");
}

TEST(CliTest, UnlistedFolderGivesTheReportAWarningAndStatusThree) {
    const testing::TempFolder f;
    const testing::DeepFolders deep(f.Path(), 30, 0);
    const Outcome outcome = RunCli({f.Str()});
    // Status 3 means that the report was printed but part of the tree could not be listed.
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(outcome.out.starts_with("Deep\n  Interface\n")) << outcome.out;
    EXPECT_TRUE(outcome.err.starts_with("pasdeps-cli: warning: Cannot list folder \"" + f.Str()))
        << outcome.err;
}

TEST(CliTest, DoubleDashAllowsAFolderNamedLikeAnOption) {
    const testing::TempFolder f;
    f.Write("--help/A.pas", "unit A;");
    // The working directory belongs to the whole test process, so it is put back before the
    // results are checked. The program started in between inherits it.
    const std::string previous = fs::current_path();
    fs::current_path(f.Path());
    // After "--" the next argument is a folder; without it the program would print its help.
    const Outcome outcome = RunCli({"--", "--help"});
    fs::current_path(previous);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("A\n  Interface\n")) << outcome.out;
}

TEST(CliTest, FolderNamedLikeASubcommandStillGivesTheTree) {
    const testing::TempFolder f;
    f.Write("cycles/A.pas", "unit A;");
    // A subcommand is recognised only as the first argument, so "--", a path or an option before
    // the name leads to the folder instead.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--", "cycles"}, {"./cycles"}, {"--jobs", "1", "cycles"}}) {
        const Outcome outcome = testing::RunCliIn(f.Str(), arguments);
        EXPECT_EQ(outcome.status, 0) << arguments.front();
        // The four headings are printed even when nothing stands below them.
        EXPECT_EQ(outcome.out, "A\n  Interface\n  Implimentation\n  Used by\n  Bidirection\n")
            << arguments.front();
    }
}

TEST(CliTest, FolderWithoutSourcesSaysSo) {
    const testing::TempFolder f;
    // A unit heading in a .txt file, so only the extension keeps it out.
    f.Write("notes.txt", "unit A;");
    const Outcome outcome = RunCli({f.Str()});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");
    // The note goes to standard error, and the empty result is still a success with status 0.
    EXPECT_EQ(outcome.err, "pasdeps-cli: no .pas files below '" + f.Str() + "'\n");
}

// Errors that are not the analysis's own (no memory here: the address space
// is capped below what a clause of two million names needs) end with a
// message and status 1, not with an abort.
TEST(CliTest, OutOfMemoryEndsWithAMessage) {
#if defined(PASDEPS_SANITIZED)
    GTEST_SKIP() << "the sanitizers reserve more address space than the cap allows";
#else
    const testing::TempFolder f;
    std::string clause = "unit Big;\nuses ";
    // The names come to about 23 MB of text, so the file itself is well below the cap of 100000
    // KiB and memory runs out only while the clause is processed.
    for (int i = 0; i < 2'000'000; ++i) clause += "Name" + std::to_string(i) + ",";
    f.Write("Big.pas", clause + "Last;\n");
    // ulimit runs in the shell that starts the program, so the test process keeps its own limits.
    // One job keeps the memory that reading threads reserve small.
    const Outcome outcome = RunCli({"--jobs", "1", f.Str()}, "ulimit -v 100000;");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    // The allocator may say first where it failed; the program's own word
    // is the last line.
    EXPECT_TRUE(outcome.err.ends_with("\npasdeps-cli: out of memory\n") ||
                outcome.err == "pasdeps-cli: out of memory\n")
        << outcome.err;
#endif
}

// A report that standard output does not take ends with status 1 and says so,
// whether the stream's own buffer takes the text and only the flush fails (a
// short report) or the write itself fails (a report longer than that buffer).
TEST(CliTest, ReportThatCannotBeWrittenEndsWithStatusOne) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A;\nuses B;\n");
    const testing::TempFolder many;
    // A unit without links takes about 60 bytes in the tree, so 300 of them make a report of some
    // 18 KB.
    for (int i = 0; i < 300; ++i) {
        many.Write("Unit" + std::to_string(i) + ".pas", "unit Unit" + std::to_string(i) + ";\n");
    }
    const std::string cannotWrite = "pasdeps-cli: cannot write the report to standard output\n";
    // The rows cover the different ways to print: both tree formats, a graph command and the help
    // text.
    const struct {
        const char* label;
        std::vector<std::string> arguments;
    } cases[] = {
        {"short tree", {f.Str()}},
        {"long tree", {many.Str()}},
        {"json tree", {"--format", "json", f.Str()}},
        {"graph command", {"unused", f.Str()}},
        {"help", {"--help"}},
    };
    for (const auto& row : cases) {
        // exec redirects the shell's standard output and the program inherits it. On Linux writes
        // to /dev/full fail as on a full disk.
        const Outcome outcome = RunCli(row.arguments, "exec >/dev/full;");
        EXPECT_EQ(outcome.status, 1) << row.label;
        EXPECT_EQ(outcome.err, cannotWrite) << row.label;
    }
}

// The fast exit that leaves the model to the system belongs to main, and so
// does turning errors into statuses: a caller of Run in the same process gets
// the status back, or the error thrown, and goes on.
TEST(CliTest, RunReturnsToItsCaller) {
    const testing::TempFolder f;
    f.Write("notes.txt", "");  // nothing to print but a note on standard error
    f.Write("old.pas/B.pas", "unit B;");
    cli::Options options;
    options.command = cli::Command::Unused;
    // Given as the folder to analyse, old.pas is listed like another one; it is opened as a file
    // only when a scan meets it, as in the last run below.
    options.folder = f.Str() + "/old.pas";
    EXPECT_EQ(cli::Run(options), 0);
    options.command = cli::Command::Tree;
    options.folder = f.Str() + "/none";
    // Thrown to the caller here, while the built program turns the same error into a message and
    // status 2.
    EXPECT_THROW(cli::Run(options), cli::EUsageError);
    options.folder = f.Str();
    try {
        cli::Run(options);
        // Reached only when Run returns. ADD_FAILURE records the failure without throwing, so no
        // handler below sees it.
        ADD_FAILURE() << "a folder read as a file must fail the run";
    } catch (const cli::EUsageError&) {
        ADD_FAILURE() << "an unreadable file is no usage error";
    } catch (const EPlatformError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + f.Str() + "/old.pas\". Is a directory");
    }
}

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: pasdeps-cli")) << help.out;
    // The text searched for includes the line break of the help, so wrapping that paragraph
    // differently needs a change here.
    EXPECT_NE(help.out.find(", 4 when cycles finds a cycle, why finds no chain or\ncheck finds"),
              std::string::npos);
    const Outcome version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_TRUE(version.out.starts_with("pasdeps-cli ")) << version.out;
}

// ---- JSON strings --------------------------------------------------------

struct JsonCase {
    // bytes is the raw string to write; expected is the complete JSON string with its quotes.
    const char* label;
    std::string bytes;
    std::string expected;
};

void PrintTo(const JsonCase& row, std::ostream* out) { *out << row.label; }

class JsonStringTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringTest, WritesValidUtf8) {
    const testing::TempFolder f;
    const std::string path = f.Str() + "/out";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        // Ends the test before the buffer is given a null file.
        ASSERT_NE(file, nullptr);
        {
            // The inner scope destroys the buffer before fclose. No flush is called here, so text
            // it still holds can reach the file only then, while the file is open.
            reports::OutputBuffer out(file);
            reports::AppendJsonString(GetParam().bytes, out);
        }
        std::fclose(file);
    }
    // Read after fclose, because until then bytes may still be in the C library's own buffer.
    EXPECT_EQ(ReadFileBytes(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(JsonCase{"Ascii", "Forms", "\"Forms\""},
                      JsonCase{"Escapes", "a\"b\\c\n\r\t\x01", "\"a\\\"b\\\\c\\n\\r\\t\\u0001\""},
                      JsonCase{"ValidUtf8Kept", "\xD0\x9F\xE2\x82\xAC\xF0\x9F\x98\x80",
                               "\"\xD0\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\""},
                      JsonCase{"Cp1251Replaced", "\xcf\xe0", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
                      JsonCase{"TruncatedSequence", "A\xE2\x82", "\"A\xEF\xBF\xBD\xEF\xBF\xBD\""},
                      JsonCase{"OverlongRejected", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
                      JsonCase{"SurrogateRejected", "\xED\xA0\x80",
                               "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
