#pragma once

// Finding the file of a used unit the way the compiler looks for it, and the
// folders its configuration file adds.

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "analysis/CompilerTargets.h"

namespace pasdeps {

struct UnitSearchPaths {
    CompilerFamily family = CompilerFamily::FreePascal;
    std::string mainFolder;              // the main file's folder ("." when it has none)
    std::vector<std::string> unitPaths;  // the command line's and the project's, in order
    // Sources of a library installation (--library-path), after the unit paths.
    std::vector<std::string> libraryPaths;
    std::vector<std::string> installed;  // the configuration's, searched last
    // Delphi: unit scope names ("Winapi" finds Windows as Winapi.Windows).
    std::vector<std::string> scopeNames;
};

struct FoundUnit {
    std::string path;
    bool compiledOnly = false;  // a compiled unit without its source: nothing to read
    // Delphi: one of its own library's units, known by name only (no path).
    bool library = false;
};

// Looks units up folder by folder; remembers each folder's entries, so that
// a folder is listed once however many units are looked for in it.
class UnitSearch {
public:
    explicit UnitSearch(UnitSearchPaths paths);

    // The unit `name` (as spelled by the clause that named it): the current
    // folder, the main file's folder, the {$UNITPATH} folders of the module
    // that named it (`moduleFolders`), the unit paths, the library paths,
    // then the installed units. In each folder the source comes before a
    // compiled unit, ".pp" before ".pas"; a file name is tried as spelled,
    // lower case and upper case (extension included), and for a name longer
    // than 8 bytes also cut to 8. Delphi: ".pas" only, any case; the name as
    // written in every folder, then with each scope name in front; last a
    // unit of Delphi's own library by any of these names.
    std::optional<FoundUnit> Find(std::string_view name,
                                  std::span<const std::string> moduleFolders = {});

    // The file named by "NAME in 'FILE'": relative to the current folder.
    std::optional<FoundUnit> FindInFile(std::string_view file);

private:
    // The entries of `folder` (names as stored, and lowered for Delphi);
    // empty when it cannot be listed.
    const std::unordered_set<std::string>& Entries(const std::string& folder);
    std::optional<FoundUnit> FindIn(const std::string& folder, std::string_view name);

    UnitSearchPaths paths_;
    std::unordered_map<std::string, std::unique_ptr<std::unordered_set<std::string>>> listings_;
};

// Joins a folder and a name; "." and "" stay out of the result.
std::string JoinPath(std::string_view folder, std::string_view name);

// The configuration file the compiler would read: $PPC_CONFIG_PATH/fpc.cfg,
// ~/.fpc.cfg, the compiler's own etc/fpc.cfg, /etc/fpc.cfg. Empty when none.
std::string FindCompilerConfig();

// What a configuration file's #IFDEF sections and macros depend on.
struct CompilerConfigContext {
    std::unordered_set<std::string> symbols;  // lower case, as the target defines them
    std::string version = "3.2.2";
    std::string cpu = "x86_64";
    std::string os = "linux";
};

// The unit folders a configuration file names (its -Fu lines, with $fpc…
// macros and "~" replaced and "*" expanded to the subfolders), in the order
// the compiler searches them: a later line before an earlier one, a folder
// named twice where it was named last. #INCLUDE files are read in place.
std::vector<std::string> ReadConfigUnitPaths(const std::string& configFile,
                                             const CompilerConfigContext& context);

}  // namespace pasdeps
