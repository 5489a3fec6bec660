/*
 * Gives the graph its name lookups and the printed words for its enums. IndexNames sorts nodes
 * into three indexes by kind, and the lookups read only those, so nodes added later stay
 * unfindable until they are indexed too. Resolve and FindModule both try ResolveUnit first and
 * differ only in where they fall back: externals or programs and libraries.
 */
#include "analysis/UnitGraph.h"

namespace pasdeps {

std::string_view KindName(ModuleKind kind) {
    switch (kind) {
        case ModuleKind::Unit:
            return "unit";
        case ModuleKind::Program:
            return "program";
        case ModuleKind::Library:
            return "library";
        case ModuleKind::External:
            return "external";
    }
    return "unit";
}

std::string_view SectionName(UsesSection section) {
    switch (section) {
        case UsesSection::Interface:
            return "interface";
        case UsesSection::Implementation:
            return "implementation";
        case UsesSection::Program:
            return "program";
    }
    return "interface";
}

void UnitGraph::IndexNames(std::size_t fromNode) {
    // Zero means a rebuild. Any other start keeps the earlier entries, which is how externals are
    // added after the modules.
    if (fromNode == 0) {
        units_.Clear();
        programsAndLibraries_.Clear();
        externals_.Clear();
        units_.Reserve(moduleCount);
    }
    for (std::size_t n = fromNode; n < nodes.size(); ++n) {
        const GraphNode& node = nodes[n];
        auto& index = node.kind == ModuleKind::Unit       ? units_
                      : node.kind == ModuleKind::External ? externals_
                                                          : programsAndLibraries_;
        index.Add(node.name, static_cast<NodeId>(n));
    }
}

std::optional<NodeId> UnitGraph::ResolveUnit(std::string_view name) const {
    if (auto unit = units_.Find(name)) return unit;
    std::string prefixed;
    // The plain name has failed by now. With scope "System", the name "Classes" is tried as
    // "System.Classes"; the first scope that matches wins.
    for (const std::string& scope : scopeNames) {
        prefixed.assign(scope);
        prefixed += '.';
        prefixed += name;
        if (auto unit = units_.Find(prefixed)) return unit;
    }
    return std::nullopt;
}

std::optional<NodeId> UnitGraph::Resolve(std::string_view name) const {
    if (auto unit = ResolveUnit(name)) return unit;
    return externals_.Find(name);
}

std::optional<NodeId> UnitGraph::FindModule(std::string_view name) const {
    if (auto unit = ResolveUnit(name)) return unit;
    return programsAndLibraries_.Find(name);
}

}  // namespace pasdeps
