// The graph's exports, written into memory from graphs built by hand, and
// checked by the tools that read them: Graphviz for DOT, xmllint for GraphML.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>

#include "cli/RunCli.h"
#include "reports/GraphDotReport.h"
#include "reports/GraphJsonReport.h"
#include "reports/GraphMlReport.h"
#include "reports/QueryReports.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Outcome;
using testing::ReadFileBytes;
using testing::ShellQuote;

// The path is left empty for an external name, which stands for a unit without a file in the
// graph.
struct NodeSpec {
    std::string name;
    ModuleKind kind;
    std::string path;
};

// Both ends are positions in the node list that is passed to MakeGraph along with the edges.
struct EdgeSpec {
    NodeId from;
    NodeId to;
    UsesSection section;
};

// Modules first, then externals; edges given grouped by `from`.
UnitGraph MakeGraph(const std::vector<NodeSpec>& nodes, const std::vector<EdgeSpec>& edges) {
    UnitGraph graph;
    for (const NodeSpec& node : nodes) {
        graph.nodes.push_back({node.name, node.kind, node.path});
        // Ends up as the position after the last module. That equals the number of modules only
        // while they all stand before the externals; an external between two modules would be
        // counted as one.
        if (node.kind != ModuleKind::External) graph.moduleCount = graph.nodes.size();
    }
    // One entry more than there are nodes: the edges of node n run from edgeStart[n] up to but not
    // including edgeStart[n + 1], which must exist for the last node too.
    graph.edgeStart.assign(graph.nodes.size() + 1, 0);
    for (const EdgeSpec& edge : edges) {
        graph.edges.push_back({edge.from, edge.to, edge.section});
        // Counted one place late, at from + 1, so that the running sum below leaves in each entry
        // the number of edges of all nodes before it.
        ++graph.edgeStart[edge.from + 1];
    }
    // For SmallGraph the counts 0, 1, 2, 1, 0 become 0, 1, 3, 4, 4: node 1 has the edges 1 and 2,
    // and node 3 has none, as its range is empty. The edges themselves are not sorted, so these
    // ranges fit only if the caller has grouped them by ascending from.
    for (std::size_t i = 1; i < graph.edgeStart.size(); ++i) {
        graph.edgeStart[i] += graph.edgeStart[i - 1];
    }
    graph.IndexNames();
    return graph;
}

// A program using unit A; A and B use each other, B only in its
// implementation; A uses the external SysUtils.
const reports::GraphReportOptions kWithoutExternals{false, {}, {}};

// Ids follow the list: Main 0, A 1, B 2, SysUtils 3. The expected texts and the answers given by
// hand further down rely on these ids and on the order of the edges, so a new node or edge changes
// them all.
UnitGraph SmallGraph() {
    return MakeGraph({{"Main", ModuleKind::Program, "Main.lpr"},
                      {"A", ModuleKind::Unit, "A.pas"},
                      {"B", ModuleKind::Unit, "B.pas"},
                      {"SysUtils", ModuleKind::External, ""}},
                     {{0, 1, UsesSection::Program},
                      {1, 2, UsesSection::Interface},
                      {1, 3, UsesSection::Interface},
                      {2, 1, UsesSection::Implementation}});
}

// Lets a writer fill a buffer that ends in a string and returns the string. The writer is a
// callable that takes the buffer by reference, which lets the tests wrap report functions with
// differing parameters in a lambda.
template <typename Writer>
std::string Written(Writer write) {
    std::string text;
    {
        // The inner block destroys the buffer before text is returned. Bytes that the buffer hands
        // on only at its end would otherwise be missing from the result.
        reports::OutputBuffer out(text);
        write(out);
    }
    return text;
}

