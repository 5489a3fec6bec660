#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisObjects.h"
#include "analysis/ParallelFor.h"
#include "platform/StringList.h"

namespace pasdeps {

// Paths handed from the folder scan to the file readers as they are found, so
// that reading starts while the scan goes on.
class PathFeed {
public:
    void Add(std::string path);  // from the scan
    void Close();                // the scan is complete

    // The path at `index`, waiting for the scan if need be; false when the
    // scan ended with fewer paths.
    bool Get(std::size_t index, std::string& path);

    // Every path, in scan order; once the readers are done.
    TStringList TakeAll();

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> paths_;  // guarded by mutex_
    bool closed_ = false;             // guarded by mutex_
};

// Runs `scan`, which fills the feed and closes it, on the calling thread while
// `threadCount` threads call readOne(worker, index, path) for the paths as they
// come; `worker` is the calling thread's number, below `threadCount`. When
// calls fail, the error of the lowest failing index is raised once every
// thread has stopped, and paths after it may be left unread. An error of the
// scan is raised as well, after the readers stop. When `start` gives fewer
// reading threads than asked for, the calling thread reads too once the scan
// is done, so that a machine out of threads still gets its result.
using ReadPath =
    std::function<void(std::size_t worker, std::size_t index, const std::string& path)>;
void ReadPathsWhileScanning(const std::function<void(PathFeed&)>& scan, PathFeed& feed,
                            std::size_t threadCount, const ReadPath& readOne,
                            const ThreadStarter& start = StartThread);

// Reads every path the scan finds into a Result with one Reader per thread
// (0 threads: one per processor, at most 8). Returns the results in scan
// order, the same as scanning first and reading the files one after another:
// when files fail, the error of the first failing path in scan order is
// raised, and every result read is released.
template <class Result, class Reader>
std::vector<Result> ReadWhileScanning(
    const std::function<void(PathFeed&)>& scan, PathFeed& feed, int threads,
    const std::function<Result(const std::string& path, Reader& reader)>& readOne,
    const ThreadStarter& start = StartThread) {
    const std::size_t threadCount = WorkerThreads(threads);
    const auto readers = std::make_unique<Reader[]>(threadCount);
    std::vector<std::vector<std::pair<std::size_t, Result>>> readByThread(threadCount);
    ReadPathsWhileScanning(
        scan, feed, threadCount,
        [&](std::size_t worker, std::size_t index, const std::string& path) {
            readByThread[worker].emplace_back(index, readOne(path, readers[worker]));
        },
        start);
    std::size_t count = 0;
    for (const auto& read : readByThread) count += read.size();
    std::vector<Result> results(count);
    for (auto& read : readByThread) {
        for (auto& [index, result] : read) results[index] = std::move(result);
    }
    return results;
}

// Reads one file into a new module with the given reader.
using ReadOneModule =
    std::function<std::unique_ptr<TModule>(const std::string& path, LineReader& reader)>;

// ReadWhileScanning for the result tree's modules.
std::vector<std::unique_ptr<TModule>> ReadModulesWhileScanning(
    const std::function<void(PathFeed&)>& scan, PathFeed& feed, int threads,
    const ReadOneModule& readOne, const ThreadStarter& start = StartThread);

}  // namespace pasdeps
