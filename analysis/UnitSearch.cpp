/*
 * Finds the file behind a unit name by rules that depend on the compiler family, and gathers unit
 * folders from a compiler configuration file. UnitSearch walks its folders in a fixed order and
 * tests names against listings that Entries reads once and keeps. Delphi lookups ignore case and
 * may go on to scope names and a built-in list of library units; the others try a set of exact
 * spellings. Separately, ReadConfigUnitPaths runs a ConfigReader over the file and its includes,
 * then takes the folders in search order.
 */
#include "analysis/UnitSearch.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "analysis/AsciiCase.h"
#include "analysis/DelphiLibraryUnits.h"
#include "platform/FileRoutines.h"

namespace pasdeps {

namespace {

std::string UpperAsciiCopy(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return upper;
}

// Keeps the first position of a name, since the order decides which file wins.
void AddOnce(std::vector<std::string>& names, std::string name) {
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(std::move(name));
}

// The file names a unit is looked for by, in order, for one extension: the
// name as spelled, then cut to 8 bytes when longer; each as it stands, lower
// case and upper case, extension included.
std::vector<std::string> FileNames(std::string_view name, std::string_view extension) {
    // "MyLongUnit" with ".pas" gives MyLongUnit.pas, mylongunit.pas, MYLONGUNIT.PAS, then
    // MyLongUn.pas, mylongun.pas and MYLONGUN.PAS. For a name of at most 8 bytes the second round
    // adds nothing.
    std::vector<std::string> files;
    for (std::string_view base : {name, name.substr(0, std::min<std::size_t>(name.size(), 8))}) {
        const std::string file = std::string(base).append(extension);
        AddOnce(files, file);
        AddOnce(files, LowerAsciiCopy(file));
        AddOnce(files, UpperAsciiCopy(file));
    }
    return files;
}

}  // namespace

std::string JoinPath(std::string_view folder, std::string_view name) {
    // Leaving out "." gives "unit.pas" rather than "./unit.pas".
    if (folder.empty() || folder == ".") return std::string(name);
    // An absolute name stands on its own and ignores the folder.
    if (!name.empty() && name.front() == '/') return std::string(name);
    std::string path(folder);
    if (path.back() != '/') path += '/';
    path += name;
    return path;
}

UnitSearch::UnitSearch(UnitSearchPaths paths) : paths_(std::move(paths)) {}

// Returns the folder's entry names, read on the first request and reused after that, so files
// created later are not noticed. For Delphi the names are stored lowered, and callers must look
// them up lowered.
const std::unordered_set<std::string>& UnitSearch::Entries(const std::string& folder) {
    auto& slot = listings_[folder];
    if (slot) return *slot;
    slot = std::make_unique<std::unordered_set<std::string>>();
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    // The empty set stays in the cache, so a folder that cannot be opened is not tried again.
    if (dir == nullptr) return *slot;
    const bool anyCase = paths_.family == CompilerFamily::Delphi;
    while (const dirent* entry = readdir(dir)) {
        slot->insert(anyCase ? LowerAsciiCopy(entry->d_name) : std::string(entry->d_name));
    }
    closedir(dir);
    return *slot;
}

std::optional<FoundUnit> UnitSearch::FindIn(const std::string& folder, std::string_view name) {
    const auto& entries = Entries(folder);
    if (entries.empty()) return std::nullopt;
    if (paths_.family == CompilerFamily::Delphi) {
        const std::string wanted = LowerAsciiCopy(name) + ".pas";
        if (!entries.contains(wanted)) return std::nullopt;
        // The file's own spelling, for messages and for opening it.
        DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
        // The listing holds only lowered names, so the folder is read again for the real one. The
        // lowered name remains as the fallback when that second reading finds nothing.
        std::string spelled = wanted;
        if (dir != nullptr) {
            while (const dirent* entry = readdir(dir)) {
                if (EqualsIgnoringAsciiCase(entry->d_name, wanted)) spelled = entry->d_name;
            }
            closedir(dir);
        }
        return FoundUnit{JoinPath(folder, spelled), false};
    }
    // The extension is the outer loop: within one folder any spelling with ".pp" beats every
    // spelling with ".pas", and a ".ppu" is taken only when neither source is there. The flag in
    // the result marks that last case.
    for (const char* extension : {".pp", ".pas", ".ppu"}) {
        for (const std::string& file : FileNames(name, extension)) {
            if (entries.contains(file)) {
                return FoundUnit{JoinPath(folder, file), std::string_view(extension) == ".ppu"};
            }
        }
    }
    return std::nullopt;
}

// Searches the current folder, the main folder, the module folders, then the unit, library and
// installed paths, and stops at the first hit. The list holds pointers, not copies, so the strings
// behind it must stay unchanged during the call.
std::optional<FoundUnit> UnitSearch::Find(std::string_view name,
                                          std::span<const std::string> moduleFolders) {
    std::vector<const std::string*> folders;
    static const std::string kCurrent = ".";
    folders.push_back(&kCurrent);
    folders.push_back(&paths_.mainFolder);
    for (const std::string& folder : moduleFolders) folders.push_back(&folder);
    for (const std::vector<std::string>* list :
         {&std::as_const(paths_.unitPaths), &std::as_const(paths_.libraryPaths),
          &std::as_const(paths_.installed)}) {
        for (const std::string& folder : *list) folders.push_back(&folder);
    }
    for (const std::string* folder : folders) {
        if (auto found = FindIn(*folder, name)) return found;
    }
    if (paths_.family != CompilerFamily::Delphi) return std::nullopt;
    std::vector<std::string> scoped;
    for (const std::string& scope : paths_.scopeNames) {
        // An empty scope would produce a name with a leading dot.
        if (!scope.empty()) scoped.push_back(scope + "." + std::string(name));
    }
    // The plain name has failed in every folder by now. Scopes are the outer loop, so an earlier
    // scope found in the last folder beats a later scope found in the first.
    for (const std::string& candidate : scoped) {
        for (const std::string* folder : folders) {
            if (auto found = FindIn(*folder, candidate)) return found;
        }
    }
    // A library unit known only by name is reported with an empty path, and only after no file was
    // found under the plain or scoped names.
    if (IsDelphiLibraryUnit(name)) return FoundUnit{{}, true, true};
    for (const std::string& candidate : scoped) {
        if (IsDelphiLibraryUnit(candidate)) return FoundUnit{{}, true, true};
    }
    return std::nullopt;
}

// Looks for a file given by its path. The exact path is tried first; only for Delphi does a second
// attempt ignore case, and that applies to the file name alone, not to the folders above it.
std::optional<FoundUnit> UnitSearch::FindInFile(std::string_view file) {
    const std::string path(file);
    if (FileExists(path)) return FoundUnit{path, false};
    if (paths_.family == CompilerFamily::Delphi) {
        const std::string folder = ExtractFileDir(path);
        const std::string wanted = LowerAsciiCopy(ExtractFileName(path));
        if (Entries(folder).contains(wanted)) {
            DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
            if (dir != nullptr) {
                std::string spelled;
                while (const dirent* entry = readdir(dir)) {
                    if (EqualsIgnoringAsciiCase(entry->d_name, wanted)) spelled = entry->d_name;
                }
                closedir(dir);
                // Still empty if the file has gone since the listing was cached; the search then
                // fails.
                if (!spelled.empty()) return FoundUnit{JoinPath(folder, spelled), false};
            }
        }
    }
    return std::nullopt;
}

// Returns the first candidate that exists: the current folder, PPC_CONFIG_PATH, the home folder
// (where the name starts with a dot), then the system locations. Unset or empty variables add no
// candidate, and an empty string means that none was found.
std::string FindCompilerConfig() {
    std::vector<std::string> candidates{"fpc.cfg"};
    if (const char* dir = std::getenv("PPC_CONFIG_PATH"); dir != nullptr && *dir != '\0') {
        candidates.push_back(JoinPath(dir, "fpc.cfg"));
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        candidates.push_back(JoinPath(home, ".fpc.cfg"));
    }
    candidates.emplace_back("/usr/lib/x86_64-linux-gnu/fpc/etc/fpc.cfg");
    candidates.emplace_back("/etc/fpc.cfg");
    for (const std::string& candidate : candidates) {
        if (FileExists(candidate)) return candidate;
    }
    return {};
}

namespace {

std::string Trim(std::string_view text) {
    // Trimming '\r' as well lets files with CRLF line ends be read.
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// Interprets a configuration file line by line, keeping defined symbols, open conditionals and the
// folders found. Included files are read in place by the same object, so their defines affect the
// lines after the include.
class ConfigReader {
public:
    // The symbols are copied because #define and #undef change them. They are looked up in lower
    // case, so the context must supply them that way. The context itself is only referenced and
    // has to outlive the reader.
    explicit ConfigReader(const CompilerConfigContext& context) : context_(context) {
        symbols_ = context.symbols;
    }

    void Read(const std::string& file, int depth) {
        std::ifstream in(file);
        // The depth limit ends a file that includes itself; a file that cannot be opened is passed
        // over.
        if (!in || depth > 16) return;
        std::string line;
        while (std::getline(in, line)) Line(Trim(line), file, depth);
    }

    std::vector<std::string> TakePaths() {
        // Each folder goes before those named before it.
        std::vector<std::string> ordered(added_.rbegin(), added_.rend());
        // Folders named /a, /b, /c, /b are walked as /b, /c, /b, /a and give /b, /c, /a: the last
        // mention decides the place.
        std::vector<std::string> unique;
        std::unordered_set<std::string> seen;
        for (std::string& path : ordered) {
            if (seen.insert(path).second) unique.push_back(std::move(path));
        }
        return unique;
    }

private:
    // A line counts only when no enclosing conditional is skipping, so an inner branch that holds
    // cannot revive a skipped outer one.
    bool Active() const {
        return std::all_of(skipping_.begin(), skipping_.end(), [](bool s) { return !s; });
    }

    void Line(const std::string& line, const std::string& file, int depth) {
        if (line.empty()) return;
        if (line.front() == '#') {
            const std::size_t end = line.find_first_of(" \t");
            // For "#ifdef unix" the blank is at 6, so the word is the 5 characters after '#'.
            // Without a blank, npos takes the rest of the line.
            const std::string word =
                LowerAsciiCopy(line.substr(1, end == std::string::npos ? end : end - 1));
            const std::string argument = end == std::string::npos ? "" : Trim(line.substr(end));
            const std::string symbol =
                LowerAsciiCopy(argument.substr(0, argument.find_first_of(" \t")));
            // Conditionals are handled before the Active test, even in skipped parts; otherwise a
            // nested #endif would close the wrong level.
            if (word == "ifdef" || word == "ifndef") {
                const bool defined = symbols_.contains(symbol);
                skipping_.push_back(word == "ifdef" ? !defined : defined);
            } else if (word == "else") {
                if (!skipping_.empty()) skipping_.back() = !skipping_.back();
            } else if (word == "endif") {
                if (!skipping_.empty()) skipping_.pop_back();
            } else if (!Active()) {
                return;
            } else if (word == "define") {
                symbols_.insert(symbol);
            } else if (word == "undef") {
                symbols_.erase(symbol);
            } else if (word == "include") {
                std::string included = Expand(argument);
                // A relative include is resolved against the folder of the file that names it, not
                // the current folder.
                if (!included.empty() && included.front() != '/') {
                    included = JoinPath(ExtractFileDir(file), included);
                }
                Read(included, depth + 1);
            }
            return;  // #WRITE, #CFGDIR and comments
        }
        // A length of 4 means "-Fu" with at least one character of folder; other options are
        // ignored.
        if (!Active() || line.size() < 4 || line.compare(0, 3, "-Fu") != 0) return;
        AddFolder(Expand(line.substr(3)));
    }

    std::string Expand(std::string_view text) const {
        std::string result;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == '~' && i == 0) {
                const char* home = std::getenv("HOME");
                result += home != nullptr ? home : "";
                ++i;
                continue;
            }
            if (text[i] != '$') {
                result += text[i++];
                continue;
            }
            std::size_t end = i + 1;
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
                ++end;
            const std::string macro = LowerAsciiCopy(text.substr(i + 1, end - i - 1));
            if (macro == "fpcversion") {
                result += context_.version;
            } else if (macro == "fpctarget") {
                result += context_.cpu + "-" + context_.os;
            } else if (macro == "fpccpu") {
                result += context_.cpu;
            } else if (macro == "fpcos") {
                result += context_.os;
            } else if (macro == "fpcsubarch" || macro == "fpcmemorymodel") {
                // Empty for targets without subarchitectures or memory models.
            } else {
                // An unknown macro is copied with its "$". A lone "$" goes the same way, and as
                // `end` is at least i + 1 the loop still advances.
                result += text.substr(i, end - i);
            }
            i = end;
        }
        return result;
    }