TEST(GraphDotTest, ShowsKindsSectionsAndCycles) {
    const UnitGraph graph = SmallGraph();
    // Red marks the edges between members of a cycle: A and B use each other, so both of their
    // edges are red, while n0 -> n1 merely leads into the cycle. Dashes mark a use in the
    // implementation, so n2 -> n1 has both.
    EXPECT_EQ(Written([&](reports::OutputBuffer& out) { reports::WriteGraphDot(graph, {}, out); }),
              "digraph units {\n"
              "  node [shape=box];\n"
              "  n0 [label=\"Main\", style=bold];\n"
              "  n1 [label=\"A\"];\n"
              "  n2 [label=\"B\"];\n"
              "  n3 [label=\"SysUtils\", shape=ellipse, style=dashed];\n"
              "  n0 -> n1;\n"
              "  n1 -> n2 [color=red];\n"
              "  n1 -> n3;\n"
              "  n2 -> n1 [style=dashed, color=red];\n"
              "}\n");
    // Leaving out the externals drops n3 and also the edge n1 -> n3. Graphviz creates a node for
    // any id an edge mentions, so an edge left behind would bring n3 back without its label.
    EXPECT_EQ(Written([&](reports::OutputBuffer& out) {
                  reports::WriteGraphDot(graph, kWithoutExternals, out);
              }),
              "digraph units {\n"
              "  node [shape=box];\n"
              "  n0 [label=\"Main\", style=bold];\n"
              "  n1 [label=\"A\"];\n"
              "  n2 [label=\"B\"];\n"
              "  n0 -> n1;\n"
              "  n1 -> n2 [color=red];\n"
              "  n2 -> n1 [style=dashed, color=red];\n"
              "}\n");
}

// The dot column includes the surrounding quotes, which AppendDotString writes itself. The xml
// column has none, as AppendXmlText writes bare text.
struct QuotingCase {
    const char* label;
    std::string bytes;
    std::string dot;
    std::string xml;
};

void PrintTo(const QuotingCase& row, std::ostream* os) { *os << row.label; }

class QuotingTest : public ::testing::TestWithParam<QuotingCase> {};

TEST_P(QuotingTest, KeepsTheFormatValid) {
    const QuotingCase& row = GetParam();
    // The same bytes go through both functions because their rules differ: a line break, for one,
    // is replaced in DOT but kept in XML.
    EXPECT_EQ(
        Written([&](reports::OutputBuffer& out) { reports::AppendDotString(row.bytes, out); }),
        row.dot);
    EXPECT_EQ(Written([&](reports::OutputBuffer& out) { reports::AppendXmlText(row.bytes, out); }),
              row.xml);
}

