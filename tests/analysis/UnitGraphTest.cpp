/*
 * Checks the graph that links Pascal units through their uses clauses. The UnitGraphTest cases
 * hand path and text pairs to GraphFromTexts; the order of the pairs is the scan order, so node
 * ids can be written out as numbers. The AnalyzeUnitGraphTest cases run AnalyzeUnitGraph on a
 * temporary folder and count nodes or look them up by name instead. Modules take the first ids and
 * externals follow them. Edges are compared as one string of "from->to:section" entries, so a
 * wrong order fails just as a wrong link does.
 */
#include <gtest/gtest.h>

#include "GraphFixtures.h"
#include "analysis/GraphQueries.h"
#include "analysis/UnitGraph.h"
#include "platform/Errors.h"
#include "support/DeepFolders.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::EdgeList;
using testing::GraphFromTexts;

// Joins the nodes in id order as "name(kind)" with one space between them, so a single comparison
// covers names, kinds and order. An empty graph gives an empty string.
std::string NodeList(const UnitGraph& graph) {
    std::string text;
    for (const GraphNode& node : graph.nodes) {
        if (!text.empty()) text += ' ';
        text += node.name + '(' + std::string(KindName(node.kind)) + ')';
    }
    return text;
}

TEST(UnitGraphTest, ResolvesNamesToUnitsWithoutRegardToCase) {
    const auto analysis = GraphFromTexts({
        {"a.pas",
         "unit Alpha; interface uses beta, SysUtils; implementation uses BETA, Gamma, sysutils, "
         "alpha;"},
        {"b.pas", "unit Beta; interface uses alpha;"},
        {"tool.dpr", "program Tool; uses Alpha, Tool, Lib;"},
        {"lib.lpr", "library Lib; uses Beta, GAMMA;"},
        {"part.inc.pas", "x := 1;"},
    });
    const UnitGraph& graph = analysis.graph;
    // Modules in scan order, then externals in order of first use, spelled
    // as first used; a program or library is never a target.
    EXPECT_EQ(
        NodeList(graph),
        "Alpha(unit) Beta(unit) Tool(program) Lib(library) SysUtils(external) Gamma(external) "
        "Tool(external) Lib(external)");
    // The two units, the program and the library. part.inc.pas has no heading and is counted in
    // skippedFiles below.
    EXPECT_EQ(graph.moduleCount, 4u);
    // A name used in both sections gives one edge for each, and a unit that uses itself keeps that
    // edge.
    EXPECT_EQ(
        EdgeList(graph),
        "Alpha->Beta:interface Alpha->SysUtils:interface Alpha->Beta:implementation "
        "Alpha->Gamma:implementation Alpha->SysUtils:implementation Alpha->Alpha:implementation "
        "Beta->Alpha:interface Tool->Alpha:program Tool->Tool:program Tool->Lib:program "
        "Lib->Beta:program Lib->Gamma:program");
    // Node n owns the edges from edgeStart[n] up to, not including, edgeStart[n + 1]: Alpha has 0
    // to 5, Beta 6, Tool 7 to 9, Lib 10 and 11. The four externals have empty ranges, and eight
    // nodes need nine entries.
    EXPECT_EQ(graph.edgeStart, (std::vector<std::size_t>{0, 6, 7, 10, 12, 12, 12, 12, 12}));
    EXPECT_EQ(analysis.skippedFiles, 1u);
    EXPECT_TRUE(analysis.warnings.empty());
    EXPECT_EQ(graph.Resolve("ALPHA"), NodeId{0});
    EXPECT_EQ(graph.Resolve("gamma"), NodeId{5});
    EXPECT_EQ(graph.Resolve("tool"), NodeId{6});  // the external, not the program
    EXPECT_EQ(graph.Resolve("Nowhere"), std::nullopt);
    // FindModule also finds programs but passes over externals, so "tool" is node 2 here and node
    // 6 for Resolve.
    EXPECT_EQ(graph.FindModule("tool"), NodeId{2});
    EXPECT_EQ(graph.FindModule("gamma"), std::nullopt);
}

TEST(UnitGraphTest, EdgesAreUniquePerTargetAndSection) {
    // B stands three times in the interface, once with a file name, and still gives one edge
    // there; X and x are one external.
    const auto analysis = GraphFromTexts({
        {"a.pas", "unit A; interface uses B, b, B in 'b.pas'; implementation uses B, X, x;"},
        {"b.pas", "unit B;"},
    });
    EXPECT_EQ(EdgeList(analysis.graph), "A->B:interface A->B:implementation A->X:implementation");
}

