#include "ui/ResultTree.h"

#include <utility>
#include <vector>

#include "analysis/CrossReferences.h"

namespace pasdeps {
namespace {

using NodeId = ResultTreeModel::NodeId;

// The exact number of nodes a fill will add, so that the node array is
// allocated once. Counting needs only the list sizes, not the entries.
std::size_t CountNodes(const TModuleList& modules) {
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

    ResultTreeModel::TextRef For(const std::string& caption) {
        for (const auto& [text, ref] : known_)
            if (*text == caption) return ref;
        const ResultTreeModel::TextRef ref = rebuild_.AddText(caption);
        known_.emplace_back(&caption, ref);
        return ref;
    }

private:
    Sink& rebuild_;
    // The captions are shared texts, kept for the life of the process.
    std::vector<std::pair<const std::string*, ResultTreeModel::TextRef>> known_;
};

template <class Sink>
void AddEntries(Sink& rebuild, NodeId parent, const TModuleList& entries) {
    for (const auto& entry : entries) rebuild.AddChild(parent, entry->Name);
}

// Adds the nodes to `rebuild`, a ResultTreeModel::Rebuild or a ResultTreeData
// (the same operations), and lists the nodes to open in `opens`.
template <class Sink>
void Fill(Sink& rebuild, const TModuleList& modules, std::vector<TreeOpening>& opens) {
    rebuild.Reserve(CountNodes(modules), static_cast<std::size_t>(modules.Count()));
    const ResultTreeModel::TextRef interfaceText = rebuild.AddText(kInterfaceLabel);
    const ResultTreeModel::TextRef implementationText = rebuild.AddText(kImplementationLabel);
    CaptionTexts<Sink> captions(rebuild);
    std::vector<NodeId> groupNodes;

    // A node's children have to be consecutive, so each unit is laid out level
    // by level: the unit, its clause and group nodes, then their entries.
    for (const auto& module : modules) {
        const NodeId unit = rebuild.AddChild(ResultTreeModel::kRoot, module->Name);
        const NodeId interfaceNode = rebuild.AddChild(unit, interfaceText);
        const NodeId implementationNode = rebuild.AddChild(unit, implementationText);
        groupNodes.clear();
        for (const auto& group : module->Groups)
            groupNodes.push_back(rebuild.AddChild(unit, captions.For(group->Caption())));

        AddEntries(rebuild, interfaceNode, module->InterfaceUses);
        AddEntries(rebuild, implementationNode, module->ImplementationUses);
        for (int g = 0; g < module->Groups.Count(); ++g) {
            const TModuleList& group = *module->Groups.Items(g);
            AddEntries(rebuild, groupNodes[static_cast<std::size_t>(g)], group);
            if (IsOpenedGroup(group)) {
                opens.push_back({unit, false});
                opens.push_back({groupNodes[static_cast<std::size_t>(g)], true});
            }
        }
    }
}

void Fill(ResultTreeModel& model, const TModuleList& modules, std::vector<TreeOpening>& opens) {
    ResultTreeModel::Rebuild rebuild(model);
    Fill(rebuild, modules, opens);
}

void Open(ResultTreeView& view, const std::vector<TreeOpening>& opens) {
    for (const TreeOpening& open : opens) view.Expand(open.node, open.recursive);
}

}  // namespace

void ViewModulesList(const TModuleList* modules, ResultTreeView* treeView,
                     const QModelIndex& parentNode) {
    if (treeView == nullptr || modules == nullptr || parentNode.isValid()) return;
    std::vector<TreeOpening> opens;
    try {
        Fill(treeView->Model(), *modules, opens);
    } catch (...) {
        // The nodes added so far stay, and so do the openings among them.
        Open(*treeView, opens);
        throw;
    }
    Open(*treeView, opens);
}

BuiltResultTree BuildResultTree(const TModuleList& modules) {
    BuiltResultTree built;
    try {
        Fill(built.nodes, modules, built.openings);
    } catch (...) {
        built.error = std::current_exception();
    }
    built.nodes.Finish();
    return built;
}

}  // namespace pasdeps
