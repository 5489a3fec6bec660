/*
 * Analyses small Pascal programs in a temporary folder and checks what the analysis brings
 * together: the problems found from the main file on, the graph with its cycles and unused units,
 * the notes, and the errors. A request names the program or project file. The AnalysisProgress
 * passed with it works both ways: it carries the number of files read out of the analysis and a
 * wish to stop into it.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "projects/ProjectOverview.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::TempFolder;

// A program with one problem of each kind: Nowhere is missing from Main,
// Alpha and Beta use each other through their interfaces, and Alpha names an
// include file that is not there. Lonely is never loaded.
void WriteProgram(const TempFolder& folder) {
    folder.Write("app/main.pas", "program Main;\nuses Alpha, Nowhere;\nbegin\nend.\n");
    folder.Write("app/alpha.pas",
                 "unit Alpha;\ninterface\nuses Beta;\nimplementation\n{$I absent.inc}\nend.\n");
    folder.Write("app/beta.pas", "unit Beta;\ninterface\nuses Alpha;\nimplementation\nend.\n");
    folder.Write("app/lonely.pas", "unit Lonely;\ninterface\nimplementation\nend.\n");
}

ProgramRequest RequestFor(const std::string& path) {
    ProgramRequest request;
    request.path = path;
    request.compiler.noConfig = true;  // the installed units play no part here
    return request;
}

// A problem names its module by index into modules. With at(), a wrong index throws and fails the
// test instead of reading past the end.
std::string NameOf(const ProjectOverview& overview, std::size_t module) {
    return overview.program.check.modules.at(module).name;
}

TEST(ProjectOverviewTest, EachProblemKnowsTheModuleWhoseTextHoldsIt) {
    const TempFolder folder;
    WriteProgram(folder);
    AnalysisProgress progress;
    const ProjectOverview overview =
        AnalyseProjectOverview(RequestFor(folder.Str() + "/app/main.pas"), progress);
    // As a set, this ignores the order of the problems, and a problem reported twice for one
    // module would not show.
    std::set<std::tuple<ProblemKind, std::string>> problems;
    for (const CheckProblem& problem : overview.program.check.problems)
        problems.emplace(problem.kind, NameOf(overview, problem.module));
    // Main uses Alpha, Alpha uses Beta, and Beta's uses clause leads back to Alpha. That clause
    // closes the circle, so the problem belongs to Beta.
    EXPECT_EQ(problems, (std::set<std::tuple<ProblemKind, std::string>>{
                            {ProblemKind::MissingUnit, "Main"},
                            {ProblemKind::Circular, "Beta"},
                            {ProblemKind::MissingInclude, "Alpha"}}));
    EXPECT_EQ(progress.filesRead, 4u) << "three modules loaded, one more below the folder";
}

TEST(ProjectOverviewTest, TheGraphIsTheProgramsAndItsUnusedUnitsAreThoseNeverLoaded) {
    const TempFolder folder;
    WriteProgram(folder);
    AnalysisProgress progress;
    const ProjectOverview overview =
        AnalyseProjectOverview(RequestFor(folder.Str() + "/app/main.pas"), progress);
    ASSERT_TRUE(overview.findings);
    const UnitGraph& graph = overview.findings->Graph();
    std::vector<std::string> modules;
    // Modules have the ids below moduleCount, so the loop passes over external names.
    for (NodeId node = 0; node < graph.moduleCount; ++node)
        modules.push_back(graph.nodes[node].name);
    EXPECT_EQ(modules, (std::vector<std::string>{"Main", "Alpha", "Beta", "Lonely"}));
    // An assertion rather than an expectation, because the next line reads the first element.
    ASSERT_EQ(overview.findings->unused.size(), 1u);
    EXPECT_EQ(graph.nodes[overview.findings->unused[0]].name, "Lonely");
    // Alpha and Beta, once as a cycle of interfaces and once among all uses.
    ASSERT_EQ(overview.findings->cycles.size(), 2u);
    EXPECT_EQ(overview.findings->cycles[0].kind, CycleKind::Interface);
    // The ids are positions in the list above: Main 0, Alpha 1, Beta 2, Lonely 3.
    EXPECT_EQ(overview.findings->cycles[0].members, (std::vector<NodeId>{1, 2}));
    // A file spelled another way finds its module's file as the graph has it.
    const auto found =
        overview.moduleFileByRealPath.find(RealFilePath(folder.Str() + "/app/../app/./beta.pas"));
    ASSERT_NE(found, overview.moduleFileByRealPath.end());
    // The map leads from a file's real path to the path the graph uses, here that of Beta, node 2.
    EXPECT_EQ(found->second, graph.nodes[2].path);
}

TEST(ProjectOverviewTest, NotesAreToldAndAStopIsHonoured) {
    const TempFolder folder;
    WriteProgram(folder);
    folder.Write("app/app.lpi", R"xml(<CONFIG><ProjectOptions>
  <General><MainUnit Value="0"/></General>
  <RequiredPackages><Item1><PackageName Value="NoSuchPackage"/></Item1></RequiredPackages>
  <Units><Unit0><Filename Value="main.pas"/></Unit0></Units>
</ProjectOptions></CONFIG>)xml");
    ProgramRequest request = RequestFor(folder.Str() + "/app/app.lpi");
    // This folder is not created, so the required package cannot be found.
    request.project.lazarusDir = folder.Str() + "/lazarus";
    AnalysisProgress progress;
    const ProjectOverview overview = AnalyseProjectOverview(request, progress);
    // MainUnit 0 picks Unit0, so the project file leads to the same program as in the tests above.
    EXPECT_EQ(overview.program.main, folder.Str() + "/app/main.pas");
    ASSERT_EQ(overview.notes.size(), 2u);
    EXPECT_EQ(overview.notes[0], "required packages not found below '" + folder.Str() +
                                     "/lazarus' (--lazarus-dir): NoSuchPackage; units found "
                                     "nowhere are not searched rather than missing");
    // With a package missing, Nowhere could be one of its units. It is therefore noted as not
    // searched, where the first test, without a project file, has it as a missing unit.
    EXPECT_EQ(overview.notes[1], "not searched: Nowhere");

    AnalysisProgress stopped;
    // Set before the call, so the outcome does not depend on the timing of a second thread.
    stopped.cancelRequested = true;
    EXPECT_THROW(AnalyseProjectOverview(request, stopped), AnalysisCancelled);
}

TEST(ProjectOverviewTest, AProjectFileThatCannotBeUsedIsAProjectFileError) {
    const TempFolder folder;
    folder.Write("broken.lpi", "<CONFIG><ProjectOptions>");
    // Well formed, and its main unit is named, but no gone.lpr is written to the folder.
    folder.Write("nomain.lpi", R"xml(<CONFIG><ProjectOptions>
  <General><MainUnit Value="0"/></General>
  <Units><Unit0><Filename Value="gone.lpr"/></Unit0></Units>
</ProjectOptions></CONFIG>)xml");
    for (const char* name : {"broken.lpi", "nomain.lpi", "absent.lpi"}) {
        // A new object for each file, so that nothing is carried over from the run before.
        AnalysisProgress progress;
        EXPECT_THROW(AnalyseProjectOverview(RequestFor(folder.Str() + "/" + name), progress),
                     EProjectFileError)
            << name;
    }
}

}  // namespace
}  // namespace pasdeps
