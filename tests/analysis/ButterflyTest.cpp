#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "GraphFixtures.h"
#include "analysis/Butterfly.h"

namespace pasdeps::testing {
namespace {

// Around C: C uses U1 in both sections, U2, the external X and M, which
// uses C back. U1 uses U3, U3 uses P1 (a cycle C-U1-U3-P1 through C), U2
// uses X (two of C's uses linked). P1 and P2 use C, Q uses P1, P2 also uses
// U2 (a user linked to a use). R uses Q.
UnitGraph AroundC() {
    return GraphFromTexts({
                              {"C.pas",
                               "unit C; interface uses U1, U2, X, M;\n"
                               "implementation uses U1; end."},
                              {"U1.pas", "unit U1; interface uses U3; implementation end."},
                              {"U2.pas", "unit U2; interface uses X; implementation end."},
                              {"U3.pas", "unit U3; interface uses P1; implementation end."},
                              {"M.pas", "unit M; interface uses C; implementation end."},
                              {"P1.pas", "unit P1; interface uses C; implementation end."},
                              {"P2.pas", "unit P2; interface uses C, U2; implementation end."},
                              {"Q.pas", "unit Q; interface uses P1; implementation end."},
                              {"R.pas", "unit R; interface uses Q; implementation end."},
                          })
        .graph;
}

NodeId Named(const UnitGraph& graph, const char* name) { return *graph.FindModule(name); }

// Where each kept node stands, by name, and the edges in order as "from>to"
// ("from>>to" for an implementation use), "!" after those in a cycle.
struct Drawn {
    std::map<std::string, int> columns;
    std::vector<std::string> edges;
};

Drawn DrawnOf(const UnitGraph& graph, const Butterfly& butterfly) {
    const std::vector<bool> inCycle = EdgesInCycles(graph);
    Drawn drawn;
    for (const ButterflyNode& node : butterfly.nodes)
        drawn.columns[graph.nodes[node.node].name] = node.column;
    for (const ButterflyEdge& edge : butterfly.edges) {
        const GraphEdge& source = graph.edges.at(edge.edge);
        // The edge's ends are the nodes it names.
        EXPECT_EQ(butterfly.nodes.at(edge.from).node, source.from);
        EXPECT_EQ(butterfly.nodes.at(edge.to).node, source.to);
        drawn.edges.push_back(graph.nodes[source.from].name +
                              (source.section == UsesSection::Implementation ? ">>" : ">") +
                              graph.nodes[source.to].name + (inCycle[edge.edge] ? "!" : ""));
    }
    return drawn;
}

std::set<std::string> AsSet(const std::vector<std::string>& edges) {
    return {edges.begin(), edges.end()};
}

TEST(Butterfly, PutsUsersLeftAndUsesRightWithOnlyTheEdgesThatMatter) {
    const UnitGraph graph = AroundC();
    const std::set<std::string> atCentre = {"C>U1!", "C>>U1!", "C>U2",  "C>X",
                                            "C>M!",  "M>C!",   "P1>C!", "P2>C"};
    const auto with = [&](std::set<std::string> edges, std::initializer_list<const char*> more) {
        for (const char* edge : more) edges.insert(edge);
        return edges;
    };
    const std::map<std::string, int> depth1 = {{"C", 0}, {"U1", 1},  {"U2", 1}, {"X", 1},
                                               {"M", 1}, {"P1", -1}, {"P2", -1}};
    std::map<std::string, int> depth2 = depth1;
    depth2.insert({{"U3", 2}, {"Q", -2}});
    std::map<std::string, int> depth3 = depth2;
    depth3.insert({"R", -3});
    struct Row {
        const char* name;
        int depth;
        bool neighbourEdges;
        std::map<std::string, int> columns;
        std::set<std::string> edges;
    };
    const Row rows[] = {
        // M uses C and C uses M: M stands among the uses with both edges.
        {"depth 1", 1, false, depth1, atCentre},
        {"depth 1 with neighbours", 1, true, depth1, with(atCentre, {"U2>X", "P2>U2"})},
        // U3 -> P1 closes the cycle through C, so it is drawn without asking.
        {"depth 2", 2, false, depth2, with(atCentre, {"U1>U3!", "Q>P1", "U3>P1!"})},
        {"depth 3", 3, false, depth3, with(atCentre, {"U1>U3!", "Q>P1", "U3>P1!", "R>Q"})},
        {"depth beyond 3 counts as 3", 7, false, depth3,
         with(atCentre, {"U1>U3!", "Q>P1", "U3>P1!", "R>Q"})},
        {"depth below 1 counts as 1", 0, false, depth1, atCentre},
    };
    for (const Row& row : rows) {
        ButterflyRequest request;
        request.centre = Named(graph, "C");
        request.depth = row.depth;
        request.neighbourEdges = row.neighbourEdges;
        const Butterfly butterfly = ButterflyOf(graph, request);
        ASSERT_FALSE(butterfly.nodes.empty()) << row.name;
        EXPECT_EQ(butterfly.nodes.front().node, request.centre) << row.name;
        const Drawn drawn = DrawnOf(graph, butterfly);
        EXPECT_EQ(drawn.columns, row.columns) << row.name;
        EXPECT_EQ(AsSet(drawn.edges), row.edges) << row.name;
        EXPECT_EQ(drawn.edges.size(), row.edges.size()) << row.name << ": an edge twice";
        EXPECT_EQ(butterfly.omittedNodes + butterfly.omittedEdges, 0u) << row.name;
    }
}

TEST(Butterfly, CapsKeepTheNearestNodesAndTheEdgesThatMatterMost) {
    const UnitGraph graph = AroundC();
    ButterflyRequest request;
    request.centre = Named(graph, "C");
    request.depth = 2;
    request.maxNodes = 6;
    Butterfly butterfly = ButterflyOf(graph, request);
    std::vector<std::string> names;
    for (const ButterflyNode& node : butterfly.nodes) names.push_back(graph.nodes[node.node].name);
    // At each distance what C uses before its users.
    EXPECT_EQ(names, (std::vector<std::string>{"C", "U1", "U2", "X", "M", "P1"}));
    EXPECT_EQ(butterfly.omittedNodes, 3u);  // P2, U3, Q
    DrawnOf(graph, butterfly);              // every edge between kept nodes

    // Of the eleven edges at depth 2 the cut drops the one that only closes
    // the cycle (U3 -> P1) before the steps outward and those at the centre.
    request.maxNodes = kNeighbourhoodMaxNodes;
    request.maxEdges = 10;
    butterfly = ButterflyOf(graph, request);
    const Drawn drawn = DrawnOf(graph, butterfly);
    EXPECT_EQ(butterfly.omittedEdges, 1u);
    ASSERT_EQ(drawn.edges.size(), 10u);
    EXPECT_EQ(AsSet(drawn.edges).count("U3>P1!"), 0u);
    EXPECT_EQ(std::vector<std::string>(drawn.edges.end() - 2, drawn.edges.end()),
              (std::vector<std::string>{"U1>U3!", "Q>P1"}));

    // The centre is always kept; a centre that is no node gives nothing.
    request.maxNodes = 0;
    EXPECT_EQ(ButterflyOf(graph, request).nodes.size(), 1u);
    request.centre = static_cast<NodeId>(graph.nodes.size());
    const Butterfly none = ButterflyOf(graph, request);
    EXPECT_TRUE(none.nodes.empty());
    EXPECT_TRUE(none.edges.empty());
}

}  // namespace
}  // namespace pasdeps::testing
