#include "analysis/CrossReferences.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/ParallelFor.h"

namespace pasdeps {

namespace {

// Below this many units per thread, starting threads costs more than it saves.
constexpr std::size_t kUnitsPerThread = 4096;

// Units derived at a time by BuildGroupsInBatches.
constexpr std::size_t kUnitsPerBatch = 1024;

enum ClauseFlag : std::uint8_t { kInInterface = 1, kInImplementation = 2 };

// A unit that names some unit name, and in which of its clauses.
struct Naming {
    std::uint32_t user;  // index in the module list
    std::uint8_t clauses;
};

// For every unit name of a list, the units that name it, in list order, each
// once with the clauses that name it. Names of units outside the list (the
// libraries) are dropped as they are met. Built in one pass over the clauses
// and laid out in one array. Names are looked up by their text's number, which
// equal texts share, in a plain array.
class UsersIndex {
public:
    explicit UsersIndex(const TModuleList& modules) : slotOfText_(SharedText::IdLimit(), kNone) {
        const auto count = static_cast<std::uint32_t>(modules.Count());
        std::uint32_t names = 0;
        for (const auto& module : modules) {
            std::uint32_t& slot = slotOfText_[module->Name.Id()];
            if (slot == kNone) slot = names++;
        }

        struct Record {
            std::uint32_t name;
            Naming naming;
        };
        std::size_t clauseEntries = 0;
        for (const auto& module : modules) {
            clauseEntries += static_cast<std::size_t>(module->InterfaceUses.Count() +
                                                      module->ImplementationUses.Count());
        }
        std::vector<Record> records;
        records.reserve(clauseEntries);
        std::vector<std::uint32_t> lastUser(names, kNone);    // per name: its last user so far
        std::vector<std::uint32_t> lastRecord(names, kNone);  // and that user's record
        std::vector<std::uint32_t> perName(names + 1, 0);
        const auto note = [&](const TModuleList& clause, std::uint32_t user, ClauseFlag flag) {
            for (const auto& entry : clause) {
                const std::uint32_t name = slotOfText_[entry->Name.Id()];
                if (name == kNone) continue;  // names no unit of the list
                // Users come in list order, so a user already noted for this
                // name is the last one: a name listed twice counts once per clause.
                if (lastUser[name] == user) {
                    records[lastRecord[name]].naming.clauses |= flag;
                    continue;
                }
                lastUser[name] = user;
                lastRecord[name] = static_cast<std::uint32_t>(records.size());
                records.push_back({name, {user, flag}});
                ++perName[name + 1];
            }
        };
        for (std::uint32_t j = 0; j < count; ++j) {
            const TModule* user = modules.Items(static_cast<int>(j));
            note(user->InterfaceUses, j, kInInterface);
            note(user->ImplementationUses, j, kInImplementation);
        }
        // Group the records by name, keeping their order within a name.
        for (std::size_t name = 1; name < perName.size(); ++name)
            perName[name] += perName[name - 1];
        firstNaming_ = perName;
        namings_.resize(records.size());
        for (const Record& record : records) namings_[perName[record.name]++] = record.naming;
    }

    std::span<const Naming> UsersOf(const SharedText& name) const {
        const std::uint32_t slot = slotOfText_[name.Id()];
        if (slot == kNone) return {};
        return {namings_.data() + firstNaming_[slot], firstNaming_[slot + 1] - firstNaming_[slot]};
    }

private:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::vector<std::uint32_t> slotOfText_;   // per text id: the unit name's slot, or none
    std::vector<std::uint32_t> firstNaming_;  // per slot: start in namings_
    std::vector<Naming> namings_;
};

// Whether a clause holds a name: a linear walk for short clauses, a hash set
// for long ones, so that a unit used by thousands stays linear in its users.
class ClauseLookup {
public:
    explicit ClauseLookup(const TModuleList& clause) : clause_(clause) {
        if (clause.Count() <= kLinearLimit) return;
        names_.reserve(static_cast<std::size_t>(clause.Count()));
        for (const auto& entry : clause) names_.insert(entry->Name.Id());
    }

