#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/graph/GraphLayout.h"
#include "ui/graph/NeighbourhoodPicture.h"

namespace pasdeps {

// What the worker hands back: the picture it made (empty for a layout asked
// for as it stands) and its layout, whose generation is the request's.
struct LaidOutPicture {
    NeighbourhoodPicture picture;
    GraphLayout layout;
};

// A picture and the layout request for it, made on the worker thread.
struct PreparedPicture {
    NeighbourhoodPicture picture;
    LayoutRequest request;
};

// Makes pictures and lays them out on a thread of its own, one at a time, so
// that neither finding a unit's neighbourhood in a large graph nor its layout
// holds up the window. Only the latest request waits: a new one replaces a
// request that has not started yet, so a user who clicks through units
// quickly waits for at most one stale picture. Requests are served in the
// order given; the receiver still has to drop answers older than its latest
// request.
//
// Every request is answered: one whose making or layout raises an error is
// answered with that error (GraphLayout::error) and no picture, as one
// Graphviz refused.
class GraphLayoutWorker {
public:
    // Called on the worker thread with each finished picture.
    using ResultHandler = std::function<void(LaidOutPicture)>;
    // Runs on the worker thread; must touch nothing the window's thread may
    // change meanwhile (widgets, and fonts the window uses, included).
    using PrepareFn = std::function<PreparedPicture()>;

    explicit GraphLayoutWorker(ResultHandler onResult);
    // Waits for the picture in progress (Graphviz cannot be interrupted),
    // then ends the thread; a waiting request is dropped.
    ~GraphLayoutWorker();
    GraphLayoutWorker(const GraphLayoutWorker&) = delete;
    GraphLayoutWorker& operator=(const GraphLayoutWorker&) = delete;

    // A picture to make through `prepare`, then lay out; its answer carries
    // `generation`, whatever request `prepare` gives.
    void Request(std::uint64_t generation, PrepareFn prepare);
    // A layout as it stands, with no picture.
    void Request(LayoutRequest request);

private:
    struct Job {
        std::uint64_t generation = 0;
        PrepareFn prepare;
    };

    void Run();
    static LaidOutPicture Make(const GraphvizContext& context, const Job& job) noexcept;
    void Deliver(LaidOutPicture answer) noexcept;

    ResultHandler onResult_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> pending_;  // guarded by mutex_
    bool stopping_ = false;       // guarded by mutex_
    std::thread thread_;          // last: starts once the rest exists
};

}  // namespace pasdeps
