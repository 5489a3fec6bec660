/*
 * Walks a folder tree depth first and reports the path of each entry whose name passes a test. The
 * overloads funnel into one another: the list version wraps Add in a callback, the
 * extension-and-name version wraps both filters in a predicate, and the last checks the root and
 * starts the recursion. A listing error becomes a message at most, and the walk goes on.
 */
#include "analysis/ScanDirectory.h"

#include "platform/Errors.h"
#include "platform/FileRoutines.h"
#include "platform/FileSearch.h"

namespace pasdeps {

namespace {

bool Passes(std::string_view entryName, const std::string& extension, const std::string& name) {
    if (!extension.empty() && ExtractFileExt(entryName) != extension) return false;
    if (!name.empty() && entryName != name) return false;
    return true;
}

// `folder` ends in the delimiter and names an existing folder.
void ScanFolder(const std::string& folder, bool recursive, const FoundPath& found,
                const NameFilter& passes, TStringList* unlisted) {
    std::vector<TSearchRec> entries;
    // The error does not end the function: the loop below still runs over whatever entries were
    // filled in.
    if (const int error = ListFolder(folder, entries); error != 0 && unlisted != nullptr) {
        unlisted->Add("Cannot list folder \"" + folder + "\". " + SystemErrorText(error));
    }
    for (const TSearchRec& entry : entries) {
        if (entry.Name == "." || entry.Name == "..") continue;
        // Contents first, so a subfolder's own entry follows what it holds.
        if (entry.IsFolder && recursive) {
            // The filter is not asked before descending: with extension ".pas", a folder "src" is
            // searched though it is not reported itself. The added delimiter keeps the callee's
            // precondition.
            ScanFolder(folder + entry.Name + kPathDelimiter, recursive, found, passes, unlisted);
        }
        if (passes(entry.Name)) found(folder + entry.Name);
    }
}

}  // namespace

void ScanDirectory(const std::string& folder, bool recursive, TStringList* result,
                   const std::string& extension, const std::string& name, TStringList* unlisted) {
    if (result == nullptr) return;
    ScanDirectory(
        folder, recursive, [result](std::string path) { result->Add(std::move(path)); }, extension,
        name, unlisted);
}

void ScanDirectory(const std::string& folder, bool recursive, const FoundPath& found,
                   const std::string& extension, const std::string& name, TStringList* unlisted) {
    ScanDirectory(
        folder, recursive, found,
        [&](std::string_view entryName) { return Passes(entryName, extension, name); }, unlisted);
}

void ScanDirectory(const std::string& folder, bool recursive, const FoundPath& found,
                   const NameFilter& passes, TStringList* unlisted) {
    const std::string root = IncludeTrailingPathDelimiter(folder);
    if (!DirectoryExists(root)) return;
    ScanFolder(root, recursive, found, passes, unlisted);
}

}  // namespace pasdeps
