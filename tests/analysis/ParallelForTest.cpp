// Work spread over threads: the outcome must be the one of running the items
// one after another, whichever thread fails first and however many threads
// the system gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <latch>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "analysis/ParallelFor.h"
#include "analysis/ParallelReading.h"
#include "support/ModelHelpers.h"

namespace pasdeps {
namespace {

// ---- The lowest failing index wins -----------------------------------------

// Items 0 and 1 both fail, each on a thread of its own; the slow one fails
// only after the other's thread has finished, so its failure is recorded
// first. Latches order the events; nothing depends on timing.
struct FailureOrderCase {
    const char* label;
    std::size_t slow;  // the item that fails last; the other fails first
};

void PrintTo(const FailureOrderCase& row, std::ostream* out) { *out << row.label; }

class LowestFailureOrderTest : public ::testing::TestWithParam<FailureOrderCase> {};

TEST_P(LowestFailureOrderTest, ErrorOfTheLowestIndexIsRaised) {
    const std::size_t slow = GetParam().slow;
    const std::size_t fast = 1 - slow;
    std::array<std::latch, 2> begun{std::latch(1), std::latch(1)};
    std::array<std::latch, 2> finished{std::latch(1), std::latch(1)};

    // Helper k takes item k: the starter waits until it has begun that item
    // before the next thread starts, and the calling thread runs last.
    std::size_t started = 0;
    const ThreadStarter start = [&](std::function<void()> body) {
        const std::size_t k = started++;
        std::jthread thread([&finished, k, body = std::move(body)] {
            body();
            finished[k].count_down();
        });
        begun[k].wait();
        return thread;
    };
    const auto work = [&](std::size_t item) {
        if (item > 1) return;
        begun[item].count_down();
        if (item == slow) {
            finished[fast].wait();  // the fast failure is recorded by now
        } else {
            begun[slow].wait();  // the slow item is under way and will fail
        }
        throw std::runtime_error("item " + std::to_string(item));
    };

    try {
        ParallelFor(3, 3, 1, work, start);
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 0");
    }
    EXPECT_EQ(started, 2u);
}

INSTANTIATE_TEST_SUITE_P(Cases, LowestFailureOrderTest,
                         ::testing::Values(FailureOrderCase{"LowFailsSlowlyHighFast", 0},
                                           FailureOrderCase{"HighFailsSlowlyLowFast", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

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
    struct NoState {};
    const std::function<std::string(const std::string&, NoState&)> readOne =
        [](const std::string& path, NoState&) { return path; };
    std::size_t asked = 0;
    PathFeed feed;
    EXPECT_EQ(ReadWhileScanning(scan, feed, 4, readOne, GivingOnly(GetParam().given, asked)),
              expected);
}

// A reader may add paths while it reads (a file its file names); they are
// read too, after the scan's, even when the scan has long ended.
TEST_P(RefusedThreadsTest, ReadersAddPathsAfterTheScan) {
    constexpr int kPaths = 300;
    std::vector<std::string> scanned;
    for (int i = 0; i < kPaths; ++i) scanned.push_back("U" + std::to_string(i));
    const auto scan = [&](PathFeed& feed) {
        for (const std::string& name : scanned) feed.Add(name);
    };
    PathFeed feed;
    struct NoState {};
    // Every tenth file asks for one more, which asks for one more again.
    const std::function<std::string(const std::string&, NoState&)> readOne =
        [&feed](const std::string& path, NoState&) {
            if (path.starts_with("U") && std::stoi(path.substr(1)) % 10 == 0) feed.Ask("X" + path);
            if (path.starts_with("XU")) feed.Ask("Y" + path);
            return path;
        };
    std::size_t asked = 0;
    const std::vector<std::string> read =
        ReadWhileScanning(scan, feed, 4, readOne, GivingOnly(GetParam().given, asked));
    ASSERT_EQ(read.size(), kPaths + 2 * kPaths / 10);
    EXPECT_EQ(std::vector<std::string>(read.begin(), read.begin() + kPaths), scanned);
    // The added ones in the order asked, which with several threads depends
    // on timing: compared as a set, each after the file that asked for it.
    std::vector<std::string> added(read.begin() + kPaths, read.end());
    for (std::size_t i = 0; i < added.size(); ++i) {
        if (added[i].starts_with("Y")) {
            const auto asker = std::find(added.begin(), added.end(), added[i].substr(1));
            EXPECT_LT(asker - added.begin(), static_cast<std::ptrdiff_t>(i)) << added[i];
        }
    }
    std::sort(added.begin(), added.end());
    std::vector<std::string> expected;
    for (int i = 0; i < kPaths; i += 10) {
        expected.push_back("XU" + std::to_string(i));
        expected.push_back("YXU" + std::to_string(i));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(added, expected);
    const TStringList all = feed.TakeAll();
    EXPECT_EQ(static_cast<std::size_t>(all.Count()), read.size());
}

// Items finished out of order are still handed on in order, and a failing
// item stops the handing on before it.
TEST_P(RefusedThreadsTest, InOrderHandsOnEveryItemBeforeTheFirstFailureInOrder) {
    constexpr std::size_t kItems = 300;
    constexpr std::size_t kFailing = 200;
    std::size_t asked = 0;
    std::vector<std::size_t> handedOn;
    try {
        ParallelForInOrder(
            kItems, 4,
            [&](std::size_t i) {
                if (i == kFailing) throw std::runtime_error("item " + std::to_string(i));
            },
            [&](std::size_t i) { handedOn.push_back(i); }, GivingOnly(GetParam().given, asked));
        FAIL() << "no error raised";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "item 200");
    }
    ASSERT_EQ(handedOn.size(), kFailing);
    for (std::size_t i = 0; i < kFailing; ++i) ASSERT_EQ(handedOn[i], i);
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedThreadsTest,
                         ::testing::Values(RefusedThreadsCase{"NoThreadAtAll", 0},
                                           RefusedThreadsCase{"OneThreadOfFour", 1}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
