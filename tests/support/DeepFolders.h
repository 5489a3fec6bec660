#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace pasdeps::testing {

// Folders nested deeper than a path can name, with a "Deep.pas" at one level:
// made and removed through folder handles, since no path reaches the bottom.
// A folder that cannot be listed, also for root.
class DeepFolders {
public:
    DeepFolders(const std::filesystem::path& base, int levels, int sourceLevel) : base_(base) {
        int parent = ::open(base.c_str(), O_DIRECTORY | O_RDONLY);
        for (int level = 0; level < levels; ++level) {
            if (level == sourceLevel) {
                const int file = ::openat(parent, "Deep.pas", O_CREAT | O_WRONLY, 0644);
                ::close(file);
            }
            ::mkdirat(parent, kName.c_str(), 0755);
            const int child = ::openat(parent, kName.c_str(), O_DIRECTORY | O_RDONLY);
            ::close(parent);
            parent = child;
        }
        ::close(parent);
    }
    ~DeepFolders() { RemoveBelow(::open(base_.c_str(), O_DIRECTORY | O_RDONLY)); }

    static inline const std::string kName = std::string(200, 'd');

private:
    static void RemoveBelow(int folder) {
        if (folder < 0) return;
        const int child = ::openat(folder, kName.c_str(), O_DIRECTORY | O_RDONLY);
        RemoveBelow(child);
        ::unlinkat(folder, kName.c_str(), AT_REMOVEDIR);
        ::unlinkat(folder, "Deep.pas", 0);
        ::close(folder);
    }
    std::filesystem::path base_;
};

}  // namespace pasdeps::testing
