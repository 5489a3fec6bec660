// Work spread over threads: the outcome must be the one of running the items
// one after another, whichever thread fails first and however many threads
// the system gives.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <system_error>

#include "analysis/ParallelFor.h"
#include "analysis/ParallelReading.h"
#include "support/ModelHelpers.h"

namespace pasdeps {
namespace {

// ---- Fewer threads than asked for ------------------------------------------

// A starter that gives `given` threads and then reports the system out of them.
ThreadStarter GivingOnly(std::size_t given, std::size_t& asked) {
    return [given, &asked](std::function<void()> body) {
        if (asked++ >= given) {
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        return std::jthread(std::move(body));
    };
}

struct RefusedThreadsCase {
    const char* label;
    std::size_t given;  // threads the system gives
};

void PrintTo(const RefusedThreadsCase& row, std::ostream* out) { *out << row.label; }

class RefusedThreadsTest : public ::testing::TestWithParam<RefusedThreadsCase> {};

TEST_P(RefusedThreadsTest, ParallelForRunsEveryItemOnTheThreadsThereAre) {
    constexpr std::size_t kItems = 1000;
    std::vector<std::atomic<int>> runs(kItems);
    std::size_t asked = 0;
    ParallelFor(
        kItems, 4, 1, [&](std::size_t i) { ++runs[i]; }, GivingOnly(GetParam().given, asked));
    for (std::size_t i = 0; i < kItems; ++i) ASSERT_EQ(runs[i].load(), 1) << "item " << i;
    EXPECT_EQ(asked, GetParam().given + 1) << "stops asking at the first refusal";
}

TEST_P(RefusedThreadsTest, ReadingGivesEveryModuleInScanOrder) {
    constexpr int kPaths = 500;
    std::vector<std::string> expected;
    for (int i = 0; i < kPaths; ++i) expected.push_back("U" + std::to_string(i));
    const auto scan = [&](PathFeed& feed) {
        for (const std::string& name : expected) feed.Add(name);
    };
    const ReadOneModule readOne = [](const std::string& path, LineReader&) {
        return std::make_unique<TModule>(path);
    };
    std::size_t asked = 0;
    PathFeed feed;
    const auto modules =
        ReadModulesWhileScanning(scan, feed, 4, readOne, GivingOnly(GetParam().given, asked));
    std::vector<std::string> names;
    for (const auto& module : modules) names.push_back(module->Name);
    EXPECT_EQ(names, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedThreadsTest,
                         ::testing::Values(RefusedThreadsCase{"NoThreadAtAll", 0},
                                           RefusedThreadsCase{"OneThreadOfFour", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