    // Equal texts have equal numbers, so comparing numbers is comparing texts.
    bool Holds(const SharedText& name) const {
        if (clause_.Count() > kLinearLimit) return names_.contains(name.Id());
        for (const auto& entry : clause_) {
            if (entry->Name == name) return true;
        }
        return false;
    }

private:
    static constexpr int kLinearLimit = 16;
    const TModuleList& clause_;
    std::unordered_set<std::uint32_t> names_;  // text numbers
};

std::unique_ptr<TModuleList> NewGroup(const SharedText& caption) {
    auto group = std::make_unique<TModuleList>();
    group->SetCaption(caption);
    return group;
}

const SharedText& UsedByCaption() {
    static const SharedText caption(kUsedByCaption);
    return caption;
}

const SharedText& BidirectionCaption() {
    static const SharedText caption(kBidirectionCaption);
    return caption;
}

// The users' names side by side, so that filling the groups does not visit
// each user again.
std::vector<SharedText> NamesOf(const TModuleList& modules) {
    std::vector<SharedText> names;
    names.reserve(static_cast<std::size_t>(modules.Count()));
    for (const auto& module : modules) names.push_back(module->Name);
    return names;
}

// Gives unit `i` its "Used by" group; depends only on the index, so units may
// be served on several threads.
void BuildUsedByGroup(TModule* module, std::size_t i, const UsersIndex& index,
                      const std::vector<SharedText>& names) {
    TModuleList* group = module->Groups.Items(module->Groups.Add(NewGroup(UsedByCaption())));
    const std::span<const Naming> users = index.UsersOf(module->Name);
    std::size_t entries = 0;
    for (const Naming& naming : users) entries += std::popcount(naming.clauses);
    if (entries == 0) return;
    group->Reserve(entries);
    for (const Naming& naming : users) {
        if (naming.user == i) continue;  // a unit is not its own user
        const SharedText userName = names[naming.user];
        if (naming.clauses & kInInterface) group->Add(std::make_unique<TModule>(userName));
        if (naming.clauses & kInImplementation) group->Add(std::make_unique<TModule>(userName));
    }
}

}  // namespace

void BuildUsedByGroups(TModuleList* modules, const AnalysisProgress* progress) {
    if (modules == nullptr) return;
    const UsersIndex index(*modules);
    const std::vector<SharedText> names = NamesOf(*modules);
    // Each unit's group depends only on the index, so the units are served on
    // several threads; the groups come out the same.
    ParallelFor(static_cast<std::size_t>(modules->Count()), 0, kUnitsPerThread,
                [&](std::size_t unit) {
                    ThrowIfCancelled(progress);
                    BuildUsedByGroup(modules->Items(static_cast<int>(unit)), unit, index, names);
                });
}

void BuildGroupsInBatches(TModuleList* modules, int threads,
                          const std::function<void(std::size_t, std::size_t)>& derived,
                          const ThreadStarter& start, const AnalysisProgress* progress) {
    if (modules == nullptr) return;
    const UsersIndex index(*modules);
    const std::vector<SharedText> names = NamesOf(*modules);
    const auto count = static_cast<std::size_t>(modules->Count());
    const std::size_t batches = (count + kUnitsPerBatch - 1) / kUnitsPerBatch;

    const auto unitsOf = [count](std::size_t batch) {
        return std::pair(batch * kUnitsPerBatch, std::min(count, (batch + 1) * kUnitsPerBatch));
    };
    ParallelForInOrder(
        batches, threads,
        [&](std::size_t batch) {
            const auto [first, last] = unitsOf(batch);
            for (std::size_t i = first; i < last; ++i) {
                ThrowIfCancelled(progress);
                TModule* module = modules->Items(static_cast<int>(i));
                BuildUsedByGroup(module, i, index, names);
                BuildBidirectionGroup(module);
            }
        },
        [&](std::size_t batch) {
            const auto [first, last] = unitsOf(batch);
            derived(first, last);
        },
        start);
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

void BuildBidirectionGroups(TModuleList* modules, const AnalysisProgress* progress) {
    if (modules == nullptr) return;
    // Each unit's group depends only on the unit itself.
    ParallelFor(static_cast<std::size_t>(modules->Count()), 0, kUnitsPerThread, [&](std::size_t i) {
        ThrowIfCancelled(progress);
        BuildBidirectionGroup(modules->Items(static_cast<int>(i)));
    });
}

void BuildBidirectionGroup(TModule* module) {
    if (module == nullptr) return;
    const TModuleList* usedBy = module->Groups.FindByCaption(kUsedByCaption);
    if (usedBy == nullptr) return;
    TModuleList* group = module->Groups.Items(module->Groups.Add(NewGroup(BidirectionCaption())));
    if (usedBy->Count() == 0) return;
    group->Reserve(static_cast<std::size_t>(usedBy->Count()));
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
    return group.Caption() == kBidirectionCaption && group.Count() > 0;
}

bool IsOpenedUnit(const TModule& module) {
    for (const auto& group : module.Groups) {
        if (IsOpenedGroup(*group)) return true;
    }
    return false;
}

}  // namespace pasdeps
