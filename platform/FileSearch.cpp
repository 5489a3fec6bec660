/*
 * Reads a folder in one pass into a list of names, each marked as a folder or not.
 */
#include "platform/FileSearch.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>

namespace pasdeps {

namespace {

struct DirCloser {
    void operator()(DIR* handle) const noexcept { ::closedir(handle); }
};

bool IsFolderEntry(const std::string& folder, const dirent& item) {
    if (item.d_type != DT_UNKNOWN) return item.d_type == DT_DIR;
    // Some file systems do not report the type in the listing.
    struct stat status {};
    // Joined without a delimiter, so `folder` has to end in one.
    const std::string path = folder + item.d_name;
    // lstat does not follow a link, which matches what d_type says of one. An entry that cannot be
    // examined counts as no folder.
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

int ListFolder(const std::string& folder, std::vector<TSearchRec>& entries) {
    entries.clear();
    const std::unique_ptr<DIR, DirCloser> handle(::opendir(folder.c_str()));
    if (!handle) return errno;
    for (;;) {
        // readdir returns null both at the end and on failure and sets errno only for the latter;
        // the lstat of the previous entry may have left a value behind.
        errno = 0;
        const dirent* item = ::readdir(handle.get());
        if (item == nullptr) return errno;
        entries.push_back({item->d_name, IsFolderEntry(folder, *item)});
    }
}

}  // namespace pasdeps
