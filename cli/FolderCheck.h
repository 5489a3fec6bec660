#pragma once

#include <string>

namespace pasdeps::cli {

// Why `folder` cannot be analysed ("'x' does not exist", "'x' is a file, not a
// folder"); empty when it is a folder (links followed).
std::string FolderProblem(const std::string& folder);

}  // namespace pasdeps::cli
