#include "analysis/ParallelReading.h"

#include <atomic>

namespace pasdeps {

void PathFeed::Add(std::string path) {
    {
        std::lock_guard lock(mutex_);
        paths_.push_back(std::move(path));
    }
    // Readers wait for different indices, so each must look.
    added_.notify_all();
}

void PathFeed::Ask(std::string path) {
    {
        std::lock_guard lock(mutex_);
        // Until the scan is complete its paths come first.
        (closed_ ? paths_ : asked_).push_back(std::move(path));
    }
    added_.notify_all();
}

void PathFeed::Close() {
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        for (std::string& path : asked_) paths_.push_back(std::move(path));
        asked_.clear();
    }
    added_.notify_all();
}

bool PathFeed::Get(std::size_t index, std::string& path) {
    std::unique_lock lock(mutex_);
    added_.wait(lock, [&] { return index < paths_.size() || abandoned_ || Ended(); });
    if (index >= paths_.size()) return false;
    path = paths_[index];
    ++reading_;
    ++handedOut_;
    return true;
}

void PathFeed::Done() {
    bool ended = false;
    {
        std::lock_guard lock(mutex_);
        --reading_;
        ended = Ended();
    }
    // Readers waiting past the last path learn that none will come.
    if (ended) added_.notify_all();
}

void PathFeed::Abandon() {
    {
        std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    added_.notify_all();
}

TStringList PathFeed::TakeAll() {
    std::lock_guard lock(mutex_);
    TStringList all;
    for (std::string& path : paths_) all.Add(std::move(path));
    paths_.clear();
    return all;
}

void ReadPathsWhileScanning(const std::function<void(PathFeed&)>& scan, PathFeed& feed,
                            std::size_t threadCount, const ReadPath& readOne,
                            const ThreadStarter& start) {
    std::atomic<std::size_t> next{0};
    LowestFailure failure;

    const auto readFiles = [&](std::size_t worker) {
        std::string path;
        for (;;) {
            const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
            if (failure.Passed(i) || !feed.Get(i, path)) return;
            try {
                readOne(worker, i, path);
            } catch (...) {
                failure.Record(i);
                feed.Abandon();
            }
            feed.Done();
        }
    };

    {
        // Each reader has a number of its own, below threadCount; the calling
        // thread takes the next one when it has to read too.
        std::atomic<std::size_t> nextReader{0};
        std::vector<std::jthread> readers;
        try {
            readers = StartThreads(
                threadCount, [&] { readFiles(nextReader.fetch_add(1)); }, start);
            scan(feed);
        } catch (...) {
            feed.Close();
            throw;  // the readers stop at the end of the feed and join
        }
        feed.Close();
        if (readers.size() < threadCount) readFiles(readers.size());
    }  // readers join here
    failure.RethrowIfAny();
}

}  // namespace pasdeps
