/*
 * Runs HugePageHeapTunables over a table of present settings and compares the complete string it
 * returns, or the absence of one.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "memory/HugePageHeap.h"

namespace pasdeps {
namespace {

struct TunablesCase {
    const char* name;
    const char* present;  // null: unset
    // Nullopt stands for no new setting: any present glibc.malloc.hugetlb entry, even `=0`, gives
    // it, while `glibc.malloc.arena_max=2` alone gets the entry appended after a colon.
    std::optional<std::string> expected;
};

TEST(HugePageHeapTest, TunablesAddTheHeapSettingOnceAndKeepTheUsersOwn) {
    const TunablesCase cases[] = {
        {"unset", nullptr, "glibc.malloc.hugetlb=1"},
        {"empty", "", "glibc.malloc.hugetlb=1"},
        {"other tunables kept in front", "glibc.malloc.arena_max=2",
         "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"already restarted", "glibc.malloc.hugetlb=1", std::nullopt},
        {"the user's own choice", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=0", std::nullopt},
        {"explicit huge pages of a size", "glibc.malloc.hugetlb=2", std::nullopt},
    };
    for (const TunablesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HugePageHeapTunables(c.present), c.expected);
    }
}

}  // namespace
}  // namespace pasdeps
