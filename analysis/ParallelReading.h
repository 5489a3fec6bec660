#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "analysis/ParallelFor.h"
#include "memory/BackgroundRelease.h"
#include "platform/StringList.h"

namespace pasdeps {

// Paths handed from the folder scan to the file readers as they are found, so
// that reading starts while the scan goes on. A reader may ask for more
// paths (a file that its file names): they are read like the scan's, after
// all of them, in the order asked.
class PathFeed {
public:
    void Add(std::string path);  // from the scan
    // From a reader, while it reads the path it got.
    void Ask(std::string path);
    // The scan is complete; the feed ends once no reader can ask for more.
    void Close();

    // The path at `index`, waiting for the scan (or a reader still reading)
    // if need be; false when the feed ended with fewer paths. A reader that
    // got a path calls Done() once it has read it, failed or not.
    bool Get(std::size_t index, std::string& path);
    void Done();
    // A reading failed: readers waiting for paths not yet there stop at once,
    // since everything after the failure may be left unread.
    void Abandon();

    // Every path, in the order added; once the readers are done.
    TStringList TakeAll();

private:
    std::mutex mutex_;
    std::condition_variable added_;
    std::vector<std::string> paths_;  // guarded by mutex_
    std::vector<std::string> asked_;  // asked for during the scan; guarded by mutex_
    bool closed_ = false;             // guarded by mutex_
    std::size_t reading_ = 0;         // paths got and not yet done; guarded by mutex_
    std::size_t handedOut_ = 0;       // paths got so far; guarded by mutex_
    bool abandoned_ = false;          // guarded by mutex_

    // No path can come any more: the scan is complete, and every path has
    // been got and read, so no reader can ask for another. A path that is
    // there but not yet got may still ask for more when it is read.
    bool Ended() const { return closed_ && reading_ == 0 && handedOut_ == paths_.size(); }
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
// raised, and every result read is released (when the reading was
// cancelled, on the background releaser's thread).
template <class Result, class Reader>
std::vector<Result> ReadWhileScanning(
    const std::function<void(PathFeed&)>& scan, PathFeed& feed, int threads,
    const std::function<Result(const std::string& path, Reader& reader)>& readOne,
    const ThreadStarter& start = StartThread) {
    const std::size_t threadCount = WorkerThreads(threads);
    const auto readers = std::make_unique<Reader[]>(threadCount);
    std::vector<std::vector<std::pair<std::size_t, Result>>> readByThread(threadCount);
    try {
        ReadPathsWhileScanning(
            scan, feed, threadCount,
            [&](std::size_t worker, std::size_t index, const std::string& path) {
                readByThread[worker].emplace_back(index, readOne(path, readers[worker]));
            },
            start);
    } catch (const AnalysisCancelled&) {
        // Whoever stopped the reading waits for it to end, not for what was
        // read to be taken down.
        ReleaseInBackground(std::move(readByThread));
        throw;
    }
    std::size_t count = 0;
    for (const auto& read : readByThread) count += read.size();
    std::vector<Result> results(count);
    for (auto& read : readByThread) {
        for (auto& [index, result] : read) results[index] = std::move(result);
    }
    return results;
}

}  // namespace pasdeps
