/*
 * Feeds small Pascal texts to ReadModuleSource and compares what comes back with a one-line
 * description of the module. Each table row runs through Read, which lexes the text from memory,
 * and Describe, which flattens kind, name, uses entries and clause errors into one string. The
 * parameterized tests share that table: one reads each text as it stands, the other shifts it so
 * that chunk ends fall at each of its bytes. The plain tests cover how much input is consumed,
 * very long input, and the wording of clause warnings.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "analysis/ModuleSource.h"

namespace pasdeps {
namespace {

using namespace std::string_literals;

// The source and the lexer die when this returns, so the ModuleSource must hold its own copies of
// names and tokens; callers look at it afterwards.
ModuleSource Read(std::string_view text) {
    MemoryByteSource source(text);
    PascalLexer lexer;
    return ReadModuleSource(source, lexer);
}

// "KIND NAME: SECTION:ENTRY ... ! LINE "TOKEN"", or "-" for no module, so that
// a row states the whole result. Sections: i(nterface), m (implementation),
// p(rogram).
std::string Describe(const ModuleSource& module) {
    // Without a kind nothing else is printed, so a "-" row says nothing about what uses or
    // clauseErrors hold.
    if (!module.kind) return "-";
    std::string text(KindName(*module.kind));
    text += ' ' + module.name + ':';
    for (const UsesEntry& entry : module.uses) {
        text += ' ';
        // Interface and implementation begin with the same letter, hence the 'm' for the second.
        text += entry.section == UsesSection::Implementation ? 'm' : SectionName(entry.section)[0];
        text += ':' + entry.name;
    }
    // Errors go after all entries wherever they arose: in "uses {$IFDEF X} A B {$ELSE} C, {$ENDIF}
    // D;" the error at B is printed behind C and D, which follow it in the text.
    for (const ClauseError& error : module.clauseErrors) {
        text += " ! " + std::to_string(error.line) + ' ';
        // The bare word end means the text ran out; a token spelled end would stand in quotes.
        text += error.atEnd ? "end" : '"' + error.token + '"';
    }
    return text;
}

struct ReadCase {
    const char* name;
    std::string source;
    std::string expected;
};

// ctest lists a row by its name, not by its bytes.
void PrintTo(const ReadCase& row, std::ostream* out) { *out << row.name; }

// Must stay above kReadCases: objects of one source file are initialized in the order they are
// defined, and the HugeIdentifier row copies this string.
const std::string kLongName(100000, 'x');

const std::vector<ReadCase> kReadCases = {
    {"PlainUnit", "unit A;\ninterface\nuses B, C;\nimplementation\nuses D;\nend.",
     "unit A: i:B i:C m:D"},
    {"KeywordsIgnoreCase", "UNIT A; InterFace USES B; IMPLEMENTATION Uses C;", "unit A: i:B m:C"},
    {"BraceComment", "unit A; interface uses B {, X}, C;", "unit A: i:B i:C"},
    {"ParenComment", "unit A; interface uses B (* , X *), C;", "unit A: i:B i:C"},
    {"LineComment", "unit A; interface uses B // , X\n, C;", "unit A: i:B i:C"},
    {"CommentClosedOnlyByItsKind", "unit A; interface uses B { (* } , C (* { *), D;",
     "unit A: i:B i:C i:D"},
    {"ParenStarParenOpens", "unit A; interface uses B (*) , X *), C;", "unit A: i:B i:C"},
    {"DirectivesSkippedEveryBranchCounts",
     "unit A; interface uses {$IFDEF X} B, {$ELSE} C, {$ENDIF} (*$I x.inc*) D;",
     "unit A: i:B i:C i:D"},
    {"StringWithDoubledQuote", "program P; uses A in 'a''b;c.pas', B;", "program P: p:A p:B"},
    {"DottedNamesWithCommentsBetween",
     "unit A; interface uses System . {c} SysUtils, Vcl.(*x*)Forms;",
     "unit A: i:System.SysUtils i:Vcl.Forms"},
    {"DottedUnitName", "unit Vcl . Forms; interface uses B;", "unit Vcl.Forms: i:B"},
    {"TypeInterfaceLaterIsNoSection",
     "unit A;\ninterface\ntype IFoo = interface end;\nuses X;\nimplementation\nuses B;",
     "unit A: m:B"},
    {"ProgramWithParametersAndHint", "program P(input, output) platform; uses A;",
     "program P: p:A"},
    {"LibraryWithDeprecatedText", "library L deprecated 'use M; now'; uses A;", "library L: p:A"},
    {"ProgramClauseMustFollowHeader", "program P; var x: Integer; uses A;", "program P:"},
    {"EmptyClause", "unit A; interface uses ;", "unit A: ! 1 \";\""},
    {"InNeedsAString", "program P; uses A in B;", "program P: p:A ! 1 \"B\""},
    {"MissingSemicolon", "unit A; interface uses B, C\nimplementation uses D;",
     "unit A: i:B i:C ! 2 \"implementation\""},
    {"DanglingDot", "program P; uses A, B.;", "program P: p:A ! 1 \";\""},
    {"TextEndsInClause", "program P; uses A", "program P: p:A ! 1 end"},
    {"UnterminatedComment", "unit A; interface uses B, { C;", "unit A: i:B ! 1 end"},
    {"UnterminatedStringEndsAtBreak", "program P; uses A in 'x\n, B;", "program P: p:A p:B"},
    {"ReservedWordsAreNamesInAClause", "program P; uses begin, end, in;",
     "program P: p:begin p:end p:in"},
    {"EscapedKeywordIsAName", "unit A; interface &uses X; implementation uses &Type;",
     "unit A: m:Type"},
    {"ImplementationWithoutClauseStops",
     "unit A; interface uses B; implementation const s = 1; uses C;", "unit A: i:B"},
    {"InterfaceAfterImplementationIgnored", "unit A; implementation uses B; interface uses C;",
     "unit A: m:B"},
    {"EmptyInterface", "unit A; interface implementation uses B;", "unit A: m:B"},
    {"NulBytesAreBlanks", "unit\0A;\0interface\0uses\0B;"s, "unit A: i:B"},
    {"ByteOrderMarkSkipped", "\xEF\xBB\xBFunit A; interface uses B;", "unit A: i:B"},
    {"HugeIdentifier", "unit A; interface uses " + kLongName + ";", "unit A: i:" + kLongName},
    {"HeaderWithoutSemicolon", "unit A", "unit A:"},
    {"NoNameAfterKeyword", "unit ;", "-"},
    {"IncludeFragment", "{ part } procedure X; begin end;", "-"},
    {"EmptyText", "", "-"},
    {"LinesCountCrLfAndCrOnce", "unit A;\r\ninterface\ruses\nB,\r\n;", "unit A: i:B ! 5 \";\""},
    // Conditional groups after the header: every branch is read from the
    // state at the group's start; the next token after the group goes on
    // from the first branch end that can take it.
    {"BranchesEachFromTheGroupsStart", "program P; uses {$ifdef X} A {$else} B {$endif}, C;",
     "program P: p:A p:B p:C"},
    {"EachBranchAWholeClause", "program P; uses {$IFDEF K} KOL; {$ELSE} SysUtils; {$ENDIF}",
     "program P: p:KOL p:SysUtils"},
    {"EmptyBranchTakesWhatTheOtherCannot",
     "program P; uses {$IFDEF D} dbugintf {$ENDIF} webpage, XMLWrite;",
     "program P: p:dbugintf p:webpage p:XMLWrite"},
    {"ReservedWordIsNoNameInTheChoice",
     "unit A; interface uses {$IFDEF A} X; {$ENDIF} {$IFDEF B} Y; {$ENDIF} const "
     "implementation uses Z;",
     "unit A: i:X i:Y m:Z"},
    {"NameEndsAtADirective", "program P; uses A{$IFDEF X}.B{$ENDIF};", "program P: p:A ! 1 \".\""},
    {"BranchesOverSections",
     "unit A; interface {$IFDEF X} implementation uses B; {$ELSE} uses C; {$ENDIF} "
     "implementation uses D;",
     "unit A: i:C m:B m:D"},
    {"BrokenClauseEndsItsBranchOnly", "program P; uses {$IFDEF X} A B {$ELSE} C, {$ENDIF} D;",
     "program P: p:A p:C p:D ! 1 \"B\""},
    {"EveryBrokenBranchWarns", "program P; uses {$IFDEF X} A B {$ELSE} C\nD {$ENDIF};",
     "program P: p:A p:C ! 1 \"B\" ! 2 \"D\""},
    {"WarningWhenNoStateTakesTheToken", "program P; uses {$IFDEF X} A {$ENDIF} );",
     "program P: p:A ! 1 \")\""},
    {"NestedGroupsElseIfAndIfEnd",
     "program P; uses {$IF X} A, {$IFNDEF Y} B, {$ELSE} C, {$ENDIF} {$ELSEIF Z} E, "
     "{$ELSE} F, {$IFEND} G;",
     "program P: p:A p:B p:C p:E p:F p:G"},
    {"IfOptAndParenStarDirectives",
     "program P; uses (*$IFNDEF X*) A (*$ENDIF*){$IFOPT R+}, B{$ENDIF};", "program P: p:A p:B"},
    {"StrayElseAndEndIfAreComments", "program P; uses A{$ENDIF}.B {$ELSE}, C;",
     "program P: p:A.B p:C"},
    {"MacConditionalsStayComments", "program P; uses A{$IFC X}.B{$ELSEC}, C{$ENDC};",
     "program P: p:A.B p:C"},
    {"DirectivesInTheHeaderAreComments", "unit {$IFDEF X} A {$ELSE} B {$ENDIF}; interface uses C;",
     "unit A: i:C"},
    {"TextEndsInTheBranchItIsIn", "program P; uses {$IFDEF X} A; {$ELSE} B",
     "program P: p:A p:B ! 1 end"},
    {"EscapedImplementationIsNoKeywordWhenSkipping",
     "unit A; interface uses B; &implementation uses C; implementation uses D;", "unit A: i:B m:D"},
    // A token that starts with a digit (or "&" and a digit) is a number.
    {"NumberIsNoModuleName", "unit 123; interface uses B;", "-"},
    {"NumberBreaksAClause", "program P; uses Delta, 3D;", "program P: p:Delta ! 1 \"3D\""},
    {"OctalNumberBreaksAClause", "program P; uses Delta, &17;", "program P: p:Delta ! 1 \"&17\""},
    {"DanglingDotInHeaderIsNoModule", "unit A.; interface uses B;", "-"},
    {"DanglingDotAtTheEndIsNoModule", "unit A.", "-"},
    {"LinesCountInsideComments", "unit A; {\n\n} interface (*\r\n*) uses ;", "unit A: ! 4 \";\""},
};

class ReadModuleSourceTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadModuleSourceTest, GivesModule) {
    EXPECT_EQ(Describe(Read(GetParam().source)), GetParam().expected);
}

// The same text placed so that the lexer's chunk ends at each of its bytes:
// nothing may depend on where a chunk ends.
TEST_P(ReadModuleSourceTest, SameAcrossChunkEnds) {
    const std::string& text = GetParam().source;
    // The length limit keeps out the 100000-byte name, which would need a reading per byte, and
    // keeps cut from exceeding kChunkSize, where the unsigned subtraction below would wrap around.
    // A byte order mark counts as one at the very start of the text, so it cannot have blanks put
    // before it.
    if (text.size() > 200 || text.starts_with("\xEF\xBB\xBF")) GTEST_SKIP() << "not shifted";
    for (std::size_t cut = 0; cut <= text.size(); ++cut) {
        // Blanks rather than line breaks, so that the line numbers in the expected text still
        // hold. For "unit A" and a cut of 3, the first chunk ends with "uni" and the second starts
        // with "t A"; cuts 0 and 6 put the end just before and just after the text.
        const std::string shifted = std::string(PascalLexer::kChunkSize - cut, ' ') + text;
        ASSERT_EQ(Describe(Read(shifted)), GetParam().expected)
            << "chunk ends " << cut << " bytes in";
    }
}

// Rows run under names such as Fixtures/ReadModuleSourceTest.GivesModule/PlainUnit, so a row's
// name must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReadModuleSourceTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReadModuleSourceTest, StopsAfterTheImplementationClause) {
    // A source that counts what is asked of it: the bytes after the clause
    // must not be read.
    class Counting : public ByteSource {
    public:
        explicit Counting(std::string_view text) : inner_(text) {}
        std::size_t Read(char* into, std::size_t capacity) override {
            // Counts the bytes handed over, not the capacity asked for, which may be larger.
            const std::size_t count = inner_.Read(into, capacity);
            total += count;
            return count;
        }
        const std::string& Path() const override { return inner_.Path(); }
        std::size_t total = 0;

    private:
        MemoryByteSource inner_;
    };
    const std::string head = "unit A; interface uses B; implementation uses C;";
    // Four chunks of blanks follow the clause, so a reader that ran on to the end would be far
    // over the limit checked below.
    const std::string text = head + std::string(PascalLexer::kChunkSize * 4, ' ');
    Counting source(text);
    PascalLexer lexer;
    EXPECT_EQ(Describe(ReadModuleSource(source, lexer)), "unit A: i:B m:C");
    // The clause is complete after 48 bytes, but the lexer takes its input by the chunk, so one
    // whole chunk is allowed.
    EXPECT_LE(source.total, PascalLexer::kChunkSize);
}

TEST(ReadModuleSourceTest, LexerSurvivesRunawayInput) {
    // Unclosed comments and strings over many chunks, a clause of many entries.
    std::string entries = "program P; uses A0";
    // A0 is already in the text without a comma; the loop adds A1 to A99999, which makes 100000
    // entries.
    for (int i = 1; i < 100000; ++i) entries += ",A" + std::to_string(i);
    entries += ';';
    const ModuleSource many = Read(entries);
    // Must be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_EQ(many.uses.size(), 100000u);
    EXPECT_EQ(many.uses.back().name, "A99999");
    // Braces do not nest here, so the million braces are a single comment that never closes. B was
    // complete at its comma and is kept.
    EXPECT_EQ(Describe(Read("unit A; interface uses B," + std::string(1 << 20, '{'))),
              "unit A: i:B ! 1 end");
    // Each star could be the start of the closing "*)", so the lexer has to look at the byte after
    // every one of them.
    EXPECT_EQ(Describe(Read("unit A; interface uses B, (*" + std::string(1 << 20, '*'))),
              "unit A: i:B ! 1 end");
    // The name A counts although the string after "in" never closes; what is reported is the
    // missing end of the clause.
    EXPECT_EQ(Describe(Read("program P; uses A in '" + std::string(1 << 20, 'q'))),
              "program P: p:A ! 1 end");
}

// The braces fill ClauseError in the order line, token, atEnd. With atEnd set, the message speaks
// of the end of the file and quotes no token.
TEST(ClauseWarningTest, NamesFileLineAndToken) {
    EXPECT_EQ(ClauseWarning("src/a.pas", {12, ";", false}),
              "warning: src/a.pas:12: unexpected \";\" in uses clause");
    EXPECT_EQ(ClauseWarning("a.pp", {3, "", true}),
              "warning: a.pp:3: unexpected end of file in uses clause");
    EXPECT_EQ(ClauseWarning("a.pp", {1, std::string(200, 'x'), false}),
              "warning: a.pp:1: unexpected \"" + std::string(80, 'x') + "...\" in uses clause");
    // Control bytes escaped, the cut made before escaping.
    EXPECT_EQ(ClauseWarning("a.pp", {1, "'x\0y\x1f\x7f\t'"s, false}),
              "warning: a.pp:1: unexpected \"'x\\x00y\\x1f\\x7f\\x09'\" in uses clause");
    // The token has 82 bytes. The cut at 80 leaves 79 x and the line feed, which then grows to the
    // four characters \x0a. Escaping first would let the cut fall inside the escape and leave a
    // lone backslash.
    EXPECT_EQ(
        ClauseWarning("a.pp", {1, std::string(79, 'x') + "\n" + "yy", false}),
        "warning: a.pp:1: unexpected \"" + std::string(79, 'x') + "\\x0a...\" in uses clause");
}

}  // namespace
}  // namespace pasdeps
