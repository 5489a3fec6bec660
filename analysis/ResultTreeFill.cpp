/*
 * Runs the fill template on plain node data, where cancellation discards the partial tree.
 */
#include "analysis/ResultTreeFill.h"

namespace pasdeps {

BuiltResultTree BuildResultTree(const TModuleList& modules, const AnalysisProgress* progress) {
    BuiltResultTree built;
    try {
        FillResultTree(built.nodes, modules, built.openings, progress);
    } catch (const AnalysisCancelled&) {
        throw;
    } catch (...) {
        built.error = std::current_exception();
    }
    // Reached after a stored error too, so a partial tree also sheds much spare arena room.
    built.nodes.Finish();
    return built;
}

}  // namespace pasdeps
