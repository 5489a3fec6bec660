// Runs `pasdeps-cli check` on small projects and compares its first line with
// the first error the real compiler gave on each (recorded beside the
// project; bench/check-recorded.sh compiles them again to re-check).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>

#include "cli/RunCli.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Outcome;
using testing::ReadFileBytes;
using testing::RunCli;
using testing::RunCliIn;
using testing::TempFolder;

// The two literals are joined at compile time, so PASDEPS_TEST_DATA has to expand to a string
// literal.
const std::string kCases = PASDEPS_TEST_DATA "/check";

// Splits at runs of white space and knows no quoting, so one argument in an args file cannot
// contain a space. An empty line gives no words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Without a line break find returns npos, and substr then gives the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// "dir/file.pas(3,4): ..." as the compiler names the file: its last component.
std::string WithFileName(const std::string& line) {
    // The optional greedy part takes the folders up to the last slash before the name; the group
    // keeps the name, the position and the message. "lib/gamma.pas(4,6): text" becomes
    // "gamma.pas(4,6): text". Static, so that the pattern is compiled once.
    static const std::regex placed(R"(^(?:.*/)?([^/(]*\(\d+,\d+\): .*)$)");
    std::smatch match;
    // A line without a "(line,column): " position is returned as it is, so an unexpected output
    // still shows up in the comparison.
    return std::regex_match(line, match, placed) ? std::string(match[1]) : line;
}

// Each folder below kCases is one test case, so a new case needs no change here. A missing kCases
// makes directory_iterator throw.
std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(kCases)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    // The iterator's order is unspecified; sorting keeps the order of the tests the same on each
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// The parameter is the name of the case's folder.
class RecordedVerdictTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RecordedVerdictTest, FirstLineIsTheCompilersFirstError) {
    const std::string folder = kCases + "/" + GetParam();
    // Holds either the single word "compiles" or the error line with a bare file name.
    const std::string expected = FirstLine(ReadFileBytes(folder + "/expected"));
    // --no-config keeps an fpc.cfg on the machine from adding unit folders and changing the
    // verdict.
    std::vector<std::string> arguments{"check", "--no-config"};
    // The loop keeps the returned vector alive to its end, so its words can be moved out.
    for (std::string& word : Words(FirstLine(ReadFileBytes(folder + "/args")))) {
        arguments.push_back(std::move(word));
    }
    // Run inside the case's folder, because the recorded arguments name their files relative to
    // it.
    const Outcome outcome = RunCliIn(folder, arguments);
    EXPECT_EQ(outcome.err, "");
    if (expected == "compiles") {
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.out, "");
    } else {
        // Status 4 means that check found a problem. Only the first line is compared; the tests
        // below cover the later ones.
        EXPECT_EQ(outcome.status, 4);
        EXPECT_EQ(WithFileName(FirstLine(outcome.out)), expected);
    }
}

