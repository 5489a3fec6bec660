#include "analysis/ResultTreeFill.h"

namespace pasdeps {

BuiltResultTree BuildResultTree(const TModuleList& modules) {
    BuiltResultTree built;
    try {
        FillResultTree(built.nodes, modules, built.openings);
    } catch (...) {
        built.error = std::current_exception();
    }
    built.nodes.Finish();
    return built;
}

}  // namespace pasdeps
