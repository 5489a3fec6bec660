/*
 * Each test writes a small folder tree into a temporary folder, runs one TAnalysisManager over it
 * and compares the returned module list with what was written. Three outcomes are kept apart: null
 * when the path is not a folder, an empty list when the folder holds no matching source, and
 * EFOpenError when a matching entry cannot be opened. Names, clauses and paths are then checked on
 * ordinary text, on files without a unit line and on pipes. The folder is declared before the
 * analyser and the list, so it is removed after both are gone.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>

#include "analysis/AnalysisManager.h"
#include "support/ModelHelpers.h"
#include "support/PiecewiseWriter.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::Names;

// The result is borrowed from the list and is null when no unit has that exact name, so the list
// has to outlive it.
const TModule* FindUnit(const TModuleList& modules, const std::string& name) {
    return modules.FindByName(name);
}

TEST(AnalyzeDirectoryTest, MissingFolderGivesNone) {
    const testing::TempFolder f;
    TAnalysisManager analyser;
    EXPECT_EQ(analyser.AnalyzeDirectory(f.Str() + "/missing"), nullptr);
    // An existing source file is not taken as a folder of one unit; it gives null just like a
    // missing path.
    EXPECT_EQ(analyser.AnalyzeDirectory(f.Write("file.pas", "unit X;").string()), nullptr);
    EXPECT_EQ(analyser.AnalyzeDirectory(""), nullptr);
}

TEST(AnalyzeDirectoryTest, FolderWithoutSourcesGivesEmptyList) {
    const testing::TempFolder f;
    // The ending is matched by case, so the upper-case .PAS is no source here and the count stays
    // 0.
    f.Write("B.PAS", "unit B;");
    f.Write("notes.txt", "unit N;");
    TAnalysisManager analyser;
    const auto modules = analyser.AnalyzeDirectory(f.Str());
    // Null would mean that there is no such folder; a folder without sources still gives a list.
    ASSERT_NE(modules, nullptr);
    EXPECT_EQ(modules->Count(), 0);
    EXPECT_EQ(modules->Caption(), "");
}

TEST(AnalyzeDirectoryTest, ReadsNameAndClausesOfEveryUnit) {
    const testing::TempFolder f;
    // The clause runs over two CRLF lines, so the names must come out without line ends or blanks.
    f.Write("A.pas",
            "unit A;\r\ninterface\r\nuses\r\n  B, C;\r\nimplementation\r\nuses D;\r\nend.\r\n");
    f.Write("B.PAS", "unit Ignored;");
    // Two levels down, so the count of 2 is reached only if subfolders are walked at any depth
    // tried here.
    f.Write("deep/er/B.pas", "unit B;\ninterface\nimplementation\nend.\n");
    TAnalysisManager analyser;
    TStringList paths;
    const auto modules = analyser.AnalyzeDirectory(f.Str(), &paths);
    ASSERT_NE(modules, nullptr);
    ASSERT_EQ(modules->Count(), 2);
    const TModule* a = FindUnit(*modules, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Names(a->InterfaceUses), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(Names(a->ImplementationUses), (std::vector<std::string>{"D"}));
    // Reading fills only the name and the two clauses; the derived groups come from separate
    // passes.
    EXPECT_EQ(a->Groups.Count(), 0);
    ASSERT_NE(FindUnit(*modules, "B"), nullptr);
    // The paths are handed back in the modules' order.
    ASSERT_EQ(paths.Count(), 2);
    // Each file is named after its unit, so comparing stems pairs path i with module i without
    // assuming which file was read first.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(fs::path(paths[i]).stem().string(), modules->Items(i)->Name);
    }
}

TEST(AnalyzeDirectoryTest, ClausesBeforeTheUnitLineStillCount) {
    const testing::TempFolder f;
    // With no section keyword in the text, the first clause counts as the interface one and the
    // second as the implementation one.
    f.Write("A.pas", "uses X;\nuses Y;\nunit A;\n");
    TAnalysisManager analyser;
    const auto modules = analyser.AnalyzeDirectory(f.Str());
    ASSERT_EQ(modules->Count(), 1);
    EXPECT_EQ(modules->Items(0)->Name, "A");
    EXPECT_EQ(Names(modules->Items(0)->InterfaceUses), (std::vector<std::string>{"X"}));
    EXPECT_EQ(Names(modules->Items(0)->ImplementationUses), (std::vector<std::string>{"Y"}));
}

TEST(AnalyzeDirectoryTest, SameUnitTwiceGivesTwoModules) {
    const testing::TempFolder f;
    f.Write("one/U.pas", "unit U;");
    f.Write("two/U.pas", "unit U;");
    TAnalysisManager analyser;
    const auto modules = analyser.AnalyzeDirectory(f.Str());
    // Units are not merged by name: each file gives its own module object.
    ASSERT_EQ(modules->Count(), 2);
    EXPECT_EQ(modules->Items(0)->Name, "U");
    EXPECT_EQ(modules->Items(1)->Name, "U");
    EXPECT_NE(modules->Items(0), modules->Items(1));
}

// A file without any "UNIT" line is named after its own file, never after the
// file read before it and never with an empty name.
TEST(AnalyzeDirectoryTest, FileWithoutUnitLineIsNamedAfterItself) {
    const testing::TempFolder f;
    f.Write("a/First.pas", "unit First;\n");
    f.Write("b/Empty.pas", "");
    f.Write("c/Prog.pas", "program P;\nuses First;\nbegin end.\n");
    // The length is given because the text holds NUL bytes: six characters of two bytes make 12.
    // The NULs split the word "unit", so the file name is used.
    f.Write("d/Utf16.pas", std::string("u\0n\0i\0t\0 \0X\0", 12));
    // The literal is split because "\x7fE" would read E as another hex digit. The length is 4 + 3
    // + 3 + 4 = 14 bytes.
    f.Write("e/Binary.pas", std::string("\x7f"
                                        "ELF\x02\x01\x01\0\0\0uses",
                                        14));
    TAnalysisManager analyser;
    const auto modules = analyser.AnalyzeDirectory(f.Str());
    ASSERT_EQ(modules->Count(), 5);
    for (const char* name : {"First", "Empty", "Prog", "Utf16", "Binary"}) {
        EXPECT_NE(FindUnit(*modules, name), nullptr) << name;
    }
    // The name after "program" is not used as the module's name, yet the program's clause is read
    // as an interface clause.
    EXPECT_EQ(Names(FindUnit(*modules, "Prog")->InterfaceUses),
              (std::vector<std::string>{"First"}));
    // The data ends right after "uses", which must give no entry, not an empty name.
    EXPECT_EQ(FindUnit(*modules, "Binary")->InterfaceUses.Count(), 0);
}

// `make` puts an unreadable x.pas into the folder, and `reason` is the system's error text
// expected at the end of the message.
struct UnreadableCase {
    const char* label;
    void (*make)(const testing::TempFolder&);
    const char* reason;
};

void PrintTo(const UnreadableCase& row, std::ostream* out) { *out << row.label; }

class UnreadableFileTest : public ::testing::TestWithParam<UnreadableCase> {};

// These hold for root too: no permission bit is involved.
TEST_P(UnreadableFileTest, RaisesFileOpenErrorAndReturnsNothing) {
    const testing::TempFolder f;
    // A readable unit lies beside the bad entry, so the error has to discard the whole result, not
    // just one file.
    f.Write("A.pas", "unit A;");
    GetParam().make(f);
    // Taken before the analysis, so the comparison at the end shows whether a module already read
    // outlived the error.
    const long modulesBefore = live::Count<TModule>();
    TAnalysisManager analyser;
    std::unique_ptr<TModuleList> modules;
    try {
        modules = analyser.AnalyzeDirectory(f.Str());
        FAIL() << "no error raised";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + f.Str() + "/x.pas\". " + GetParam().reason);
    }
    EXPECT_EQ(modules, nullptr);
    EXPECT_EQ(live::Count<TModule>(), modulesBefore);  // nothing kept
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFileTest,
    ::testing::Values(UnreadableCase{"FolderNamedLikeASource",
                                     [](const testing::TempFolder& f) {
                                         // Writing a file below x.pas makes x.pas itself a folder.
                                         f.Write("x.pas/B.pas", "unit B;");
                                     },
                                     "Is a directory"},
                      UnreadableCase{"DanglingLink",
                                     [](const testing::TempFolder& f) {
                                         fs::create_symlink(f.Path() / "gone", f.Path() / "x.pas");
                                     },
                                     "No such file or directory"},
                      UnreadableCase{"LinkLoop",
                                     [](const testing::TempFolder& f) {
                                         // The link points to itself, so resolving it never
                                         // reaches a file.
                                         fs::create_symlink(f.Path() / "x.pas", f.Path() / "x.pas");
                                     },
                                     "Too many levels of symbolic links"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(AnalyzeDirectoryTest, FifoReadsAsEmptyInsteadOfHanging) {
    const testing::TempFolder f;
    // No writer ever opens this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo((f.Path() / "pipe.pas").c_str(), 0600), 0);
    TAnalysisManager analyser;
    const auto modules = analyser.AnalyzeDirectory(f.Str());
    ASSERT_EQ(modules->Count(), 1);
    EXPECT_EQ(modules->Items(0)->Name, "pipe");
}

// A FIFO that has a writer is read as a stream: its text, as it comes.
TEST(AnalyzeDirectoryTest, FifoWithAWriterIsReadAsItsText) {
    const testing::TempFolder f;
    const fs::path fifo = f.Path() / "pipe.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO has a writer at once, without
    // waiting for a partner; it stays open until the analysis is done, so
    // the text is written while the analysis reads and waits for more.
    const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::unique_ptr<TModuleList> modules;
    {
        // The block ends the writer's lifetime before the descriptor it was given is closed.
        testing::PiecewiseWriter writer(
            fd, {"unit Piped;\n", "uses A;\n", "implementation uses B;\n"}, false);
        TAnalysisManager analyser;
        // The macro catches an exception, so the descriptor is still closed below; the null list
        // then fails the next check.
        EXPECT_NO_THROW(modules = analyser.AnalyzeDirectory(f.Str()));
    }
    ::close(fd);
    ASSERT_NE(modules, nullptr);
    ASSERT_EQ(modules->Count(), 1);
    // "Piped" can only come from the text; the file name would give "pipe".
    EXPECT_EQ(modules->Items(0)->Name, "Piped");
    EXPECT_EQ(Names(modules->Items(0)->InterfaceUses), std::vector<std::string>{"A"});
    EXPECT_EQ(Names(modules->Items(0)->ImplementationUses), std::vector<std::string>{"B"});
}

}  // namespace
}  // namespace pasdeps
