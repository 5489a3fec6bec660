/*
 * Checks that reading a folder once for both the module tree and the unit graph gives what the two
 * separate analyses give. Results are flattened into lines of text, so one equality covers names,
 * order and counts, and a mismatch can be read. The other tests give the joint reading a pipe, a
 * missing folder, a directory named like a source and two cancellations, then look at what is
 * returned, thrown or released.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "analysis/AnalysisManager.h"
#include "analysis/FolderAnalysis.h"
#include "analysis/FolderReading.h"
#include "memory/BackgroundRelease.h"
#include "platform/Errors.h"
#include "platform/LiveObjects.h"
#include "support/ModelHelpers.h"
#include "support/PiecewiseWriter.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Names;

// Everything the tree reading gives, one line a unit.
std::vector<std::string> DescribeTree(const TModuleList* modules, const TStringList& paths) {
    std::vector<std::string> lines;
    // A null tree gives the line "none", which keeps it apart from a tree without modules, which
    // gives no lines.
    if (modules == nullptr) return {"none"};
    for (int i = 0; i < modules->Count(); ++i) {
        const TModule* module = modules->Items(i);
        // Paths run parallel to the modules, so index i must mean the same file in both. For
        // Big.pas below the line is its path, then "Big | Small Sys.Utils | Tool".
        std::string line = paths[i] + " " + module->Name.str() + " |";
        for (const std::string& name : Names(module->InterfaceUses)) line += " " + name;
        line += " |";
        for (const std::string& name : Names(module->ImplementationUses)) line += " " + name;
        lines.push_back(line);
    }
    return lines;
}

// Everything the graph analysis gives, one line an item.
std::vector<std::string> DescribeGraph(const UnitGraphAnalysis& analysis) {
    std::vector<std::string> lines;
    const UnitGraph& graph = analysis.graph;
    for (const GraphNode& node : graph.nodes) {
        lines.push_back(std::string(KindName(node.kind)) + " " + node.name + " " + node.path);
    }
    for (const GraphEdge& edge : graph.edges) {
        lines.push_back(std::to_string(edge.from) + "->" + std::to_string(edge.to) + " " +
                        std::string(SectionName(edge.section)));
    }
    // The offsets are compared as well, since equal edge lists alone would not show a wrong start
    // for a node.
    for (std::size_t start : graph.edgeStart) lines.push_back("start " + std::to_string(start));
    lines.insert(lines.end(), analysis.warnings.begin(), analysis.warnings.end());
    lines.insert(lines.end(), analysis.unlistedFolders.begin(), analysis.unlistedFolders.end());
    lines.push_back("modules " + std::to_string(graph.moduleCount) + " skipped " +
                    std::to_string(analysis.skippedFiles));
    return lines;
}

// Runs the joint analysis and then each separate one on the same folder, which must not change in
// between.
void ExpectBothAnalysesAgree(const std::string& folder) {
    UnitGraphOptions options;
    options.scopeNames = {"Sys"};
    AnalysisProgress progress;
    options.progress = &progress;
    const FolderAnalysis joint = AnalyzeFolder(folder, options);

    TAnalysisManager manager;
    TStringList treePaths;
    const auto tree = manager.AnalyzeDirectory(folder, &treePaths);
    EXPECT_EQ(DescribeTree(joint.modules.get(), joint.modulePaths),
              DescribeTree(tree.get(), treePaths));
    // Detached before the graph-only run, which could otherwise add its files to the joint run's
    // count compared below.
    options.progress = nullptr;
    const UnitGraphAnalysis graph = AnalyzeUnitGraph(folder, options);
    EXPECT_EQ(DescribeGraph(joint.graph), DescribeGraph(graph));
    // The joint run counts a file once although both analyses use it, and a skipped file counts as
    // read too.
    EXPECT_EQ(progress.filesRead.load(), graph.graph.moduleCount + graph.skippedFiles);
}

TEST(FolderAnalysisTest, ExamplesGiveTheTreeAndTheGraphOfTheSeparateAnalyses) {
    ExpectBothAnalysesAgree(PASDEPS_EXAMPLES_DIR);
}

TEST(FolderAnalysisTest, MixedSourcesGiveTheTreeAndTheGraphOfTheSeparateAnalyses) {
    const testing::TempFolder f;
    // Clauses far beyond the first chunk, so that the second reader gets kept
    // bytes and then more from the file.
    const std::string padding = "{" + std::string(70000, 'c') + "}\n";
    // Each padding is a Pascal comment of 70,003 bytes with its line break, so the interface
    // clause starts beyond 70,000 bytes and the implementation clause beyond 140,000.
    f.Write("Big.pas", "unit Big;\n" + padding + "interface\nuses\n  Small,\n  Sys.Utils;\n" +
                           padding + "implementation\nuses Tool;\nend.\n");
    // A uses clause ahead of the unit header, and a unit that names itself.
    f.Write("Small.pas", "uses Early;\nunit Small; interface uses Big; implementation uses Small;");
    // The explicit length keeps the NUL and the text behind it; built from the pointer alone, the
    // string would end after "A;".
    f.Write("Nul.pas", std::string("unit Nul; interface uses A;\0 implementation uses B;", 50));
    f.Write("sub/Utils.PAS", "unit Sys.Utils; interface uses Big;");
    // Big names Tool in its implementation, but Tool is a program here, not a unit.
    f.Write("sub/Tool.pp", "program Tool; uses Big, Small;");
    f.Write("sub/Other.lpr", "library Other; uses Nul,;");
    // Differs from the first Big only in case, so two files claim one unit name.
    f.Write("sub/Big.pas", "unit BIG;");
    f.Write("part.inc", "uses Nothing;");
    f.Write("empty.pas", "");
    ExpectBothAnalysesAgree(f.Str());
}

// A FIFO fed in pieces returns less than asked long before its end; the
// reading for both analyses must go on to the real end (a read of 0 bytes).
TEST(FolderAnalysisTest, FifoFedInPiecesIsReadWholeForBothAnalyses) {
    const testing::TempFolder f;
    const std::string fifo = f.Str() + "/Piped.pas";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);  // a writer at once
    ASSERT_GE(fd, 0);
    FolderAnalysis joint;
    {
        // The inner block destroys the writer before the descriptor is closed, while the result,
        // declared outside, lives on for the checks.
        testing::PiecewiseWriter writer(
            fd, {"unit Piped;\ninterface\n", "uses A,\n", " B;\n", "implementation\nuses C;\n"},
            false);
        // A throw is recorded here instead of leaving the test, so the descriptor is still closed.
        EXPECT_NO_THROW(joint = AnalyzeFolder(f.Str(), {}));
    }
    ::close(fd);
    ASSERT_NE(joint.modules, nullptr);
    ASSERT_EQ(joint.modules->Count(), 1);
    const TModule* unit = joint.modules->Items(0);
    EXPECT_EQ(unit->Name, "Piped");
    EXPECT_EQ(Names(unit->InterfaceUses), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(unit->ImplementationUses), std::vector<std::string>{"C"});
    // One edge each for A, B and C. The first piece holds no uses clause and the second ends
    // inside one, so stopping at a short read would lose edges.
    EXPECT_EQ(joint.graph.graph.edges.size(), 3u) << "the graph's reading stopped early";
}

TEST(FolderAnalysisTest, MissingFolderGivesNoTree) {
    const testing::TempFolder f;
    const FolderAnalysis joint = AnalyzeFolder(f.Str() + "/missing", {});
    EXPECT_EQ(joint.modules, nullptr);
    EXPECT_TRUE(joint.graph.graph.nodes.empty());
}

TEST(FolderAnalysisTest, FirstUnreadableFileInScanOrderRaises) {
    const testing::TempFolder f;
    // A directory with a source's extension is picked up by the scan and fails only when it is
    // read.
    f.MakeFolder("x.dpr");
    try {
        AnalyzeFolder(f.Str(), {});
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + f.Str() + "/x.dpr\". Is a directory");
    }
}

TEST(FolderAnalysisTest, CancelRaisesAndCountsNoMoreFiles) {
    const testing::TempFolder f;
    for (int i = 0; i < 20; ++i) f.Write(std::to_string(i) + ".pas", "unit U;");
    AnalysisProgress progress;
    // Set before the start, so the count must stay at zero.
    progress.cancelRequested = true;
    UnitGraphOptions options;
    options.progress = &progress;
    EXPECT_THROW(AnalyzeFolder(f.Str(), options), AnalysisCancelled);
    EXPECT_EQ(progress.filesRead.load(), 0u);
}

// Stopped after some files were read: what was read goes down on the
// releaser's thread, and none of it is left once that is done.
TEST(FolderAnalysisTest, CancelMidwayReleasesWhatWasRead) {
    const testing::TempFolder f;
    for (int i = 0; i < 40; ++i)
        f.Write(std::to_string(i) + ".pas", "unit U" + std::to_string(i) + "; uses A, B, C;");
    // A baseline rather than zero, as modules may already be alive when the test starts.
    const long modulesBefore = live::Count<TModule>();
    for (int threads : {1, 3}) {
        AnalysisProgress progress;
        FolderReadingOptions options;
        options.tree = true;
        options.graph = true;
        options.readerThreads = threads;
        options.progress = &progress;
        options.followUp = [&](const std::string&, const SourceReading&, PathFeed&) {
            // Asks for the stop from within the reading, once ten of the 40 files are counted.
            // Other readers may finish a file meanwhile, hence "at least 10" below.
            if (progress.filesRead >= 10) progress.cancelRequested = true;
        };
        EXPECT_THROW(ReadFolder(f.Str(), options), AnalysisCancelled) << threads;
        EXPECT_GE(progress.filesRead.load(), 10u) << threads;
        // The release runs on another thread, so counting before it is done would race with it.
        WaitForBackgroundReleases();
        EXPECT_EQ(live::Count<TModule>(), modulesBefore) << threads;
    }
}

}  // namespace
}  // namespace pasdeps
