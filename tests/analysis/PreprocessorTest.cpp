// The compiler's reading of one module: which text the preprocessor lets
// through, how include files are found and spliced in, and where each byte
// of the text it yields comes from.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "analysis/IncludeSearch.h"
#include "analysis/PascalLexer.h"
#include "analysis/Preprocessor.h"

namespace pasdeps {
namespace {

// Files held in memory, found by their exact path.
class MemoryFiles : public SourceFileReader {
public:
    MemoryFiles() = default;
    // Lets a test write its files as a braced list of path and content. If a path is given twice,
    // the map keeps the first.
    MemoryFiles(std::initializer_list<std::pair<const std::string, std::string>> files)
        : files_(files) {}
    explicit MemoryFiles(std::map<std::string, std::string> files) : files_(std::move(files)) {}

    // A missing file gives nullopt and an empty file an empty string, and the include tests depend
    // on the difference. Paths are compared byte for byte: "X.INC" does not find "x.inc", and
    // "src/../x" is not folded to "x". This is what lets the search tests tell one candidate path
    // from another.
    std::optional<std::string> TryRead(const std::string& path) override {
        const auto found = files_.find(path);
        if (found == files_.end()) return std::nullopt;
        return found->second;
    }

private:
    std::map<std::string, std::string> files_;
};

// Everything the preprocessor yields for `path`, blanks run together.
std::string ActiveText(Preprocessor& preprocessor, const std::string& path) {
    // Open starts a new module, so one preprocessor can be passed here several times. Afterwards
    // its file list, problems and unit paths are those of the module read last.
    preprocessor.Open(path);
    std::string text;
    char buffer[7];  // small, so that chunk ends fall everywhere
    // A count of 0 marks the end of the text. A read may give fewer bytes than the buffer holds,
    // so exactly the number returned is appended.
    for (std::size_t got; (got = preprocessor.Read(buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    std::string collapsed;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        if (blank) {
            // A run of blanks adds one space, and blanks at the start add none because collapsed
            // is still empty: " a\r\n\tb " becomes "a b ", and the last step below drops the final
            // space. Blanks inside Pascal strings are run together as well.
            if (!collapsed.empty() && collapsed.back() != ' ') collapsed += ' ';
        } else {
            collapsed += c;
        }
    }
    if (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
    return collapsed;
}

// Rows are filled in field order, so one that sets a late field must spell out those before it;
// that is why rows with a target also list empty symbols, an empty mode, 0 and False. Rows that
// stop early get the defaults.
struct ReadingCase {
    const char* label;
    std::string source;
    std::string expected;  // the active text, blanks run together
    std::vector<SymbolChange> symbols = {};
    std::string mode = {};
    // Compared for every row, so the default of 0 also demands that each condition met could be
    // evaluated.
    std::size_t unknown = 0;  // conditions that could not be evaluated
    UnknownCondition unknownTakes = UnknownCondition::False;
    CompilerTarget target = CompilerTarget::FpcLinuxX86_64;
};

void PrintTo(const ReadingCase& row, std::ostream* os) { *os << row.label; }

class PreprocessorReadingTest : public ::testing::TestWithParam<ReadingCase> {};

TEST_P(PreprocessorReadingTest, LetsThroughWhatTheCompilerReads) {
    const ReadingCase& row = GetParam();
    CompilerSettings settings;
    settings.target = row.target;
    settings.symbols = row.symbols;
    settings.mode = row.mode;
    settings.unknown = row.unknownTakes;
    // The starting table is worked out from the settings, so target, symbols and mode have to be
    // filled in before this.
    const SymbolTable start = StartingSymbols(settings);
    MemoryFiles files{{"m.pp", row.source}};
    Preprocessor preprocessor(settings, start, files);
    EXPECT_EQ(ActiveText(preprocessor, "m.pp"), row.expected);
    // Conditions are counted while the text is read, so this has to follow ActiveText.
    EXPECT_EQ(preprocessor.UnknownConditions(), row.unknown);
}

// Directives leave a blank behind, so branches written without a gap, as in SwitchesInAList, come
// out as "a b". In AndBindsTighterThanOr, true or (false and false) is true, while grouping from
// the left would give false. AndStopsAtFalse expects no unknown condition because declared(Foo) is
// never reached; alone, in UnknownTakesFalse, it counts as one. In WithoutMacrosADefineHasNoValue,
// V is defined but has no value: the {$IFDEF} gives a, V > 2 is unknown and taken as false, and c
// follows.
INSTANTIATE_TEST_SUITE_P(
    Conditions, PreprocessorReadingTest,
    ::testing::Values(
        ReadingCase{"IfdefOfATargetSymbol", "{$IFDEF LINUX}a{$ELSE}b{$ENDIF}", "a"},
        ReadingCase{"IfdefOfAnotherTarget", "{$IFDEF WINDOWS}a{$ELSE}b{$ENDIF}", "b"},
        ReadingCase{"Ifndef", "{$IFNDEF WINDOWS}a{$ENDIF} c", "a c"},
        ReadingCase{"SymbolsIgnoreCase", "{$define Foo}{$IfDef fOO}a{$EndIf}", "a"},
        ReadingCase{"Undef", "{$UNDEF LINUX}{$IFDEF LINUX}a{$ELSE}b{$ENDIF}", "b"},
        ReadingCase{"CommandLineDefine", "{$IFDEF DEBUG}a{$ENDIF}", "a", {{"DEBUG", {}, true}}},
        ReadingCase{"CommandLineUndefine", "{$IFDEF LINUX}a{$ENDIF}", "", {{"LINUX", {}, false}}},
        ReadingCase{"UndefineCannotRemoveWhatTheCompilerDefinesAfterIt",
                    "{$IFDEF CPUX86_64}a{$ENDIF}",
                    "a",
                    {{"CPUX86_64", {}, false}}},
        ReadingCase{"NestedGroupInASkippedBranch",
                    "{$IFDEF NO}{$IFDEF LINUX}a{$ELSE}b{$ENDIF}c{$ELSE}d{$ENDIF}", "d"},
        ReadingCase{"ElseifTakesTheFirstTrueBranchOnly",
                    "{$IF defined(NO)}a{$ELSEIF defined(LINUX)}b{$ELSEIF defined(UNIX)}c"
                    "{$ELSE}d{$ENDIF}",
                    "b"},
        ReadingCase{"IfendClosesAnIf", "{$IF defined(LINUX)}a{$IFEND} b", "a b"},
        ReadingCase{"StrayEndifIsIgnored", "{$ENDIF} x {$ELSE} y", "x y"},
        ReadingCase{"UnclosedGroupSkipsToTheEnd", "x {$IFDEF NO} y", "x"},
        ReadingCase{"ParenDirectives", "(*$IFDEF LINUX*)a(*$ELSE*)b(*$ENDIF*)", "a"},
        ReadingCase{"StringInSkippedTextHidesADirective", "{$IFDEF NO} '{$ENDIF}' {$ENDIF} x", "x"},
        ReadingCase{"LineCommentInSkippedTextHidesADirective",
                    "{$IFDEF NO} // {$ENDIF}\n{$ENDIF} x", "x"},
        ReadingCase{"CommentInSkippedTextHidesADirective",
                    "{$IFDEF NO} { {$ENDIF} } (* {$ENDIF} *) {$ENDIF} x", "x"},
        ReadingCase{"StringsInReadTextStayWhole", "s := '{$IFDEF X}'; t", "s := '{$IFDEF X}'; t"},
        ReadingCase{"CommentsNestInModeFpc", "a { b { c } d } e", "a e"},
        ReadingCase{"CommentsDoNotNestInModeDelphi", "a { b { c } d } e", "a d } e", {}, "delphi"},
        ReadingCase{"ModeDirectiveChangesNesting", "{$MODE DELPHI} a { b { c } d } e", "a d } e"},
        ReadingCase{"ModeSymbol", "{$MODE OBJFPC}{$IFDEF FPC_OBJFPC}a{$ENDIF}", "a"},
        ReadingCase{"ModeDirectiveReplacesTheModeSymbol",
                    "{$MODE DELPHI}{$IFDEF FPC_OBJFPC}a{$ENDIF}{$IFDEF FPC_DELPHI}b{$ENDIF}",
                    "b",
                    {},
                    "objfpc"},
        ReadingCase{"SwitchSetInTheModule", "{$R+}{$IFOPT R+}a{$ELSE}b{$ENDIF}", "a"},
        ReadingCase{"SwitchOffByDefault", "{$IFOPT R+}a{$ELSE}b{$ENDIF}", "b"},
        ReadingCase{"SwitchOnByDefault", "{$IFOPT I+}a{$ENDIF}", "a"},
        ReadingCase{"SwitchesInAList", "{$R-,Q+}{$IFOPT Q+}a{$ENDIF}{$IFOPT R-}b{$ENDIF}", "a b"},
        ReadingCase{"IncludeSwitchIsNoInclude", "{$I-} x {$IFOPT I-}a{$ENDIF}", "x a"},
        ReadingCase{"MacroValueInAnIf", "{$MACRO ON}{$DEFINE V:=3}{$IF V > 2}a{$ENDIF}", "a"},
        ReadingCase{"WithoutMacrosADefineHasNoValue",
                    "{$DEFINE V:=3}{$IFDEF V}a{$ENDIF}{$IF V > 2}b{$ELSE}c{$ENDIF}",
                    "a c",
                    {},
                    "",
                    1},
        ReadingCase{"CommandLineValueInAnIf", "{$IF X = 5}a{$ENDIF}", "a", {{"X", "5", true}}},
        ReadingCase{"CompilerVersionSymbol", "{$IF FPC_FULLVERSION >= 30200}a{$ENDIF}", "a"},
        ReadingCase{"AndStopsAtFalse", "{$IF defined(NO) and declared(Foo)}a{$ELSE}b{$ENDIF}", "b"},
        ReadingCase{"OrStopsAtTrue", "{$IF defined(LINUX) or declared(Foo)}a{$ENDIF}", "a"},
        ReadingCase{"UnknownTakesFalse", "{$IF declared(Foo)}a{$ELSE}b{$ENDIF}", "b", {}, "", 1},
        ReadingCase{"UnknownTakesTrueWhenAsked",
                    "{$IF SizeOf(Pointer) = 8}a{$ELSE}b{$ENDIF}",
                    "a",
                    {},
                    "",
                    1,
                    UnknownCondition::True},
        ReadingCase{"AndBindsTighterThanOr",
                    "{$IF defined(LINUX) or defined(NO) and defined(NO)}a{$ENDIF}", "a"},
        ReadingCase{"NotBindsTighterThanAnd", "{$IF not defined(NO) and defined(LINUX)}a{$ENDIF}",
                    "a"},
        ReadingCase{"SkippedBranchesEvaluateNothing",
                    "{$IFDEF NO}{$IF declared(X)}a{$ENDIF}{$ENDIF}", ""},
        ReadingCase{"DelphiConstantInAnIf",
                    "{$IF CompilerVersion >= 36.0}a{$ENDIF}{$IFDEF CompilerVersion}b{$ENDIF}",
                    "a",
                    {},
                    "",
                    0,
                    UnknownCondition::False,
                    CompilerTarget::DelphiWin64},
        ReadingCase{"Win32Symbols",
                    "{$IFDEF CPUI386}a{$ENDIF}{$IFDEF WIN32}b{$ENDIF}{$IFDEF CPU64}c{$ENDIF}"
                    "{$IF FPC_STACKALIGNMENT = 4}d{$ENDIF}{$IFDEF FPC_HAS_FEATURE_CLASSES}e{$ENDIF}"
                    "{$IFDEF LINUX}f{$ENDIF}",
                    "a b d e",
                    {},
                    "",
                    0,
                    UnknownCondition::False,
                    CompilerTarget::FpcWin32},
        ReadingCase{"DarwinAarch64Symbols",
                    "{$IFDEF DARWIN}a{$ENDIF}{$IFDEF CPUAARCH64}b{$ENDIF}{$IFDEF UNIX}c{$ENDIF}"
                    "{$IFDEF CPUX86_64}d{$ENDIF}{$IFDEF FPC_HAS_FEATURE_THREADING}e{$ENDIF}"
                    "{$IF MAC_OS_X_VERSION_MIN_REQUIRED >= 110000}f{$ENDIF}",
                    "a b c e f",
                    {},
                    "",
                    0,
                    UnknownCondition::False,
                    CompilerTarget::FpcDarwinAarch64},
        ReadingCase{"DelphiKnowsNoModeDirective",
                    "{$MODE OBJFPC}{$IFDEF FPC_OBJFPC}a{$ENDIF}{$IFDEF WIN64}b{$ENDIF}",
                    "b",
                    {},
                    "",
                    0,
                    UnknownCondition::False,
                    CompilerTarget::DelphiWin64}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- Include files -------------------------------------------------------------

struct IncludeFixture {
    // The order of these members matters: they are constructed as declared, start is computed from
    // settings, and preprocessor is given all three before it. It reads through the files member,
    // so a test may assign other files between two modules.
    CompilerSettings settings;
    SymbolTable start;
    MemoryFiles files;
    Preprocessor preprocessor;

    explicit IncludeFixture(std::initializer_list<std::pair<const std::string, std::string>> list,
                            std::vector<std::string> includePaths = {})
        : settings(MakeSettings(std::move(includePaths))),
          start(StartingSymbols(settings)),
          files(list),
          preprocessor(settings, start, files) {}

    // Static because it runs in the initializer list, before any member exists. The target is
    // fixed so that tests can rely on LINUX being defined.
    static CompilerSettings MakeSettings(std::vector<std::string> includePaths) {
        CompilerSettings settings;
        settings.target = CompilerTarget::FpcLinuxX86_64;
        settings.includePaths = std::move(includePaths);
        return settings;
    }
};

// The name is taken relative to the folder of the file that holds the directive: "inc/x.inc" named
// in "src/m.pp" is "src/inc/x.inc". Files are numbered in the order they are opened, with the
// module as 0.
TEST(PreprocessorIncludeTest, SplicesTheFileInWhereItIsNamed) {
    IncludeFixture f({{"src/m.pp", "a {$I inc/x.inc} c"}, {"src/inc/x.inc", "b1, b2"}});
    EXPECT_EQ(ActiveText(f.preprocessor, "src/m.pp"), "a b1, b2 c");
    ASSERT_EQ(f.preprocessor.FileCount(), 2u);
    EXPECT_EQ(f.preprocessor.FilePath(1), "src/inc/x.inc");
    EXPECT_TRUE(f.preprocessor.IncludeProblems().empty());
}

TEST(PreprocessorIncludeTest, ConditionsSpanIncludeFiles) {
    // The group opens in m.pp, and the {$ELSE} in open.inc belongs to it. From there text is
    // skipped, first z, then b back in the module, until {$ENDIF} lets c through.
    IncludeFixture f(
        {{"m.pp", "{$IFDEF LINUX} {$I open.inc} b {$ENDIF} c"}, {"open.inc", "a {$ELSE} z"}});
    EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), "a c");
}

// The module and its include files share one symbol table while a module is read; the next Open
// goes back to the starting symbols, so HAVE_X is gone in n.pp.
TEST(PreprocessorIncludeTest, DefinesOfAnIncludeFileHoldInTheModule) {
    IncludeFixture f(
        {{"m.pp", "{$I defs.inc}{$IFDEF HAVE_X}x{$ENDIF}"}, {"defs.inc", "{$DEFINE HAVE_X}"}});
    EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), "x");
    // The next module starts afresh.
    f.files = MemoryFiles{{"n.pp", "{$IFDEF HAVE_X}x{$ELSE}y{$ENDIF}"}};
    EXPECT_EQ(ActiveText(f.preprocessor, "n.pp"), "y");
}

struct SearchCase {
    const char* label;
    std::vector<std::pair<const std::string, std::string>> files;  // m.pp is added
    std::string directive;
    // An empty string stands for a directive that brings in no text.
    std::string expected;
    std::vector<std::string> includePaths = {};
};

void PrintTo(const SearchCase& row, std::ostream* os) { *os << row.label; }

class IncludeSearchTest : public ::testing::TestWithParam<SearchCase> {};

TEST_P(IncludeSearchTest, FindsTheFileTheCompilerFinds) {
    const SearchCase& row = GetParam();
    CompilerSettings settings;
    settings.includePaths = row.includePaths;
    const SymbolTable start = StartingSymbols(settings);
    std::map<std::string, std::string> all(row.files.begin(), row.files.end());
    // The module lies in src and not in the current folder, so that "src/x.inc" and "x.inc" are
    // different places and the order between them can be tested.
    all["src/m.pp"] = row.directive;
    MemoryFiles files(std::move(all));
    Preprocessor preprocessor(settings, start, files);
    EXPECT_EQ(ActiveText(preprocessor, "src/m.pp"), row.expected);
}

// The same search through a cache that two readers share: what the first
// found (or found missing) is what the second is given.
TEST_P(IncludeSearchTest, FindsTheSameThroughASharedCache) {
    const SearchCase& row = GetParam();
    CompilerSettings settings;
    settings.includePaths = row.includePaths;
    const SymbolTable start = StartingSymbols(settings);
    std::map<std::string, std::string> all(row.files.begin(), row.files.end());
    all["src/m.pp"] = row.directive;
    MemoryFiles files(std::move(all));
    // Declared before both preprocessors, which are given its address, so that it is destroyed
    // after them.
    IncludeFileCache cache;
    Preprocessor first(settings, start, files, &cache);
    Preprocessor second(settings, start, files, &cache);
    EXPECT_EQ(ActiveText(first, "src/m.pp"), row.expected);
    EXPECT_EQ(ActiveText(second, "src/m.pp"), row.expected);
    // The first reader goes again, now with a cache that already holds the answers, so a result
    // altered by being reused would show here.
    EXPECT_EQ(ActiveText(first, "src/m.pp"), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, IncludeSearchTest,
    ::testing::Values(
        SearchCase{"IncludingFoldersFirst",
                   {{"src/x.inc", "local"}, {"x.inc", "current"}, {"paths/x.inc", "path"}},
                   "{$I x.inc}",
                   "local",
                   {"paths"}},
        SearchCase{"CurrentFolderBeforeIncludePaths",
                   {{"x.inc", "current"}, {"paths/x.inc", "path"}},
                   "{$I x.inc}",
                   "current",
                   {"paths"}},
        SearchCase{"IncludePathsInOrder",
                   {{"one/x.inc", "one"}, {"two/x.inc", "two"}},
                   "{$I x.inc}",
                   "two",
                   {"none", "two", "one"}},
        SearchCase{"ModuleIncludePathBeforeTheCommandLines",
                   {{"mine/x.inc", "mine"}, {"paths/x.inc", "path"}},
                   "{$INCLUDEPATH mine}{$I x.inc}",
                   "mine",
                   {"paths"}},
        SearchCase{"LowerCaseSpelling", {{"src/x.inc", "lower"}}, "{$I X.INC}", "lower"},
        SearchCase{"UpperCaseSpelling", {{"src/X.INC", "upper"}}, "{$I x.inc}", "upper"},
        SearchCase{"WrittenSpellingFirst",
                   {{"src/Xy.inc", "written"}, {"src/xy.inc", "lower"}},
                   "{$I Xy.inc}",
                   "written"},
        SearchCase{"IncBeforePpBeforePas",
                   {{"src/x.pp", "pp"}, {"src/x.inc", "inc"}, {"src/x.pas", "pas"}},
                   "{$I x}",
                   "inc"},
        SearchCase{"PasWhenNothingElse", {{"src/x.pas", "pas"}}, "{$I x}", "pas"},
        SearchCase{"BareNameBeforeExtensions",
                   {{"src/x", "bare"}, {"src/x.inc", "inc"}},
                   "{$I x}",
                   "bare"},
        SearchCase{"NoExtensionsAddedToANameWithOne", {{"src/x.b.inc", "inc"}}, "{$I x.b}", ""},
        SearchCase{"QuotedNameWithABlank",
                   {{"src/my file.inc", "quoted"}},
                   "{$I 'my file.inc'}",
                   "quoted"},
        SearchCase{"IncludeLongForm", {{"src/x.inc", "long"}}, "{$INCLUDE x.inc}", "long"},
        SearchCase{"FileNameMacroIsNoFile", {{"src/%DATE%", "no"}}, "{$I %DATE%}", ""}),
    [](const auto& info) { return std::string(info.param.label); });

// {$UNITPATH}: a list split at ';' and ':', relative folders taken from the
// module's own folder, and only while the compiler still takes global
// directives (up to the token after "interface").
TEST(PreprocessorUnitPathTest, FoldersTheModuleNames) {
    IncludeFixture f({{"src/m.pp",
                       "unit m; {$UNITPATH lib; /abs/p:../x} interface {$UNITPATH next}\n"
                       "uses a; implementation {$UNITPATH ignored} uses b; end."}});
    // The text is of no interest here; the module has to be read through before its folders are
    // known.
    ActiveText(f.preprocessor, "src/m.pp");
    // "lib" and "../x" get the module's folder in front, without folding the "..", and "/abs/p"
    // stays because it is absolute. "next" still counts, as it comes before the token that follows
    // "interface"; the folder named after "implementation" does not.
    EXPECT_EQ(f.preprocessor.ModuleUnitPaths(),
              (std::vector<std::string>{"src/lib", "/abs/p", "src/../x", "src/next"}));
    // A module in the current folder keeps its folders as written; reading
    // the next module starts without them.
    IncludeFixture g({{"m.pp", "program m; {$UNITPATH lib} uses a;"}, {"n.pp", "program n;"}});
    ActiveText(g.preprocessor, "m.pp");
    EXPECT_EQ(g.preprocessor.ModuleUnitPaths(), std::vector<std::string>{"lib"});
    ActiveText(g.preprocessor, "n.pp");
    EXPECT_TRUE(g.preprocessor.ModuleUnitPaths().empty());
}

TEST(PreprocessorIncludeTest, MissingIncludeIsAProblemAndReadingGoesOn) {
    IncludeFixture f({{"m.pp", "unit m;\r\ninterface\r\n  uses a, {$I   nowhere.inc} b;"}});
    EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), "unit m; interface uses a, b;");
    // Must be an ASSERT, because the next line refers to the first element.
    ASSERT_EQ(f.preprocessor.IncludeProblems().size(), 1u);
    const IncludeProblem& problem = f.preprocessor.IncludeProblems()[0];
    EXPECT_EQ(problem.name, "nowhere.inc");
    EXPECT_EQ(problem.where.file, 0u);
    EXPECT_EQ(problem.where.line, 3u);
    EXPECT_EQ(problem.where.column, 12u);  // the "$", as the compiler reports it
}

// Modules read one after another through one cache: an include file larger
// than the search's first read, an empty one, and one missing (a problem for
// every module that names it, not only the first).
TEST(PreprocessorIncludeTest, CachedIncludesReadAsFirstRead) {
    // Two and a half times the 16 KB taken per read, so "tail" is reached only if the rest of the
    // file is fetched too. The filling is blanks, which ActiveText runs together, so the expected
    // text stays short.
    const std::string large = std::string(40 * 1024, ' ') + "tail";
    const std::string source = "a {$I large.inc} {$I empty.inc} {$I missing.inc} {$I small.inc} b";
    CompilerSettings settings;
    const SymbolTable start = StartingSymbols(settings);
    MemoryFiles files{{"one.pp", source},
                      {"two.pp", source},
                      {"large.inc", large},
                      {"empty.inc", ""},
                      {"small.inc", "{$DEFINE S} s"}};
    IncludeFileCache cache;
    Preprocessor preprocessor(settings, start, files, &cache);
    // The first round fills the cache, the second uses it for another module, and the third
    // returns to a module already read. Equal results each time also show that problems and file
    // numbers start over with each Open.
    for (const char* module : {"one.pp", "two.pp", "one.pp"}) {
        SCOPED_TRACE(module);
        EXPECT_EQ(ActiveText(preprocessor, module), "a tail s b");
        ASSERT_EQ(preprocessor.IncludeProblems().size(), 1u);
        EXPECT_EQ(preprocessor.IncludeProblems()[0].name, "missing.inc");
        // The first two directives are 14 characters each and begin at columns 3 and 18; the third
        // has its brace at 33 and its "$" at 34.
        EXPECT_EQ(preprocessor.IncludeProblems()[0].where.column, 34u);
        // The module is 0, then large.inc, empty.inc and small.inc are 1 to 3. The empty file gets
        // a number; the missing one does not.
        ASSERT_EQ(preprocessor.FileCount(), 4u);
        EXPECT_EQ(preprocessor.FilePath(3), "small.inc");
    }
}

// Files are read 16 KB at a time: strings, comments and directives that
// straddle the end of a read come out as when they do not.
TEST(PreprocessorChunkTest, TextAcrossTheEndOfARead) {
    // Holds a doubled quote, a line comment ended by CR LF, a string left open at a line break, a
    // directive and both kinds of block comment, close together so that a short walk of the read's
    // end crosses many of them.
    const std::string tail =
        "'it''s' // note\r\nx (* c *) 'open\ny {$IFDEF LINUX}z{$ENDIF} { c } w";
    // The first read ends 16384 - before bytes into the tail: 40 bytes in at the start, inside
    // {$IFDEF LINUX}, then one byte earlier each round, down to the tail's first byte and a little
    // before it. At 16368 it falls between the CR and the LF after "note".
    for (std::size_t before = 16 * 1024 - 40; before <= 16 * 1024 + 2; ++before) {
        SCOPED_TRACE(before);
        IncludeFixture f({{"m.pp", std::string(before, ' ') + tail}});
        EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), "'it''s' x 'open y z w");
    }
}

