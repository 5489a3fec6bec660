/*
 * Tests the lists and units of the analysis result: indices and range errors, exact lookup by name
 * and caption, the state of a new unit, and ownership. The lookup cases are table driven, with
 * FindCase rows fed to FindByNameTest. The ownership tests compare live object counts before and
 * after a result is destroyed, and run a whole program end in a child process.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "analysis/AnalysisObjects.h"
#include "support/ModelHelpers.h"

namespace pasdeps {
namespace {

using testing::AddNames;

TEST(ModuleListTest, AddReturnsConsecutiveIndices) {
    TModuleList list;
    EXPECT_EQ(list.Add(std::make_unique<TModule>("A")), 0);
    EXPECT_EQ(list.Add(std::make_unique<TModule>("B")), 1);
    EXPECT_EQ(list.Add(std::make_unique<TModule>("C")), 2);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(2)->Name, "C");
}

TEST(ModuleListTest, IndexOutsideTheListIsAnError) {
    TModuleList list;
    AddNames(list, {"A"});
    // Index 1 is the first one past a list of one entry, and -1 lies before its start; both ends
    // of the range are checked.
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
    try {
        list.Items(5);
    } catch (const EListError& error) {
        // The message carries the index that was asked for, here 5, not the size of the list.
        EXPECT_STREQ(error.what(), "List index out of bounds (5)");
    }
}

// One lookup: the names go into a fresh list in order, and expectedIndex tells which entry has to
// come back for `wanted`.
struct FindCase {
    const char* label;
    std::vector<std::string> names;
    std::string wanted;
    int expectedIndex;  // -1: none
};

// GoogleTest finds this overload by its name and prints a row as its label instead of its raw
// bytes.
void PrintTo(const FindCase& row, std::ostream* out) { *out << row.label; }

class FindByNameTest : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindByNameTest, FindsFirstExactMatch) {
    const FindCase& c = GetParam();
    TModuleList list;
    AddNames(list, c.names);
    const TModule* found = list.FindByName(c.wanted);
    if (c.expectedIndex < 0) {
        EXPECT_EQ(found, nullptr);
    } else {
        // Compares addresses, not names, so with two entries called "Dup" only the one at the
        // expected index passes.
        EXPECT_EQ(found, list.Items(c.expectedIndex));
    }
}

// The rows fix the comparison as byte for byte and first match. In {"A", "", "B", ""} the empty
// text finds index 1, not 3, and without an empty name it finds nothing. The label also becomes
// the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindByNameTest,
    ::testing::Values(FindCase{"EmptyList", {}, "A", -1},
                      FindCase{"EmptyTextFindsEmptyName", {"A", "", "B", ""}, "", 1},
                      FindCase{"EmptyTextWithoutEmptyName", {"A", "B"}, "", -1},
                      FindCase{"CaseMatters", {"Forms"}, "forms", -1},
                      FindCase{"TrailingBlankMatters", {"Forms"}, "Forms ", -1},
                      FindCase{"LowerIndexWins", {"X", "Dup", "Dup"}, "Dup", 1},
                      FindCase{
                          "BytesBeyondAscii", {"\xcf\xe0\xef\xea\xe0"}, "\xcf\xe0\xef\xea\xe0", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ModulesListListTest, FindByCaptionIsExact) {
    TModulesListList groups;
    for (const char* caption : {"Used by", "Bidirection", "Used by"}) {
        auto group = std::make_unique<TModuleList>();
        group->SetCaption(caption);
        groups.Add(std::move(group));
    }
    // "Used by" stands at 0 and 2, and the lower index must win.
    EXPECT_EQ(groups.FindByCaption("Used by"), groups.Items(0));
    EXPECT_EQ(groups.FindByCaption("Bidirection"), groups.Items(1));
    EXPECT_EQ(groups.FindByCaption("used by"), nullptr);
    // An empty caption must not produce a match in a list without groups.
    EXPECT_EQ(TModulesListList().FindByCaption(""), nullptr);
}

TEST(ModuleTest, NewModuleHasEmptyListsEvenWithEmptyName) {
    const TModule module("");
    EXPECT_EQ(module.Name, "");
    EXPECT_EQ(module.InterfaceUses.Count(), 0);
    EXPECT_EQ(module.ImplementationUses.Count(), 0);
    EXPECT_EQ(module.Groups.Count(), 0);
    EXPECT_EQ(module.InterfaceUses.Caption(), "");
}

TEST(ModuleTest, DestroyingTheResultReleasesEverythingItOwns) {
    // Counts are taken as differences from these starting values, so objects alive before the test
    // do not matter.
    const long modulesBefore = live::Count<TModule>();
    const long listsBefore = live::Count<TModuleList>();
    {
        // Units A and B make 2 modules; the clause names B, C, D and A make 4 more, each a module
        // of its own even where a unit has the same name.
        auto result = testing::MakeModules({{"A", {"B", "C"}, {"D"}}, {"B", {}, {"A"}}});
        auto group = std::make_unique<TModuleList>();
        group->SetCaption("Used by");
        AddNames(*group, {"B"});
        result->Items(0)->Groups.Add(std::move(group));
        // 2 units, 4 clause names, 1 group entry.
        EXPECT_EQ(live::Count<TModule>() - modulesBefore, 7);
    }
    // The scope above has ended, so the units, their clause lists and the added group must all be
    // gone, which brings both counts back to the start.
    EXPECT_EQ(live::Count<TModule>(), modulesBefore);
    EXPECT_EQ(live::Count<TModuleList>(), listsBefore);
}

// A list held by a static is released while the program ends, after the
// stores that its units use were set up; they must still be there. The
// program's end is run in a child process, whose exit status tells.
TEST(ModuleTest, ListHeldByAStaticIsReleasedSafelyAtExit) {
    // std::exit destroys statics but not the locals of running functions, which is why the list is
    // static. A crash in its release would end the child by a signal instead of status 0 and fail
    // the test; the empty pattern puts no demand on the error output.
    EXPECT_EXIT(
        {
            static TModuleList heldUntilExit;
            AddNames(heldUntilExit, {"Released", "AtExit"});
            std::exit(heldUntilExit.Count() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pasdeps
