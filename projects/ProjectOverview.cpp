/*
 * Loads a program, finds the units its folders hold but it never loads, and makes from both a unit
 * graph, its findings and an index of module files by real path. Each step reads what earlier ones
 * left in the result, so the order is fixed; a stop request seen between steps throws, and the
 * half-made result is dropped.
 */
#include "projects/ProjectOverview.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace pasdeps {
namespace {

void StopIfAsked(const AnalysisProgress& progress) {
    if (progress.cancelRequested) throw AnalysisCancelled();
}

}  // namespace

std::string RealFilePath(const std::string& path) {
    std::error_code error;
    // weakly_canonical also takes a path whose tail does not exist.
    std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error) real = std::filesystem::absolute(path, error).lexically_normal();
    return real.string();
}

ProjectOverview AnalyseProjectOverview(ProgramRequest request, AnalysisProgress& progress) {
    ProjectOverview result;
    result.path = request.path;
    request.note = [&result](const std::string& note) { result.notes.push_back(note); };
    result.program = LoadProgram(request, &progress);
    StopIfAsked(progress);
    const ProjectCheck& check = result.program.check;
    const std::vector<LoadedModule> notLoaded =
        UnitsNotLoaded(check, result.program.folders, result.program.compiler, &progress);
    StopIfAsked(progress);
    std::vector<NodeId> unused;
    // Loaded modules are numbered first, then `notLoaded` in its order: with 5 loaded and 2 not,
    // the unused nodes are 5 and 6.
    for (std::size_t i = 0; i < notLoaded.size(); ++i)
        unused.push_back(static_cast<NodeId>(check.modules.size() + i));
    result.graph = std::make_shared<const UnitGraphAnalysis>(
        ProjectUnitGraph(check, result.program.scopeNames, notLoaded));
    result.findings = FindGraphFindings(result.graph, std::move(unused));
    StopIfAsked(progress);
    const UnitGraph& graph = result.graph->graph;
    for (NodeId node = 0; node < graph.moduleCount; ++node) {
        const std::string& file = graph.nodes[node].path;
        // When two modules share a real path, the first one's file is kept.
        result.moduleFileByRealPath.try_emplace(RealFilePath(file), file);
    }
    return result;
}

}  // namespace pasdeps