TEST(PreprocessorIncludeTest, FileThatIncludesItselfEnds) {
    IncludeFixture f({{"m.pp", "a {$I m.pp}"}});
    // The module and 31 nested copies of itself, as deep as the compiler goes.
    std::string expected = "a";
    // Adds 31 letters to the first, 32 in all. The include in the last copy is the one that is too
    // deep, and the one problem expected below.
    for (int i = 1; i < 32; ++i) expected += " a";
    EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), expected);
    EXPECT_EQ(f.preprocessor.IncludeProblems().size(), 1u);
}

// Twice in each copy would make 2^32 copies: the reading ends at the first
// include too deep, as the compiler stops there.
TEST(PreprocessorIncludeTest, FileThatIncludesItselfTwiceEndsAtTheFirstTooDeep) {
    IncludeFixture f({{"m.pp", "a {$I x.inc} z"}, {"x.inc", "b {$I x.inc} {$I x.inc} c"}});
    // Neither c nor z is expected: at the first include too deep the whole reading ends, so the
    // copies still open are not finished. A missing include, by contrast, lets reading go on.
    std::string expected = "a";
    for (int i = 1; i < 32; ++i) expected += " b";
    EXPECT_EQ(ActiveText(f.preprocessor, "m.pp"), expected);
    ASSERT_EQ(f.preprocessor.IncludeProblems().size(), 1u);
    // This flag tells an include that was nested too deep from one that was not found.
    EXPECT_TRUE(f.preprocessor.IncludeProblems()[0].tooDeep);
    EXPECT_EQ(f.preprocessor.IncludeProblems()[0].where.column, 4u);
}

