// Runs the built pasdeps-cli's subcommands over the unit graph as a user
// would and checks their streams and statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <regex>
#include <sstream>
#include <utility>

#include "analysis/GraphQueries.h"
#include "cli/RunCli.h"
#include "support/DeepFolders.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Outcome;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::RunCliIn;

// Also the working folder of GraphAnswerTest, which keeps the paths in the answers relative.
// kGraphFolder is built from it further down, so this definition has to stay above that one:
// globals of one file are initialised in order.
const std::string kData = PASDEPS_TEST_DATA "/cli";

// Returns at least one part and keeps empty ones: "a, b" at ", " gives "a" and "b", while "x\n" at
// a line feed gives "x" and "". The separator must not be empty, as find would then match in place
// and the loop would never end.
std::vector<std::string> SplitOn(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Takes its items by value, so the caller's list keeps its order. The order is by bytes, which
// puts "D10" before "D2" and capitals before small letters; duplicates stay.
std::string SortedJoin(std::vector<std::string> items, const std::string& separator) {
    std::sort(items.begin(), items.end());
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) joined += (i > 0 ? separator : "") + items[i];
    return joined;
}

// The items of each list in a line in a fixed order: JSON arrays of plain
// values or of flat objects, a chain "A -> B -> A", the names after the last
// ": ".
std::string SortListsInLine(std::string line) {
    if (line.find('{') != std::string::npos || line.find('[') != std::string::npos) {
        // Matches an array of flat objects that stands whole on one line. Arrays spread over
        // several lines are not matched here; Canonical sorts their lines instead.
        static const std::regex objects(R"(\[(\{[^\[\]{}]*\}(,\{[^\[\]{}]*\})*)\])");
        std::string sortedObjects;
        std::size_t done = 0;
        for (auto match = std::sregex_iterator(line.begin(), line.end(), objects);
             match != std::sregex_iterator(); ++match) {
            sortedObjects += line.substr(done, match->position() - done);
            // The outer braces are cut off so that "},{" separates the objects evenly, and are put
            // back afterwards: [{"b":1},{"a":2}] is split into "b":1 and "a":2 and becomes
            // [{"a":2},{"b":1}].
            const std::string inner = (*match)[1].str();
            sortedObjects +=
                "[{" + SortedJoin(SplitOn(inner.substr(1, inner.size() - 2), "},{"), "},{") + "}]";
            done = match->position() + match->length();
        }
        // Assigned only after the loop, because the matches hold iterators into line. The rest
        // after the last match is added here; with no match that is the whole line.
        line = sortedObjects + line.substr(done);
        // The second pass leaves arrays of objects alone, since its pattern allows no braces
        // between the brackets. It sorts plain lists, including those inside an object: ["B","A"]
        // becomes ["A","B"].
        static const std::regex array(R"(\[([^\[\]{}]*)\])");
        std::string result;
        auto begin = std::sregex_iterator(line.begin(), line.end(), array);
        std::size_t copied = 0;
        for (auto match = begin; match != std::sregex_iterator(); ++match) {
            result += line.substr(copied, match->position() - copied);
            result += "[" + SortedJoin(SplitOn((*match)[1], ","), ",") + "]";
            copied = match->position() + match->length();
        }
        return result + line.substr(copied);
    }
    // On an empty line this is npos, but it is used only once an arrow has been found, and then
    // there is a character that is not a blank.
    const std::size_t indent = line.find_first_not_of(' ');
    // The indentation is kept out of the sort; otherwise the first name would carry its blanks
    // along and always sort to the front. "  B -> C -> A" becomes "  A -> B -> C".
    if (line.find(" -> ") != std::string::npos) {
        return line.substr(0, indent) + SortedJoin(SplitOn(line.substr(indent), " -> "), " -> ");
    }
    // rfind takes the last ": ", so in a message with several colons only the list at its end is
    // sorted: "warning: also: b, a" becomes "warning: also: a, b". A tail without ", " comes back
    // unchanged.
    if (const std::size_t colon = line.rfind(": "); colon != std::string::npos) {
        return line.substr(0, colon + 2) + SortedJoin(SplitOn(line.substr(colon + 2), ", "), ", ");
    }
    return line;
}

