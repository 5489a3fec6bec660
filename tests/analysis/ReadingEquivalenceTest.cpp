// The analysis reads each file only as far as it must and skips lines in
// bulk; these tests hold it to the plain reading of every line.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <random>

#include "analysis/AnalysisManager.h"
#include "analysis/ScanDirectory.h"
#include "support/ModelHelpers.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

using testing::Names;

struct Reading {
    std::string name;
    std::vector<std::string> interfaceUses;
    std::vector<std::string> implementationUses;
    bool operator==(const Reading&) const = default;
};

// Whole file as lines, then the unit name and the clauses from all of them.
Reading PlainReading(const std::string& path, const std::string& fallbackName) {
    TAnalysisManager analyser;
    TStringList lines;
    lines.LoadFromFile(path);
    TModule module(analyser.ReadUnitName(&lines).value_or(fallbackName));
    analyser.ReadUses(&lines, &module);
    return {module.Name, Names(module.InterfaceUses), Names(module.ImplementationUses)};
}

// Text from pieces that matter to the reader: keywords in any case, breaks of
// every kind, separators, and runs long enough to cross read chunks.
std::string RandomSource(std::mt19937& random) {
    static const std::vector<std::string> pieces{
        "uses",  "USES",        "Uses",   "unit",      "UNIT", "us",   "es",   ";",
        ",",     " ",           "\t",     "\r",        "\n",   "\r\n", "\n\r", "A",
        "Forms", "{ comment }", "causes", "community", "u",    "s",    "e"};
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> pieceCount(0, 400);
    std::uniform_int_distribution<int> fillerChance(0, 30);
    std::uniform_int_distribution<int> fillerLength(1, 40'000);
    std::string text;
    for (int i = pieceCount(random); i > 0; --i) {
        text += pieces[pick(random)];
        if (fillerChance(random) == 0) {
            const bool breaks = fillerChance(random) % 2 == 0;
            text += std::string(static_cast<std::size_t>(fillerLength(random)), 'x');
            if (breaks) text += "\n";
        }
    }
    return text;
}

TEST(ReadingEquivalenceTest, AnalysisReadsLikeThePlainReadingOfAllLines) {
    std::mt19937 random(4242);
    const testing::TempFolder f;
    for (int round = 0; round < 200; ++round) {
        const std::string text = RandomSource(random);
        const auto file = f.Write("round/R.pas", text);
        TAnalysisManager analyser;
        const auto modules = analyser.AnalyzeDirectory((f.Path() / "round").string());
        ASSERT_EQ(modules->Count(), 1);
        const TModule& module = *modules->Items(0);
        const Reading fast{module.Name, Names(module.InterfaceUses),
                           Names(module.ImplementationUses)};
        ASSERT_EQ(fast, PlainReading(file.string(), "R")) << "round " << round;
    }
}

// The bulk skip looks at one read chunk (16 KiB) at a time; a line cut by the
// chunk's end must still be searched whole, wherever the cut falls.
struct ChunkEdgeCase {
    const char* label;
    std::size_t lineStart;  // offset of the second clause's line in the file
    std::string line;
};

void PrintTo(const ChunkEdgeCase& row, std::ostream* out) { *out << row.label; }

class ChunkEdgeTest : public ::testing::TestWithParam<ChunkEdgeCase> {};

TEST_P(ChunkEdgeTest, ClauseCutByTheChunkEdgeIsFound) {
    constexpr std::size_t kChunkEdge = 16 * 1024;
    std::string text = "unit Edge;\nuses A;\n";
    while (text.size() + 40 < GetParam().lineStart) text += std::string(39, 'x') + "\n";
    text += std::string(GetParam().lineStart - text.size() - 1, 'y') + "\n";
    ASSERT_EQ(text.size(), GetParam().lineStart);
    text += GetParam().line + "\nend.\n";
    ASSERT_GT(text.size(), kChunkEdge);

    const testing::TempFolder f;
    const auto file = f.Write("Edge.pas", text);
    const auto modules = TAnalysisManager().AnalyzeDirectory(f.Str());
    ASSERT_EQ(modules->Count(), 1);
    const TModule& module = *modules->Items(0);
    EXPECT_EQ(Names(module.ImplementationUses), std::vector<std::string>{"B"});
    const Reading fast{module.Name, Names(module.InterfaceUses), Names(module.ImplementationUses)};
    EXPECT_EQ(fast, PlainReading(file.string(), "Edge"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChunkEdgeTest,
    ::testing::Values(
        // "USES B;" straddling byte 16384, cut after each of its letters.
        ChunkEdgeCase{"CutAfterU", 16383, "USES B;"}, ChunkEdgeCase{"CutAfterUS", 16382, "USES B;"},
        ChunkEdgeCase{"CutAfterUSE", 16381, "USES B;"},
        ChunkEdgeCase{"CutBeforeName", 16380, "USES B;"},
        // The line starts in one chunk and its keyword stands wholly in the next.
        ChunkEdgeCase{"KeywordInNextChunk", 16370, "implementation  uses B;"},
        // The line starts exactly at the edge.
        ChunkEdgeCase{"LineStartsAtEdge", 16384, "uses B;"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ParallelReadingTest, ManyFilesKeepScanOrderAndEveryThreadCountAgrees) {
    const testing::TempFolder f;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "U" + std::to_string(i);
        f.Write("d" + std::to_string(i % 7) + "/" + name + ".pas",
                "unit " + name + ";\nuses U" + std::to_string((i + 1) % 300) + ";\n");
    }
    TAnalysisManager single;
    single.ReaderThreads = 1;
    TStringList paths;
    const auto expected = single.AnalyzeDirectory(f.Str(), &paths);
    ASSERT_EQ(expected->Count(), 300);
    for (int threads : {2, 3, 8}) {
        TAnalysisManager parallel;
        parallel.ReaderThreads = threads;
        const auto modules = parallel.AnalyzeDirectory(f.Str());
        ASSERT_EQ(modules->Count(), 300);
        for (int i = 0; i < 300; ++i) {
            EXPECT_EQ(modules->Items(i)->Name, expected->Items(i)->Name);
            EXPECT_EQ(Names(modules->Items(i)->InterfaceUses),
                      Names(expected->Items(i)->InterfaceUses));
        }
    }
    for (int i = 0; i < 300; ++i) {  // and the order is the scan's
        EXPECT_EQ(std::filesystem::path(paths[i]).stem().string(), expected->Items(i)->Name);
    }
}

TEST(ParallelReadingTest, FirstFailingFileInScanOrderIsReported) {
    const testing::TempFolder f;
    for (int i = 0; i < 400; ++i) f.Write("U" + std::to_string(i) + ".pas", "unit X;");
    for (int i : {50, 120, 399}) f.MakeFolder("bad" + std::to_string(i) + ".pas");
    TStringList paths;
    ScanDirectory(f.Str(), true, &paths, ".pas", "");
    std::string firstBad;
    for (const auto& path : paths) {
        if (path.find("/bad") != std::string::npos) {
            firstBad = path;
            break;
        }
    }
    const long modulesBefore = live::Count<TModule>();
    for (int threads : {1, 4}) {
        TAnalysisManager analyser;
        analyser.ReaderThreads = threads;
        try {
            analyser.AnalyzeDirectory(f.Str());
            FAIL() << "no error raised";
        } catch (const EFOpenError& error) {
            EXPECT_EQ(std::string(error.what()),
                      "Cannot open file \"" + firstBad + "\". Is a directory");
        }
        EXPECT_EQ(live::Count<TModule>(), modulesBefore);
    }
}

}  // namespace
}  // namespace pasdeps
