#include "analysis/CrossReferences.h"

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace pasdeps {

namespace {

enum ClauseFlag : std::uint8_t { kInInterface = 1, kInImplementation = 2 };

// A unit that names some name, and in which of its clauses.
struct Naming {
    int user;  // index in the module list
    std::uint8_t clauses;
};

// For every name, the units that name it, in list order, each once. The views
// point into the names of the list's clauses, which outlive the index.
using UsersByName = std::unordered_map<std::string_view, std::vector<Naming>>;

void IndexClause(const TModuleList& clause, int user, ClauseFlag flag, UsersByName& index) {
    for (const auto& entry : clause) {
        std::vector<Naming>& users = index[entry->Name];
        // Units are indexed in list order, so a unit already recorded for this
        // name is the last one: a name listed twice counts once per clause.
        if (!users.empty() && users.back().user == user) {
            users.back().clauses |= flag;
        } else {
            users.push_back({user, flag});
        }
    }
}

UsersByName IndexUsers(const TModuleList& modules) {
    UsersByName index;
    const int count = modules.Count();
    for (int j = 0; j < count; ++j) {
        const TModule* user = modules.Items(j);
        IndexClause(user->InterfaceUses, j, kInInterface, index);
        IndexClause(user->ImplementationUses, j, kInImplementation, index);
    }
    return index;
}

// Whether a clause holds a name: a linear walk for short clauses, a hash set
// for long ones, so that a unit used by thousands stays linear in its users.
class ClauseLookup {
public:
    explicit ClauseLookup(const TModuleList& clause) : clause_(clause) {
        if (clause.Count() <= kLinearLimit) return;
        names_.reserve(static_cast<std::size_t>(clause.Count()));
        for (const auto& entry : clause) names_.insert(entry->Name);
    }

    bool Holds(std::string_view name) const {
        if (clause_.Count() <= kLinearLimit) return clause_.FindByName(name) != nullptr;
        return names_.contains(name);
    }

private:
    static constexpr int kLinearLimit = 16;
    const TModuleList& clause_;
    std::unordered_set<std::string_view> names_;
};

std::unique_ptr<TModuleList> NewGroup(std::string_view caption) {
    auto group = std::make_unique<TModuleList>();
    group->Caption = caption;
    return group;
}

}  // namespace

void BuildUsedByGroups(TModuleList* modules) {
    if (modules == nullptr) return;
    const UsersByName index = IndexUsers(*modules);
    const int count = modules->Count();
    for (int i = 0; i < count; ++i) {
        TModule* module = modules->Items(i);
        TModuleList* group = module->Groups.Items(module->Groups.Add(NewGroup(kUsedByCaption)));
        const auto users = index.find(module->Name);
        if (users == index.end()) continue;
        for (const Naming& naming : users->second) {
            if (naming.user == i) continue;  // a unit is not its own user
            const std::string& userName = modules->Items(naming.user)->Name;
            if (naming.clauses & kInInterface) group->Add(std::make_unique<TModule>(userName));
            if (naming.clauses & kInImplementation) group->Add(std::make_unique<TModule>(userName));
        }
    }
}

void CollectUsers(const TModule* module, const TModuleList* modules, TModuleList* group) {
    if (module == nullptr || modules == nullptr || group == nullptr) return;
    const int count = modules->Count();
    for (int j = 0; j < count; ++j) {
        const TModule* user = modules->Items(j);
        if (user == module) continue;
        if (user->InterfaceUses.FindByName(module->Name) != nullptr) {
            group->Add(std::make_unique<TModule>(user->Name));
        }
        if (user->ImplementationUses.FindByName(module->Name) != nullptr) {
            group->Add(std::make_unique<TModule>(user->Name));
        }
    }
}

void BuildBidirectionGroups(TModuleList* modules) {
    if (modules == nullptr) return;
    const int count = modules->Count();
    for (int i = 0; i < count; ++i) BuildBidirectionGroup(modules->Items(i));
}

void BuildBidirectionGroup(TModule* module) {
    if (module == nullptr) return;
    const TModuleList* usedBy = module->Groups.FindByCaption(kUsedByCaption);
    if (usedBy == nullptr) return;
    TModuleList* group = module->Groups.Items(module->Groups.Add(NewGroup(kBidirectionCaption)));
    if (usedBy->Count() == 0) return;
    const ClauseLookup interfaceUses(module->InterfaceUses);
    const ClauseLookup implementationUses(module->ImplementationUses);
    for (const auto& entry : *usedBy) {
        if (interfaceUses.Holds(entry->Name)) group->Add(std::make_unique<TModule>(entry->Name));
        if (implementationUses.Holds(entry->Name)) {
            group->Add(std::make_unique<TModule>(entry->Name));
        }
    }
}

bool IsOpenedGroup(const TModuleList& group) {
    return group.Caption == kBidirectionCaption && group.Count() > 0;
}

bool IsOpenedUnit(const TModule& module) {
    for (const auto& group : module.Groups) {
        if (IsOpenedGroup(*group)) return true;
    }
    return false;
}

}  // namespace pasdeps
