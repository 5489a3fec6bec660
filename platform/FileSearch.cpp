#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

namespace pasdeps {

FolderEnumeration::FolderEnumeration(const std::string& folder)
    : folder_(folder), handle_(::opendir(folder.c_str())) {}

FolderEnumeration::~FolderEnumeration() {
    if (handle_ != nullptr) ::closedir(static_cast<DIR*>(handle_));
}

bool FolderEnumeration::Next(TSearchRec& entry) {
    if (handle_ == nullptr) return false;
    const dirent* item = ::readdir(static_cast<DIR*>(handle_));
    if (item == nullptr) return false;
    entry.Name = item->d_name;
    if (item->d_type == DT_UNKNOWN) {
        // Some file systems do not report the type in the listing.
        struct stat status {};
        const std::string path = folder_ + entry.Name;
        entry.IsFolder = ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    } else {
        entry.IsFolder = item->d_type == DT_DIR;
    }
    return true;
}

}  // namespace pasdeps
