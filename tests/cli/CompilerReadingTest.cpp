// The graph of a folder read as the compiler reads it, case by case against
// what the real compiler recorded (tests/data/compiler-reading/cases.txt,
// re-checked against fpc by bench/compiler-table.sh).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "cli/RunCli.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Outcome;
using testing::RunCliIn;
using testing::TempFolder;

// One case of cases.txt on its way through the test: ReadTable fills it, the test writes its files
// to a temporary folder, runs the command line with its options and compares what MainUses makes
// of the JSON with expected.
struct TableCase {
    std::string name;
    std::vector<std::string> options;
    std::map<std::string, std::string> files;
    std::string expected;  // "INTERFACE UNITS | IMPLEMENTATION UNITS"
};

// Splits at runs of white space, so leading and repeated blanks vanish and a blank line gives an
// empty vector.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Reports no error of its own: a table that cannot be opened gives an empty vector, and
// ReadsACaseWhole is the test that then fails. A "=== " line has to come before the other markers,
// because they use cases.back(), which is undefined on an empty vector.
std::vector<TableCase> ReadTable() {
    std::ifstream in(PASDEPS_TEST_DATA "/compiler-reading/cases.txt");
    std::vector<TableCase> cases;
    // The text now being collected, or null while lines belong to no file. It points into an
    // element of cases, which push_back may move, so it is cleared at each new case.
    std::string* file = nullptr;
    for (std::string line; std::getline(in, line);) {
        // The markers are tested before the file text, so a source line in the table cannot itself
        // begin with one of them.
        if (line.starts_with("=== ")) {
            cases.push_back({line.substr(4), {}, {}, {}});
            file = nullptr;
        } else if (line.starts_with("options:")) {
            cases.back().options = Words(line.substr(8));
        } else if (line.starts_with("expect:")) {
            // Splitting and joining again gives expected the single blanks that MainUses writes:
            // "expect:  ua  ub |" becomes "ua ub |".
            const std::vector<std::string> words = Words(line.substr(7));
            std::string joined;
            for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
            cases.back().expected = joined;
            file = nullptr;
        } else if (line.starts_with("--- ")) {
            // operator[] creates the entry at once, so a file with no lines after its marker still
            // exists, with empty text.
            file = &cases.back().files[line.substr(4)];
        } else if (file != nullptr) {
            *file += line + "\n";
        }
    }
    return cases;
}

