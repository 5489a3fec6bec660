/*
 * Pins down how Pascal source turns into names, one step at a time: bytes to lines, clause text to
 * names, lines to a unit name, and lines to a module's two uses lists. Each step has a table of
 * labelled rows run by a parameterized test, with single tests beside it for null arguments,
 * failed opens or input that arrives in pieces. Keywords are matched as plain text, even within
 * comments and longer words, so several rows expect names that a real Pascal parser would not
 * give. Changing such a row changes what the analysis reports.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>

#include "analysis/AnalysisManager.h"
#include "support/ModelHelpers.h"
#include "support/PiecewiseWriter.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Names;
using Lines = std::vector<std::string>;

TStringList ToStringList(const Lines& lines) {
    TStringList list;
    for (const auto& line : lines) list.Add(line);
    return list;
}

// ---- A file as lines ----------------------------------------------------

struct LinesCase {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique
    // there and hold only letters, digits and underscores, as GoogleTest demands.
    const char* label;
    // A std::string can hold NUL bytes, but a row containing one must pass the length as well, or
    // the literal would be cut at its first NUL.
    std::string bytes;
    Lines expected;
};

void PrintTo(const LinesCase& row, std::ostream* out) { *out << row.label; }

// The rows run as suite Cases/LoadFromFileTest, so the plain TESTs below can share the name
// without mixing fixtures. A filter on LoadFromFileTest.* alone misses the rows.
class LoadFromFileTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LoadFromFileTest, SplitsBytesIntoLines) {
    const testing::TempFolder folder;
    const auto file = folder.Write("unit.pas", GetParam().bytes);
    TStringList lines;
    lines.LoadFromFile(file.string());
    EXPECT_EQ(Lines(lines.begin(), lines.end()), GetParam().expected);
}

// A break ends a line and does not open another: "\n\nx\n" gives three lines, not four. Only CR
// followed by LF counts as one break; in "A\n\rB" the LF ends "A" and the CR ends an empty line.
// The NUL cuts the text before anything after it is split, so "c" and "d" never appear.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFromFileTest,
    ::testing::Values(
        LinesCase{"Empty", "", {}}, LinesCase{"CrLf", "a\r\nb\r\n", {"a", "b"}},
        LinesCase{"LfOnly", "a\nb\n", {"a", "b"}}, LinesCase{"CrOnly", "a\rb\r", {"a", "b"}},
        LinesCase{"NoFinalBreak", "a\nb", {"a", "b"}},
        LinesCase{"LfCrIsTwoBreaks", "A\n\rB", {"A", "", "B"}},
        LinesCase{"EmptyLinesKept", "\n\nx\n", {"", "", "x"}},
        LinesCase{"TextEndsAtNul", std::string("a\nb\0c\nd", 7), {"a", "b"}},
        LinesCase{"LeadingNul", std::string("\0unit X;", 8), {}},
        LinesCase{"ByteOrderMarkKept", "\xEF\xBB\xBFunit X;", {"\xEF\xBB\xBFunit X;"}},
        LinesCase{"HighBytesUnchanged", "\xcf\xe0\xef\xea\xe0\r\n", {"\xcf\xe0\xef\xea\xe0"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(LoadFromFileTest, LinesSpanningReadChunksStayWhole) {
    // Lines longer than the reader's chunk, and a CR LF split across chunks.
    const std::string longLine(200'000, 'x');
    std::string bytes = longLine + "\r\n" + "short\r\n";
    // So far there are 200,000 + 2 + 7 = 200,009 bytes, which leave 3,401 modulo 65,536, so 62,134
    // fillers bring the size to 262,143. The CR added next is then the last byte of a 64 KiB block
    // and its LF the first of the following one; 262,144 is a multiple of 16 KiB too. Counting the
    // pair as two breaks would give five lines.
    bytes.append(65'535 - (bytes.size() % 65'536), 'y');
    bytes += "\r\nlast";
    const testing::TempFolder folder;
    TStringList lines;
    lines.LoadFromFile(folder.Write("big.pas", bytes).string());
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[0], longLine);
    EXPECT_EQ(lines[1], "short");
    EXPECT_EQ(lines[3], "last");
}

// A read may return less than was asked for long before the end (a pipe,
// /proc, network file systems); the text ends only where a read gives nothing.
TEST(LoadFromFileTest, PipeFedInSmallPiecesIsReadToItsEnd) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    TStringList lines;
    {
        // The pieces are cut inside a clause and between a CR and its LF. A pipe reads as ended
        // only when no write end is open, so the load below returns only after ends[1] is closed.
        // The block ends the writer's life before ends[0] is closed, as writing to a pipe without
        // a reader raises SIGPIPE.
        testing::PiecewiseWriter writer(
            ends[1], {"unit Piped;\n", "uses A,", " B;\n", "implementation\r", "\nuses C;"}, true);
        // On Linux this path opens the pipe by name, so it takes the same route as an ordinary
        // file.
        lines.LoadFromFile("/proc/self/fd/" + std::to_string(ends[0]));
    }
    ::close(ends[0]);
    EXPECT_EQ(Lines(lines.begin(), lines.end()),
              (Lines{"unit Piped;", "uses A, B;", "implementation", "uses C;"}));
}

TEST(LoadFromFileTest, MissingFileRaisesTheFileOpenError) {
    const testing::TempFolder folder;
    const std::string path = folder.Str() + "/none.pas";
    TStringList lines;
    try {
        lines.LoadFromFile(path);
        FAIL() << "no error raised";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + path + "\". No such file or directory");
    }
}

// ---- Splitting names -----------------------------------------------------

struct NamesCase {
    const char* label;
    std::string text;
    Lines expected;
};

void PrintTo(const NamesCase& row, std::ostream* out) { *out << row.label; }

class ParseModuleNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ParseModuleNamesTest, SplitsAtCommasAndCleans) {
    TAnalysisManager analyser;
    TModuleList list;
    analyser.ParseModuleNames(GetParam().text, &list);
    EXPECT_EQ(Names(list), GetParam().expected);
}

// Whether the last piece counts is decided before cleaning: "A,B," ends in nothing and adds no
// name, while "A, B, " ends in a blank that is cleaned to an empty name. For the same reason ";"
// alone gives one empty name. Trimming stops at byte 32, so 0xA0 stays. That literal is written in
// two parts because "\xA0A" would be read as one hex escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseModuleNamesTest,
    ::testing::Values(
        NamesCase{"TwoNames", "A, B", {"A", "B"}},
        NamesCase{"FinalCommaAddsNothing", "A,B,", {"A", "B"}},
        NamesCase{"BlankAfterFinalComma", "A, B, ", {"A", "B", ""}},
        NamesCase{"EmptyPiece", "A,,B", {"A", "", "B"}}, NamesCase{"LeadingComma", ",A", {"", "A"}},
        NamesCase{"SemicolonRemoved", "A;", {"A"}}, NamesCase{"SemicolonOnly", ";", {""}},
        NamesCase{"EmptyText", "", {}}, NamesCase{"SemicolonIsNoSeparator", "A; B", {"A B"}},
        NamesCase{"SemicolonsInSeveralLongNames",
                  "FirstLongUnitName;;, Second;LongUnitName, Third;",
                  {"FirstLongUnitName", "SecondLongUnitName", "Third"}},
        NamesCase{
            "InClauseKept", "  Unit1 in 'Unit1.pas' {Form1};", {"Unit1 in 'Unit1.pas' {Form1}"}},
        NamesCase{"TabsTrimmed", "\tA\t,\tB", {"A", "B"}},
        NamesCase{"NoBreakSpaceKept",
                  "\xA0"
                  "A",
                  {"\xA0"
                   "A"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParseModuleNamesTest, AbsentListIsIgnored) {
    TAnalysisManager analyser;
    // Taken first so that the check can show that no module is left over from a call without a
    // list to hold it.
    const long modulesBefore = live::Count<TModule>();
    EXPECT_NO_THROW(analyser.ParseModuleNames("A, B", nullptr));
    EXPECT_EQ(live::Count<TModule>(), modulesBefore) << "names made for no list";
}

// ---- Unit names ----------------------------------------------------------

struct UnitNameCase {
    const char* label;
    Lines lines;
    // nullopt means that no line holds the keyword, an empty string that it was found with nothing
    // after it. The two must stay apart: a file name may stand in only for the first.
    std::optional<std::string> expected;
};

void PrintTo(const UnitNameCase& row, std::ostream* out) { *out << row.label; }

class ReadUnitNameTest : public ::testing::TestWithParam<UnitNameCase> {};

TEST_P(ReadUnitNameTest, TakesTheTextAfterTheFirstUnitKeyword) {
    TAnalysisManager analyser;
    const TStringList lines = ToStringList(GetParam().lines);
    EXPECT_EQ(analyser.ReadUnitName(&lines), GetParam().expected);
}

// The first line holding "unit" wins, even if a proper heading follows. "Community edition"
// matches at its fifth letter and leaves "y edition"; "Unit1 in" in a program file leaves "1 in".
// A byte order mark stands before the keyword and so falls away with the rest of the text there.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUnitNameTest,
    ::testing::Values(
        UnitNameCase{"Plain", {"unit Unit1;"}, "Unit1"},
        UnitNameCase{"DottedUpperCase", {"UNIT Foo.Bar;"}, "Foo.Bar"},
        UnitNameCase{"CommentKept", {"unit Foo; // main"}, "Foo // main"},
        UnitNameCase{"HintKept", {"unit Foo platform;"}, "Foo platform"},
        UnitNameCase{"HeaderCommentWins", {"{ Unit: Foo }", "unit Bar;"}, ": Foo }"},
        UnitNameCase{"InsideLongerWord", {"// Community edition", "unit Bar;"}, "y edition"},
        UnitNameCase{"NameOnNextLine", {"unit", "  Foo;"}, ""},
        UnitNameCase{
            "ProgramFile", {"program P;", "uses", "  Unit1 in 'Unit1.pas';"}, "1 in 'Unit1.pas'"},
        UnitNameCase{"ByteOrderMark", {"\xEF\xBB\xBFunit X;"}, "X"},
        UnitNameCase{"NoUnitLine", {"program P;", "begin end."}, std::nullopt},
        UnitNameCase{"NoLines", {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadUnitNameTest, AbsentLinesGiveNothing) {
    TAnalysisManager analyser;
    EXPECT_EQ(analyser.ReadUnitName(nullptr), std::nullopt);
}

// ---- Uses clauses --------------------------------------------------------

struct UsesCase {
    const char* label;
    Lines lines;
    // Filled by position, not by section: a file whose only clause follows "implementation" has
    // its names here.
    Lines interfaceUses;
    Lines implementationUses;
};

void PrintTo(const UsesCase& row, std::ostream* out) { *out << row.label; }

class ReadUsesTest : public ::testing::TestWithParam<UsesCase> {};

TEST_P(ReadUsesTest, FillsTheFirstTwoClauses) {
    TAnalysisManager analyser;
    const TStringList lines = ToStringList(GetParam().lines);
    TModule module("M");
    testing::AddNames(module.InterfaceUses, {"stale"});  // cleared first
    analyser.ReadUses(&lines, &module);
    EXPECT_EQ(Names(module.InterfaceUses), GetParam().interfaceUses);
    EXPECT_EQ(Names(module.ImplementationUses), GetParam().implementationUses);
}

// A clause's first line is tested whole for ";", so "unit A; uses B" closes at once and the "C;"
// below belongs to nothing. A closing line is not searched for another keyword, hence "B uses C"
// as one name. In KeywordInComment the comment opens the clause, and the real "uses" line becomes
// a name in it. "uses  " leaves blanks and gives an empty name, while a bare "uses" gives none.
// The end of the lines closes an open clause with its names kept, and a third clause is ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUsesTest,
    ::testing::Values(
        UsesCase{"TypicalUnit",
                 {"unit Unit1;", "", "interface", "", "uses",
                  "  Windows, Messages, SysUtils, Variants, Classes, Graphics, Controls, Forms,",
                  "  Dialogs;", "", "type", "implementation", "", "{$R *.dfm}", "", "end."},
                 {"Windows", "Messages", "SysUtils", "Variants", "Classes", "Graphics", "Controls",
                  "Forms", "Dialogs"},
                 {}},
        UsesCase{"OneLineClauses",
                 {"unit Main;", "interface", "uses Windows, SysUtils;", "type", "implementation",
                  "uses Unit2;", "{$R *.dfm}", "uses Never;", "end."},
                 {"Windows", "SysUtils"},
                 {"Unit2"}},
        UsesCase{"UnfinishedAtEnd", {"uses X;", "uses", "  B,", "  C"}, {"X"}, {"B", "C"}},
        UsesCase{"CommentAfterNames",
                 {"uses", "  Forms, Dialogs; // standard"},
                 {"Forms", "Dialogs // standard"},
                 {}},
        UsesCase{
            "KeywordInComment",
            {"unit Reg;", "interface", "{ This unit uses the registry }", "uses", "  Registry;"},
            {"the registry }", "uses", "Registry"},
            {}},
        UsesCase{"OnlyImplementationClause",
                 {"unit A;", "interface", "implementation", "uses B, C;", "end."},
                 {"B", "C"},
                 {}},
        UsesCase{"NoClause", {"unit A;", "interface", "implementation", "end."}, {}, {}},
        UsesCase{"BlanksAfterKeyword", {"uses  ", "  A;"}, {"", "A"}, {}},
        UsesCase{"TwoClausesOnOneLine", {"uses A; uses B;", "uses C;"}, {"A uses B"}, {"C"}},
        UsesCase{"UpperCaseKeyword", {"USES A;"}, {"A"}, {}},
        UsesCase{"MixedCaseKeyword", {"Uses A;"}, {"A"}, {}},
        UsesCase{"InsideLongerWord", {"// this causes trouble"}, {"trouble"}, {}},
        // The ";" may stand anywhere on the clause's first line.
        UsesCase{
            "SemicolonBeforeKeywordEndsClause", {"unit A; uses B", "C;", "uses D;"}, {"B"}, {"D"}},
        UsesCase{"ClosingLineNotSearched",
                 {"uses A,", "B; uses C;", "uses D;"},
                 {"A", "B uses C"},
                 {"D"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ReadUsesTest, AbsentArgumentsAreIgnored) {
    TAnalysisManager analyser;
    const TStringList lines = ToStringList({"uses A;"});
    TModule module("M");
    // Null lines must add no names, which the count below confirms; the second call only has to
    // return, having no module to fill.
    analyser.ReadUses(nullptr, &module);
    analyser.ReadUses(&lines, nullptr);
    EXPECT_EQ(module.InterfaceUses.Count(), 0);
}

}  // namespace
}  // namespace pasdeps