    // Records a folder, or each match of a pattern, only if it exists. Trailing slashes are cut
    // first, so that "/a/" and "/a" count as the same folder in TakePaths, while "/" itself is
    // kept.
    void AddFolder(std::string folder) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        const std::size_t star = folder.find('*');
        if (star == std::string::npos) {
            if (DirectoryExists(folder)) added_.push_back(folder);
            return;
        }
        // "DIR/*" and "DIR/*/REST": every subfolder of DIR, in the order listed.
        const std::string parent = folder.substr(0, star);
        const std::string rest = folder.substr(star + 1);
        DIR* dir = opendir(parent.empty() ? "." : parent.c_str());
        if (dir == nullptr) return;
        std::vector<std::string> names;
        while (const dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        closedir(dir);
        for (const std::string& name : names) {
            std::string expanded = parent + name + rest;
            while (expanded.size() > 1 && expanded.back() == '/') expanded.pop_back();
            // The listing also holds plain files, and not every subfolder need contain `rest`;
            // both drop out here.
            if (DirectoryExists(expanded)) added_.push_back(expanded);
        }
    }

    const CompilerConfigContext& context_;
    std::unordered_set<std::string> symbols_;
    // One element per open conditional, innermost last; true while its current branch is skipped.
    std::vector<bool> skipping_;
    // In the order read, duplicates included; TakePaths reverses and thins it.
    std::vector<std::string> added_;
};

}  // namespace

// A configuration file that cannot be opened gives an empty list, not an error.
std::vector<std::string> ReadConfigUnitPaths(const std::string& configFile,
                                             const CompilerConfigContext& context) {
    ConfigReader reader(context);
    reader.Read(configFile, 0);
    return reader.TakePaths();
}

}  // namespace pasdeps
