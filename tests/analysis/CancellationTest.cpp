// Every step of an analysis stops when its progress asks, not only the reading
// between files: a window closed during the largest analysis must not wait
// for a whole derivation, graph or tree.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "GraphFixtures.h"
#include "analysis/CrossReferences.h"
#include "analysis/GraphFindings.h"
#include "analysis/ResultTreeFill.h"
#include "support/ModelHelpers.h"

namespace pasdeps {
namespace {

std::unique_ptr<TModuleList> SmallModel() {
    return testing::MakeModules({{"A", {"B"}, {"C"}}, {"B", {"A"}, {}}, {"C", {}, {"A"}}});
}

std::vector<testing::SourceText> SmallSources() {
    return {{"a.pas", "unit A; interface uses B; implementation uses C;"},
            {"b.pas", "unit B; interface uses A;"},
            {"c.pas", "unit C; implementation uses A;"}};
}

struct StepCase {
    const char* label;
    std::function<void(const AnalysisProgress*)> run;
};

void PrintTo(const StepCase& row, std::ostream* out) { *out << row.label; }

class CancelledStepTest : public ::testing::TestWithParam<StepCase> {};

// The flag is set before the step starts and no caller looks at it: only a
// check inside the step can stop it. Without the flag the step runs through.
TEST_P(CancelledStepTest, RaisesWhenAskedAndOnlyThen) {
    AnalysisProgress progress;
    EXPECT_NO_THROW(GetParam().run(&progress));
    progress.cancelRequested = true;
    EXPECT_THROW(GetParam().run(&progress), AnalysisCancelled);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CancelledStepTest,
    ::testing::Values(StepCase{"GraphBuilding",
                               [](const AnalysisProgress* progress) {
                                   PascalLexer lexer;
                                   std::vector<ModuleSource> sources;
                                   TStringList paths;
                                   for (const auto& file : SmallSources()) {
                                       MemoryByteSource bytes(file.text, file.path);
                                       sources.push_back(ReadModuleSource(bytes, lexer));
                                       paths.Add(file.path);
                                   }
                                   BuildUnitGraph(sources, paths, {}, progress);
                               }},
                      StepCase{"UsedBy",
                               [](const AnalysisProgress* progress) {
                                   BuildUsedByGroups(SmallModel().get(), progress);
                               }},
                      StepCase{"Bidirection",
                               [](const AnalysisProgress* progress) {
                                   const auto modules = SmallModel();
                                   BuildUsedByGroups(modules.get());
                                   BuildBidirectionGroups(modules.get(), progress);
                               }},
                      StepCase{"BatchedGroups",
                               [](const AnalysisProgress* progress) {
                                   BuildGroupsInBatches(
                                       SmallModel().get(), 1, [](std::size_t, std::size_t) {},
                                       StartThread, progress);
                               }},
                      StepCase{"Findings",
                               [](const AnalysisProgress* progress) {
                                   FindGraphFindings(std::make_shared<const UnitGraphAnalysis>(
                                                         testing::GraphFromTexts(SmallSources())),
                                                     progress);
                               }},
                      StepCase{"TreeBuilding",
                               [](const AnalysisProgress* progress) {
                                   const BuiltResultTree built =
                                       BuildResultTree(*SmallModel(), progress);
                                   if (built.error) std::rethrow_exception(built.error);
                               }}),
    [](const auto& info) { return std::string(info.param.label); });

// A sink that asks to stop once it holds `limit` nodes, as a window closed
// while its tree is being built.
class StoppingSink {
public:
    StoppingSink(AnalysisProgress& progress, std::size_t limit)
        : progress_(progress), limit_(limit) {}
    void Reserve(std::size_t, std::size_t) {}
    ResultTreeData::TextRef AddText(std::string_view text) { return data_.AddText(text); }
    ResultTreeData::NodeId AddChild(ResultTreeData::NodeId parent, ResultTreeData::TextRef text) {
        return Counted(data_.AddChild(parent, text));
    }
    ResultTreeData::NodeId AddChild(ResultTreeData::NodeId parent, std::string_view text) {
        return Counted(data_.AddChild(parent, text));
    }
    std::size_t nodes = 0;

private:
    ResultTreeData::NodeId Counted(ResultTreeData::NodeId node) {
        if (++nodes == limit_) progress_.cancelRequested = true;
        return node;
    }
    AnalysisProgress& progress_;
    std::size_t limit_;
    ResultTreeData data_;
};

TEST(CancelledStepTest, TreeFillStopsAtTheNextUnitOnceAsked) {
    std::vector<testing::UnitSpec> units;
    for (int i = 0; i < 100; ++i) units.push_back({"U" + std::to_string(i), {"X"}, {}});
    const auto modules = testing::MakeModules(units);
    AnalysisProgress progress;
    StoppingSink sink(progress, 10);  // during the third unit (four nodes a unit)
    std::vector<TreeOpening> opens;
    EXPECT_THROW(FillResultTree(sink, *modules, opens, &progress), AnalysisCancelled);
    EXPECT_EQ(sink.nodes, 12u);  // the third unit is finished, the fourth never begun
}

}  // namespace
}  // namespace pasdeps
