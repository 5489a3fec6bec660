#pragma once

#include "analysis/AnalysisObjects.h"
#include "platform/StringList.h"

#include <functional>
#include <memory>
#include <vector>

namespace pasdeps {

// Reads one file into a new module; `reader` is the calling thread's own and
// keeps its buffer from file to file.
using ReadOneModule = std::function<std::unique_ptr<TModule>(const std::string& path, LineReader& reader)>;

// Reads every path into a module, on up to `threads` threads (0: one per
// processor), and returns the modules in the order of the paths. The result
// is the same as reading the files one after another: when files fail, the
// error of the first failing path, in path order, is raised, and every module
// read so far is released.
std::vector<std::unique_ptr<TModule>> ReadModulesInOrder(const TStringList& paths, int threads,
                                                         const ReadOneModule& readOne);

}  // namespace pasdeps
