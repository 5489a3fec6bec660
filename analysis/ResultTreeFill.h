#pragma once

#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/AnalysisProgress.h"
#include "analysis/CrossReferences.h"
#include "analysis/ResultTreeData.h"

namespace pasdeps {

// A node to open: alone, or with every node below it, in tree order.
struct TreeOpening {
    ResultTreeData::NodeId node;
    bool recursive;
};

namespace result_tree_fill {

// The exact number of nodes a fill will add, so that the node array is
// allocated once. Counting needs only the list sizes, not the entries.
inline std::size_t CountNodes(const TModuleList& modules) {
    std::size_t nodes = 0;
    for (const auto& module : modules) {
        nodes += 3 + module->InterfaceUses.Count() + module->ImplementationUses.Count();
        for (const auto& group : module->Groups) nodes += 1 + group->Count();
    }
    return nodes;
}

// Captions recur for every unit; each distinct one is stored once per fill.
template <class Sink>
class CaptionTexts {
public:
    explicit CaptionTexts(Sink& rebuild) : rebuild_(rebuild) {}

    ResultTreeData::TextRef For(const std::string& caption) {
        for (const auto& [text, ref] : known_)
            if (*text == caption) return ref;
        const ResultTreeData::TextRef ref = rebuild_.AddText(caption);
        known_.emplace_back(&caption, ref);
        return ref;
    }

private:
    Sink& rebuild_;
    // The captions are shared texts, kept for the life of the process.
    std::vector<std::pair<const std::string*, ResultTreeData::TextRef>> known_;
};

template <class Sink>
void AddEntries(Sink& rebuild, ResultTreeData::NodeId parent, const TModuleList& entries) {
    for (const auto& entry : entries) rebuild.AddChild(parent, entry->Name);
}

}  // namespace result_tree_fill

// Adds the nodes of the result tree to `rebuild`, a ResultTreeData or
// anything with the same operations (the window's model while it rebuilds),
// and lists the nodes to open in `opens`. Raises AnalysisCancelled, checked
// per unit, when `progress` asks for it.
template <class Sink>
void FillResultTree(Sink& rebuild, const TModuleList& modules, std::vector<TreeOpening>& opens,
                    const AnalysisProgress* progress = nullptr) {
    rebuild.Reserve(result_tree_fill::CountNodes(modules),
                    static_cast<std::size_t>(modules.Count()));
    const ResultTreeData::TextRef interfaceText = rebuild.AddText(kInterfaceLabel);
    const ResultTreeData::TextRef implementationText = rebuild.AddText(kImplementationLabel);
    result_tree_fill::CaptionTexts<Sink> captions(rebuild);
    std::vector<ResultTreeData::NodeId> groupNodes;

    // A node's children have to be consecutive, so each unit is laid out level
    // by level: the unit, its clause and group nodes, then their entries.
    for (const auto& module : modules) {
        ThrowIfCancelled(progress);
        const ResultTreeData::NodeId unit = rebuild.AddChild(ResultTreeData::kRoot, module->Name);
        const ResultTreeData::NodeId interfaceNode = rebuild.AddChild(unit, interfaceText);
        const ResultTreeData::NodeId implementationNode =
            rebuild.AddChild(unit, implementationText);
        groupNodes.clear();
        for (const auto& group : module->Groups)
            groupNodes.push_back(rebuild.AddChild(unit, captions.For(group->Caption())));

        result_tree_fill::AddEntries(rebuild, interfaceNode, module->InterfaceUses);
        result_tree_fill::AddEntries(rebuild, implementationNode, module->ImplementationUses);
        for (int g = 0; g < module->Groups.Count(); ++g) {
            const TModuleList& group = *module->Groups.Items(g);
            result_tree_fill::AddEntries(rebuild, groupNodes[static_cast<std::size_t>(g)], group);
            if (IsOpenedGroup(group)) {
                opens.push_back({unit, false});
                opens.push_back({groupNodes[static_cast<std::size_t>(g)], true});
            }
        }
    }
}

// The result tree made apart from any view, so that it can be built on
// another thread: the nodes, the nodes to open in the order a fill opens them,
// and the error that ended the fill early (the nodes added until then are
// kept, as a fill into the window keeps them).
struct BuiltResultTree {
    ResultTreeData nodes;
    std::vector<TreeOpening> openings;
    std::exception_ptr error;
};

// Builds the tree of `modules`; safe on any thread while nothing changes the
// list, which may be released as soon as this returns. Raises
// AnalysisCancelled, checked per unit, when `progress` asks for it; other
// errors end the fill and are kept in `error`.
BuiltResultTree BuildResultTree(const TModuleList& modules,
                                const AnalysisProgress* progress = nullptr);

}  // namespace pasdeps
