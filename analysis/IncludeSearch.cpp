#include "analysis/IncludeSearch.h"

#include "analysis/AsciiCase.h"
#include "platform/ByteSource.h"
#include "platform/Errors.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

// How much of an include file is read when it is found: enough to tell a
// folder from a file, and most include files whole.
constexpr std::size_t kFirstRead = 16 * 1024;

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
    std::string bytes_;
    MemoryByteSource view_;  // over bytes_
};

std::string UpperAsciiCopy(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string path(folder);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

// One place: the name as written, lower case, upper case.
std::optional<FoundInclude> TryFolder(SourceFileReader& files, std::string_view folder,
                                      std::string_view name) {
    const std::string spellings[] = {std::string(name), LowerAsciiCopy(name), UpperAsciiCopy(name)};
    for (std::size_t i = 0; i < 3; ++i) {
        if (i > 0 && spellings[i] == spellings[0]) continue;
        if (i == 2 && spellings[2] == spellings[1]) continue;
        const std::string path = JoinPath(folder, spellings[i]);
        try {
            std::unique_ptr<ByteSource> source = files.TryOpen(path);
            if (!source) continue;
            FoundInclude found{path, std::string(kFirstRead, '\0'), std::move(source)};
            std::size_t got = 0;
            try {
                got = found.rest->Read(found.bytes.data(), kFirstRead);
            } catch (const EFOpenError&) {
                if (DirectoryExists(path)) continue;  // a folder is no include file
                throw;
            }
            found.bytes.resize(got);
            if (got == 0) found.rest.reset();
            return found;
        } catch (const EFOpenError&) {
            return std::nullopt;  // there, but unreadable: the compiler cannot open it either
        }
    }
    return std::nullopt;
}

std::optional<FoundInclude> SearchPlaces(SourceFileReader& files, std::string_view name,
                                         const IncludePlaces& places) {
    if (!name.empty() && name.front() == '/') {
        const std::size_t slash = name.rfind('/');
        return TryFolder(files, name.substr(0, slash + 1), name.substr(slash + 1));
    }
    if (auto found = TryFolder(files, places.includingFolder, name)) return found;
    if (!places.includingFolder.empty()) {
        if (auto found = TryFolder(files, "", name)) return found;
    }
    for (const std::string& folder : places.moduleFolders) {
        if (auto found = TryFolder(files, folder, name)) return found;
    }
    for (const std::string& folder : places.folders) {
        if (auto found = TryFolder(files, folder, name)) return found;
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
        if (DirectoryExists(path)) return std::nullopt;
        throw;
    }
    return bytes;
}

std::optional<FoundInclude> FindIncludeFile(SourceFileReader& files, std::string_view written,
                                            const IncludePlaces& places) {
    if (written.empty()) return std::nullopt;
    if (auto found = SearchPlaces(files, written, places)) return found;
    const std::size_t slash = written.rfind('/');
    const std::string_view baseName =
        slash == std::string_view::npos ? written : written.substr(slash + 1);
    const std::size_t dot = baseName.rfind('.');
    if (dot == std::string_view::npos) {
        for (std::string_view extension : {".inc", ".pp", ".pas"}) {
            if (auto found =
                    SearchPlaces(files, std::string(written) + std::string(extension), places))
                return found;
        }
    } else if (dot + 1 == baseName.size() && baseName.size() >= 2) {
        return SearchPlaces(files, written.substr(0, written.size() - 1), places);
    }
    return std::nullopt;
}

}  // namespace pasdeps
