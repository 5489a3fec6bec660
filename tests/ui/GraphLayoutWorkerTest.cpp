/*
 * Checks how GraphLayoutWorker queues, answers, fails and ends. A test sends requests numbered by
 * generation; the worker lays them out on its own thread and hands each result to a callback,
 * which stores it in an Answers object. The test blocks in WaitFor until the generation it needs
 * has arrived and then examines copies of what was collected. Gate holds a preparation in place
 * where a test needs a request to be under way for certain.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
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
    // Both ends stay within 1 to 199, so the centre 0 gets no further edges: k = 0 gives 1 to 12,
    // k = 1 gives 2 to 49. The ends depend on k modulo 199, so the pairs repeat from k = 199 on.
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
    // Error texts are joined into one string, so an empty Errors() means that no answer so far
    // carried one. The vectors grow together, which keeps equal indices on the same answer.
    void Add(const LaidOutPicture& answer) {
        const std::lock_guard<std::mutex> lock(mutex_);
        generations_.push_back(answer.layout.generation);
        errors_ += answer.layout.error;
        layouts_.push_back(answer.layout);
        pictures_.push_back(answer.picture);
        arrived_.notify_all();
    }
    // Waits until the answer for `generation` arrived; the answers so far.
    std::vector<std::uint64_t> WaitFor(std::uint64_t generation) {
        std::unique_lock<std::mutex> lock(mutex_);
        // The condition is tested before the first sleep, so an answer that came earlier still
        // counts. It looks at the last answer alone, so callers wait for the newest generation
        // they have requested.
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
    std::vector<NeighbourhoodPicture> Pictures() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return pictures_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::uint64_t> generations_;
    std::string errors_;
    std::vector<GraphLayout> layouts_;
    std::vector<NeighbourhoodPicture> pictures_;
};

TEST(GraphLayoutWorker, ANewerRequestReplacesOneThatHasNotStarted) {
    // Declared before the worker, so it is destroyed after it and the callback's reference stays
    // valid for the worker's whole life.
    Answers answers;
    GraphLayoutWorker worker([&](LaidOutPicture answer) { answers.Add(answer); });
    worker.Request(SlowRequest(1));
    // Both come while the first is laid out; the second never starts.
    worker.Request(SmallRequest(2));
    worker.Request(SmallRequest(3));
    const std::vector<std::uint64_t> seen = answers.WaitFor(3);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 2u), 0);
    // The answers are 1 and 3, or 3 alone if the worker had not yet taken up the first request
    // when the next one replaced it.
    EXPECT_LE(seen.size(), 2u);
    EXPECT_EQ(answers.Errors(), "");
}

// The two inner blocks assert nothing: they pass when the worker's destructor returns, once with
// work in hand and once with none.
TEST(GraphLayoutWorker, EndsWhileALayoutRunsAndWhileIdle) {
    Answers answers;
    {
        GraphLayoutWorker busy([&](LaidOutPicture answer) { answers.Add(answer); });
        busy.Request(SlowRequest(1));
        busy.Request(SlowRequest(2));  // waiting when the worker ends: dropped
    }
    {
        GraphLayoutWorker idle([](LaidOutPicture) {});
    }
    // Two workers at once share Graphviz through its lock.
    Answers first, second;
    GraphLayoutWorker one([&](LaidOutPicture answer) { first.Add(answer); });
    GraphLayoutWorker two([&](LaidOutPicture answer) { second.Add(answer); });
    one.Request(SlowRequest(7));
    two.Request(SlowRequest(8));
    EXPECT_EQ(first.WaitFor(7).back(), 7u);
    EXPECT_EQ(second.WaitFor(8).back(), 8u);
}

TEST(GraphLayoutWorker, ALayoutThatThrowsIsAnsweredWithItsErrorAndTheWorkerGoesOn) {
    Answers answers;
    GraphLayoutWorker worker([&](LaidOutPicture answer) { answers.Add(answer); });
    LayoutRequest broken = SmallRequest(1);
    broken.edges.push_back({0, 9});  // a node the request lacks: the layout throws
    worker.Request(broken);
    // Request 2 may go out only after this answer; sent earlier, it could replace the broken
    // request before that was started.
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

// A gate a preparation waits at until the test opens it.
class Gate {
public:
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        // Announces the arrival before blocking. The wait releases the mutex, so Open can take it;
        // both flags share one condition variable, hence the predicates and notify_all. There is
        // no timeout here, so a test has to reach Open.
        reached_ = true;
        changed_.notify_all();
        changed_.wait(lock, [&] { return open_; });
    }
    void WaitUntilReached() {
        std::unique_lock<std::mutex> lock(mutex_);
        ASSERT_TRUE(changed_.wait_for(lock, std::chrono::seconds(30), [&] { return reached_; }));
    }
    void Open() {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false;
    bool open_ = false;
};

// A picture of `count` nodes in a row, one column each.
PreparedPicture Row(std::size_t count) {
    // Picture and request are filled in step, so that an index means the same node in both: Row(3)
    // has columns 0, 1, 2 and edges 0 to 1 and 1 to 2.
    PreparedPicture prepared;
    for (std::size_t i = 0; i < count; ++i) {
        prepared.picture.nodes.push_back({static_cast<NodeId>(i), QString::number(i)});
        prepared.request.nodeSizes.emplace_back(40, 20);
        prepared.request.columns.push_back(static_cast<int>(i));
        if (i > 0) {
            prepared.picture.edges.push_back({i - 1, i});
            prepared.request.edges.push_back({i - 1, i});
        }
    }
    return prepared;
}

TEST(GraphLayoutWorker, MakesThePictureOnItsThreadAndAnswersOnlyTheLatestOfWaitingRequests) {
    Answers answers;
    GraphLayoutWorker worker([&](LaidOutPicture answer) { answers.Add(answer); });
    Gate gate;
    const std::thread::id window = std::this_thread::get_id();
    std::thread::id madeOn = window;
    worker.Request(1, [&] {
        madeOn = std::this_thread::get_id();
        gate.Wait();
        return Row(2);
    });
    // Once the gate is reached, request 1 has surely started and can't be replaced. That is why
    // this test can demand exactly the answers 1 and 3.
    gate.WaitUntilReached();
    // Both come while the first is made; the second never starts.
    bool secondMade = false;
    worker.Request(2, [&] {
        secondMade = true;
        return Row(5);
    });
    worker.Request(3, [] { return Row(3); });
    gate.Open();
    EXPECT_EQ(answers.WaitFor(3), (std::vector<std::uint64_t>{1, 3}));
    EXPECT_FALSE(secondMade);
    EXPECT_NE(madeOn, window);
    const std::vector<NeighbourhoodPicture> pictures = answers.Pictures();
    const std::vector<GraphLayout> layouts = answers.Layouts();
    // Each picture with its own layout.
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(layouts[i].centres.size(), pictures[i].nodes.size()) << i;
        EXPECT_EQ(layouts[i].edges.size(), pictures[i].edges.size()) << i;
        // These requests give a column for each node, and the Butterfly engine is expected to lay
        // them out.
        EXPECT_EQ(layouts[i].engine, LayoutEngine::Butterfly) << i;
    }
    EXPECT_EQ(pictures[1].nodes.size(), 3u);
}

TEST(GraphLayoutWorker, APreparationThatThrowsIsAnsweredWithItsErrorAndNoPicture) {
    Answers answers;
    GraphLayoutWorker worker([&](LaidOutPicture answer) { answers.Add(answer); });
    // The return type must be spelled out: a lambda that only throws would be deduced to return
    // void and would not fit as a preparation.
    worker.Request(4, []() -> PreparedPicture { throw std::runtime_error("graph gone"); });
    answers.WaitFor(4);
    worker.Request(5, [] { return Row(2); });
    answers.WaitFor(5);
    const std::vector<GraphLayout> layouts = answers.Layouts();
    const std::vector<NeighbourhoodPicture> pictures = answers.Pictures();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].error, "graph gone");
    // A failed preparation still adds an entry, an empty picture, so index 1 below belongs to
    // request 5.
    EXPECT_TRUE(pictures[0].nodes.empty());
    EXPECT_EQ(layouts[1].error, "");
    EXPECT_EQ(pictures[1].nodes.size(), 2u);
}

}  // namespace
}  // namespace pasdeps::testing
