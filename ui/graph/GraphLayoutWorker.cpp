#include "ui/graph/GraphLayoutWorker.h"

#include <utility>

namespace pasdeps {

GraphLayoutWorker::GraphLayoutWorker(ResultHandler onResult)
    : onResult_(std::move(onResult)), thread_([this] { Run(); }) {}

GraphLayoutWorker::~GraphLayoutWorker() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    thread_.join();
}

void GraphLayoutWorker::Request(LayoutRequest request) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(request);
    }
    wake_.notify_one();
}

void GraphLayoutWorker::Run() {
    // The context lives and is used on this thread only.
    const GraphvizContext context;
    for (;;) {
        LayoutRequest request;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            request = std::move(*pending_);
            pending_.reset();
        }
        onResult_(context.LayOut(request));
    }
}

}  // namespace pasdeps