// The names of parameterized tests may hold only letters, digits and underscores, so
// "missing-unit" becomes "missing_unit". Two folders that differ only in "-" and "_" would get the
// same name, which googletest rejects.
INSTANTIATE_TEST_SUITE_P(Cases, RecordedVerdictTest, ::testing::ValuesIn(CaseNames()),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(CheckCliTest, ListsEveryProblemAfterTheFirst) {
    const Outcome outcome =
        RunCliIn(kCases + "/missing-unit", {"check", "--no-config", "main.pas"});
    EXPECT_EQ(outcome.status, 4);
    // Both units stand in the same clause, at columns 3 and 12, and are reported in that order.
    EXPECT_EQ(outcome.out,
              "main.pas(4,3): Can't find unit Nowhere used by Main\n"
              "main.pas(4,12): Can't find unit AlsoNowhere used by Main\n");
}

TEST(CheckCliTest, PathsAreAsTheSearchFoundThem) {
    // -Fu is given once with its folder attached and once as two arguments; both forms have to
    // work.
    const Outcome outcome = RunCliIn(
        kCases + "/unit-path", {"check", "--no-config", "-Fulib", "-Fu", "other", "app/main.pas"});
    // The folder stays in front of the file name, relative to where the program was started, and
    // is not cut off as WithFileName does.
    EXPECT_EQ(outcome.out, "lib/gamma.pas(4,6): Can't find unit Nowhere used by Gamma\n");
}

TEST(CheckCliTest, JsonGivesTheVerdictProblemsAndUnitsInLoadOrder) {
    const Outcome outcome =
        RunCliIn(kCases + "/circular", {"check", "--no-config", "--format", "json", "main.pas"});
    // The output format does not change the status: a problem gives 4 in JSON as well.
    EXPECT_EQ(outcome.status, 4);
    // A circular problem also carries "units", the names on the circle. The names keep the case of
    // the sources, which is why "beta" stands beside "Alpha".
    EXPECT_EQ(outcome.out,
              "{\"main\":\"main.pas\",\"target\":\"fpc-linux-x86_64\",\"verdict\":\"circular\","
              "\"problems\":[\n"
              "{\"kind\":\"circular\",\"file\":\"beta.pas\",\"line\":4,\"column\":20,"
              "\"message\":\"Circular unit reference between beta and Alpha\","
              "\"units\":[\"beta\",\"Alpha\"]}\n"
              "],\"units\":[\n"
              "{\"name\":\"Main\",\"path\":\"main.pas\"},\n"
              "{\"name\":\"Alpha\",\"path\":\"alpha.pas\"},\n"
              "{\"name\":\"beta\",\"path\":\"beta.pas\"},\n"
              "{\"name\":\"Gamma\",\"path\":\"gamma.pas\"},\n"
              "{\"name\":\"Delta\",\"path\":\"delta.pas\"}\n"
              "]}\n");
}

TEST(CheckCliTest, JsonOfAProgramThatCompiles) {
    // The option is written with an equals sign here and as two arguments in the test above. With
    // no problem the array is closed on the same line.
    const Outcome outcome =
        RunCliIn(kCases + "/compiles", {"check", "--no-config", "--format=json", "main.pas"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "{\"main\":\"main.pas\",\"target\":\"fpc-linux-x86_64\",\"verdict\":\"compiles\","
              "\"problems\":[],\"units\":[\n"
              "{\"name\":\"Main\",\"path\":\"main.pas\"},\n"
              "{\"name\":\"Alpha\",\"path\":\"alpha.pas\"},\n"
              "{\"name\":\"Beta\",\"path\":\"beta.pas\"}\n"
              "]}\n");
}

TEST(CheckCliTest, ACompiledUnitWithoutItsSourceIsTakenAsItIs) {
    const TempFolder project;
    project.Write("main.pas", "program Main;\nuses Alpha, Beta;\nbegin\nend.\n");
    // The text is no compiled unit, so the run can succeed only if finding the file is enough.
    project.Write("lib/alpha.ppu", "not read");
    // A source in a later folder does not replace the compiled unit found first.
    project.Write("later/alpha.pas",
                  "unit Alpha;\ninterface\nuses Nowhere;\nimplementation\nend.\n");
    project.Write("later/beta.pas", "unit Beta;\ninterface\nimplementation\nend.\n");
    // The folders are searched in the order given. If later/alpha.pas were taken, Nowhere would be
    // missing and the status would be 4.
    const Outcome outcome = RunCliIn(project.Str(), {"check", "--no-config", "--format", "json",
                                                     "-Fu", "lib", "-Fu", "later", "main.pas"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_NE(outcome.out.find("{\"name\":\"Alpha\",\"path\":\"lib/alpha.ppu\"}"),
              std::string::npos);
}

TEST(CheckCliTest, DelphiFindsPasFilesInAnyCaseAndWordsProblemsItsWay) {
    const TempFolder project;
    project.Write("Main.dpr", "program Main;\nuses Alpha, Beta;\nbegin\nend.\n");
    project.Write("ALPHA.PAS", "unit Alpha;\ninterface\nuses Gone;\nimplementation\nend.\n");
    // Under a Delphi target only .pas files are searched for, so Beta is missing although beta.pp
    // is there, and Beta2 is never asked for.
    project.Write("beta.pp", "unit Beta;\ninterface\nuses Beta2;\nimplementation\nend.\n");
    project.Write("beta2.pas", "unit Beta2;\ninterface\nuses beta;\nimplementation\nend.\n");
    const Outcome outcome =
        RunCliIn(project.Str(), {"check", "--target", "delphi-win32", "Main.dpr"});
    EXPECT_EQ(outcome.status, 4);
    // The problem inside ALPHA.PAS comes first, because Alpha is loaded before the next name of
    // the program's clause is looked up.
    EXPECT_EQ(outcome.out,
              "ALPHA.PAS(3,6): Unit 'Gone' not found\n"
              "Main.dpr(2,13): Unit 'Beta' not found\n");
}

TEST(CheckCliTest, ConfigurationFileAddsItsUnitFolders) {
    const TempFolder project;
    project.Write("main.pas", "program Main;\nuses Alpha, Beta;\nbegin\nend.\n");
    project.Write("installed/x86_64-linux/rtl/alpha.ppu", "not read");
    project.Write("installed/x86_64-linux/pkg/beta.ppu", "not read");
    // The default target defines CPUX86_64, so only the rtl folder is added, with $fpctarget
    // replaced by x86_64-linux. The #ELSE part would add pkg too, and Beta would then be found.
    project.Write("etc/fpc.cfg",
                  "#IFDEF CPUX86_64\n"
                  "-Fu" +
                      project.Str() +
                      "/installed/$fpctarget/rtl\n"
                      "#ELSE\n"
                      "-Fu" +
                      project.Str() +
                      "/installed/$fpctarget/*\n"
                      "#ENDIF\n");
    // Shell text placed before the program's command. The assignment holds for that one command,
    // and "etc" is relative to the folder entered by cd.
    const std::string run = "cd " + testing::ShellQuote(project.Str()) + " && PPC_CONFIG_PATH=etc";
    const Outcome found = RunCli({"check", "main.pas"}, run);
    EXPECT_EQ(found.out, "main.pas(2,13): Can't find unit Beta used by Main\n");
    // Without the configuration Alpha is missing too, which proves that the first run found it
    // through fpc.cfg.
    EXPECT_EQ(RunCli({"check", "--no-config", "main.pas"}, run).out,
              "main.pas(2,6): Can't find unit Alpha used by Main\n"
              "main.pas(2,13): Can't find unit Beta used by Main\n");
}

// Delphi's own library units count as found, by name or with a scope name in
// front; --library-path is searched after the unit paths, scope names too;
// a misspelt unit stays missing.
TEST(CheckCliTest, DelphiLibraryUnitsAreFound) {
    const TempFolder project;
    // The columns expected below come from this clause: SysUtils starts at 6, Windows at 27,
    // Sysutilz at 36, Extra at 46 and Tools at 53.
    project.Write("Main.dpr",
                  "program Main;\nuses SysUtils, Vcl.Forms, Windows, Sysutilz, Extra, Tools;\n"
                  "begin\nend.\n");
    // Extra needs Classes, which is found only with a scope name in front, so a unit from the
    // library path is checked with the scope names as well.
    project.Write("lib/Extra.pas", "unit Extra;\ninterface\nuses Classes;\nimplementation\nend.\n");
    // Tools is found only when the scope name My and the library path are both given.
    project.Write("lib/My.Tools.pas", "unit My.Tools;\ninterface\nimplementation\nend.\n");
    struct Row {
        std::vector<std::string> options;
        std::string out;
    };
    // Both options, then the library path alone, then the scope names alone. Vcl.Forms is written
    // in full and is found in each row; Sysutilz is missing in each.
    for (const Row& row :
         std::vector<Row>{{{"--scope-names", "System;Winapi;My", "--library-path", "lib"},
                           "Main.dpr(2,36): Unit 'Sysutilz' not found\n"},
                          {{"--library-path", "lib"},
                           "Main.dpr(2,6): Unit 'SysUtils' not found\n"
                           "Main.dpr(2,27): Unit 'Windows' not found\n"
                           "Main.dpr(2,36): Unit 'Sysutilz' not found\n"
                           "lib/Extra.pas(3,6): Unit 'Classes' not found\n"
                           "Main.dpr(2,53): Unit 'Tools' not found\n"},
                          {{"--scope-names", "System;Winapi;My"},
                           "Main.dpr(2,36): Unit 'Sysutilz' not found\n"
                           "Main.dpr(2,46): Unit 'Extra' not found\n"
                           "Main.dpr(2,53): Unit 'Tools' not found\n"}}) {
        std::vector<std::string> arguments{"check", "--target", "delphi-win32"};
        arguments.insert(arguments.end(), row.options.begin(), row.options.end());
        // The main file comes last, after the options of the row.
        arguments.push_back("Main.dpr");
        const Outcome outcome = RunCliIn(project.Str(), arguments);
        EXPECT_EQ(outcome.status, 4);
        EXPECT_EQ(outcome.out, row.out) << outcome.err;
    }
    // Free Pascal knows no such list.
    EXPECT_EQ(FirstLine(RunCliIn(project.Str(), {"check", "--no-config", "Main.dpr"}).out),
              "Main.dpr(2,6): Can't find unit SysUtils used by Main");
}

// The installed units of each target: fpc.cfg's $fpctarget and its #IFDEF
// sections follow --target. Only the row's own folders hold the units, so a
// wrong expansion or a wrong section leaves one of them missing.
TEST(CheckCliTest, ConfigurationFileFollowsTheTarget) {
    // fpctarget is the text $fpctarget must become for the target; sectionFolder is the folder
    // that the matching #IFDEF section adds.
    struct Row {
        const char* target;
        const char* fpctarget;
        const char* sectionFolder;
    };
    // The first two rows share the CPU section and differ only in $fpctarget, so each mechanism is
    // checked on its own.
    for (const Row& row :
         {Row{"fpc-linux-x86_64", "x86_64-linux", "x64"}, Row{"fpc-win64", "x86_64-win64", "x64"},
          Row{"fpc-win32", "i386-win32", "i386"},
          Row{"fpc-darwin-aarch64", "aarch64-darwin", "a64"}}) {
        // Adds the target to the message of a failure inside this pass of the loop.
        SCOPED_TRACE(row.target);
        const TempFolder project;
        project.Write("main.pas", "program Main;\nuses Alpha, Beta;\nbegin\nend.\n");
        const std::string installed = project.Str() + "/installed/";
        project.Write("installed/" + std::string(row.fpctarget) + "/rtl/alpha.ppu", "not read");
        project.Write("installed/" + std::string(row.sectionFolder) + "/beta.ppu", "not read");
        // Alpha is reached through $fpctarget and Beta through one of the three sections. For
        // fpc-win32 these are installed/i386-win32/rtl and installed/i386.
        project.Write("etc/fpc.cfg", "-Fu" + installed + "$fpctarget/rtl\n" +
                                         "#IFDEF CPUI386\n-Fu" + installed + "i386\n#ENDIF\n" +
                                         "#IFDEF CPUAARCH64\n-Fu" + installed + "a64\n#ENDIF\n" +
                                         "#IFDEF CPUX86_64\n-Fu" + installed + "x64\n#ENDIF\n");
        const std::string run =
            "cd " + testing::ShellQuote(project.Str()) + " && PPC_CONFIG_PATH=etc";
        // No --no-config here, since etc/fpc.cfg has to be read.
        const Outcome outcome = RunCli({"check", "--target", row.target, "main.pas"}, run);
        EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
}

// ---- Project mode: the graph subcommands on a main file --------------------

TEST(ProjectModeTest, GraphSubcommandsAnswerForTheUnitsTheProgramLoads) {
    const TempFolder project;
    project.Write("app/main.pas", "program Main;\nuses Alpha, Gone;\nbegin\nend.\n");
    project.Write("app/alpha.pas", "unit Alpha;\ninterface\nuses Beta;\nimplementation\nend.\n");
    // Alpha and Beta name each other in their interfaces, which is the cycle that the first
    // command reports.
    project.Write("lib/beta.pas", "unit Beta;\ninterface\nuses Alpha;\nimplementation\nend.\n");
    // Below the program's folders but never loaded; the one outside them is
    // no concern of the program's.
    project.Write("app/old/stale.pp",
                  "unit Stale;\ninterface\nuses Alpha;\nimplementation\nend.\n");
    // lib is a unit folder through -Fulib, so a unit there that is never loaded counts as unused.
    project.Write("lib/spare.pas", "unit Spare;\ninterface\nimplementation\nend.\n");
    project.Write("elsewhere/other.pas", "unit Other;\ninterface\nimplementation\nend.\n");
    project.Write("app/notes.pas", "{ not a unit }\n");
    // Takes the arguments by value, so the options shared by the commands can be added to the
    // copy.
    const auto run = [&](std::vector<std::string> arguments) {
        for (const char* last : {"--no-config", "-Fulib", "app/main.pas"})
            arguments.push_back(last);
        return RunCliIn(project.Str(), arguments);
    };
    const Outcome cycles = run({"cycles", "--interface-only"});
    EXPECT_EQ(cycles.status, 4);
    EXPECT_EQ(cycles.out, "interface cycle: Alpha, Beta\n  Alpha -> Beta -> Alpha\n");
    const Outcome unused = run({"unused"});
    EXPECT_EQ(unused.status, 0);
    // notes.pas has no unit heading and is left out. Finding unused units is a normal result with
    // status 0, unlike a cycle.
    EXPECT_EQ(unused.out, "Stale (app/old/stale.pp)\nSpare (lib/spare.pas)\n");
    // A unit that is not found is an external for the graph commands and no problem, as it would
    // be for check.
    EXPECT_EQ(run({"external"}).out, "Gone: Main\n");
    // The word in brackets is the section of the unit above that names this one: Main's clause is
    // a program's, Alpha's stands in its interface.
    EXPECT_EQ(run({"why", "Main", "Beta"}).out, "Main\nAlpha (program)\nBeta (interface)\n");
}

TEST(CheckCliTest, ProjectFileGivesMainFileFoldersAndPackages) {
    const TempFolder project;
    // Paths in the project file are relative to its own folder: "tool.lpr" is app/tool.lpr, and
    // "../lib" seen from app is printed as "lib".
    project.Write("app/tool.lpi",
                  "<CONFIG><ProjectOptions>"
                  "<RequiredPackages><Item1><PackageName Value=\"Widgets\"/></Item1>"
                  "</RequiredPackages>"
                  "<Units><Unit0><Filename Value=\"tool.lpr\"/></Unit0></Units>"
                  "</ProjectOptions><CompilerOptions><SearchPaths>"
                  "<OtherUnitFiles Value=\"../lib\"/></SearchPaths></CompilerOptions></CONFIG>");
    project.Write("app/tool.lpr", "program Tool;\nuses Alpha, Buttons;\nbegin\nend.\n");
    project.Write("lib/alpha.pas", "unit Alpha;\ninterface\nimplementation\nend.\n");
    // "nowhere" does not exist, so the required package Widgets cannot be found.
    const Outcome outcome = RunCliIn(
        project.Str(),
        {"check", "--no-config", "--lazarus-dir", "nowhere", "--format", "json", "app/tool.lpi"});
    // Buttons may be a unit of the package that was not found: not a problem.
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out,
              "{\"main\":\"app/tool.lpr\",\"target\":\"fpc-linux-x86_64\",\"verdict\":"
              "\"compiles\",\"problems\":[],\"units\":[\n"
              "{\"name\":\"Tool\",\"path\":\"app/tool.lpr\"},\n"
              "{\"name\":\"Alpha\",\"path\":\"lib/alpha.pas\"}\n"
              "]}\n");
    // The notes go to standard error, so standard output holds the JSON document alone.
    EXPECT_EQ(outcome.err,
              "pasdeps-cli: note: required packages not found below 'nowhere' (--lazarus-dir): "
              "Widgets; units found nowhere are not searched rather than missing\n"
              "pasdeps-cli: note: not searched: Buttons\n");
}

TEST(CheckCliTest, UsageErrors) {
    const TempFolder project;
    // A correct program, so the rows that name it can fail only because of their other arguments.
    project.Write("main.pas", "program Main;\nbegin\nend.\n");
    struct Row {
        std::vector<std::string> arguments;
        std::string error;
    };
    // In the last row --unit-path takes "main.pas" as its value, which leaves no main file.
    const std::vector<Row> rows{
        {{"check"}, "pasdeps-cli: no MAIN file given\nTry 'pasdeps-cli check --help'.\n"},
        {{"check", "."}, "pasdeps-cli: '.' is a folder, not a main file\n"},
        {{"check", "gone.pas"}, "pasdeps-cli: 'gone.pas' does not exist\n"},
        {{"check", "--target", "tp7", "main.pas"},
         "pasdeps-cli: unknown target 'tp7' (use fpc-linux-x86_64, fpc-win64, fpc-win32, "
         "fpc-darwin-aarch64, delphi-win32, delphi-win64)\n"
         "Try 'pasdeps-cli check --help'.\n"},
        {{"check", "--build-mode", "Fast", "main.pas"},
         "pasdeps-cli: 'main.pas' is no project file; --build-mode, --config and --platform "
         "choose among a project file's settings\n"},
        {{"check", "--unit-path", "main.pas"},
         "pasdeps-cli: no MAIN file given\nTry 'pasdeps-cli check --help'.\n"},
    };
    for (const Row& row : rows) {
        const Outcome outcome = RunCliIn(project.Str(), row.arguments);
        // Status 2 marks a wrong call, apart from the 4 of a problem found in the sources.
        EXPECT_EQ(outcome.status, 2) << row.arguments.back();
        EXPECT_EQ(outcome.err, row.error) << row.arguments.back();
    }
}

}  // namespace
}  // namespace pasdeps
