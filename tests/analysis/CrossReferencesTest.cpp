/*
 * Builds small and large module lists, derives the "Used by" and "Bidirection" groups of each unit
 * and compares them with expected ones. The expectations come from hand-written rows, from plain
 * loops that walk the whole list for each unit, and from a map of users by name. "Used by" has to
 * be derived first, because "Bidirection" is computed from its entries. The last part derives both
 * groups in batches and checks that the callback gets the units in list order with their groups
 * complete. The passes write into the list they are given, so each way of deriving works on its
 * own copy of the model.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <system_error>
#include <thread>

#include "analysis/CrossReferences.h"
#include "support/ModelHelpers.h"

namespace pasdeps {
namespace {

using testing::MakeModules;
using testing::Names;
using testing::UnitSpec;
using Group = std::vector<std::string>;

// Every module's groups as (caption, entries), in order.
using GroupsOfUnit = std::vector<std::pair<std::string, Group>>;

// Turns the groups into plain values, so that lists made of different objects can be compared with
// ==. Order and repeated entries are kept, so a difference in either one fails the comparison.
std::vector<GroupsOfUnit> AllGroups(const TModuleList& modules) {
    std::vector<GroupsOfUnit> result;
    for (const auto& module : modules) {
        GroupsOfUnit groups;
        for (const auto& group : module->Groups)
            groups.emplace_back(group->Caption(), Names(*group));
        result.push_back(std::move(groups));
    }
    return result;
}

// `expected` runs parallel to `units`; a row with too few or too many pairs fails as unequal
// lists.
struct DerivationCase {
    const char* label;
    std::vector<UnitSpec> units;
    std::vector<std::pair<Group, Group>> expected;  // per unit: "Used by", "Bidirection"
};

void PrintTo(const DerivationCase& row, std::ostream* out) { *out << row.label; }

class DerivationTest : public ::testing::TestWithParam<DerivationCase> {};

// A user is entered once for each of its clauses that names the unit, and "Bidirection" repeats
// each such entry for each of the unit's own clauses that names it back. In
// BothNameEachOtherTwice, B names A in two clauses, so A is used by B, B; A names B in two clauses
// as well, which gives 2 x 2 = 4 entries.
TEST_P(DerivationTest, GivesEveryUnitItsTwoGroups) {
    const auto modules = MakeModules(GetParam().units);
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    std::vector<GroupsOfUnit> expected;
    for (const auto& [usedBy, bidirection] : GetParam().expected) {
        expected.push_back({{"Used by", usedBy}, {"Bidirection", bidirection}});
    }
    EXPECT_EQ(AllGroups(*modules), expected);
}

// Uses are matched by name, but a unit is left out of its own users by identity. In
// SameNameAndSelfNaming the first U names "U": that is no use of itself, but it is a use of the
// second U, which therefore gets "U" as a user. The second U names nothing, so its "Bidirection"
// stays empty. An empty name matches like any other.
INSTANTIATE_TEST_SUITE_P(
    Cases, DerivationTest,
    ::testing::Values(
        DerivationCase{"MutualAcrossClauses",
                       {{"A", {"B"}, {}}, {"B", {}, {"A"}}},
                       {{{"B"}, {"B"}}, {{"A"}, {"A"}}}},
        DerivationCase{"OneSided", {{"A", {"B"}, {}}, {"B", {}, {}}}, {{{}, {}}, {{"A"}, {}}}},
        DerivationCase{"NamedInBothClauses",
                       {{"A", {"B"}, {"B"}}, {"B", {"A"}, {}}},
                       {{{"B"}, {"B", "B"}}, {{"A", "A"}, {"A", "A"}}}},
        DerivationCase{"BothNameEachOtherTwice",
                       {{"A", {"B"}, {"B"}}, {"B", {"A"}, {"A"}}},
                       {{{"B", "B"}, {"B", "B", "B", "B"}}, {{"A", "A"}, {"A", "A", "A", "A"}}}},
        DerivationCase{"NameTwiceInOneClauseCountsOnce",
                       {{"A", {"B", "B"}, {}}, {"B", {"A"}, {}}},
                       {{{"B"}, {"B"}}, {{"A"}, {"A"}}}},
        DerivationCase{"OrderFollowsTheUsers",
                       {{"A", {"C"}, {}}, {"B", {}, {"C"}}, {"C", {"B", "A"}, {}}},
                       {{{"C"}, {"C"}}, {{"C"}, {"C"}}, {{"A", "B"}, {"A", "B"}}}},
        DerivationCase{"SelfNamingIsNoUse", {{"A", {"A"}, {}}}, {{{}, {}}}},
        DerivationCase{"SameUnitTwice",
                       {{"U", {"X"}, {}}, {"U", {}, {}}, {"X", {"U"}, {}}},
                       {{{"X"}, {"X"}}, {{"X"}, {}}, {{"U"}, {"U"}}}},
        DerivationCase{
            "SameNameAndSelfNaming", {{"U", {"U"}, {}}, {"U", {}, {}}}, {{{}, {}}, {{"U"}, {}}}},
        DerivationCase{"CaseMatters",
                       {{"Alpha", {"beta"}, {}}, {"Beta", {"Alpha"}, {}}},
                       {{{"Beta"}, {}}, {{}, {}}}},
        DerivationCase{"EmptyNamesMatch",
                       {{"", {}, {}}, {"A", {"", "B"}, {}}, {"B", {}, {""}}},
                       {{{"A", "B"}, {}}, {{}, {}}, {{"A"}, {}}}},
        DerivationCase{"SingleUnit", {{"A", {"B"}, {}}}, {{{}, {}}}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(DerivationTest, EmptyOrAbsentListCreatesNothing) {
    TModuleList empty;
    BuildUsedByGroups(&empty);
    BuildBidirectionGroups(&empty);
    EXPECT_EQ(empty.Count(), 0);
    // The calls with null pass simply by returning; there is nothing left to compare.
    BuildUsedByGroups(nullptr);
    BuildBidirectionGroups(nullptr);
    BuildBidirectionGroup(nullptr);
    CollectUsers(nullptr, &empty, &empty);
}

// A and B do use each other, so the absence of groups comes from the skipped first pass alone. A
// unit without "Used by" gets no "Bidirection" group at all, not even an empty one.
TEST(DerivationTest, BidirectionNeedsAUsedByGroup) {
    const auto modules = MakeModules({{"A", {"B"}, {}}, {"B", {"A"}, {}}});
    BuildBidirectionGroups(modules.get());
    for (const auto& module : *modules) EXPECT_EQ(module->Groups.Count(), 0);
}

TEST(DerivationTest, PassesAppendAndNeverReplace) {
    const auto modules = MakeModules({{"A", {"B"}, {}}, {"B", {"A"}, {}}});
    BuildUsedByGroups(modules.get());
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    // "Bidirection" is built from one of the two equal "Used by" groups; reading both would list B
    // twice.
    const GroupsOfUnit expectedA{{"Used by", {"B"}}, {"Used by", {"B"}}, {"Bidirection", {"B"}}};
    EXPECT_EQ(AllGroups(*modules)[0], expectedA);
}

TEST(DerivationTest, EntriesAreCopiesOwnedByTheirGroup) {
    const auto modules = MakeModules({{"A", {"B"}, {}}, {"B", {"A"}, {}}});
    BuildUsedByGroups(modules.get());
    // This is the entry for B in A's "Used by" group. The real B has A in its interface clause,
    // while the entry carries the name only, so code that needs the clauses has to look the unit
    // up in the list.
    const TModule* entry = modules->Items(0)->Groups.Items(0)->Items(0);
    EXPECT_NE(entry, modules->Items(1));
    EXPECT_EQ(entry->Name, "B");
    EXPECT_EQ(entry->InterfaceUses.Count(), 0);
    EXPECT_EQ(entry->Groups.Count(), 0);
}

TEST(OpenedNodesTest, OnlyNonEmptyBidirectionGroupsOpen) {
    const auto modules = MakeModules({{"A", {"B"}, {}}, {"B", {}, {"A"}}, {"C", {"A"}, {}}});
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());
    EXPECT_TRUE(IsOpenedUnit(*modules->Items(0)));
    // C does have a "Bidirection" group, but an empty one, and that is not enough to open it.
    EXPECT_FALSE(IsOpenedUnit(*modules->Items(2)));  // used by nobody, uses A one-sidedly
    EXPECT_FALSE(IsOpenedGroup(*modules->Items(0)->Groups.Items(0)));  // "Used by" never opens
    // Index 1 is "Bidirection" because the passes append their groups in the order they are
    // called.
    EXPECT_TRUE(IsOpenedGroup(*modules->Items(0)->Groups.Items(1)));
}

// ---- The indexed derivation against the plain one ------------------------

// Each "Used by" group by walking the whole list for every unit.
void PlainUsedByGroups(TModuleList& modules) {
    for (const auto& module : modules) {
        auto group = std::make_unique<TModuleList>();
        group->SetCaption("Used by");
        // The list takes ownership of the group, so the pointer for filling it is fetched back by
        // the index that Add returns.
        TModuleList* kept = module->Groups.Items(module->Groups.Add(std::move(group)));
        CollectUsers(module.get(), &modules, kept);
    }
}

// Follows the definition directly: for each user, look its name up in the unit's two clauses.
void PlainBidirectionGroups(TModuleList& modules) {
    for (const auto& module : modules) {
        const TModuleList* usedBy = module->Groups.FindByCaption("Used by");
        // Skipping without adding a group matches what the indexed pass does for a unit that has
        // no "Used by".
        if (usedBy == nullptr) continue;
        auto group = std::make_unique<TModuleList>();
        group->SetCaption("Bidirection");
        for (const auto& entry : *usedBy) {
            // Two separate checks, not an either-or: a name in both clauses gives two entries, the
            // interface one first.
            if (const TModule* f = module->InterfaceUses.FindByName(entry->Name)) {
                group->Add(std::make_unique<TModule>(f->Name));
            }
            if (const TModule* f = module->ImplementationUses.FindByName(entry->Name)) {
                group->Add(std::make_unique<TModule>(f->Name));
            }
        }
        module->Groups.Add(std::move(group));
    }
}

// Random lists over a small pool of names, so that duplicates, self-naming,
// empty names and names that differ only in case are frequent; clauses run
// long enough to take both lookup paths.
std::vector<UnitSpec> RandomUnits(std::mt19937& random) {
    // "Core " differs from "Core" only by its trailing blank, so a lookup that trims names would
    // give other groups. With 14 names, a list of 15 or more units is sure to repeat one.
    static const std::vector<std::string> pool{"",      "A", "a", "B", "b", "Core",     "core",
                                               "Core ", "D", "E", "F", "G", "SysUtils", "Classes"};
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    // Zero is included, so empty lists turn up among the rounds too.
    std::uniform_int_distribution<int> unitCount(0, 40);
    std::uniform_int_distribution<int> clauseLength(0, 30);
    std::vector<UnitSpec> units(static_cast<std::size_t>(unitCount(random)));
    for (auto& unit : units) {
        unit.name = pool[pick(random)];
        // Halving the draw keeps interface clauses to 0 to 15 names, while implementation clauses
        // reach 30.
        for (int i = clauseLength(random) / 2; i > 0; --i)
            unit.interfaceUses.push_back(pool[pick(random)]);
        for (int i = clauseLength(random); i > 0; --i)
            unit.implementationUses.push_back(pool[pick(random)]);
    }
    return units;
}

TEST(DerivationEquivalenceTest, IndexedEqualsPlainOnRandomLists) {
    // The fixed seed makes a failing round repeatable. One generator serves all rounds, so each
    // round goes on to new lists.
    std::mt19937 random(20261215);
    for (int round = 0; round < 300; ++round) {
        const auto units = RandomUnits(random);
        const auto indexed = MakeModules(units);
        const auto plain = MakeModules(units);
        const auto batched = MakeModules(units);
        BuildUsedByGroups(indexed.get());
        BuildBidirectionGroups(indexed.get());
        // The callback does nothing here; only the groups left in the list are compared.
        BuildGroupsInBatches(batched.get(), 2, [](std::size_t, std::size_t) {});
        PlainUsedByGroups(*plain);
        PlainBidirectionGroups(*plain);
        ASSERT_EQ(AllGroups(*indexed), AllGroups(*plain)) << "round " << round;
        ASSERT_EQ(AllGroups(*batched), AllGroups(*plain)) << "round " << round;
    }
}

// Lists large enough to be derived on several threads, checked against a
// reference that maps each name to its users.
TEST(DerivationEquivalenceTest, LargeListsMatchAReferenceOfUsersByName) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> pick(0, 2999);
    // 20,000 units share 3,000 names, so about seven units carry each name. With five uses a unit,
    // a name is used about 33 times on average, which makes repeated users common.
    std::vector<UnitSpec> units(20'000);
    for (auto& unit : units) {
        unit.name = "U" + std::to_string(pick(random));
        for (int k = 0; k < 3; ++k)
            unit.interfaceUses.push_back("U" + std::to_string(pick(random)));
        for (int k = 0; k < 2; ++k)
            unit.implementationUses.push_back("U" + std::to_string(pick(random)));
    }
    const auto modules = MakeModules(units);
    BuildUsedByGroups(modules.get());
    BuildBidirectionGroups(modules.get());

    // Built from the specifications alone, without calling the code under test. Clause 0 is the
    // interface and 1 the implementation.
    std::map<std::string, std::vector<std::pair<std::size_t, int>>> usersByName;  // (user, clause)
    for (std::size_t j = 0; j < units.size(); ++j) {
        for (int clause = 0; clause < 2; ++clause) {
            const auto& names = clause == 0 ? units[j].interfaceUses : units[j].implementationUses;
            // The set drops repeats within one clause, so a user counts at most once per clause,
            // as in NameTwiceInOneClauseCountsOnce.
            for (const auto& name : std::set<std::string>(names.begin(), names.end())) {
                usersByName[name].emplace_back(j, clause);
            }
        }
    }
    const std::vector<GroupsOfUnit> derived = AllGroups(*modules);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // A name that nobody uses gets an empty entry here, which gives two empty groups.
        std::vector<std::pair<std::size_t, int>> users = usersByName[units[i].name];
        std::sort(users.begin(), users.end());  // by user, interface first
        Group usedBy;
        for (const auto& [j, clause] : users) {
            // Compares positions, not names: another unit of the same name that uses this one
            // still counts.
            if (j != i) usedBy.push_back(units[j].name);
        }
        Group bidirection;
        for (const auto& name : usedBy) {
            // Each entry of `usedBy` is looked up again even when its name repeats, so the repeats
            // multiply as they do in the derivation.
            for (const auto* clause : {&units[i].interfaceUses, &units[i].implementationUses}) {
                if (std::find(clause->begin(), clause->end(), name) != clause->end())
                    bidirection.push_back(name);
            }
        }
        const GroupsOfUnit expected{{"Used by", usedBy}, {"Bidirection", bidirection}};
        // Stops at the first unit that differs instead of reporting thousands that follow from the
        // same cause.
        ASSERT_EQ(derived[i], expected) << "unit " << i;
    }
}

// ---- Deriving in batches while the caller writes -----------------------------

struct BatchedCase {
    const char* label;
    int threads;
    bool threadsRefused;  // the system gives no thread at all
};

void PrintTo(const BatchedCase& row, std::ostream* out) { *out << row.label; }

class BatchedDerivationTest : public ::testing::TestWithParam<BatchedCase> {};

// The batches reach the caller in list order, each exactly once, each unit
// with both of its groups already there, and the groups are those of the two
// passes one after the other.
TEST_P(BatchedDerivationTest, HandsOnEveryUnitInOrderWithTheGroupsOfTheTwoPasses) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> pick(0, 999);
    std::vector<UnitSpec> units(5'000);  // several batches, the last one short
    for (auto& unit : units) {
        unit.name = "U" + std::to_string(pick(random));
        for (int k = 0; k < 3; ++k) {
            unit.interfaceUses.push_back("U" + std::to_string(pick(random)));
            unit.implementationUses.push_back("U" + std::to_string(pick(random)));
        }
    }
    const auto twoPasses = MakeModules(units);
    BuildUsedByGroups(twoPasses.get());
    BuildBidirectionGroups(twoPasses.get());

    const auto batched = MakeModules(units);
    // Throws the kind of error std::jthread throws when no thread can be started, so the
    // derivation has to finish without any helper thread. The return type is written out because a
    // body that only throws would be deduced as void.
    const ThreadStarter refuse = [](std::function<void()>) -> std::jthread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    // The end of the last batch, which is where the next one has to begin. The counters are plain
    // variables, so the callback calls must not overlap.
    std::size_t handedOn = 0;
    std::size_t batches = 0;
    BuildGroupsInBatches(
        batched.get(), GetParam().threads,
        [&](std::size_t first, std::size_t last) {
            // A failed assertion in the callback leaves only the callback, not the test, so later
            // batches are still handed on.
            ASSERT_EQ(first, handedOn) << "a batch out of order, left out or twice";
            ASSERT_LT(first, last);
            for (std::size_t i = first; i < last; ++i) {
                // Checked during the call, not afterwards: a caller that writes out the batch at
                // once needs both groups complete by then.
                ASSERT_EQ(batched->Items(static_cast<int>(i))->Groups.Count(), 2) << "unit " << i;
            }
            handedOn = last;
            ++batches;
        },
        GetParam().threadsRefused ? refuse : StartThread);
    // The order check alone would miss a lost tail; this shows that the last batch ended at the
    // last unit.
    EXPECT_EQ(handedOn, units.size());
    // With a single batch the order check would prove nothing.
    EXPECT_GT(batches, 1u);
    EXPECT_EQ(AllGroups(*batched), AllGroups(*twoPasses));
}

INSTANTIATE_TEST_SUITE_P(Threads, BatchedDerivationTest,
                         ::testing::Values(BatchedCase{"OnePerProcessor", 0, false},
                                           BatchedCase{"One", 1, false},
                                           BatchedCase{"Four", 4, false},
                                           BatchedCase{"NoneGiven", 2, true}),
                         [](const auto& info) { return std::string(info.param.label); });

// No call is made at all, not even one with an empty range, so a callback may rely on first being
// less than last.
TEST(BatchedDerivationTest, EmptyOrAbsentListHandsOnNothing) {
    TModuleList empty;
    int calls = 0;
    BuildGroupsInBatches(&empty, 2, [&](std::size_t, std::size_t) { ++calls; });
    BuildGroupsInBatches(nullptr, 2, [&](std::size_t, std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace pasdeps