// Graph JSON names nodes by number, in scan order; the canonical form names
// them by name and kind instead.
std::string NodesByName(const std::string& text) {
    // The first pass maps each id to the node's name and kind as an object of its own; the second
    // puts that object wherever the id is used. With node 3 named A of kind K, "from":3 turns into
    // "from":{"name":"A","kind":"K"}. Text that is not graph JSON matches neither pattern and
    // passes through unchanged.
    static const std::regex node(R"re(\{"id":(\d+),("name":"[^"]*","kind":"[^"]*"))re");
    std::map<std::string, std::string> names;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), node);
         match != std::sregex_iterator(); ++match) {
        names[(*match)[1]] = "{" + std::string((*match)[2]) + "}";
    }
    static const std::regex reference(R"re("(id|from|to)":(\d+))re");
    std::string result;
    std::size_t copied = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), reference);
         match != std::sregex_iterator(); ++match) {
        result += text.substr(copied, match->position() - copied);
        // An id that no node declares is replaced by nothing, as operator[] then yields an empty
        // string. Such an edge differs from a properly named one, so the comparison still fails.
        result += "\"" + std::string((*match)[1]) + "\":" + names[(*match)[2]];
        copied = match->position() + match->length();
    }
    return result + text.substr(copied);
}

// An answer in a form that does not depend on the scan order, which follows
// the file system's listing order and so differs between machines: the two
// copies of Twin made alike, nodes named by name, the items of every list
// and the blocks (a line with the indented lines after it) sorted. What the
// order itself must be is checked on graphs built in memory.
std::string Canonical(std::string text) {
    text = std::regex_replace(text, std::regex("/dup[12]/"), "/dup?/");
    // Has to run before the sorting below: with the numbers still in place, lines would be ordered
    // by the scan order that this function is meant to remove.
    text = NodesByName(text);
    std::vector<std::string> blocks;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // A line without a leading blank opens a block, and indented lines join the block before
        // them in the order they came. The test for empty lets a text start with an indented line,
        // where back() would have no element.
        if (!line.starts_with(" ") || blocks.empty()) blocks.emplace_back();
        // getline drops the line feed and this adds one to every line, so a missing line feed at
        // the very end makes no difference to the comparison.
        blocks.back() += SortListsInLine(line) + "\n";
    }
    std::sort(blocks.begin(), blocks.end());
    return SortedJoin(blocks, "");
}

