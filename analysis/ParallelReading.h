#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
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

// Reads one file into a new module with the given reader.
using ReadOneModule =
    std::function<std::unique_ptr<TModule>(const std::string& path, LineReader& reader)>;

// Runs `scan`, which fills the feed and closes it, on the calling thread while
// up to `threads` threads (0: one per processor, at most 8) read the paths as
// they come. Returns the modules in scan order. The result is the same as
// scanning first and reading the files one after another: when files fail, the
// error of the first failing path in scan order is raised, and every module
// read is released. When `start` gives fewer reading threads than asked for,
// the calling thread reads too once the scan is done, so that a machine out
// of threads still gets its result.
std::vector<std::unique_ptr<TModule>> ReadModulesWhileScanning(
    const std::function<void(PathFeed&)>& scan, PathFeed& feed, int threads,
    const ReadOneModule& readOne, const ThreadStarter& start = StartThread);

}  // namespace pasdeps