// The UTF-8 form of U+FFFD, the replacement character. As a std::string it can be joined with the
// literals in the rows by +.
const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, QuotingTest,
    ::testing::Values(
        QuotingCase{"Plain", "System.SysUtils", "\"System.SysUtils\"", "System.SysUtils"},
        QuotingCase{"QuoteAndBackslash", "a\"b\\n", "\"a\\\"b\\\\n\"", "a&quot;b\\n"},
        QuotingCase{"Markup", "<a & b>", "\"<a & b>\"", "&lt;a &amp; b&gt;"},
        QuotingCase{"LineBreakAndControl", "a\nb\x01", "\"a" + kFffd + "b" + kFffd + "\"",
                    "a\nb" + kFffd},
        QuotingCase{"ValidUtf8Kept", "\xD0\x9F\xE2\x82\xAC", "\"\xD0\x9F\xE2\x82\xAC\"",
                    "\xD0\x9F\xE2\x82\xAC"},
        QuotingCase{"Cp1251Replaced", "\xcf\xe0", "\"" + kFffd + kFffd + "\"", kFffd + kFffd},
        // Valid UTF-8, but no characters in XML.
        QuotingCase{"NonCharacters", "x\xEF\xBF\xBE\xEF\xBF\xBFy", "\"x\xEF\xBF\xBE\xEF\xBF\xBFy\"",
                    "x" + kFffd + kFffd + "y"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(GraphMlTest, DeclaresItsKeysAndDescribesEveryNodeAndEdge) {
    const UnitGraph graph =
        MakeGraph({{"A", ModuleKind::Unit, "src/A.pas"}, {"Forms", ModuleKind::External, ""}},
                  {{0, 1, UsesSection::Implementation}});
    const std::string xml =
        Written([&](reports::OutputBuffer& out) { reports::WriteGraphMl(graph, {}, out); });
    // GraphML requires a key to be declared before data elements can refer to it, so each of the
    // three names used on nodes needs its own declaration.
    for (const std::string key : {"label", "kind", "path"}) {
        EXPECT_NE(xml.find("<key id=\"" + key + "\" for=\"node\" attr.name=\"" + key +
                           "\" attr.type=\"string\"/>"),
                  std::string::npos)
            << key;
    }
    EXPECT_NE(xml.find("<key id=\"section\" for=\"edge\""), std::string::npos);
    // The text runs without a gap from the graph element to the closing root tag, so an extra
    // node, edge or data element would break the match. Forms has no path, and its node must leave
    // the path element out rather than write an empty one.
    EXPECT_NE(xml.find("<graph id=\"units\" edgedefault=\"directed\">\n"
                       "    <node id=\"n0\"><data key=\"label\">A</data><data key=\"kind\">unit"
                       "</data><data key=\"path\">src/A.pas</data></node>\n"
                       "    <node id=\"n1\"><data key=\"label\">Forms</data><data key=\"kind\">"
                       "external</data></node>\n"
                       "    <edge source=\"n0\" target=\"n1\"><data key=\"section\">implementation"
                       "</data></edge>\n"
                       "  </graph>\n</graphml>\n"),
              std::string::npos)
        << xml;
}

// ---- Read back by the tools ------------------------------------------------

// Graphviz lays out the examples' graph: every node style, edge style and
// label the command line writes is one it accepts.
TEST(GraphToolsTest, GraphvizLaysOutTheExamples) {
    const testing::TempFolder f;
    const std::string svg = f.Str() + "/examples.svg";
    // A plain shell pipeline returns the status of its last command, here dot. A failure of the
    // command line would not show in the status, which is why the error output is checked as well.
    const Outcome outcome =
        testing::RunShell(ShellQuote(PASDEPS_CLI) + " graph " + ShellQuote(PASDEPS_EXAMPLES) +
                          " | dot -Tsvg -o " + ShellQuote(svg));
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    const std::string picture = ReadFileBytes(svg);
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    // Graphviz writes labels as SVG text elements, so this finds a name that was drawn, not merely
    // read.
    EXPECT_NE(picture.find(">Document</text>"), std::string::npos);
}

// A large graph, with names and paths of every byte, parses: gc reads the
// file without laying it out, which would take minutes.
TEST(GraphToolsTest, LargeGraphParsesAndGraphMlIsWellFormed) {
    // The seed is fixed and the C++ standard defines the sequence of mt19937, so a failing graph
    // can be made again by running the test.
    std::mt19937 random(7);
    std::vector<NodeSpec> nodes;
    std::vector<EdgeSpec> edges;
    const NodeId units = 20'000;
    for (NodeId i = 0; i < units; ++i) {
        std::string odd(4, '\0');
        // Any byte value can come up, among them quotes, backslashes, line breaks, zero bytes and
        // bytes that are not valid UTF-8.
        for (char& c : odd) c = static_cast<char>(random() % 256);
        // The path also puts a quote and XML markup around the random bytes, so both formats have
        // something to escape in it even if the bytes happen to be harmless.
        nodes.push_back({"Unit" + std::to_string(i) + odd, ModuleKind::Unit,
                         "src/\"" + odd + "<&>/U" + std::to_string(i) + ".pas"});
        // Edges are made while i rises, which keeps them grouped by from as MakeGraph needs.
        // Targets range up to units + 9, so they include the ten externals that are added after
        // the loop.
        for (int k = 0; k < 4; ++k) {
            edges.push_back({i, static_cast<NodeId>(random() % (units + 10)),
                             k % 2 ? UsesSection::Interface : UsesSection::Implementation});
        }
    }
    // Added after all the units, these get the ids 20,000 to 20,009, which the edges above already
    // refer to.
    for (int i = 0; i < 10; ++i)
        nodes.push_back({"Ext" + std::to_string(i), ModuleKind::External, ""});
    const UnitGraph graph = MakeGraph(nodes, edges);

    const testing::TempFolder f;
    f.Write("units.dot",
            Written([&](reports::OutputBuffer& out) { reports::WriteGraphDot(graph, {}, out); }));
    // -n and -e make gc print the number of nodes and of edges, which are read back below.
    const Outcome dot = testing::RunShell("gc -n -e " + ShellQuote(f.Str() + "/units.dot"));
    EXPECT_EQ(dot.status, 0);
    EXPECT_EQ(dot.err, "");  // gc reports a syntax error here, with status 0
    std::istringstream counts(dot.out);
    std::size_t nodeCount = 0;
    std::size_t edgeCount = 0;
    counts >> nodeCount >> edgeCount;
    // 20,000 units and 10 externals give 20,010 nodes. A higher count would mean that an edge
    // mentions an id without a node of its own.
    EXPECT_EQ(nodeCount, units + 10) << dot.out;
    // Four edges for each unit make 80,000. A random target can repeat within a unit, and a
    // digraph that is not strict keeps such parallel edges, so the numbers must match exactly.
    EXPECT_EQ(edgeCount, edges.size()) << dot.out;

    f.Write("units.graphml",
            Written([&](reports::OutputBuffer& out) { reports::WriteGraphMl(graph, {}, out); }));
    // With --noout, xmllint prints no document, just what it finds wrong, so a well-formed file
    // leaves the error output empty.
    const Outcome xml =
        testing::RunShell("xmllint --noout " + ShellQuote(f.Str() + "/units.graphml"));
    EXPECT_EQ(xml.status, 0);
    EXPECT_EQ(xml.err, "");
}

// Graphviz refuses a quoted string of 16,384 bytes or more: a longer label
// is written in pieces joined with '+', each cut between two characters, and
// the file parses.
TEST(GraphToolsTest, LongLabelsAreSplitIntoPiecesGraphvizAccepts) {
    std::string name;
    while (name.size() < 40'000) name += "Ab\"\\\xD0\x9F.";  // escapes and a 2-byte letter
    const UnitGraph graph = MakeGraph({{name, ModuleKind::Unit, "A.pas"}}, {});
    const std::string dot =
        Written([&](reports::OutputBuffer& out) { reports::WriteGraphDot(graph, {}, out); });
    // The label as it should read once its pieces are joined. Each 7-byte pattern in name grows to
    // 9 bytes, as its quote and its backslash gain a backslash: 5,715 patterns make 40,005 bytes
    // in name and 51,435 here.
    std::string escaped;
    for (char c : name) escaped += c == '"' || c == '\\' ? std::string{'\\', c} : std::string{c};
    // label=" has 7 characters, so adding 6 lands on the opening quote and keeps it in the first
    // piece.
    const std::size_t start = dot.find("label=\"") + 6;
    // Adding 1 steps past the closing quote, so the last piece keeps its quote too. An escaped
    // quote in the label is followed by a backslash, so the search cannot stop inside the text.
    const std::size_t end = dot.find("\"];", start) + 1;
    const std::vector<std::string> pieces = [&] {
        std::vector<std::string> parts;
        std::string rest = dot.substr(start, end - start);
        // Splits at the joints while leaving both quotes on each piece. In "ab" + "cd" the joint
        // is found at 3: the first 4 characters are the piece "ab" and the rest starts at 7, with
        // the quote that opens "cd".
        for (std::size_t cut; (cut = rest.find("\" + \"")) != std::string::npos;) {
            parts.push_back(rest.substr(0, cut + 1));
            rest = rest.substr(cut + 4);
        }
        parts.push_back(rest);
        return parts;
    }();
    // Makes sure that the label was really split; with a single piece the loop below would say
    // nothing about the cuts.
    ASSERT_GE(pieces.size(), 3u);
    std::string joined;
    for (const std::string& piece : pieces) {
        // The size includes the two quotes, so the text within a piece has at most 16,381 bytes.
        EXPECT_LT(piece.size(), 16'384u);
        // Must hold before the lines below, which take the first and last characters to be quotes
        // and cut them off.
        ASSERT_TRUE(piece.front() == '"' && piece.back() == '"');
        // A piece never ends inside an escape: an even run of backslashes.
        const std::size_t kept = piece.find_last_not_of('\\', piece.size() - 2);
        // size - 2 is the last character before the closing quote, and kept the last one there
        // that is no backslash, so the difference is the length of the final run of backslashes.
        // For "ab\\" that is 4 - 2 = 2. An odd run would escape the closing quote.
        EXPECT_EQ((piece.size() - 2 - kept) % 2, 0u);
        // Nor inside a character: no piece starts with a continuation byte.
        EXPECT_NE(static_cast<unsigned char>(piece[1]) & 0xC0, 0x80);
        // Without their quotes the pieces must add up to the escaped label, which the comparison
        // after the loop checks.
        joined += piece.substr(1, piece.size() - 2);
    }
    EXPECT_EQ(joined, escaped) << "the pieces lose or change bytes";

    const testing::TempFolder f;
    f.Write("long.dot", dot);
    const Outcome parsed = testing::RunShell("gc -n -e " + ShellQuote(f.Str() + "/long.dot"));
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.err, "");
}

// The window exports through the same writers into a string; the bytes are
// the command line's.
TEST(GraphToolsTest, WritingIntoAStringGivesTheCommandLinesBytes) {
    // Analyses the examples within the test's own process, on the same folder and with default
    // options, so that any difference from the command line's output comes from how it is written.
    const UnitGraphAnalysis analysis = AnalyzeUnitGraph(PASDEPS_EXAMPLES, {});
    const std::string dot = Written(
        [&](reports::OutputBuffer& out) { reports::WriteGraphDot(analysis.graph, {}, out); });
    // No format is named: DOT is what the graph command writes by default.
    const Outcome outcome = testing::RunCli({"graph", PASDEPS_EXAMPLES});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.out, dot);
}

// ---- The answers' formats, on answers given by hand --------------------------

struct AnswerFormatCase {
    const char* label;
    // Each row brings its own call, since the report functions take different kinds of answers.
    // What they share, the graph and the buffer, is passed in by the test body.
    std::function<void(const UnitGraph&, reports::OutputBuffer&)> write;
    std::string expected;
};

void PrintTo(const AnswerFormatCase& row, std::ostream* os) { *os << row.label; }

class AnswerFormatTest : public ::testing::TestWithParam<AnswerFormatCase> {};

TEST_P(AnswerFormatTest, WritesTheAnswerExactly) {
    const UnitGraph graph = SmallGraph();
    EXPECT_EQ(Written([&](reports::OutputBuffer& out) { GetParam().write(graph, out); }),
              GetParam().expected);
}

// Each entry holds the kind, the members and a path that ends where it starts: {2, 1, 2} reads B,
// A, B. The second has A using itself, which SmallGraph does not contain; the writers print the
// answer they are given and do not check it against the graph.
const std::vector<UnitCycle> kCycles = {{CycleKind::Interface, {1, 2}, {2, 1, 2}},
                                        {CycleKind::Any, {1}, {1, 1}}};
// Node 3, SysUtils, with its users A and Main. They stand out of id order here, and the output
// must keep the order given.
const std::vector<ExternalName> kExternal = {{3, {1, 0}}};
// Each step holds the section through which the module before it uses this one. The first has no
// module before it and so no section.
const std::vector<ChainStep> kChain = {
    {0, std::nullopt}, {1, UsesSection::Program}, {3, UsesSection::Interface}};

INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerFormatTest,
    ::testing::Values(
        AnswerFormatCase{"CyclesText",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // A cycle of kind Interface is announced as such, one of kind Any
                             // simply as a cycle.
                             reports::WriteCyclesText(g, kCycles, out);
                         },
                         "interface cycle: A, B\n  B -> A -> B\ncycle: A\n  A -> A\n"},
        AnswerFormatCase{"CyclesJson",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // "src" is only copied into the folder field here; no such folder has
                             // to exist.
                             reports::WriteCyclesJson("src", g, kCycles, out);
                         },
                         "{\"folder\":\"src\",\"cycles\":[\n"
                         "{\"kind\":\"interface\",\"members\":[\"A\",\"B\"],"
                         "\"path\":[\"B\",\"A\",\"B\"]},\n"
                         "{\"kind\":\"any\",\"members\":[\"A\"],\"path\":[\"A\",\"A\"]}\n]}\n"},
        AnswerFormatCase{"NoCyclesJson",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // With no cycles the array is still opened and closed, so the output
                             // remains valid JSON.
                             reports::WriteCyclesJson("src", g, {}, out);
                         },
                         "{\"folder\":\"src\",\"cycles\":[\n]}\n"},
        AnswerFormatCase{"UnusedText",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // B is given before A and must be printed first: the writer does not
                             // sort.
                             reports::WriteUnusedText(g, {2, 1}, out);
                         },
                         "B (B.pas)\nA (A.pas)\n"},
        AnswerFormatCase{
            "UnusedJson",
            [](const UnitGraph& g, reports::OutputBuffer& out) {
                reports::WriteUnusedJson("src", g, {2}, out);
            },
            "{\"folder\":\"src\",\"unused\":[\n{\"name\":\"B\",\"path\":\"B.pas\"}\n]}\n"},
        AnswerFormatCase{"ExternalText",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             reports::WriteExternalText(g, kExternal, out);
                         },
                         "SysUtils: A, Main\n"},
        AnswerFormatCase{"ExternalJson",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             reports::WriteExternalJson("src", g, kExternal, out);
                         },
                         "{\"folder\":\"src\",\"external\":[\n"
                         "{\"name\":\"SysUtils\",\"users\":[{\"name\":\"A\",\"path\":\"A.pas\"},"
                         "{\"name\":\"Main\",\"path\":\"Main.lpr\"}]}\n]}\n"},
        AnswerFormatCase{"WhyText",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // The first line is the bare name, as the start of the chain has no
                             // section to put in brackets.
                             reports::WriteWhyText(g, kChain, out);
                         },
                         "Main\nA (program)\nSysUtils (interface)\n"},
        AnswerFormatCase{"WhyJson",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             reports::WriteWhyJson("src", g, kChain, out);
                         },
                         "{\"folder\":\"src\",\"path\":[\n{\"name\":\"Main\",\"section\":null},\n"
                         "{\"name\":\"A\",\"section\":\"program\"},\n"
                         "{\"name\":\"SysUtils\",\"section\":\"interface\"}\n]}\n"},
        AnswerFormatCase{"WhyWithoutAChainJson",
                         [](const UnitGraph& g, reports::OutputBuffer& out) {
                             // No chain is written as null, which a reader can tell apart from a
                             // list of steps.
                             reports::WriteWhyJson("src", g, std::nullopt, out);
                         },
                         "{\"folder\":\"src\",\"path\":null}\n"},
        AnswerFormatCase{
            "GraphJson",
            [](const UnitGraph& g, reports::OutputBuffer& out) {
                // The path of SysUtils is an empty string in the graph but null in the JSON.
                reports::WriteGraphJson("src", g, {}, out);
            },
            "{\"folder\":\"src\",\"nodes\":[\n"
            "{\"id\":0,\"name\":\"Main\",\"kind\":\"program\",\"path\":\"Main.lpr\"},\n"
            "{\"id\":1,\"name\":\"A\",\"kind\":\"unit\",\"path\":\"A.pas\"},\n"
            "{\"id\":2,\"name\":\"B\",\"kind\":\"unit\",\"path\":\"B.pas\"},\n"
            "{\"id\":3,\"name\":\"SysUtils\",\"kind\":\"external\",\"path\":null}\n"
            "],\"edges\":[\n"
            "{\"from\":0,\"to\":1,\"section\":\"program\"},\n"
            "{\"from\":1,\"to\":2,\"section\":\"interface\"},\n"
            "{\"from\":1,\"to\":3,\"section\":\"interface\"},\n"
            "{\"from\":2,\"to\":1,\"section\":\"implementation\"}\n]}\n"},
        AnswerFormatCase{
            "GraphJsonWithoutExternals",
            [](const UnitGraph& g, reports::OutputBuffer& out) {
                // The edge from 1 to 3 goes together with node 3, so no edge refers to an id that
                // is not listed.
                reports::WriteGraphJson("src", g, kWithoutExternals, out);
            },
            "{\"folder\":\"src\",\"nodes\":[\n"
            "{\"id\":0,\"name\":\"Main\",\"kind\":\"program\",\"path\":\"Main.lpr\"},\n"
            "{\"id\":1,\"name\":\"A\",\"kind\":\"unit\",\"path\":\"A.pas\"},\n"
            "{\"id\":2,\"name\":\"B\",\"kind\":\"unit\",\"path\":\"B.pas\"}\n"
            "],\"edges\":[\n"
            "{\"from\":0,\"to\":1,\"section\":\"program\"},\n"
            "{\"from\":1,\"to\":2,\"section\":\"interface\"},\n"
            "{\"from\":2,\"to\":1,\"section\":\"implementation\"}\n]}\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
