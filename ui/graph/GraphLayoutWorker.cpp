#include "ui/graph/GraphLayoutWorker.h"

#include <utility>

namespace pasdeps {
namespace {

// An answer with no picture, only the error.
LaidOutPicture Failed(std::uint64_t generation, const char* message) noexcept {
    LaidOutPicture answer;
    answer.layout.generation = generation;
    try {
        answer.layout.error = message;
    } catch (...) {
        answer.layout.error = "no memory";  // short enough to need none
    }
    return answer;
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

void GraphLayoutWorker::Request(std::uint64_t generation, PrepareFn prepare) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        pending_ = Job{generation, std::move(prepare)};
    }
    wake_.notify_one();
}

void GraphLayoutWorker::Request(LayoutRequest request) {
    const std::uint64_t generation = request.generation;
    Request(generation, [request = std::move(request)] {
        return PreparedPicture{NeighbourhoodPicture{}, request};
    });
}

void GraphLayoutWorker::Run() {
    // The context lives and is used on this thread only.
    const GraphvizContext context;
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_) return;
            job = std::move(*pending_);
            pending_.reset();
        }
        try {
            onResult_(Make(context, job));
        } catch (const std::exception& error) {
            // The answer could not be handed on; a short one that says why
            // may still be, so that the receiver does not wait for ever.
            Deliver(Failed(job.generation, error.what()));
        } catch (...) {
            Deliver(Failed(job.generation, "unknown error"));
        }
    }
}

void GraphLayoutWorker::Deliver(LaidOutPicture answer) noexcept {
    try {
        onResult_(std::move(answer));
    } catch (...) {
        // Nobody is left to tell; the thread goes on with the next request.
    }
}

LaidOutPicture GraphLayoutWorker::Make(const GraphvizContext& context, const Job& job) noexcept {
    // Nothing may leave this thread's function: an error becomes the answer,
    // shown where the picture would have been.
    try {
        PreparedPicture prepared = job.prepare();
        prepared.request.generation = job.generation;
        LaidOutPicture answer;
        answer.layout = context.LayOut(prepared.request);
        answer.picture = std::move(prepared.picture);
        return answer;
    } catch (const std::exception& error) {
        return Failed(job.generation, error.what());
    } catch (...) {
        return Failed(job.generation, "unknown error");
    }
}

}  // namespace pasdeps
