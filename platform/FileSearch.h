#pragma once

#include <string>
#include <vector>

namespace pasdeps {

// One entry of a folder listing.
struct TSearchRec {
    std::string Name;
    bool IsFolder = false;  // the entry's own type: a link to a folder is no folder
};

// Lists the entries of `folder` (ending in '/'), "." and ".." included, hidden
// ones too, in the order the file system gives, into `entries`. The folder is
// closed before this returns, so a deep walk holds no open folder per level.
// Returns 0, or the errno value when the folder could not be listed (then
// `entries` holds what was read before the failure).
int ListFolder(const std::string& folder, std::vector<TSearchRec>& entries);

}  // namespace pasdeps
