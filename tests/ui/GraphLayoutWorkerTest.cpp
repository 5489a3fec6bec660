#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "ui/graph/GraphLayoutWorker.h"

namespace pasdeps::testing {
namespace {

// A layout that takes Graphviz a noticeable while: a radial star of 200 boxes
// with many edges among the leaves.
LayoutRequest SlowRequest(std::uint64_t generation) {
    LayoutRequest request;
    request.generation = generation;
    request.nodeSizes.assign(200, QSizeF(80, 24));
    for (std::size_t leaf = 1; leaf < 200; ++leaf) request.edges.push_back({0, leaf});
    for (std::size_t k = 0; k < 400; ++k)
        request.edges.push_back({1 + k % 199, 1 + (k * 37 + 11) % 199});
    return request;
}

LayoutRequest SmallRequest(std::uint64_t generation) {
    LayoutRequest request;
    request.generation = generation;
    request.nodeSizes.assign(3, QSizeF(60, 20));
    request.edges = {{0, 1}, {1, 2}};
    return request;
}

// Collects the generations of the layouts the worker hands back.
class Answers {
public:
    void Add(const GraphLayout& layout) {
        const std::lock_guard<std::mutex> lock(mutex_);
        generations_.push_back(layout.generation);
        errors_ += layout.error;
        layouts_.push_back(layout);
        arrived_.notify_all();
    }
    // Waits until the answer for `generation` arrived; the answers so far.
    std::vector<std::uint64_t> WaitFor(std::uint64_t generation) {
        std::unique_lock<std::mutex> lock(mutex_);
        const bool arrived = arrived_.wait_for(lock, std::chrono::seconds(30), [&] {
            return !generations_.empty() && generations_.back() == generation;
        });
        EXPECT_TRUE(arrived);
        return generations_;
    }
    std::string Errors() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return errors_;
    }
    std::vector<GraphLayout> Layouts() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return layouts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::uint64_t> generations_;
    std::string errors_;
    std::vector<GraphLayout> layouts_;
};

TEST(GraphLayoutWorker, ANewerRequestReplacesOneThatHasNotStarted) {
    Answers answers;
    GraphLayoutWorker worker([&](GraphLayout layout) { answers.Add(layout); });
    worker.Request(SlowRequest(1));
    // Both come while the first is laid out; the second never starts.
    worker.Request(SmallRequest(2));
    worker.Request(SmallRequest(3));
    const std::vector<std::uint64_t> seen = answers.WaitFor(3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2u), 0);
    EXPECT_LE(seen.size(), 2u);
    EXPECT_EQ(answers.Errors(), "");
}

TEST(GraphLayoutWorker, EndsWhileALayoutRunsAndWhileIdle) {
    Answers answers;
    {
        GraphLayoutWorker busy([&](GraphLayout layout) { answers.Add(layout); });
        busy.Request(SlowRequest(1));
        busy.Request(SlowRequest(2));  // waiting when the worker ends: dropped
    }
    {
        GraphLayoutWorker idle([](GraphLayout) {});
    }
    // Two workers at once share Graphviz through its lock.
    Answers first, second;
    GraphLayoutWorker one([&](GraphLayout layout) { first.Add(layout); });
    GraphLayoutWorker two([&](GraphLayout layout) { second.Add(layout); });
    one.Request(SlowRequest(7));
    two.Request(SlowRequest(8));
    EXPECT_EQ(first.WaitFor(7).back(), 7u);
    EXPECT_EQ(second.WaitFor(8).back(), 8u);
}

TEST(GraphLayoutWorker, ALayoutThatThrowsIsAnsweredWithItsErrorAndTheWorkerGoesOn) {
    Answers answers;
    GraphLayoutWorker worker([&](GraphLayout layout) { answers.Add(layout); });
    LayoutRequest broken = SmallRequest(1);
    broken.edges.push_back({0, 9});  // a node the request lacks: the layout throws
    worker.Request(broken);
    answers.WaitFor(1);
    worker.Request(SmallRequest(2));
    answers.WaitFor(2);
    const std::vector<GraphLayout> layouts = answers.Layouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_NE(layouts[0].error, "");
    EXPECT_TRUE(layouts[0].centres.empty());
    EXPECT_EQ(layouts[1].error, "") << "the next layout collects no earlier message";
    EXPECT_EQ(layouts[1].centres.size(), 3u);
}

}  // namespace
}  // namespace pasdeps::testing