// Builds argument lists in place: the first list is copied, the second appended, and neither
// original changes. Order matters to the callers, who put the subcommand first and the folder
// last.
std::vector<std::string> Joined(std::vector<std::string> first,
                                const std::vector<std::string>& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// ---- Answers on the fixture folder ---------------------------------------

// tests/data/cli/graph holds an interface cycle (IfaceA, IfaceB), a cycle
// through an implementation clause (ImplA, ImplB), a unit naming itself, a
// unit defined twice (Twin), a program (Tool.lpr), external names, a name
// found through a scope name (Helpers is System.Helpers), a branch of a
// compiler condition, a uses clause with an error and an include fragment.
struct AnswerCase {
    const char* label;
    std::vector<std::string> arguments;  // before the folder
    std::string expectedFile;            // below tests/data/cli
    int status;
    // Set for the two why cases, where the order of the chain is the answer itself and sorting
    // would hide a wrong one.
    bool orderIsFixed = false;  // the answer does not depend on the scan order
};

void PrintTo(const AnswerCase& row, std::ostream* os) { *os << row.label; }

class GraphAnswerTest : public ::testing::TestWithParam<AnswerCase> {};

// Runs inside tests/data/cli with the relative folder "graph", so the answers do not depend on
// where the sources are checked out. For the graph subcommand the word therefore appears twice:
// first as the subcommand, last as the folder.
TEST_P(GraphAnswerTest, MatchesTheExpectedFile) {
    const AnswerCase& row = GetParam();
    const Outcome outcome = RunCliIn(kData, Joined(row.arguments, {"graph"}));
    EXPECT_EQ(outcome.status, row.status);
    const std::string expected = ReadFileBytes(kData + "/" + row.expectedFile);
    // Canonical is applied to both sides, so an expected file may be stored in whatever order the
    // scan gave when it was written.
    if (row.orderIsFixed) {
        EXPECT_EQ(outcome.out, expected);
    } else {
        EXPECT_EQ(Canonical(outcome.out), Canonical(expected));
    }
    // Every subcommand reads alike, so each gives the same warnings and the
    // count of files that are no module.
    EXPECT_EQ(Canonical(outcome.err), Canonical(ReadFileBytes(kData + "/graph.expected.err")));
}

// One argument with its blanks and an empty item, passed without a shell to split it. The cases
// that use it therefore also cover the reading of an untidy list.
const std::vector<std::string> kScope = {"--scope-names", " System ;; Vcl"};

// Status 4 goes with the cases that find cycles, while unused and external units end with 0. The
// why cases differ in the case of their letters, tool and SYSUTILS against Tool and SysUtils, so
// names have to be matched without regard to it. Expected files are shared by no two cases.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphAnswerTest,
    ::testing::Values(
        AnswerCase{"Cycles", Joined({"cycles"}, kScope), "graph-cycles.expected.txt", 4},
        AnswerCase{"CyclesJson", Joined({"cycles", "--format", "json"}, kScope),
                   "graph-cycles.expected.json", 4},
        AnswerCase{"InterfaceCyclesOnly", Joined({"cycles", "--interface-only"}, kScope),
                   "graph-cycles-interface.expected.txt", 4},
        AnswerCase{"Unused", Joined({"unused"}, kScope), "graph-unused.expected.txt", 0},
        AnswerCase{"UnusedJson", Joined({"unused", "--format=json"}, kScope),
                   "graph-unused.expected.json", 0},
        AnswerCase{"External", Joined({"external"}, kScope), "graph-external.expected.txt", 0},
        AnswerCase{"ExternalJson", Joined({"external", "--format", "json"}, kScope),
                   "graph-external.expected.json", 0},
        AnswerCase{
            "ExternalWithoutScopeNames", {"external"}, "graph-external-unscoped.expected.txt", 0},
        AnswerCase{"Why", Joined({"why", "tool", "SYSUTILS"}, kScope), "graph-why.expected.txt", 0,
                   true},
        AnswerCase{"WhyJson", Joined({"why", "--format", "json", "Tool", "SysUtils"}, kScope),
                   "graph-why.expected.json", 0, true},
        AnswerCase{"GraphJson", Joined({"graph", "--format", "json"}, kScope),
                   "graph-graph.expected.json", 0},
        AnswerCase{"GraphJsonWithoutExternals",
                   Joined({"graph", "--format", "json", "--no-external"}, kScope),
                   "graph-graph-internal.expected.json", 0}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Statuses and messages on small folders -------------------------------

struct StatusCase {
    const char* label;
    // Path and text of each file; a path with a slash also gives the file its folder.
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;  // the folder is "."
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const StatusCase& row, std::ostream* os) { *os << row.label; }

class GraphStatusTest : public ::testing::TestWithParam<StatusCase> {};

// The streams are compared byte for byte, without Canonical, so a case added here may only print
// what does not depend on the order in which the folder is listed.
TEST_P(GraphStatusTest, ReportsAndEndsWithItsStatus) {
    const StatusCase& row = GetParam();
    const testing::TempFolder f;
    for (const auto& [path, text] : row.files) f.Write(path, text);
    const Outcome outcome = RunCliIn(f.Str(), Joined(row.arguments, {"."}));
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.out, row.out);
    EXPECT_EQ(outcome.err, row.err);
}

// Status 4 also stands for a why without a chain: B uses A, but the question is how A leads to B.
// Status 2 is for names that cannot be resolved, and FROM must be a module of the folder: SysUtils
// is used there, yet is refused as a start. In UnreadableSource the path old.pas/B.pas makes a
// folder that is named like a source, which ends the run with status 1 and no answer.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphStatusTest,
    ::testing::Values(
        StatusCase{"NoCycles",
                   {{"A.pas", "unit A; interface uses B; implementation end."},
                    {"B.pas", "unit B; interface implementation end."}},
                   {"cycles"},
                   0,
                   "",
                   ""},
        StatusCase{"SelfUseIsACycle",
                   {{"A.pas", "unit A; interface implementation uses A; end."}},
                   {"cycles", "--format", "json"},
                   4,
                   "{\"folder\":\".\",\"cycles\":[\n"
                   "{\"kind\":\"any\",\"members\":[\"A\"],\"path\":[\"A\",\"A\"]}\n]}\n",
                   ""},
        StatusCase{"WhyWithoutAChain",
                   {{"A.pas", "unit A;"}, {"B.pas", "unit B; interface uses A;"}},
                   {"why", "A", "B"},
                   4,
                   "",
                   "pasdeps-cli: no chain of uses leads from A to B\n"},
        StatusCase{"WhyFromItself",
                   {{"A.pas", "unit A;"}},
                   {"why", "--format", "json", "a", "A"},
                   0,
                   "{\"folder\":\".\",\"path\":[\n{\"name\":\"A\",\"section\":null}\n]}\n",
                   ""},
        StatusCase{"WhyFromAnUnknownModule",
                   {{"A.pas", "unit A; interface uses SysUtils;"}},
                   {"why", "SysUtils", "A"},
                   2,
                   "",
                   "pasdeps-cli: no module named 'SysUtils' below '.'\n"},
        StatusCase{"WhyToAnUnknownName",
                   {{"A.pas", "unit A;"}},
                   {"why", "A", "Forms"},
                   2,
                   "",
                   "pasdeps-cli: no unit or external name 'Forms' below '.'\n"},
        StatusCase{"UnreadableSource",
                   {{"A.pas", "unit A;"}, {"old.pas/B.pas", "unit B;"}},
                   {"unused"},
                   1,
                   "",
                   "pasdeps-cli: Cannot open file \"./old.pas\". Is a directory\n"},
        StatusCase{"FolderWithoutSources",
                   {{"notes.txt", "unit A;"}},
                   {"unused"},
                   0,
                   "",
                   "pasdeps-cli: no Pascal sources below '.'\n"},
        StatusCase{"FocusOnAnUnknownName",
                   {{"A.pas", "unit A;"}},
                   {"graph", "--focus", "Nope"},
                   2,
                   "",
                   "pasdeps-cli: no unit or external name 'Nope' below '.'\n"},
        StatusCase{
            "QuietKeepsOnlyTheAnswer",
            {{"A.pas", "unit A; interface uses ;"}, {"Part.inc.pas", "procedure P; begin end;"}},
            {"unused", "-q"},
            0,
            "A (./A.pas)\n",
            ""},
        StatusCase{
            "QuietFolderWithoutSources", {{"notes.txt", ""}}, {"cycles", "--quiet"}, 0, "", ""},
        StatusCase{"ClauseWarningWithItsCount",
                   {{"A.pas", "unit A; interface uses ;"}},
                   {"unused"},
                   0,
                   "A (./A.pas)\n",
                   "pasdeps-cli: warning: ./A.pas:1: unexpected \";\" in uses clause\n"
                   "pasdeps-cli: 1 warning\n"},
        StatusCase{"OnlyAnIncludeFragment",
                   {{"Part.inc.pas", "procedure P; begin end;"}},
                   {"graph", "--format", "json"},
                   0,
                   "{\"folder\":\".\",\"nodes\":[\n],\"edges\":[\n]}\n",
                   "pasdeps-cli: skipped 1 file that is no unit, program or library\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Usage errors ------------------------------------------------------------

struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string err;
};

void PrintTo(const UsageCase& row, std::ostream* os) { *os << row.label; }

class GraphUsageTest : public ::testing::TestWithParam<UsageCase> {};

// Empty standard output is part of the check: a wrong call must be turned down before a piece of a
// report is written.
TEST_P(GraphUsageTest, ExplainsAndEndsWithStatusTwo) {
    const Outcome outcome = RunCli(GetParam().arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, GetParam().err);
}

// A folder that exists, so that the message of a case comes from the argument under test and not
// from a missing folder.
const std::string kGraphFolder = kData + "/graph";

// The limits are tried from just one side: 300 jobs against 1 to 256, and a depth of 0 against 1
// to 99. The cases with a mistyped subcommand rely on the folder the tests run in having no entry
// of that name, since something on disk would be taken as the folder to read.
// ScopeNamesWithoutList puts the option after the folder, where no value is left for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphUsageTest,
    ::testing::Values(
        UsageCase{"NoFolder",
                  {"cycles"},
                  "pasdeps-cli: no FOLDER given\nTry 'pasdeps-cli cycles --help'.\n"},
        UsageCase{"OptionOfAnotherSubcommand",
                  {"cycles", "--no-external", kGraphFolder},
                  "pasdeps-cli: unknown option '--no-external'\n"
                  "Try 'pasdeps-cli cycles --help'.\n"},
        UsageCase{"TextIsNoGraphFormat",
                  {"graph", "--format", "text", kGraphFolder},
                  "pasdeps-cli: unknown format 'text' (use dot, graphml or json)\n"
                  "Try 'pasdeps-cli graph --help'.\n"},
        UsageCase{"DotIsOnlyForTheGraph",
                  {"unused", "--format=dot", kGraphFolder},
                  "pasdeps-cli: unknown format 'dot' (use text or json)\n"
                  "Try 'pasdeps-cli unused --help'.\n"},
        UsageCase{"WhyWithoutTo",
                  {"why", "Tool", kGraphFolder},
                  "pasdeps-cli: why needs FROM, TO and FOLDER\nTry 'pasdeps-cli why --help'.\n"},
        UsageCase{"ScopeNamesWithoutList",
                  {"external", kGraphFolder, "--scope-names"},
                  "pasdeps-cli: --scope-names needs a list such as 'System;Vcl'\n"
                  "Try 'pasdeps-cli external --help'.\n"},
        UsageCase{"JobsAboveTheLimit",
                  {"cycles", "--jobs", "300", kGraphFolder},
                  "pasdeps-cli: --jobs needs a number from 1 to 256, not '300'\n"
                  "Try 'pasdeps-cli cycles --help'.\n"},
        // A first argument that is neither a subcommand nor on disk, with more
        // after it, is taken for a mistyped subcommand; alone it is a folder.
        UsageCase{"MistypedSubcommand",
                  {"cycle", kGraphFolder},
                  "pasdeps-cli: unknown subcommand 'cycle'; did you mean 'cycles'?\n"
                  "Try 'pasdeps-cli --help'.\n"},
        UsageCase{"SwappedLetters",
                  {"grpah", "--format", "json", kGraphFolder},
                  "pasdeps-cli: unknown subcommand 'grpah'; did you mean 'graph'?\n"
                  "Try 'pasdeps-cli --help'.\n"},
        UsageCase{"UnknownSubcommand",
                  {"unknownsub", kGraphFolder},
                  "pasdeps-cli: unknown subcommand 'unknownsub' "
                  "(subcommands: cycles, unused, external, why, graph, check)\n"
                  "Try 'pasdeps-cli --help'.\n"},
        UsageCase{"LoneMistypedFolder", {"cycle"}, "pasdeps-cli: 'cycle' does not exist\n"},
        UsageCase{"DepthWithoutFocus",
                  {"graph", "--depth", "2", kGraphFolder},
                  "pasdeps-cli: --depth and --direction go with --focus\n"
                  "Try 'pasdeps-cli graph --help'.\n"},
        UsageCase{"DepthOutOfRange",
                  {"graph", "--focus", "Tool", "--depth=0", kGraphFolder},
                  "pasdeps-cli: --depth needs a number from 1 to 99\n"
                  "Try 'pasdeps-cli graph --help'.\n"},
        UsageCase{"UnknownDirection",
                  {"graph", "--focus", "Tool", "--direction", "up", kGraphFolder},
                  "pasdeps-cli: --direction needs uses, users or both\n"
                  "Try 'pasdeps-cli graph --help'.\n"},
        UsageCase{"FocusIsOnlyForTheGraph",
                  {"unused", "--focus", "Tool", kGraphFolder},
                  "pasdeps-cli: unknown option '--focus'\nTry 'pasdeps-cli unused --help'.\n"},
        UsageCase{"UnknownWarningsMode",
                  {"unused", "--warnings=some", kGraphFolder},
                  "pasdeps-cli: --warnings needs 'all' or 'grouped'\n"
                  "Try 'pasdeps-cli unused --help'.\n"},
        UsageCase{"MissingFolder",
                  {"external", "/nonexistent/folder"},
                  "pasdeps-cli: '/nonexistent/folder' does not exist\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Folders that cannot be listed ----------------------------------------

struct UnlistedCase {
    const char* label;
    std::vector<std::string> arguments;
    int status;
};

void PrintTo(const UnlistedCase& row, std::ostream* os) { *os << row.label; }

class GraphUnlistedTest : public ::testing::TestWithParam<UnlistedCase> {};

// The report is complete as far as it goes and the folder is named; a found
// cycle (status 4) wins over the incomplete scan (status 3).
TEST_P(GraphUnlistedTest, ReportsTheFolderAfterTheAnswer) {
    // A and B use each other, which gives cycles its finding, and nothing uses C, which gives
    // unused its line. So standard output has something in it for every subcommand run here.
    const testing::TempFolder f;
    f.Write("A.pas", "unit A; interface uses B; implementation end.");
    f.Write("B.pas", "unit B; interface implementation uses A; end.");
    f.Write("C.pas", "unit C;");
    // Declared after f and therefore destroyed before it, while the folder it was given is still
    // there.
    const testing::DeepFolders deep(f.Path(), 30, 0);
    const Outcome outcome = RunCli(Joined(GetParam().arguments, {f.Str()}));
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_NE(outcome.out, "");
    // Only the start of the path is looked for, up to the temporary folder; the closing quote is
    // left out because the folder named lies somewhere below. The Quiet case goes through the same
    // check, so -q must not silence this warning.
    EXPECT_NE(outcome.err.find("pasdeps-cli: warning: Cannot list folder \"" + f.Str()),
              std::string::npos)
        << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Cases, GraphUnlistedTest,
                         ::testing::Values(UnlistedCase{"CyclesFound", {"cycles"}, 4},
                                           // the folder explains the status
                                           UnlistedCase{"Quiet", {"unused", "-q"}, 3},
                                           UnlistedCase{"Unused", {"unused"}, 3},
                                           UnlistedCase{"Graph", {"graph"}, 3}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Warnings ----------------------------------------------------------------

// One unit defined in six folders and one defined twice: grouped, a line a
// name with the other paths cut past a few, then the counts; with
// --warnings=all every later definition as found; -q nothing.
TEST(GraphCliTest, DuplicateDefinitionsAreGroupedByName) {
    const testing::TempFolder f;
    for (int i = 1; i <= 6; ++i) f.Write("u" + std::to_string(i) + "/U.pas", "unit U;");
    f.Write("p/Pair.pas", "unit Pair;");
    f.Write("q/Pair.pas", "unit Pair;");
    f.Write("Bad.pas", "unit Bad; interface uses ;");
    // Which definition is used follows the scan order, so the patterns accept each of the folders
    // instead of naming one.
    const std::string path = R"(\./u\d/U\.pas)";
    const std::string pair = R"(\./[pq]/Pair\.pas)";

    const Outcome grouped = RunCliIn(f.Str(), {"unused", "."});
    EXPECT_EQ(grouped.status, 0);
    std::vector<std::string> lines = SplitOn(grouped.err, "\n");
    // Three warnings, the line with the counts and the empty part after the last line feed make
    // five. ASSERT is needed because lines[3] is read below.
    ASSERT_EQ(lines.size(), 5u) << grouped.err;
    EXPECT_EQ(lines.back(), "");
    EXPECT_EQ(lines[3], "pasdeps-cli: 3 warnings: 2 units defined more than once, 1 other");
    // Drops the counts and the empty part before sorting, so the indexes below hold: after the
    // common start, "./Bad.pas" sorts before "unit Pair", and that before "unit U".
    lines.resize(3);
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines[0], "pasdeps-cli: warning: ./Bad.pas:1: unexpected \";\" in uses clause");
    EXPECT_TRUE(std::regex_match(lines[1], std::regex("pasdeps-cli: warning: unit Pair is defined "
                                                      "twice; used: " +
                                                      pair + "; also: " + pair)))
        << lines[1];
    // The six definitions add up as one used, three listed and 2 more.
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex("pasdeps-cli: warning: unit U is defined 6 times; used: " + path +
                             "; also: " + path + ", " + path + ", " + path + " and 2 more")))
        << lines[2];

    const Outcome all = RunCliIn(f.Str(), {"unused", "--warnings=all", "."});
    // How the warnings are shown must not touch the answer, so standard output is compared with
    // that of the grouped run.
    EXPECT_EQ(all.out, grouped.out);
    lines = SplitOn(all.err, "\n");
    EXPECT_EQ(lines.size(), 8u) << all.err;  // five for U, one for Pair, Bad, the last line feed
    // The colon after "twice" tells this wording from the grouped one, which goes on with a
    // semicolon. Six folders give five later definitions of U, and Pair gives one.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find(" is defined twice: ") != std::string::npos;
                            }),
              6);

    const Outcome quiet = RunCliIn(f.Str(), {"unused", "-q", "."});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.out, grouped.out);
    EXPECT_EQ(quiet.err, "");
}

