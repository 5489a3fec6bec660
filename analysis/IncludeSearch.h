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
    std::string bytes;                 // the file's first bytes
    std::unique_ptr<ByteSource> rest;  // the bytes after them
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
// None when it is found nowhere or cannot be read.
std::optional<FoundInclude> FindIncludeFile(SourceFileReader& files, std::string_view written,
                                            const IncludePlaces& places);

}  // namespace pasdeps