TEST(UnitGraphTest, FirstOfSameNamedUnitsIsUsedAndEachLaterOneReported) {
    // The pairs become nodes 0 to 4 in this order. The program U shares the name but is not
    // reported, as only units count as duplicates.
    const auto analysis = GraphFromTexts({
        {"one/u.pas", "unit U;"},
        {"user.pas", "unit User; interface uses u; implementation uses ;"},
        {"two/u.pas", "unit u; interface uses User;"},
        {"three/U.pp", "program U; uses U;"},
        {"four/U.pas", "unit U;"},
    });
    const UnitGraph& graph = analysis.graph;
    // Each name is spelled as in its own heading, so "u" is two/u.pas and the U on the left of the
    // last edge is the program.
    EXPECT_EQ(EdgeList(graph), "User->U:interface u->User:interface U->U:program");
    EXPECT_EQ(graph.edges[2].to, NodeId{0});  // the program names the first unit
    EXPECT_EQ(analysis.warnings,
              (std::vector<std::string>{
                  "warning: user.pas:1: unexpected \";\" in uses clause",
                  "warning: unit U is defined twice: one/u.pas, two/u.pas; one/u.pas is used",
                  "warning: unit U is defined twice: one/u.pas, four/U.pas; one/u.pas is used",
              }));
    // The duplicates point at their lines and at the unit the others link to.
    ASSERT_EQ(analysis.duplicates.size(), 2u);
    EXPECT_EQ(analysis.duplicates[0].used, NodeId{0});
    EXPECT_EQ(graph.nodes[analysis.duplicates[0].duplicate].path, "two/u.pas");
    // An index into analysis.warnings. Entry 0 is the clause error in user.pas, so the duplicates
    // start at 1.
    EXPECT_EQ(analysis.duplicates[0].warning, 1u);
    EXPECT_EQ(analysis.duplicates[1].used, NodeId{0});
    EXPECT_EQ(graph.nodes[analysis.duplicates[1].duplicate].path, "four/U.pas");
    EXPECT_EQ(analysis.duplicates[1].warning, 2u);
    // A later duplicate is never a target, so nobody uses it.
    EXPECT_EQ(testing::NodeNames(graph, UnusedUnits(graph)), "u U");
}

TEST(UnitGraphTest, ScopeNamesAreTriedInTheOrderGiven) {
    // Vcl.Forms is scanned before System.Forms, yet Forms must become System.Forms because System
    // comes first in the scope list.
    const auto analysis = GraphFromTexts(
        {
            {"s.pas", "unit System.SysUtils;"},
            {"v.pas", "unit Vcl.Forms;"},
            {"f.pas", "unit System.Forms;"},
            {"app.pas",
             "unit App; interface uses SysUtils, Forms, Classes, system.sysutils, Vcl.Forms;"},
        },
        {"System", "Vcl"});
    const UnitGraph& graph = analysis.graph;
    // SysUtils and system.sysutils reach the same node, so they give one edge. Classes fits no
    // scope name and stays an external under its bare name.
    EXPECT_EQ(EdgeList(graph),
              "App->System.SysUtils:interface App->System.Forms:interface App->Classes:interface "
              "App->Vcl.Forms:interface");
    EXPECT_EQ(graph.Resolve("sysutils"), NodeId{0});
    // The first id after the four modules.
    EXPECT_EQ(graph.Resolve("classes"), NodeId{4});
    EXPECT_EQ(graph.FindModule("Forms"), NodeId{2});
}

// A scope name is a fallback: a unit of the bare name wins over a scoped one,
// for the clauses, for the queries' names and for a duplicate's check.
TEST(UnitGraphTest, UnitOfTheBareNameComesBeforeScopeNames) {
    // Vcl.Forms is node 0 and Forms node 1, so the bare name has to win by rule and not by being
    // scanned first.
    const auto analysis = GraphFromTexts(
        {
            {"vcl/Vcl.Forms.pas", "unit Vcl.Forms;"},
            {"Forms.pas", "unit Forms;"},
            {"app.pas", "unit App; interface uses Forms; implementation uses Vcl.Forms;"},
        },
        {"Vcl"});
    const UnitGraph& graph = analysis.graph;
    EXPECT_EQ(EdgeList(graph), "App->Forms:interface App->Vcl.Forms:implementation");
    EXPECT_EQ(graph.Resolve("forms"), NodeId{1});
    EXPECT_EQ(graph.FindModule("Forms"), NodeId{1});
    EXPECT_TRUE(analysis.warnings.empty());
    // Both Forms units are used, each through its own edge, which leaves only App.
    EXPECT_EQ(testing::NodeNames(graph, UnusedUnits(graph)), "App");
}

