#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "ui/graph/GraphLayout.h"

namespace pasdeps {

// Lays graphs out on a thread of its own, one at a time. Only the latest
// request waits: a new one replaces a request that has not started yet, so a
// user who clicks through units quickly waits for at most one stale layout.
// The receiver still has to drop answers older than its latest request.
//
// Every request is answered: a layout that raises an error is answered with
// that error (GraphLayout::error), as one Graphviz refused.
class GraphLayoutWorker {
public:
    // Called on the worker thread with each finished layout.
    using ResultHandler = std::function<void(GraphLayout)>;

    explicit GraphLayoutWorker(ResultHandler onResult);
    // Waits for a layout in progress (Graphviz cannot be interrupted), then
    // ends the thread; a waiting request is dropped.
    ~GraphLayoutWorker();
    GraphLayoutWorker(const GraphLayoutWorker&) = delete;
    GraphLayoutWorker& operator=(const GraphLayoutWorker&) = delete;

    void Request(LayoutRequest request);

private:
    void Run();
    static GraphLayout LayOut(const GraphvizContext& context,
                              const LayoutRequest& request) noexcept;
    void Deliver(GraphLayout layout) noexcept;

    ResultHandler onResult_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<LayoutRequest> pending_;  // guarded by mutex_
    bool stopping_ = false;                 // guarded by mutex_
    std::thread thread_;                    // last: starts once the rest exists
};

}  // namespace pasdeps
