// Runs the built pasdeps-cli as a user would and checks its streams and status.
#include "cli/JsonReport.h"
#include "support/DeepFolders.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <sys/wait.h>

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Quote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

Outcome RunCli(const std::vector<std::string>& arguments) {
    const testing::TempFolder streams;
    std::string command = Quote(PASDEPS_CLI);
    for (const auto& argument : arguments) command += " " + Quote(argument);
    command += " >" + Quote(streams.Str() + "/out") + " 2>" + Quote(streams.Str() + "/err");
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadFileBytes(streams.Path() / "out");
    outcome.err = ReadFileBytes(streams.Path() / "err");
    return outcome;
}

// The report's units in a fixed order: the scan follows the file system's
// listing order, which differs between machines.
std::vector<std::string> UnitBlocks(const std::string& report) {
    std::vector<std::string> blocks;
    std::istringstream lines(report);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(" ") || blocks.empty()) blocks.emplace_back();
        blocks.back() += line + "\n";
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

TEST(CliTest, TextReportMatchesTheExpectedTree) {
    const Outcome outcome = RunCli({PASDEPS_TEST_DATA "/cli/units"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(UnitBlocks(outcome.out), UnitBlocks(ReadFileBytes(PASDEPS_TEST_DATA "/cli/units.expected.txt")));
}

TEST(CliTest, ThreadCountDoesNotChangeTheReport) {
    const Outcome one = RunCli({"--jobs", "1", PASDEPS_TEST_DATA "/cli/units"});
    const Outcome four = RunCli({"--jobs", "4", PASDEPS_TEST_DATA "/cli/units"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, four.out);
}

TEST(CliTest, JsonReportIsOneValidUtf8Document) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A;\nuses \"Q\", \xcf\xf0, Tab\tEnd;\n");
    const Outcome outcome = RunCli({"--format", "json", f.Str()});
    EXPECT_EQ(outcome.status, 0);
    const std::string expected =
        "{\"folder\":\"" + f.Str() + "\",\"units\":[\n"
        "{\"path\":\"" + f.Str() + "/A.pas\",\"name\":\"A\","
        "\"interface\":[\"\\\"Q\\\"\",\"\xEF\xBF\xBD\xEF\xBF\xBD\",\"Tab\\tEnd\"],"
        "\"implementation\":[],\"groups\":[{\"caption\":\"Used by\",\"entries\":[]},"
        "{\"caption\":\"Bidirection\",\"entries\":[]}]}\n]}\n";
    EXPECT_EQ(outcome.out, expected);
}

struct FailureCase {
    const char* label;
    std::vector<std::string> arguments;
    int status;
    std::string errorStart;
};

void PrintTo(const FailureCase& row, std::ostream* out) { *out << row.label; }

class CliFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CliFailureTest, ExplainsOnStandardErrorAndPrintsNothing) {
    const Outcome outcome = RunCli(GetParam().arguments);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with(GetParam().errorStart)) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        FailureCase{"NoFolder", {}, 2, "pasdeps-cli: no FOLDER given\n"},
        FailureCase{"MissingFolder", {"/nonexistent/folder"}, 2,
                    "pasdeps-cli: '/nonexistent/folder' is no existing folder"},
        FailureCase{"FileInsteadOfFolder", {PASDEPS_TEST_DATA "/cli/units/Lonely.pas"}, 2,
                    "pasdeps-cli: '" PASDEPS_TEST_DATA "/cli/units/Lonely.pas' is no existing folder"},
        FailureCase{"UnknownOption", {"--fast", "x"}, 2, "pasdeps-cli: unknown option '--fast'"},
        FailureCase{"UnknownFormat", {"--format", "xml", "x"}, 2, "pasdeps-cli: unknown format 'xml'"},
        FailureCase{"FormatWithoutValue", {"x", "--format"}, 2, "pasdeps-cli: --format needs a value"},
        FailureCase{"TwoFolders", {"a", "b"}, 2, "pasdeps-cli: more than one FOLDER given"},
        FailureCase{"ZeroJobs", {"--jobs", "0", "x"}, 2, "pasdeps-cli: --jobs needs a number from 1"},
        FailureCase{"JobsNotANumber", {"--jobs", "many", "x"}, 2, "pasdeps-cli: --jobs needs a number from 1"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(CliTest, UnreadableSourceFailsWithTheFileOpenError) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A;");
    f.Write("old.pas/B.pas", "unit B;");
    const Outcome outcome = RunCli({f.Str()});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "pasdeps-cli: Cannot open file \"" + f.Str() + "/old.pas\". Is a directory\n");
}

TEST(CliTest, UnlistedFolderGivesTheReportAWarningAndStatusThree) {
    const testing::TempFolder f;
    const testing::DeepFolders deep(f.Path(), 30, 0);
    const Outcome outcome = RunCli({f.Str()});
    EXPECT_EQ(outcome.status, 3);
    EXPECT_TRUE(outcome.out.starts_with("Deep\n  Interface\n")) << outcome.out;
    EXPECT_TRUE(outcome.err.starts_with("pasdeps-cli: warning: Cannot list folder \"" + f.Str()))
        << outcome.err;
}

TEST(CliTest, DoubleDashAllowsAFolderNamedLikeAnOption) {
    const testing::TempFolder f;
    f.Write("--help/A.pas", "unit A;");
    const std::string previous = fs::current_path();
    fs::current_path(f.Path());
    const Outcome outcome = RunCli({"--", "--help"});
    fs::current_path(previous);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(outcome.out.starts_with("A\n  Interface\n")) << outcome.out;
}

TEST(CliTest, HelpAndVersionGoToStandardOutput) {
    const Outcome help = RunCli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: pasdeps-cli")) << help.out;
    const Outcome version = RunCli({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("pasdeps-cli ")) << version.out;
}

// ---- JSON strings --------------------------------------------------------

struct JsonCase {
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
        ASSERT_NE(file, nullptr);
        {
            cli::OutputBuffer out(file);
            cli::AppendJsonString(GetParam().bytes, out);
        }
        std::fclose(file);
    }
    EXPECT_EQ(ReadFileBytes(path), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    ::testing::Values(
        JsonCase{"Ascii", "Forms", "\"Forms\""},
        JsonCase{"Escapes", "a\"b\\c\n\r\t\x01", "\"a\\\"b\\\\c\\n\\r\\t\\u0001\""},
        JsonCase{"ValidUtf8Kept", "\xD0\x9F\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xD0\x9F\xE2\x82\xAC\xF0\x9F\x98\x80\""},
        JsonCase{"Cp1251Replaced", "\xcf\xe0", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"TruncatedSequence", "A\xE2\x82", "\"A\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"OverlongRejected", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        JsonCase{"SurrogateRejected", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
