#include "analysis/UnitGraph.h"

#include "analysis/AsciiCase.h"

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
    if (fromNode == 0) {
        units_.clear();
        programsAndLibraries_.clear();
        externals_.clear();
        units_.reserve(moduleCount);
    }
    for (std::size_t n = fromNode; n < nodes.size(); ++n) {
        const GraphNode& node = nodes[n];
        auto& index = node.kind == ModuleKind::Unit       ? units_
                      : node.kind == ModuleKind::External ? externals_
                                                          : programsAndLibraries_;
        index.try_emplace(LowerAsciiCopy(node.name), static_cast<NodeId>(n));
    }
}

std::optional<NodeId> UnitGraph::Find(const std::unordered_map<std::string, NodeId>& index,
                                      std::string_view name) const {
    thread_local std::string lowered;
    AssignLowerAscii(name, lowered);
    const auto found = index.find(lowered);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

std::optional<NodeId> UnitGraph::ResolveUnit(std::string_view name) const {
    if (auto unit = Find(units_, name)) return unit;
    std::string prefixed;
    for (const std::string& scope : scopeNames) {
        prefixed.assign(scope);
        prefixed += '.';
        prefixed += name;
        if (auto unit = Find(units_, prefixed)) return unit;
    }
    return std::nullopt;
}

std::optional<NodeId> UnitGraph::Resolve(std::string_view name) const {
    if (auto unit = ResolveUnit(name)) return unit;
    return Find(externals_, name);
}

std::optional<NodeId> UnitGraph::FindModule(std::string_view name) const {
    if (auto unit = ResolveUnit(name)) return unit;
    return Find(programsAndLibraries_, name);
}

}  // namespace pasdeps
