/*
 * Checks how a setting and the list that owns it handle value changes, additions, lookups and
 * destruction, entirely in memory. A Recorder hooks into a list's two events and keeps what the
 * handlers saw, so a test can judge the moment of the call and not just the final state.
 * AddSetting takes ownership, so a test that needs the setting afterwards keeps a raw pointer
 * taken before the move; that pointer is valid as long as the list lives. SetValue and FindSetting
 * are driven by tables of rows.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/SimpleSettingsManager.h"

namespace pasdeps {
namespace {

// What one call of an event saw.
struct Call {
    TObject* sender;
    TSetting* setting;
    // Text and flag are copied during the call, because the setting can change again before the
    // test looks at the record.
    std::string value;
    bool modified;
};

// Records the list's events, with the state the handler saw at the time.
struct Recorder {
    std::vector<Call> changes;
    std::vector<TObject*> additions;

    // The handlers capture this, so the recorder must stay alive and in place while the list can
    // still fire. Tests declare it after the list, so it is destroyed first, which relies on the
    // list firing nothing while it is freed.
    void Attach(TSettingsList& list) {
        list.OnSettingChange = [this](TObject* sender, TSetting* setting) {
            changes.push_back({sender, setting, setting->Value(), setting->Modified});
        };
        list.OnChange = [this](TObject* sender) { additions.push_back(sender); };
    }
};

struct SetValueRow {
    const char* name;
    const char* before;
    bool modifiedBefore;
    const char* assigned;
    bool changes;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages instead of its raw bytes.
void PrintTo(const SetValueRow& row, std::ostream* out) { *out << row.name; }

class SettingSetValue : public ::testing::TestWithParam<SetValueRow> {};

TEST_P(SettingSetValue, ChangesOnlyOnDifferentBytes) {
    const SetValueRow& row = GetParam();
    TSettingsList list;
    Recorder recorder;
    recorder.Attach(list);
    auto owned = std::make_unique<TSetting>("Dirs", "LastDir");
    TSetting* setting = owned.get();
    list.AddSetting(std::move(owned));
    // Giving the setting its start value can itself fire an event and set Modified. The flag is
    // therefore overwritten and the record emptied before the one call under test.
    setting->SetValue(row.before);
    setting->Modified = row.modifiedBefore;
    recorder.changes.clear();

    setting->SetValue(row.assigned);

    EXPECT_EQ(setting->Value(), row.changes ? row.assigned : row.before);
    // SetValue can raise the flag but not lower it: SameTextKeepsModified starts at true, changes
    // nothing and must still end at true.
    EXPECT_EQ(setting->Modified, row.changes || row.modifiedBefore);
    ASSERT_EQ(recorder.changes.size(), row.changes ? 1u : 0u);
    if (row.changes) {
        EXPECT_EQ(recorder.changes[0].sender, &list);
        EXPECT_EQ(recorder.changes[0].setting, setting);
        EXPECT_EQ(recorder.changes[0].value, row.assigned);
        // The handler has to see the flag already set, so marking comes before the event.
        EXPECT_TRUE(recorder.changes[0].modified);
    }
}

// The comparison is exact: "/home/src" to "/home/SRC" or to "/home/src " counts as a change, while
// assigning an empty text over an empty one does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, SettingSetValue,
    ::testing::Values(SetValueRow{"SameText", "C:\\src", false, "C:\\src", false},
                      SetValueRow{"SameTextKeepsModified", "C:\\src", true, "C:\\src", false},
                      SetValueRow{"EmptyOntoEmpty", "", false, "", false},
                      SetValueRow{"DiffersInCase", "/home/src", false, "/home/SRC", true},
                      SetValueRow{"TrailingBlank", "/home/src", false, "/home/src ", true},
                      SetValueRow{"ToEmpty", "/home/src", false, "", true},
                      SetValueRow{"FromEmpty", "", false, "/home/src", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Setting, OutsideAListChangesAndMarksButCallsNothing) {
    TSetting setting("Dirs", "LastDir");
    EXPECT_EQ(setting.Value(), "");
    EXPECT_FALSE(setting.Modified);
    setting.SetValue("x");
    EXPECT_EQ(setting.Value(), "x");
    EXPECT_TRUE(setting.Modified);
}

TEST(SettingsList, AddSettingFiresOnChangeOnceAndBindsTheHook) {
    TSettingsList list;
    Recorder recorder;
    recorder.Attach(list);
    // A first entry makes the setting under test land at index 1, so the returned index cannot
    // pass by being a constant 0.
    list.AddSetting(std::make_unique<TSetting>("A", "a"));

    auto owned = std::make_unique<TSetting>("Dirs", "LastDir");
    TSetting* setting = owned.get();
    int foreignHookCalls = 0;
    owned->OnValueChange = [&foreignHookCalls](TObject*) { ++foreignHookCalls; };
    EXPECT_EQ(list.AddSetting(std::move(owned)), 1);
    EXPECT_EQ(recorder.additions, (std::vector<TObject*>{&list, &list}));
    EXPECT_TRUE(recorder.changes.empty());
    EXPECT_EQ(list.Items(1), setting);

    setting->SetValue("new");
    EXPECT_EQ(foreignHookCalls, 0) << "AddSetting must replace the hook a setting had";
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].setting, setting);
    // Still two, one for each AddSetting: a value change is not reported as an addition.
    EXPECT_EQ(recorder.additions.size(), 2u);
}

TEST(SettingsList, HookIsBoundBeforeOnChangeFires) {
    TSettingsList list;
    Recorder recorder;
    recorder.Attach(list);
    // Replaces the OnChange handler that Attach installed, leaving OnSettingChange recorded. The
    // handler reaches the new setting through the list, so it must already be stored, and its hook
    // bound, when OnChange fires; otherwise the change made here would go unrecorded.
    list.OnChange = [&list](TObject*) {
        list.Items(list.Count() - 1)->SetValue("set by OnChange");
    };

    list.AddSetting(std::make_unique<TSetting>("Dirs", "LastDir"));

    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].value, "set by OnChange");
}

TEST(SettingsList, EmptyEventsNotifyNobody) {
    TSettingsList list;
    auto owned = std::make_unique<TSetting>("Dirs", "LastDir");
    TSetting* setting = owned.get();
    EXPECT_EQ(list.AddSetting(std::move(owned)), 0);
    setting->SetValue("x");
    EXPECT_EQ(setting->Value(), "x");
    EXPECT_EQ(list.Count(), 1);
}

TEST(SettingsList, SettingChangedForwardsOnlySettings) {
    TSettingsList list;
    Recorder recorder;
    recorder.Attach(list);
    TSettingsList notASetting;
    // A sender that is not a TSetting, or is null, is dropped without an event.
    list.SettingChanged(&notASetting);
    list.SettingChanged(nullptr);
    EXPECT_TRUE(recorder.changes.empty());

    // The check is on the sender's type, not on membership: a setting that was not added to the
    // list is forwarded too.
    TSetting outsider("S", "i");
    list.SettingChanged(&outsider);
    ASSERT_EQ(recorder.changes.size(), 1u);
    EXPECT_EQ(recorder.changes[0].setting, &outsider);
}

TEST(SettingsList, AddSettingRejectsNull) {
    TSettingsList list;
    EXPECT_THROW(list.AddSetting(nullptr), EPlatformError);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SettingsList, ItemsOutsideTheCountRaiseTheListError) {
    TSettingsList list;
    list.AddSetting(std::make_unique<TSetting>("A", "a"));
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
}

struct FindRow {
    const char* name;
    const char* section;
    const char* ident;
    // An empty optional means that the lookup must return null.
    std::optional<int> expectedIndex;
};

void PrintTo(const FindRow& row, std::ostream* out) { *out << row.name; }

class SettingsListFind : public ::testing::TestWithParam<FindRow> {};

TEST_P(SettingsListFind, MatchesExactlyAndFirstWins) {
    const FindRow& row = GetParam();
    TSettingsList list;
    list.AddSetting(std::make_unique<TSetting>("Dirs", "LastDir"));
    list.AddSetting(std::make_unique<TSetting>("Dirs", "Other"));
    // AddSetting does not look for an existing key, so LastDir now sits at 0 and 2, and the search
    // from the front must return the one at 0.
    list.AddSetting(std::make_unique<TSetting>("Dirs", "LastDir"));  // a duplicate, added directly

    TSetting* found = list.FindSetting(row.section, row.ident);
    if (row.expectedIndex) {
        EXPECT_EQ(found, list.Items(*row.expectedIndex));
    } else {
        EXPECT_EQ(found, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SettingsListFind,
                         ::testing::Values(FindRow{"Exact", "Dirs", "Other", 1},
                                           FindRow{"DuplicateGivesTheFirst", "Dirs", "LastDir", 0},
                                           FindRow{"SectionInOtherCase", "dirs", "LastDir", {}},
                                           FindRow{"IdentInOtherCase", "Dirs", "LASTDIR", {}},
                                           FindRow{"TrailingBlank", "Dirs", "LastDir ", {}},
                                           FindRow{
                                               "SectionAndIdentSwapped", "LastDir", "Dirs", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsList, FindOnEmptyListGivesNone) {
    TSettingsList list;
    EXPECT_EQ(list.FindSetting("", ""), nullptr);
}

TEST(SettingsList, FreeingReleasesEverySettingWithoutEvents) {
    const long before = live::Count<TSetting>();
    int events = 0;
    {
        TSettingsList list;
        list.AddSetting(std::make_unique<TSetting>("A", "a"));
        list.AddSetting(std::make_unique<TSetting>("B", "b"));
        // Attached after the two additions, so the counter can rise only through events fired
        // during destruction.
        list.OnChange = [&events](TObject*) { ++events; };
        list.OnSettingChange = [&events](TObject*, TSetting*) { ++events; };
        EXPECT_EQ(live::Count<TSetting>(), before + 2);
    }
    EXPECT_EQ(live::Count<TSetting>(), before);
    EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace pasdeps
