/*
 * Checks which directory UserConfigDir returns for given values of XDG_CONFIG_HOME and HOME. Each
 * row sets or unsets both variables, makes the call and compares the path. Where HOME gives
 * nothing to work with, the expected path is built at run time from the user database.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <string>

#include "platform/UserConfigDir.h"
#include "support/ScopedEnvironment.h"

namespace pasdeps {
namespace {

using testing::ScopedEnvironment;

struct ConfigDirRow {
    const char* name;
    std::optional<std::string> configHome;  // XDG_CONFIG_HOME; none: unset
    std::optional<std::string> home;        // HOME; none: unset
    std::string expected;                   // "<passwd>" stands for the user's database entry
};

void PrintTo(const ConfigDirRow& row, std::ostream* out) { *out << row.name; }

class UserConfigDirTest : public ::testing::TestWithParam<ConfigDirRow> {};

TEST_P(UserConfigDirTest, FollowsTheEnvironment) {
    const ConfigDirRow& row = GetParam();
    // Both guards are named so that they live until the call below; a temporary would be destroyed
    // at the end of its own statement.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", row.configHome);
    const ScopedEnvironment home("HOME", row.home);
    std::string expected = row.expected;
    if (expected.rfind("<passwd>", 0) == 0) {
        const passwd* entry = ::getpwuid(::geteuid());
        // getpwuid returns null if the user has no entry; the test stops here before entry is
        // dereferenced.
        ASSERT_NE(entry, nullptr);
        // The marker is 8 characters long: with /home/u in the database, "<passwd>/.config"
        // becomes "/home/u/.config".
        expected.replace(0, 8, entry->pw_dir);
    }
    EXPECT_EQ(UserConfigDir(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UserConfigDirTest,
    ::testing::Values(
        ConfigDirRow{"ConfigHomeWins", "/srv/conf", "/home/u", "/srv/conf"},
        ConfigDirRow{"NoConfigHome", std::nullopt, "/home/u", "/home/u/.config"},
        ConfigDirRow{"EmptyConfigHome", "", "/home/u", "/home/u/.config"},
        ConfigDirRow{"RelativeConfigHomeIsIgnored", "conf", "/home/u", "/home/u/.config"},
        ConfigDirRow{"HomeWithTrailingDelimiter", std::nullopt, "/home/u/", "/home/u/.config"},
        ConfigDirRow{"NoHomeFallsBackToTheUserDatabase", std::nullopt, std::nullopt,
                     "<passwd>/.config"},
        ConfigDirRow{"EmptyHomeFallsBackToTheUserDatabase", std::nullopt, "", "<passwd>/.config"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pasdeps