// An {$I} still open at the end of the text is never followed (the compiler
// stops at the end of the file first); "*" names the including file, so
// following it would read the module again and again.
TEST(PreprocessorIncludeTest, IncludeLeftOpenAtTheEndIsNotFollowed) {
    // In the second pair the open directive stands in the include file. The b that follows in the
    // module is not expected either, since the comment was never closed.
    for (const auto& [module, include] : {std::pair<std::string, std::string>{"a {$I *", ""},
                                          {"a {$I x.inc} b", "c (*$I x.inc"},
                                          {"a (*$I m.pp", ""}}) {
        SCOPED_TRACE(module + " / " + include);
        IncludeFixture f({{"m.pp", module}, {"x.inc", include}});
        const std::string text = ActiveText(f.preprocessor, "m.pp");
        EXPECT_EQ(text, include.empty() ? "a" : "a c");
        // At most the module and x.inc: following the open directive would open a further file and
        // raise the count, even if it added no text.
        EXPECT_LE(f.preprocessor.FileCount(), 2u);
        EXPECT_TRUE(f.preprocessor.IncludeProblems().empty());
    }
}

// Tokens the lexer reads from the preprocessor map back to the file, line
// and column they were written at, through include files and line breaks of
// every kind.
TEST(PreprocessorPositionTest, TokensMapBackToTheirFiles) {
    IncludeFixture f(
        {{"m.pp", "unit m;\r\n{$I x.inc}\n\rzz"}, {"x.inc", "\xEF\xBB\xBF{c}\n  yy\r"}});
    f.preprocessor.Open("m.pp");
    PascalLexer lexer;
    // The lexer draws its bytes from the preprocessor, so the module has to be open there first.
    lexer.Open(f.preprocessor);
    struct Seen {
        std::string text;
        std::size_t file, line, column;
    };
    std::vector<Seen> seen;
    // Next fills the token before its kind is tested, so the End token stops the loop without
    // being recorded. The same Token is filled again each time, which is why its text is copied
    // into seen.
    for (Token token; lexer.Next(token), token.kind != TokenKind::End;) {
        // A token's offset counts bytes of the text the preprocessor yields, not of a file;
        // PositionOf turns it back into file, line and column.
        const SourcePosition where = f.preprocessor.PositionOf(token.offset);
        seen.push_back({token.text, where.file, where.line, where.column});
    }
    // Equal sizes are required here because the loop below uses one index for both lists.
    ASSERT_EQ(seen.size(), 5u);
    const std::vector<std::tuple<std::string, std::size_t, std::size_t, std::size_t>> expected = {
        {"unit", 0, 1, 1}, {"m", 0, 1, 6}, {";", 0, 1, 7}, {"yy", 1, 2, 3}, {"zz", 0, 3, 1}};
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, std::get<0>(expected[i]));
        EXPECT_EQ(seen[i].file, std::get<1>(expected[i])) << seen[i].text;
        EXPECT_EQ(seen[i].line, std::get<2>(expected[i])) << seen[i].text;
        EXPECT_EQ(seen[i].column, std::get<3>(expected[i])) << seen[i].text;
    }
}

}  // namespace
}  // namespace pasdeps