// The uses of the module "main" in graph's JSON, "INTERFACE | IMPLEMENTATION".
std::string MainUses(const std::string& json) {
    // The pattern contains a bracket followed by a quote, which would end a raw string without the
    // delimiter re.
    static const std::regex node(R"re(\{"id":(\d+),"name":"([^"]*)")re");
    static const std::regex edge(R"re(\{"from":(\d+),"to":(\d+),"section":"([a-z]+)"\})re");
    std::map<std::string, std::string> names;
    std::string mainId;
    // Nodes are gathered in a pass of their own, so the edges below can look up names by id.
    // Without a node called main, mainId stays empty, no edge matches it and the result is "|".
    for (std::sregex_iterator it(json.begin(), json.end(), node), end; it != end; ++it) {
        names[(*it)[1]] = (*it)[2];
        if ((*it)[2] == "main") mainId = (*it)[1];
    }
    std::string interface;
    std::string implementation;
    for (std::sregex_iterator it(json.begin(), json.end(), edge), end; it != end; ++it) {
        if ((*it)[1] != mainId) continue;
        // A section word other than "implementation" counts as interface. Units are appended in
        // the order of the JSON's edges and never sorted, so the comparison covers their order
        // too.
        std::string& into = (*it)[3] == "implementation" ? implementation : interface;
        into += (into.empty() ? "" : " ") + names[(*it)[2]];
    }
    // The bar is written even when a side is empty: "ua ub | uf" for both clauses, "ua ub |"
    // without the second, "| uf" without the first.
    return interface + (interface.empty() ? "|" : " |") +
           (implementation.empty() ? "" : " " + implementation);
}

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// type. Without it a failure would show the parameter as raw bytes.
void PrintTo(const TableCase& row, std::ostream* os) { *os << row.name; }

class CompilerReadingTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(CompilerReadingTest, UsesWhatTheCompilerRecorded) {
    const TableCase& row = GetParam();
    const TempFolder folder;
    for (const auto& [path, text] : row.files) folder.Write(path, text);
    std::vector<std::string> arguments{"graph", "--format", "json", "--target", "fpc-linux-x86_64"};
    // The case's options follow the fixed ones, and the folder is added last.
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back(".");
    const Outcome outcome = RunCliIn(folder.Str(), arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(MainUses(outcome.out), row.expected) << outcome.err;
}

// The case name becomes part of the test name, so names in the table must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CompilerReadingTest, ::testing::ValuesIn(ReadTable()),
                         [](const auto& info) { return info.param.name; });

// A table read wrongly would leave the test above with nothing to compare.
TEST(CompilerReadingTableTest, ReadsACaseWhole) {
    const std::vector<TableCase> cases = ReadTable();
    const auto found = std::find_if(cases.begin(), cases.end(), [](const TableCase& row) {
        return row.name == "IncludeFileInAUsesClause";
    });
    // ASSERT stops the test here, since the lines below dereference found.
    ASSERT_NE(found, cases.end());
    EXPECT_EQ(found->expected, "ua ub uc ud | uf ue");
    ASSERT_EQ(found->files.size(), 3u);
    // The comma and the single line feed show that the text is kept exactly: a blank line before
    // the next marker would have added a second line feed.
    EXPECT_EQ(found->files.at("impl.inc"), "uf,\n");
}

// ---- The options, in our spelling and the compiler's -------------------------

struct SpellingCase {
    const char* label;
    std::vector<std::string> options;
    std::string expected;  // main's uses
};

void PrintTo(const SpellingCase& row, std::ostream* os) { *os << row.label; }

class CompilerOptionSpellingTest : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(CompilerOptionSpellingTest, SelectsTheReading) {
    const SpellingCase& row = GetParam();
    const TempFolder folder;
    // Each unit stands for one decision: ka for the symbol K, wa for a Windows target, fa for an
    // FPC target, da for Delphi mode and pa for the include file. z is unconditional and ends the
    // clause properly whichever branches are dropped.
    folder.Write("main.pp",
                 "unit main;\ninterface\nuses {$IFDEF K} ka, {$ENDIF} {$IFDEF WINDOWS} wa, {$ENDIF}"
                 "\n{$IFDEF FPC} fa, {$ENDIF} {$IFDEF FPC_DELPHI} da, {$ENDIF} {$I part} z;\n"
                 "implementation\nend.\n");
    folder.Write("inc/part.inc", "pa,");
    std::vector<std::string> arguments{"graph", "--format", "json"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    arguments.push_back(".");
    const Outcome outcome = RunCliIn(folder.Str(), arguments);
    EXPECT_EQ(MainUses(outcome.out), row.expected) << outcome.err;
}

// One option is enough to switch from counting every branch to deciding them: -dK alone names no
// target, yet fa is in and wa is out. With -Mdelphi the unit da joins fa, while the delphi-win32
// target drops both.
INSTANTIATE_TEST_SUITE_P(
    Options, CompilerOptionSpellingTest,
    ::testing::Values(
        SpellingCase{"CompilerSpelling", {"-dK", "-Fiinc"}, "ka fa pa z |"},
        SpellingCase{"BlankBeforeTheValue", {"-d", "K", "-Fi", "inc"}, "ka fa pa z |"},
        SpellingCase{"OurSpelling", {"--define", "K", "--include-path", "inc"}, "ka fa pa z |"},
        SpellingCase{"OurSpellingWithEquals", {"--define=K", "--include-path=inc"}, "ka fa pa z |"},
        SpellingCase{"UndefineAfterDefine", {"-dK", "-uK", "-Fiinc"}, "fa pa z |"},
        SpellingCase{"ModeOption", {"-Mdelphi", "-Fiinc"}, "fa da pa z |"},
        SpellingCase{"ModeSwitchOption", {"-Sd", "-Fiinc"}, "fa da pa z |"},
        SpellingCase{"CompilersTargetOptions", {"-Twin64", "-Px86_64", "-Fiinc"}, "wa fa pa z |"},
        SpellingCase{"Win32ByTheCompilersOptions", {"-Twin32", "-Pi386", "-Fiinc"}, "wa fa pa z |"},
        SpellingCase{"DarwinByName", {"--target", "fpc-darwin-aarch64", "-Fiinc"}, "fa pa z |"},
        SpellingCase{"DelphiTarget", {"--target", "delphi-win32", "-Fiinc"}, "pa z |"},
        // Without any option every branch counts and include files are not read.
        SpellingCase{"EveryBranchWithoutOptions", {}, "ka wa fa da z |"}),
    [](const auto& info) { return std::string(info.param.label); });

struct OptionErrorCase {
    const char* label;
    std::vector<std::string> arguments;  // the folder is added
    std::string err;
};

void PrintTo(const OptionErrorCase& row, std::ostream* os) { *os << row.label; }

class CompilerOptionErrorTest : public ::testing::TestWithParam<OptionErrorCase> {};

TEST_P(CompilerOptionErrorTest, IsAUsageError) {
    const OptionErrorCase& row = GetParam();
    const TempFolder folder;
    // The folder holds a valid unit, so status 2 can come from the arguments alone.
    folder.Write("main.pp", "unit main;\n");
    std::vector<std::string> arguments = row.arguments;
    arguments.push_back(".");
    const Outcome outcome = RunCliIn(folder.Str(), arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, row.err);
}

// The messages are compared whole, down to the subcommand in the help hint. -Tamiga is reported
// together with -Px86_64, the processor filled in when no -P is given, and -S2z is blamed for its
// z only, as 2 is a known switch.
INSTANTIATE_TEST_SUITE_P(
    Options, CompilerOptionErrorTest,
    ::testing::Values(
        OptionErrorCase{"UnknownTarget",
                        {"cycles", "--target", "tp7"},
                        "pasdeps-cli: unknown target 'tp7' (use fpc-linux-x86_64, fpc-win64, "
                        "fpc-win32, fpc-darwin-aarch64, delphi-win32, delphi-win64)\nTry "
                        "'pasdeps-cli cycles --help'.\n"},
        OptionErrorCase{"NoTargetForTheCompilersOptions",
                        {"unused", "-Tamiga"},
                        "pasdeps-cli: no target for -Tamiga -Px86_64 (use fpc-linux-x86_64, "
                        "fpc-win64, fpc-win32, fpc-darwin-aarch64, delphi-win32, "
                        "delphi-win64)\nTry 'pasdeps-cli unused --help'.\n"},
        OptionErrorCase{"TargetsThatDisagree",
                        {"graph", "--target", "fpc-win64", "-Tlinux"},
                        "pasdeps-cli: --target fpc-win64 and the -T/-P given name different "
                        "targets\nTry 'pasdeps-cli graph --help'.\n"},
        OptionErrorCase{
            "UnknownMode",
            {"graph", "-Mturbo"},
            "pasdeps-cli: unknown mode 'turbo' (use fpc, objfpc, delphi, delphiunicode, "
            "tp, macpas, iso or extendedpascal)\nTry 'pasdeps-cli graph --help'.\n"},
        OptionErrorCase{"NoSymbolName",
                        {"graph", "-d1X"},
                        "pasdeps-cli: '1X' is no symbol name\nTry 'pasdeps-cli graph --help'.\n"},
        OptionErrorCase{"UnknownNeedsAValue",
                        {"graph", "--unknown", "maybe"},
                        "pasdeps-cli: --unknown needs true or false\n"
                        "Try 'pasdeps-cli graph --help'.\n"},
        OptionErrorCase{"UnknownModeSwitch",
                        {"graph", "-S2z"},
                        "pasdeps-cli: unknown mode switch 'z' in -S2z\n"
                        "Try 'pasdeps-cli graph --help'.\n"},
        OptionErrorCase{"TheTreeTakesNoCompilerOptions",
                        {"-dX"},
                        "pasdeps-cli: unknown option '-dX'\nTry 'pasdeps-cli --help'.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// What the reading could not do is said on standard error, after the report.
TEST(CompilerReadingMessagesTest, MissingIncludesClauseErrorsAndUnknownConditions) {
    const TempFolder folder;
    folder.Write(
        "main.pp",
        "unit main;\ninterface\n{$I gone.inc}\n{$IF declared(X) or SizeOf(Y) > 1}{$ENDIF}\n"
        "{$IF declared(X)}{$ENDIF}\nuses a, {$I bad.inc} c;\nimplementation\nend.\n");
    folder.Write("bad.inc", "\n  b b,");
    const Outcome outcome = RunCliIn(folder.Str(), {"unused", "--target", "fpc-linux-x86_64", "."});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "main (./main.pp)\n");
    // The two conditions are summed up in a note, which does not count as a warning: the last line
    // says 2, for bad.inc and gone.inc. Neither warning changes the status from 0.
    EXPECT_EQ(outcome.err,
              "pasdeps-cli: warning: ./bad.inc:2: unexpected \"b\" in uses clause\n"
              "pasdeps-cli: warning: ./main.pp:3: cannot open include file \"gone.inc\"\n"
              "pasdeps-cli: note: 2 conditions could not be evaluated and took the false branch "
              "(--unknown true takes the other)\n"
              "pasdeps-cli: 2 warnings\n");
}

// The graph reads a module only up to the end of its clauses: an include
// file or a condition after that is not met, however short the file, and
// nothing is said of it.
TEST(CompilerReadingMessagesTest, NothingIsSaidOfTextPastTheReading) {
    const TempFolder folder;
    // The clause "uses b;" is the last thing read here, so the missing gone.inc and the undecided
    // condition after it leave standard error empty.
    folder.Write("main.pp",
                 "unit main;\ninterface\nuses a;\nimplementation\nuses b;\n"
                 "{$I gone.inc}\n{$IF declared(X)}{$ENDIF}\nend.\n");
    folder.Write("prog.pp", "program prog;\nuses main;\n{$I data.inc}\nbegin\nend.\n");
    const Outcome outcome = RunCliIn(folder.Str(), {"unused", "--target", "fpc-linux-x86_64", "."});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, "");  // prog uses main, and a program is never unused
    EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace pasdeps
