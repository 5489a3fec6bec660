#include "ui/graph/GraphLayoutWorker.h"

#include <utility>

namespace pasdeps {
namespace {

// An answer with no picture, only the error.
GraphLayout Failed(std::uint64_t generation, const char* message) noexcept {
    GraphLayout layout;
    layout.generation = generation;
    try {
        layout.error = message;
    } catch (...) {
        layout.error = "no memory";  // short enough to need none
    }
    return layout;
}

}  // namespace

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
        const std::uint64_t generation = request.generation;
        try {
            onResult_(LayOut(context, request));
        } catch (const std::exception& error) {
            // The answer could not be handed on; a short one that says why
            // may still be, so that the receiver does not wait for ever.
            Deliver(Failed(generation, error.what()));
        } catch (...) {
            Deliver(Failed(generation, "unknown error"));
        }
    }
}

void GraphLayoutWorker::Deliver(GraphLayout layout) noexcept {
    try {
        onResult_(std::move(layout));
    } catch (...) {
        // Nobody is left to tell; the thread goes on with the next request.
    }
}

GraphLayout GraphLayoutWorker::LayOut(const GraphvizContext& context,
                                      const LayoutRequest& request) noexcept {
    // Nothing may leave this thread's function: an error becomes the answer,
    // shown where the picture would have been.
    try {
        return context.LayOut(request);
    } catch (const std::exception& error) {
        return Failed(request.generation, error.what());
    } catch (...) {
        return Failed(request.generation, "unknown error");
    }
}

}  // namespace pasdeps