TEST(AnalyzeUnitGraphTest, ReadsEverySourceExtensionInAnyCase) {
    const testing::TempFolder f;
    f.Write("a.pas", "unit A; interface uses B, C, D, E;");
    f.Write("sub/b.PP", "unit B;");
    f.Write("c.p", "unit C;");
    f.Write("d.Lpr", "unit D;");
    f.Write("e.DPR", "unit E;");
    // Each of these would add a module Z if it were read, and moduleCount would exceed 5.
    for (const char* ignored : {"f.inc", "g.pas.bak", "h.txt", "pas", "i.pass"})
        f.Write(ignored, "unit Z;");
    AnalysisProgress progress;
    UnitGraphOptions options;
    // The options hold only a pointer, so the counter must outlive the call.
    options.progress = &progress;
    const auto analysis = AnalyzeUnitGraph(f.Str(), options);
    EXPECT_EQ(analysis.graph.moduleCount, 5u);
    EXPECT_EQ(analysis.graph.nodes.size(), 5u);  // every name resolved
    EXPECT_EQ(progress.filesRead.load(), 5u);
    // Found by name, because on disk the scan order follows the folder listing and A need not be
    // node 0.
    const NodeId a = *analysis.graph.FindModule("A");
    EXPECT_EQ(analysis.graph.nodes[a].path, f.Str() + "/a.pas");
    // The difference of two neighbouring starts is the number of A's edges: B, C, D and E.
    EXPECT_EQ(analysis.graph.edgeStart[a + 1] - analysis.graph.edgeStart[a], 4u);
}

TEST(AnalyzeUnitGraphTest, FolderNamedLikeASourceIsAFileThatCannotBeRead) {
    const testing::TempFolder f;
    f.Write("a.pas", "unit A;");
    f.MakeFolder("x.Pas");
    // A try block instead of EXPECT_THROW, so that the message can be compared too.
    try {
        AnalyzeUnitGraph(f.Str(), {});
        FAIL() << "no error";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + f.Str() + "/x.Pas\". Is a directory");
    }
}

TEST(AnalyzeUnitGraphTest, UnlistedFoldersAreReportedAndTheRestRead) {
    const testing::TempFolder f;
    f.Write("a.pas", "unit A;");
    // Declared after the TempFolder and therefore destroyed before it.
    const testing::DeepFolders deep(f.Path(), 30, 5);
    const auto analysis = AnalyzeUnitGraph(f.Str(), {});
    EXPECT_EQ(analysis.graph.moduleCount, 1u);
    EXPECT_EQ(analysis.skippedFiles, 1u);  // the empty Deep.pas
    ASSERT_EQ(analysis.unlistedFolders.size(), 1u);
    // Only the system's reason at the end is compared, which spares spelling out the very long
    // path before it.
    EXPECT_TRUE(analysis.unlistedFolders[0].ends_with("\". File name too long"));
}

TEST(AnalyzeUnitGraphTest, MissingFolderGivesAnEmptyGraph) {
    const testing::TempFolder f;
    const auto analysis = AnalyzeUnitGraph(f.Str() + "/missing", {});
    EXPECT_TRUE(analysis.graph.nodes.empty());
    // The closing entry is there even without nodes, which keeps edgeStart one longer than nodes.
    EXPECT_EQ(analysis.graph.edgeStart, std::vector<std::size_t>{0});
}

TEST(AnalyzeUnitGraphTest, CancelledAnalysisRaises) {
    const testing::TempFolder f;
    for (int i = 0; i < 50; ++i) f.Write(std::to_string(i) + ".pas", "unit U;");
    AnalysisProgress progress;
    // Set before the call, so the result does not depend on how fast the files are read.
    progress.cancelRequested = true;
    UnitGraphOptions options;
    options.progress = &progress;
    EXPECT_THROW(AnalyzeUnitGraph(f.Str(), options), AnalysisCancelled);
}

}  // namespace
}  // namespace pasdeps
