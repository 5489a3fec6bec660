/*
 * Derives, by plain linear searches, which modules use each module and which of those it uses in
 * return, and compares two such results. The "Used by" groups must be built first, because the
 * "Bidirection" groups are worked out from their entries. Both are stored in the Groups of the
 * module they describe, as new modules that are given just a name.
 */
#include "bench/PlainDerivation.h"

#include <memory>

namespace pasdeps::bench {

void PlainBuildUsedByGroups(TModuleList* modules) {
    if (!modules) return;
    for (int i = 0; i < modules->Count(); ++i) {
        TModule* module = modules->Items(i);
        auto group = std::make_unique<TModuleList>();
        TModuleList* target = group.get();
        // The list now belongs to the module; target still points to it, since moving the
        // unique_ptr does not move the list.
        module->Groups.Add(std::move(group));
        target->SetCaption("Used by");
        PlainCollectUsers(module, modules, target);
    }
}

void PlainCollectUsers(const TModule* module, const TModuleList* modules, TModuleList* group) {
    if (!module || !modules || !group) return;
    for (int j = 0; j < modules->Count(); ++j) {
        const TModule* user = modules->Items(j);
        if (user == module) continue;
        if (user->InterfaceUses.FindByName(module->Name))
            group->Add(std::make_unique<TModule>(user->Name));
        // Tested separately from the interface clause, so a user naming the module in both clauses
        // is entered twice.
        if (user->ImplementationUses.FindByName(module->Name))
            group->Add(std::make_unique<TModule>(user->Name));
    }
}

void PlainBuildBidirectionGroups(TModuleList* modules) {
    if (!modules) return;
    for (int i = 0; i < modules->Count(); ++i) PlainBuildBidirectionGroup(modules->Items(i));
}

void PlainBuildBidirectionGroup(TModule* module) {
    if (!module) return;
    const TModuleList* usedBy = module->Groups.FindByCaption("Used by");
    // Without a "Used by" group nothing is added; with an empty one, the module still gets an
    // empty "Bidirection" group.
    if (!usedBy) return;
    auto group = std::make_unique<TModuleList>();
    TModuleList* target = group.get();
    target->SetCaption("Bidirection");
    module->Groups.Add(std::move(group));
    for (int k = 0; k < usedBy->Count(); ++k) {
        const TModule* entry = usedBy->Items(k);
        // The new entry takes the name found in the module's own clause, not the one held in "Used
        // by". An entry found in both clauses is added twice.
        if (const TModule* found = module->InterfaceUses.FindByName(entry->Name))
            target->Add(std::make_unique<TModule>(found->Name));
        if (const TModule* found = module->ImplementationUses.FindByName(entry->Name))
            target->Add(std::make_unique<TModule>(found->Name));
    }
}

namespace {

bool SameNames(const TModuleList& left, const TModuleList& right) {
    // Comparing the counts first keeps the index below valid in both lists.
    if (left.Caption() != right.Caption() || left.Count() != right.Count()) return false;
    for (int i = 0; i < left.Count(); ++i)
        if (left.Items(i)->Name != right.Items(i)->Name) return false;
    return true;
}

}  // namespace

bool SameGroups(const TModuleList& left, const TModuleList& right) {
    if (left.Count() != right.Count()) return false;
    for (int i = 0; i < left.Count(); ++i) {
        const TModule& a = *left.Items(i);
        const TModule& b = *right.Items(i);
        if (a.Name != b.Name || a.Groups.Count() != b.Groups.Count()) return false;
        for (int g = 0; g < a.Groups.Count(); ++g)
            if (!SameNames(*a.Groups.Items(g), *b.Groups.Items(g))) return false;
    }
    return true;
}

}  // namespace pasdeps::bench
