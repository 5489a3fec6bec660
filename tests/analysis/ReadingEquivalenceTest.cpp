// The analysis reads each file only as far as it must and skips lines in
// bulk; these tests hold it to the plain reading of every line.
#include <gtest/gtest.h>

#include <cctype>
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

// The tree's line rules written out again from their description, sharing
// no code with the analysis (not its line reader, keyword search, clause
// reader or name cleaning), so that a fault in any of those shows as a
// difference:
// - the text ends at its first NUL; lines end at CR, LF or CR LF;
// - the unit name is the text after "UNIT" (any case, anywhere) on the first
//   line holding it, every ";" removed and bytes 0..32 trimmed; without such
//   a line, the file name without ".pas";
// - a clause starts on a line holding "USES", with the text after it, and
//   ends on the first of its lines that holds a ";" anywhere; the first
//   clause is the interface's, the next one, starting on a later line, the
//   implementation's;
// - a clause's text splits at commas into cleaned names; a last piece that
//   is empty before cleaning gives none.
std::size_t FindIgnoringCase(std::string_view text, std::string_view lowerWord) {
    if (text.size() < lowerWord.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + lowerWord.size() <= text.size(); ++i) {
        bool same = true;
        for (std::size_t k = 0; k < lowerWord.size() && same; ++k) {
            same = std::tolower(static_cast<unsigned char>(text[i + k])) == lowerWord[k];
        }
        if (same) return i;
    }
    return std::string_view::npos;
}

std::string Cleaned(std::string_view piece) {
    std::string name;
    for (const char c : piece) {
        if (c != ';') name += c;
    }
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!name.empty() && blank(name.back())) name.pop_back();
    std::size_t first = 0;
    while (first < name.size() && blank(name[first])) ++first;
    return name.substr(first);
}

void AddNames(std::string_view text, std::vector<std::string>& names) {
    std::string piece;
    for (const char c : text) {
        if (c == ',') {
            names.push_back(Cleaned(piece));
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) names.push_back(Cleaned(piece));
}

std::vector<std::string> SplitLines(std::string text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

Reading PlainReading(const std::string& text, const std::string& fallbackName) {
    Reading reading;
    bool named = false;
    int clause = 0;  // clauses read so far
    bool inClause = false;
    for (const std::string& line : SplitLines(text)) {
        if (!named) {
            const std::size_t unit = FindIgnoringCase(line, "unit");
            if (unit != std::string_view::npos) {
                reading.name = Cleaned(std::string_view(line).substr(unit + 4));
                named = true;
            }
        }
        if (clause == 2) continue;
        auto& names = clause == 0 ? reading.interfaceUses : reading.implementationUses;
        if (inClause) {
            AddNames(line, names);
        } else {
            const std::size_t uses = FindIgnoringCase(line, "uses");
            if (uses == std::string_view::npos) continue;
            AddNames(std::string_view(line).substr(uses + 4), names);
            inClause = true;
        }
        if (line.find(';') != std::string::npos) {
            inClause = false;
            ++clause;
        }
    }
    if (!named) reading.name = fallbackName;
    return reading;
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
        f.Write("round/R.pas", text);
        TAnalysisManager analyser;
        const auto modules = analyser.AnalyzeDirectory((f.Path() / "round").string());
        ASSERT_EQ(modules->Count(), 1);
        const TModule& module = *modules->Items(0);
        const Reading fast{module.Name, Names(module.InterfaceUses),
                           Names(module.ImplementationUses)};
        ASSERT_EQ(fast, PlainReading(text, "R")) << "round " << round;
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
    f.Write("Edge.pas", text);
    const auto modules = TAnalysisManager().AnalyzeDirectory(f.Str());
    ASSERT_EQ(modules->Count(), 1);
    const TModule& module = *modules->Items(0);
    EXPECT_EQ(Names(module.ImplementationUses), std::vector<std::string>{"B"});
    const Reading fast{module.Name, Names(module.InterfaceUses), Names(module.ImplementationUses)};
    EXPECT_EQ(fast, PlainReading(text, "Edge"));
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
