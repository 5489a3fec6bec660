/*
 * Finds the file an include directive names and hands back its first bytes with a source for the
 * rest, or the whole file from the cache. FindIncludeFile decides which names to try, SearchPlaces
 * goes through the folders for one name, and TryFolder tries the case spellings in one folder,
 * asking the cache before the reader. All tries of a search share the caller's buffer, so its
 * contents belong to the latest file read. The cache is the only state kept between searches, and
 * one mutex guards it.
 */
#include "analysis/IncludeSearch.h"

#include <mutex>
#include <unordered_map>

#include "analysis/AsciiCase.h"
#include "platform/ByteSource.h"
#include "platform/Errors.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

// Bytes read whole, handed out as a file would give them.
class OwnedBytes : public ByteSource {
public:
    OwnedBytes(std::string bytes, std::string path)
        : bytes_(std::move(bytes)), view_(bytes_, std::move(path)) {}
    std::size_t Read(char* into, std::size_t capacity) override {
        return view_.Read(into, capacity);
    }
    const std::string& Path() const override { return view_.Path(); }

private:
    // Must stay declared before view_: members are initialised in declaration order, and view_ is
    // built over these bytes.
    std::string bytes_;
    MemoryByteSource view_;  // over bytes_
};

// Changes only a to z, so the bytes of a UTF-8 letter outside ASCII pass through unaltered.
std::string UpperAsciiCopy(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// An empty folder gives the bare name, which the system resolves against the current folder. A
// slash already at the end is not doubled: "/" and "a.inc" give "/a.inc".
std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path(folder);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

// Where the search looks and what it keeps; the same for all the places of
// one search.
struct SearchTools {
    SourceFileReader& files;
    std::span<char> first;
    IncludeFileCache* cache;  // may be null
};

// One place: the name as written, lower case, upper case.
std::optional<FoundInclude> TryFolder(const SearchTools& tools, std::string_view folder,
                                      std::string_view name) {
    SourceFileReader& files = tools.files;
    const std::span<char> first = tools.first;
    const std::string spellings[] = {std::string(name), LowerAsciiCopy(name), UpperAsciiCopy(name)};
    for (std::size_t i = 0; i < 3; ++i) {
        // Spares a second look at the same path: "defs.inc" is its own lower case, so only
        // "defs.inc" and "DEFS.INC" are tried, while "Defs.inc" takes three tries.
        if (i > 0 && spellings[i] == spellings[0]) continue;
        if (i == 2 && spellings[2] == spellings[1]) continue;
        const std::string path = JoinPath(folder, spellings[i]);
        IncludeFileCache* const cache = tools.cache;
        if (cache != nullptr) {
            if (auto known = cache->Find(path)) {
                // Known to be absent under this spelling; the next one may still exist.
                if (!*known) continue;
                return FoundInclude{path, std::move(*known), 0, nullptr};
            }
        }
        try {
            std::unique_ptr<ByteSource> source = files.TryOpen(path);
            if (!source) {
                if (cache != nullptr) cache->KeepAbsent(path);
                continue;
            }
            std::size_t got = 0;
            bool ended = false;
            try {
                // Without a cache one read is enough, and only an empty file is seen to end here.
                // With one, reading goes on until the buffer is full or a read gives 0: a 100-byte
                // file in a 4096-byte buffer ends with got at 100 and is kept, but a file of
                // exactly 4096 bytes fills the buffer before its end shows, so it is not kept and
                // its source is passed on.
                got = source->Read(first.data(), first.size());
                ended = got == 0;
                // Whether a file fits the cache shows only at its end.
                while (cache != nullptr && !ended && got < first.size()) {
                    const std::size_t more = source->Read(first.data() + got, first.size() - got);
                    ended = more == 0;
                    got += more;
                }
            } catch (const EFOpenError&) {
                if (DirectoryExists(path)) {  // a folder is no include file
                    if (cache != nullptr) cache->KeepAbsent(path);
                    continue;
                }
                throw;
            }
            if (ended) {
                if (cache != nullptr) cache->KeepFile(path, std::string_view(first.data(), got));
                source.reset();
            }
            return FoundInclude{path, nullptr, got, std::move(source)};
        } catch (const EFOpenError&) {
            return std::nullopt;  // there, but unreadable: the compiler cannot open it either
        }
    }
    return std::nullopt;
}

std::optional<FoundInclude> SearchPlaces(const SearchTools& tools, std::string_view name,
                                         const IncludePlaces& places) {
    // Only the part after the last slash changes case: "/Inc/Defs.inc" is tried as
    // "/Inc/defs.inc", never as "/inc/defs.inc". A relative name changes as a whole, its folders
    // included.
    if (!name.empty() && name.front() == '/') {
        const std::size_t slash = name.rfind('/');
        return TryFolder(tools, name.substr(0, slash + 1), name.substr(slash + 1));
    }
    if (auto found = TryFolder(tools, places.includingFolder, name)) return found;
    // With an empty including folder the line above has already searched the current folder.
    if (!places.includingFolder.empty()) {
        if (auto found = TryFolder(tools, "", name)) return found;
    }
    for (const std::string& folder : places.moduleFolders) {
        if (auto found = TryFolder(tools, folder, name)) return found;
    }
    for (const std::string& folder : places.folders) {
        if (auto found = TryFolder(tools, folder, name)) return found;
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<ByteSource> SourceFileReader::TryOpen(const std::string& path) {
    std::optional<std::string> bytes = TryRead(path);
    if (!bytes) return nullptr;
    return std::make_unique<OwnedBytes>(std::move(*bytes), path);
}

std::unique_ptr<ByteSource> DiskSourceFiles::TryOpen(const std::string& path) {
    auto file = std::make_unique<FileByteSource>();
    try {
        file->Open(path);
    } catch (const EFOpenError&) {
        // The failed open does not say why it failed. A missing file is an ordinary answer of the
        // search; anything else passes on the original error.
        if (!FileExists(path)) return nullptr;
        throw;
    }
    return file;
}

std::optional<std::string> DiskSourceFiles::TryRead(const std::string& path) {
    // The open is tried first, so that a file that is there costs no extra
    // look-up; only a failure asks whether the file is there at all.
    FileByteSource file;
    try {
        file.Open(path);
    } catch (const EFOpenError&) {
        if (!FileExists(path)) return std::nullopt;
        throw;
    }
    std::string bytes;
    char buffer[64 * 1024];
    try {
        for (;;) {
            const std::size_t got = file.Read(buffer, sizeof buffer);
            if (got == 0) break;
            bytes.append(buffer, got);
        }
    } catch (const EFOpenError&) {
        // A folder may open without complaint and fail only when read, so the question is asked
        // here as well.
        if (DirectoryExists(path)) return std::nullopt;
        throw;
    }
    return bytes;
}

struct IncludeFileCache::State {
    mutable std::mutex mutex;
    // A null pointer where there is no file.
    std::unordered_map<std::string, std::shared_ptr<const std::string>> known;
    // Counts file contents only; paths and absent entries do not use up the limit.
    std::size_t keptBytes = 0;
};

IncludeFileCache::IncludeFileCache() : state_(std::make_unique<State>()) {}

// Defined here because destroying the unique_ptr needs the complete State, which the header only
// declares.
IncludeFileCache::~IncludeFileCache() = default;

std::optional<std::shared_ptr<const std::string>> IncludeFileCache::Find(
    const std::string& path) const {
    const std::lock_guard lock(state_->mutex);
    const auto found = state_->known.find(path);
    if (found == state_->known.end()) return std::nullopt;
    // The shared pointer is copied under the lock, so the caller can go on using the bytes after
    // it is released.
    return found->second;
}

void IncludeFileCache::KeepAbsent(const std::string& path) {
    const std::lock_guard lock(state_->mutex);
    // An entry already there stays, so a path once kept as a file does not turn absent.
    state_->known.emplace(path, nullptr);
}

void IncludeFileCache::KeepFile(const std::string& path, std::string_view bytes) {
    const std::lock_guard lock(state_->mutex);
    // A file that would pass the limit is left out, but a smaller one may still fit later: with
    // 1000 bytes left, one of 1500 is refused and one of 800 is kept.
    if (state_->keptBytes + bytes.size() > kTotalKept) return;
    // Another thread may have read the same file meanwhile: the first stays.
    if (state_->known.emplace(path, std::make_shared<const std::string>(bytes)).second) {
        // Added only when the entry is new; otherwise a file read by two threads would be counted
        // twice.
        state_->keptBytes += bytes.size();
    }
}

std::optional<FoundInclude> FindIncludeFile(SourceFileReader& files, std::string_view written,
                                            const IncludePlaces& places, std::span<char> first,
                                            IncludeFileCache* cache) {
    if (written.empty()) return std::nullopt;
    const SearchTools tools{files, first, cache};
    // The name as written goes through every place before any extension is added, so "defs" in the
    // last folder wins over "defs.inc" in the first.
    if (auto found = SearchPlaces(tools, written, places)) return found;
    const std::size_t slash = written.rfind('/');
    const std::string_view baseName =
        slash == std::string_view::npos ? written : written.substr(slash + 1);
    // Looks for the dot in the last part alone, so that "v1.2/defs" counts as a name without an
    // extension.
    const std::size_t dot = baseName.rfind('.');
    if (dot == std::string_view::npos) {
        // Each extension is tried in all places before the next one: a ".inc" in the last folder
        // comes before a ".pp" in the first.
        for (std::string_view extension : {".inc", ".pp", ".pas"}) {
            if (auto found =
                    SearchPlaces(tools, std::string(written) + std::string(extension), places))
                return found;
        }
    } else if (dot + 1 == baseName.size() && baseName.size() >= 2) {
        // "defs." is looked for as "defs"; the size check keeps a lone "." from becoming an empty
        // name.
        return SearchPlaces(tools, written.substr(0, written.size() - 1), places);
    }
    return std::nullopt;
}

}  // namespace pasdeps