// ---- graph --focus -------------------------------------------------------------

// The nodes and edges of a graph in JSON, by name, sorted: "A B; A->B".
std::string NodesAndEdges(const std::string& json) {
    // Neither pattern reads to the end of its object, so kind and section are ignored. A unit used
    // in both clauses therefore gives the same edge twice, as in "C->D C->D", and SortedJoin keeps
    // both.
    static const std::regex node(R"re(\{"id":(\d+),"name":"([^"]*)")re");
    static const std::regex edge(R"re(\{"from":(\d+),"to":(\d+))re");
    std::map<std::string, std::string> names;
    std::vector<std::string> nodes;
    for (auto m = std::sregex_iterator(json.begin(), json.end(), node); m != std::sregex_iterator();
         ++m) {
        names[(*m)[1]] = (*m)[2];
        nodes.push_back((*m)[2]);
    }
    std::vector<std::string> edges;
    for (auto m = std::sregex_iterator(json.begin(), json.end(), edge); m != std::sregex_iterator();
         ++m) {
        edges.push_back(names[(*m)[1]] + "->" + names[(*m)[2]]);
    }
    return SortedJoin(nodes, " ") + "; " + SortedJoin(edges, " ");
}

struct FocusCase {
    const char* label;
    // The name to focus on comes first, because it is the value of the --focus that precedes the
    // list.
    std::vector<std::string> arguments;  // after "graph --format json --focus"
    std::string expected;
};

void PrintTo(const FocusCase& row, std::ostream* os) { *os << row.label; }

class GraphFocusTest : public ::testing::TestWithParam<FocusCase> {};

// E uses A uses B uses C uses D (D also through its implementation), B and
// X use each other, C uses SysUtils, Y uses D; nothing uses E or Y.
TEST_P(GraphFocusTest, ShowsTheUnitsAroundTheFocus) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A; interface uses B;");
    f.Write("B.pas", "unit B; interface uses C; implementation uses X;");
    f.Write("C.pas", "unit C; interface uses D, SysUtils; implementation uses D;");
    f.Write("D.pas", "unit D;");
    f.Write("E.pas", "unit E; interface uses A;");
    f.Write("X.pas", "unit X; interface uses B;");
    f.Write("Y.pas", "unit Y; interface uses D;");
    const Outcome outcome = RunCliIn(
        f.Str(),
        Joined(Joined({"graph", "--format", "json", "--focus"}, GetParam().arguments), {"."}));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(NodesAndEdges(outcome.out), GetParam().expected);
}

// Without options the focus reaches one step both ways: from B that is A, C and X. The steps
// choose the units, and then every use between chosen units is drawn: with --direction users B->X
// still appears, since X was chosen as a user of B. From C, two steps reach A and X through B,
// while E would need a third.
INSTANTIATE_TEST_SUITE_P(
    Cases, GraphFocusTest,
    ::testing::Values(
        FocusCase{"BothWaysOneStep", {"b"}, "A B C X; A->B B->C B->X X->B"},
        FocusCase{"UsesTwoSteps",
                  {"B", "--depth", "2", "--direction", "uses"},
                  "B C D SysUtils X; B->C B->X C->D C->D C->SysUtils X->B"},
        FocusCase{"UsersTwoSteps",
                  {"B", "--depth=2", "--direction=users"},
                  "A B E X; A->B B->X E->A X->B"},
        // Outward only: Y uses what C uses, but is neither C's user nor used.
        FocusCase{"BothWaysIsNotEveryPath",
                  {"C", "--depth", "2"},
                  "A B C D SysUtils X; A->B B->C B->X C->D C->D C->SysUtils X->B"},
        FocusCase{
            "AnExternalName", {"sysutils", "--direction", "users"}, "C SysUtils; C->SysUtils"},
        FocusCase{"WithoutExternals", {"C", "--no-external"}, "B C D; B->C C->D C->D"}),
    [](const auto& info) { return std::string(info.param.label); });

// The caps the window draws with: at most 200 units, at most 600 uses, the
// centre's own uses kept first; what is left out is said.
TEST(GraphCliTest, FocusKeepsTheWindowsCaps) {
    const testing::TempFolder f;
    f.Write("Hub.pas", "unit Hub;");
    for (int i = 0; i < 250; ++i) {
        f.Write("U" + std::to_string(i) + ".pas",
                "unit U" + std::to_string(i) + "; interface uses Hub;");
    }
    const Outcome star = RunCliIn(f.Str(), {"graph", "--format", "json", "--focus", "Hub", "."});
    EXPECT_EQ(star.status, 0);
    // Counts the lines of the JSON: 200 nodes, which are Hub and 199 of its users, one use for
    // each of those users, and 3 line feeds from the frame around the two lists.
    EXPECT_EQ(std::count(star.out.begin(), star.out.end(), '\n'), 200 + 199 + 3);
    // Of 251 units 51 are left out. The uses that went with them are not counted as left out,
    // hence the 0.
    EXPECT_EQ(star.err,
              "pasdeps-cli: the picture around Hub leaves out 51 units and 0 uses (at most 200 "
              "units and 600 uses are shown)\n");

    // 40 units that each use all the others: 1,560 uses among 40 units.
    const testing::TempFolder dense;
    for (int i = 0; i < 40; ++i) {
        std::string text = "unit D" + std::to_string(i) + "; interface uses ";
        for (int j = 0; j < 40; ++j) {
            // Ends the clause with a semicolon after its last name. That is D39, except in D39
            // itself, which skips its own name and so ends with D38; a comma there would leave the
            // clause open.
            if (j != i)
                text += "D" + std::to_string(j) + (j == 39 || (i == 39 && j == 38) ? ";" : ",");
        }
        dense.Write("D" + std::to_string(i) + ".pas", text);
    }
    const Outcome heavy =
        RunCliIn(dense.Str(), {"graph", "--format", "json", "--focus", "D7", "."});
    EXPECT_EQ(heavy.status, 0);
    // The blank added at the end gives the last edge a blank on both sides like the others. The
    // searches below need it to tell "D7->D1 " from "D7->D10 ".
    const std::string described = NodesAndEdges(heavy.out) + " ";
    // Each edge holds exactly one '>' and the names hold none, so this counts the uses shown: 600
    // of the 1,560, which leaves the 960 in the message.
    EXPECT_EQ(std::count(described.begin(), described.end(), '>'), 600);
    // D7 uses the 39 others and is used by them, so 78 of the 600 places must go to its own uses,
    // whatever fills the rest.
    for (int j = 0; j < 40; ++j) {
        if (j == 7) continue;
        const std::string other = "D" + std::to_string(j);
        EXPECT_NE(described.find(" D7->" + other + " "), std::string::npos) << other;
        EXPECT_NE(described.find(" " + other + "->D7 "), std::string::npos) << other;
    }
    EXPECT_EQ(heavy.err,
              "pasdeps-cli: the picture around D7 leaves out 0 units and 960 uses (at most 200 "
              "units and 600 uses are shown)\n");
}

TEST(GraphCliTest, EverySubcommandHasItsHelp) {
    for (const std::string name : {"cycles", "unused", "external", "why", "graph"}) {
        const Outcome outcome = RunCli({name, "--help"});
        EXPECT_EQ(outcome.status, 0) << name;
        // The blank after the name makes sure that the usage line is that of the whole subcommand
        // name.
        EXPECT_TRUE(outcome.out.starts_with("Usage: pasdeps-cli " + name + " ")) << outcome.out;
        EXPECT_NE(outcome.out.find("every branch counts"), std::string::npos) << name;
    }
    // The caps said are the caps kept.
    const std::string graphHelp = RunCli({"graph", "--help"}).out;
    // Takes the numbers from the constants in the program's own header, so changing a cap without
    // its help text fails here. The line break and the indentation are compared as well, so
    // wrapping the help differently needs a change here too.
    EXPECT_NE(graphHelp.find("at most " + std::to_string(kNeighbourhoodMaxNodes) +
                             " units\n"
                             "                    and " +
                             std::to_string(kNeighbourhoodMaxEdges) + " uses"),
              std::string::npos)
        << graphHelp;
    EXPECT_NE(graphHelp.find("sfdp"), std::string::npos);
    // The help has to promise what GraphUnlistedTest checks in its CyclesFound case: 4 and not 3
    // when both apply.
    EXPECT_NE(RunCli({"cycles", "--help"})
                  .out.find("When folders could not be listed and a cycle "
                            "is found, the status is 4."),
              std::string::npos);
}

}  // namespace
}  // namespace pasdeps
