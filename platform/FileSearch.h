#pragma once

#include <string>

namespace pasdeps {

// One entry of a folder listing.
struct TSearchRec {
    std::string Name;
    bool IsFolder = false;  // the entry's own type: a link to a folder is no folder
};

// The entries of one folder, "." and ".." included, hidden ones too, in the
// order the file system gives. Closed when destroyed, also when an error passes.
class FolderEnumeration {
public:
    explicit FolderEnumeration(const std::string& folder);  // folder ends in '/'
    ~FolderEnumeration();
    FolderEnumeration(const FolderEnumeration&) = delete;
    FolderEnumeration& operator=(const FolderEnumeration&) = delete;

    // False when the folder could not be opened.
    bool IsOpen() const noexcept { return handle_ != nullptr; }

    // Fills `entry` and returns true, or returns false when there is no further
    // entry or the listing fails.
    bool Next(TSearchRec& entry);

private:
    std::string folder_;
    void* handle_ = nullptr;  // DIR*, kept opaque to keep <dirent.h> out of the header
};

}  // namespace pasdeps
