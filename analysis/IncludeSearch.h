#pragma once

// How the compiler's reading gets at files: a small interface that a caller
// may answer from the disk, from memory, or from what it has read already;
// and the search for an include file the way the compiler searches.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/ByteSource.h"

namespace pasdeps {

class SourceFileReader {
public:
    virtual ~SourceFileReader() = default;

    // The bytes of the file at `path`; none when there is no such file (a
    // folder is none too). Raises EFOpenError when the file is there but cannot
    // be read.
    virtual std::optional<std::string> TryRead(const std::string& path) = 0;

    // The same, to be read a chunk at a time, so that a reader that stops
    // early reads no more of the file: none when there is no such file.
    // By default the whole file is read at once through TryRead.
    virtual std::unique_ptr<ByteSource> TryOpen(const std::string& path);
};

// Reads files from the disk.
class DiskSourceFiles : public SourceFileReader {
public:
    std::optional<std::string> TryRead(const std::string& path) override;
    std::unique_ptr<ByteSource> TryOpen(const std::string& path) override;
};

struct FoundInclude {
    std::string path;
    // The whole file, when the cache holds it; else its first bytes, read
    // into the caller's span, and the rest.
    std::shared_ptr<const std::string> whole;
    std::size_t firstSize = 0;
    std::unique_ptr<ByteSource> rest;  // none at the end
};

// What the include search found at the paths it tried, for the whole of a run
// and shared by its reading threads (safe from any thread): the same headers
// are included by hundreds of modules, and asking the system again for them
// and for the names tried before them cost more than reading the modules.
// Kept: each path where there is no file (or a folder), and the bytes of
// each file that ends within the search's first read, up to kTotalKept
// bytes in all. A file that cannot be read is not kept, so that each module
// meets the error; a file changed during the run is read as first found.
class IncludeFileCache {
public:
    static constexpr std::size_t kTotalKept = 64 * 1024 * 1024;

    IncludeFileCache();
    ~IncludeFileCache();
    IncludeFileCache(const IncludeFileCache&) = delete;
    IncludeFileCache& operator=(const IncludeFileCache&) = delete;

    // What is known of `path`: none when it was never tried (or not kept);
    // a null pointer when there is no file there; else the file's bytes.
    std::optional<std::shared_ptr<const std::string>> Find(const std::string& path) const;
    void KeepAbsent(const std::string& path);
    void KeepFile(const std::string& path, std::string_view bytes);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Where an include file is looked for, in this order: the including file's
// folder, the current folder, the module's own {$INCLUDEPATH} folders, then
// the include paths of the command line.
struct IncludePlaces {
    std::string_view includingFolder;  // "" for the current folder
    std::span<const std::string> moduleFolders;
    std::span<const std::string> folders;
};

// Finds `written` (as {$I} names it) the way the compiler does: in each place
// the name as written, in lower case, in upper case; a name without an
// extension also with ".inc", ".pp" and ".pas" after the bare name; a name
// ending in "." also without it. An absolute name is looked for only there.
// None when it is found nowhere or cannot be read. The file's first bytes are
// read into `first` (telling a file from a folder takes a read), so that the
// caller chooses where they go; `first` must not be empty. With a cache, the
// search asks it before the system and tells it what it found, and `first`
// is filled as far as the file goes when it is read.
std::optional<FoundInclude> FindIncludeFile(SourceFileReader& files, std::string_view written,
                                            const IncludePlaces& places, std::span<char> first,
                                            IncludeFileCache* cache = nullptr);

}  // namespace pasdeps
