/*
 * Checks the queries that run over a finished unit graph: cycles, edges in cycles, unused units,
 * external names, shortest uses chains and neighbourhoods. Small graphs come from source texts or
 * from numbered edges, and answers are turned into short strings where order matters. Random
 * graphs are then compared with a slow reference that works on plain matrices, and a ring of
 * 100,000 units tests the queries at a depth where recursion per unit would be risky.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <random>

#include "GraphFixtures.h"
#include "analysis/GraphQueries.h"

namespace pasdeps {
namespace {

using testing::GraphByHand;
using testing::GraphFromTexts;
using testing::NodeNames;
using testing::SourceText;

// "KIND MEMBERS: PATH" per cycle, so that a row states the whole answer.
std::vector<std::string> DescribeCycles(const UnitGraph& graph, bool interfaceOnly) {
    // Keeps the order in which the cycles are returned, so the rows below test that order too.
    std::vector<std::string> lines;
    for (const UnitCycle& cycle : FindCycles(graph, interfaceOnly)) {
        lines.push_back(std::string(CycleKindName(cycle.kind)) + ' ' +
                        NodeNames(graph, cycle.members) + ": " +
                        NodeNames(graph, cycle.path, " -> "));
    }
    return lines;
}

// One row: the files in scan order, and the lines expected when both kinds of cycle are asked for.
// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores.
struct CycleCase {
    const char* name;
    std::vector<SourceText> files;
    std::vector<std::string> expected;
};

// ctest lists a row by its name, not by its bytes.
void PrintTo(const CycleCase& row, std::ostream* out) { *out << row.name; }

// Interface cycles come first, then those over any edges, each group by its first member in scan
// order. A path starts and ends at that first member. In ShortestCycleNotTheFirstFound, A names B
// first, but A -> B -> D -> A has three edges and A -> C -> A two, so C wins. In
// ClauseOrderBreaksTies both ways round take two edges, and C wins because A names it before B. An
// interface cycle may need a longer path than the same units do over any edges, as A, B and D
// show.
const std::vector<CycleCase> kCycleCases = {
    {"InterfaceCycle",
     {{"a", "unit A; interface uses B;"}, {"b", "unit B; interface uses A;"}},
     {"interface A B: A -> B -> A", "any A B: A -> B -> A"}},
    {"ImplementationCycleIsNoInterfaceCycle",
     {{"a", "unit A; interface uses B;"}, {"b", "unit B; implementation uses A;"}},
     {"any A B: A -> B -> A"}},
    {"SelfEdges",
     {{"a", "unit A; interface uses A;"}, {"b", "unit B; implementation uses b;"}},
     {"interface A: A -> A", "any A: A -> A", "any B: B -> B"}},
    {"ShortestCycleNotTheFirstFound",
     {{"a", "unit A; interface uses B, C;"},
      {"b", "unit B; interface uses D;"},
      {"c", "unit C; interface uses A;"},
      {"d", "unit D; interface uses A;"}},
     {"interface A B C D: A -> C -> A", "any A B C D: A -> C -> A"}},
    {"ClauseOrderBreaksTies",
     {{"a", "unit A; interface uses C; implementation uses B;"},
      {"b", "unit B; interface uses A;"},
      {"c", "unit C; implementation uses A;"}},
     {"any A B C: A -> C -> A"}},
    {"InterfaceCycleUsesInterfaceEdgesOnly",
     {{"a", "unit A; interface uses B;"},
      {"b", "unit B; interface uses D; implementation uses A;"},
      {"d", "unit D; interface uses A;"}},
     {"interface A B D: A -> B -> D -> A", "any A B D: A -> B -> A"}},
    {"OrderedByFirstMemberInterfaceFirst",
     {{"x", "unit X; implementation uses Y;"},
      {"a", "unit A; interface uses B;"},
      {"y", "unit Y; interface uses X;"},
      {"b", "unit B; interface uses A;"}},
     {"interface A B: A -> B -> A", "any X Y: X -> Y -> X", "any A B: A -> B -> A"}},
    {"MembersInScanOrder",
     {{"a", "unit A; interface uses C;"},
      {"b", "unit B; interface uses A;"},
      {"c", "unit C; interface uses B;"}},
     {"interface A B C: A -> C -> B -> A", "any A B C: A -> C -> B -> A"}},
    {"ProgramsAndExternalsAreInNoCycle",
     {{"p", "program P; uses A, P;"}, {"a", "unit A; interface uses Ext, P;"}},
     {}},
};

// Holds no state; it only lets each row run as a test of its own.
class FindCyclesTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(FindCyclesTest, FindsComponentsAndShortestCycles) {
    const UnitGraph graph = GraphFromTexts(GetParam().files).graph;
    EXPECT_EQ(DescribeCycles(graph, false), GetParam().expected);
    // The interface-only answer is the full one without its "any" lines, in unchanged order, so
    // the rows need no second list. A row with only "any" lines must then give nothing.
    std::vector<std::string> interfaceOnly;
    for (const std::string& line : GetParam().expected) {
        if (line.starts_with("interface")) interfaceOnly.push_back(line);
    }
    EXPECT_EQ(DescribeCycles(graph, true), interfaceOnly);
}

INSTANTIATE_TEST_SUITE_P(Graphs, FindCyclesTest, ::testing::ValuesIn(kCycleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Shared by the next three tests, whose expected strings depend on the order of files and clauses
// here. SysUtils, Classes and Zlib have no file and so become external names.
const std::vector<SourceText> kSmallFolder = {
    {"a.pas", "unit A; interface uses B, sysutils; implementation uses C;"},
    // B names Classes in both clauses and is still one of its users.
    {"b.pas", "unit B; interface uses Classes; implementation uses A, classes;"},
    {"c.pas", "unit C; interface uses SysUtils;"},
    {"d.pas", "unit D; implementation uses D;"},
    {"p.dpr", "program P; uses A, Zlib, classes;"},
    {"e.pas", "unit E;"},
};

TEST(GraphQueriesTest, EdgesInCyclesMarksComponentEdgesAndSelfEdges) {
    const UnitGraph graph = GraphFromTexts(kSmallFolder).graph;
    std::string marked;
    // Runs parallel to graph.edges: flag e belongs to edge e.
    const std::vector<bool> inCycle = EdgesInCycles(graph);
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        if (!inCycle[e]) continue;
        marked += graph.nodes[graph.edges[e].from].name + "->" +
                  graph.nodes[graph.edges[e].to].name + ' ';
    }
    // A->C is not marked, because C never leads back to A. D's edge to itself counts as a cycle.
    EXPECT_EQ(marked, "A->B B->A D->D ");
}

TEST(GraphQueriesTest, UnusedUnitsAreUnitsNoOtherModuleNames) {
    const UnitGraph graph = GraphFromTexts(kSmallFolder).graph;
    // D is named only by itself, which does not count as use. P is named by nobody either, but it
    // is a program and not a unit.
    EXPECT_EQ(NodeNames(graph, UnusedUnits(graph)), "D E");
}

TEST(GraphQueriesTest, ExternalNamesByLowerCasedSpellingWithUsersOnce) {
    const UnitGraph graph = GraphFromTexts(kSmallFolder).graph;
    std::vector<std::string> lines;
    for (const ExternalName& external : ExternalNames(graph)) {
        lines.push_back(graph.nodes[external.node].name + ": " + NodeNames(graph, external.users));
    }
    // Sorting ignores case: by plain bytes Zlib would come before sysutils. The spelling shown is
    // the first one met, so A's "sysutils" stands for C's "SysUtils" as well.
    EXPECT_EQ(lines, (std::vector<std::string>{"Classes: B P", "sysutils: A C", "Zlib: P"}));
}

TEST(GraphQueriesTest, WhyChainIsShortestInClauseOrder) {
    const UnitGraph graph =
        GraphFromTexts({
                           {"p", "program P; uses A, B;"},
                           {"a", "unit A; interface uses C; implementation uses X;"},
                           {"b", "unit B; interface uses X;"},
                           {"c", "unit C; implementation uses X;"},
                       })
            .graph;
    // The start must be a module of the folder, while the target may be external, like X, and is
    // therefore resolved by name. Both results are dereferenced unchecked, so the names passed in
    // must exist in the graph.
    const auto describe = [&](std::string_view from, std::string_view to) -> std::string {
        const auto chain = WhyChain(graph, *graph.FindModule(from), *graph.Resolve(to));
        if (!chain) return "none";
        std::string text;
        for (const ChainStep& step : *chain) {
            text += graph.nodes[step.node].name;
            // A step carries the section of the edge that led to it; the first step has no such
            // edge and so no section.
            text += step.section ? " (" + std::string(SectionName(*step.section)) + ") " : " ";
        }
        return text;
    };
    // P reaches X in two edges through A or through B; A is named first. Going through A and C
    // would take three.
    EXPECT_EQ(describe("P", "X"), "P A (program) X (implementation) ");
    EXPECT_EQ(describe("A", "X"), "A X (implementation) ");
    EXPECT_EQ(describe("P", "C"), "P A (program) C (interface) ");
    // Names match without regard to case, and a unit's chain to itself is that unit alone.
    EXPECT_EQ(describe("A", "a"), "A ");
    EXPECT_EQ(describe("C", "A"), "none");
    // The graph has five nodes, so 99 is out of range and gives no chain instead of failing.
    EXPECT_EQ(WhyChain(graph, 0, 99), std::nullopt);
}

TEST(GraphQueriesTest, NeighbourhoodNearestFirstWithCapAndEdgesAmongChosen) {
    // Edges in order: 0 U0->U1, 1 U1->U2, 2 U1->U0, 3 U2->U3, 4 U4->U1.
    const UnitGraph graph = GraphByHand(5, {{0, 1, UsesSection::Interface},
                                            {1, 2, UsesSection::Interface},
                                            {2, 3, UsesSection::Interface},
                                            {4, 1, UsesSection::Implementation},
                                            {1, 0, UsesSection::Implementation}});
    // The arguments are the centre, the greatest distance and the cap on nodes. U0 both is used by
    // U1 and uses it, but is listed once, among the uses. Edge 3 is left out because U3 lies two
    // steps away.
    const Neighbourhood one = NeighbourhoodOf(graph, 1, 1, 10);
    EXPECT_EQ(NodeNames(graph, one.nodes), "U1 U2 U0 U4");  // uses first, then users
    EXPECT_EQ(one.edges, (std::vector<std::size_t>{0, 1, 2, 4}));
    EXPECT_EQ(one.omittedNodes, 0u);

    const Neighbourhood capped = NeighbourhoodOf(graph, 1, 2, 2);
    EXPECT_EQ(NodeNames(graph, capped.nodes), "U1 U2");
    EXPECT_EQ(capped.edges, (std::vector<std::size_t>{1}));
    // Within two steps lie five units, centre included; the cap of two leaves U0, U3 and U4 out.
    EXPECT_EQ(capped.omittedNodes, 3u);

    EXPECT_EQ(NodeNames(graph, NeighbourhoodOf(graph, 3, 0, 10).nodes), "U3");
    // The centre is kept even under a cap of zero, whereas a centre that does not exist gives an
    // empty answer.
    EXPECT_EQ(NodeNames(graph, NeighbourhoodOf(graph, 3, 5, 0).nodes), "U3");
    EXPECT_TRUE(NeighbourhoodOf(graph, 7, 1, 10).nodes.empty());
}

// The plain answers, for small graphs: reachability by a closure matrix,
// shortest cycle lengths by breadth-first distances.
class ReferenceAnswers {
public:
    // Builds an n by n matrix, with the edge from i to j at i * n + j. For the interface kind,
    // edges of other sections are left out.
    ReferenceAnswers(const UnitGraph& graph, CycleKind kind)
        : n_(graph.nodes.size()), edge_(n_ * n_, false) {
        for (const GraphEdge& e : graph.edges) {
            if (kind == CycleKind::Any || e.section == UsesSection::Interface)
                edge_[e.from * n_ + e.to] = true;
        }
        // Starts from the edges and not from "each unit reaches itself", so a set diagonal entry
        // means a real cycle. The intermediate unit k must stay the outermost loop, or paths
        // through several units could be missed.
        reach_ = edge_;
        for (std::size_t k = 0; k < n_; ++k)
            for (std::size_t i = 0; i < n_; ++i)
                for (std::size_t j = 0; j < n_; ++j)
                    if (reach_[i * n_ + k] && reach_[k * n_ + j]) reach_[i * n_ + j] = true;
    }

    bool Edge(NodeId from, NodeId to) const { return edge_[from * n_ + to]; }

    // Every component with a cycle, members ascending, by first member.
    std::vector<std::vector<NodeId>> Components() const {
        // Takes the lowest unit not yet placed and gathers the higher ones that it reaches and
        // that reach it back. With U0 and U2 in a cycle this gives {0, 2}, and U2 is then skipped
        // as a start.
        std::vector<std::vector<NodeId>> components;
        std::vector<bool> placed(n_, false);
        for (NodeId i = 0; i < n_; ++i) {
            if (placed[i]) continue;
            std::vector<NodeId> members{i};
            for (NodeId j = i + 1; j < n_; ++j) {
                if (reach_[i * n_ + j] && reach_[j * n_ + i])
                    members.push_back(j), placed[j] = true;
            }
            // A unit on its own forms a cycle only through an edge to itself.
            if (members.size() > 1 || Edge(i, i)) components.push_back(members);
        }
        return components;
    }

    // Length in edges of the shortest cycle through `start`.
    std::size_t ShortestCycle(NodeId start) const {
        const std::vector<std::size_t> distance = Distances(start);
        std::size_t best = SIZE_MAX;
        for (NodeId u = 0; u < n_; ++u) {
            // Closes the cycle with an edge back to the start: for A -> C -> A, C is at distance
            // 1, which gives 2. An edge to itself gives 0 + 1. Unreachable units are skipped, as
            // adding 1 to SIZE_MAX would wrap to 0 and win.
            if (Edge(u, start) && distance[u] != SIZE_MAX) best = std::min(best, distance[u] + 1);
        }
        return best;
    }

    // Relaxes each edge once a round. A shortest path has at most n - 1 edges, so n rounds are
    // enough. SIZE_MAX marks what cannot be reached.
    std::vector<std::size_t> Distances(NodeId start) const {
        std::vector<std::size_t> distance(n_, SIZE_MAX);
        distance[start] = 0;
        for (std::size_t round = 0; round < n_; ++round)
            for (NodeId u = 0; u < n_; ++u)
                for (NodeId v = 0; v < n_; ++v)
                    if (distance[u] != SIZE_MAX && Edge(u, v))
                        distance[v] = std::min(distance[v], distance[u] + 1);
        return distance;
    }

private:
    // Must stay declared before edge_, whose initializer uses it: members are initialized in order
    // of declaration.
    std::size_t n_;
    std::vector<bool> edge_;
    std::vector<bool> reach_;
};

TEST(GraphQueriesTest, RandomGraphsAgreeWithPlainReference) {
    // A fixed seed repeats the same graphs on each run, so a failing round can be found again by
    // its number.
    std::mt19937 random(20261216);
    for (int round = 0; round < 400; ++round) {
        // Gives 1 to 12 units and fewer than three edges a unit, so for 12 units 0 to 35 edges.
        // Edges to oneself and duplicates can occur; the fixture drops the duplicates.
        const std::size_t count = 1 + random() % 12;
        const std::size_t edgeCount = random() % (count * 3);
        std::vector<GraphEdge> edges;
        for (std::size_t e = 0; e < edgeCount; ++e) {
            edges.push_back({static_cast<NodeId>(random() % count),
                             static_cast<NodeId>(random() % count),
                             random() % 2 ? UsesSection::Interface : UsesSection::Implementation});
        }
        const UnitGraph graph = GraphByHand(count, edges);
        const std::vector<UnitCycle> cycles = FindCycles(graph, false);
        // Walks through the cycles across both kinds. The kinds are tried in the order in which
        // they are returned, and the check after the loop catches surplus cycles.
        std::size_t next = 0;
        for (CycleKind kind : {CycleKind::Interface, CycleKind::Any}) {
            const ReferenceAnswers reference(graph, kind);
            for (const std::vector<NodeId>& members : reference.Components()) {
                ASSERT_LT(next, cycles.size()) << "round " << round;
                const UnitCycle& cycle = cycles[next++];
                ASSERT_EQ(cycle.kind, kind) << "round " << round;
                ASSERT_EQ(cycle.members, members) << "round " << round;
                const std::vector<NodeId>& path = cycle.path;
                ASSERT_GE(path.size(), 2u);
                EXPECT_EQ(path.front(), members.front());
                EXPECT_EQ(path.back(), members.front());
                // Only the length is compared, since several shortest cycles may exist; the loop
                // below checks that this one is made of real edges between members.
                EXPECT_EQ(path.size() - 1, reference.ShortestCycle(members.front()))
                    << "round " << round;
                for (std::size_t i = 0; i + 1 < path.size(); ++i) {
                    EXPECT_TRUE(reference.Edge(path[i], path[i + 1])) << "round " << round;
                    EXPECT_TRUE(std::binary_search(members.begin(), members.end(), path[i]));
                }
            }
        }
        EXPECT_EQ(next, cycles.size()) << "round " << round;

        const ReferenceAnswers any(graph, CycleKind::Any);
        const NodeId from = static_cast<NodeId>(random() % count);
        const NodeId to = static_cast<NodeId>(random() % count);
        const auto chain = WhyChain(graph, from, to);
        const std::size_t distance = any.Distances(from)[to];
        // A chain must exist exactly when the target can be reached, including distance 0 when
        // both units are the same.
        ASSERT_EQ(chain.has_value(), distance != SIZE_MAX) << "round " << round;
        if (chain) {
            EXPECT_EQ(chain->size() - 1, distance) << "round " << round;
        }
    }
}

TEST(GraphQueriesTest, LongChainNeedsNoDeepStack) {
    constexpr std::size_t kUnits = 100000;
    std::vector<GraphEdge> edges;
    for (NodeId i = 0; i + 1 < kUnits; ++i) edges.push_back({i, i + 1, UsesSection::Interface});
    // Closes the ring with an implementation edge, so only the search over any edges finds a
    // cycle.
    edges.push_back({kUnits - 1, 0, UsesSection::Implementation});
    const UnitGraph graph = GraphByHand(kUnits, edges);

    const std::vector<UnitCycle> cycles = FindCycles(graph, false);
    ASSERT_EQ(cycles.size(), 1u);  // the interface edges alone form no cycle
    EXPECT_EQ(cycles[0].kind, CycleKind::Any);
    EXPECT_EQ(cycles[0].members.size(), kUnits);
    // The first unit stands at both ends of the path, hence one more than the members.
    EXPECT_EQ(cycles[0].path.size(), kUnits + 1);
    const std::vector<bool> inCycle = EdgesInCycles(graph);
    EXPECT_EQ(std::count(inCycle.begin(), inCycle.end(), true),
              static_cast<std::ptrdiff_t>(kUnits));
    const auto chain = WhyChain(graph, 0, kUnits - 1);
    ASSERT_TRUE(chain);
    EXPECT_EQ(chain->size(), kUnits);
    // The distance allows the whole ring and the cap of 10 includes the centre, so 99,990 units
    // are left out.
    EXPECT_EQ(NeighbourhoodOf(graph, 0, static_cast<int>(kUnits), 10).omittedNodes, kUnits - 10);
}

}  // namespace
}  // namespace pasdeps
