#pragma once

// What a project file fixes about a build: its main file, its unit and
// include folders, its symbols, syntax mode and target. Lazarus projects
// (.lpi) with the packages they require (.lpk), and Delphi projects (.dproj).

#include <stdexcept>
#include <string>
#include <vector>

namespace pasdeps {

// The choices a project file leaves to whoever builds it.
struct ProjectFileChoices {
    std::string buildMode;   // .lpi: a build mode's name; empty: the project's default
    std::string lazarusDir;  // .lpi: where required packages' .lpk files are looked for
    std::string config;      // .dproj: "Debug", "Release", ...; empty: the project's default
    std::string platform;    // .dproj: "Win32", "Win64", ...; empty: the project's default
};

struct ProjectSettings {
    std::string mainFile;  // relative to the current folder, like every path here
    std::vector<std::string> unitPaths;
    std::vector<std::string> includePaths;
    std::vector<std::string> defines;  // "NAME" or "NAME:=VALUE"
    std::string mode;                  // the syntax mode, lower case; empty: not set
    std::string targetOs;              // lower case, "linux", "win64", ...; empty: not set
    std::string targetCpu;             // lower case, "x86_64", ...; empty: not set
    bool delphi = false;               // a Delphi project
    std::vector<std::string> scopeNames;
    // Required packages no .lpk was found for: units that only they would
    // have are not searched for, rather than missing.
    std::vector<std::string> packagesNotFound;
};

class EProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a project file leaves to choose: a Lazarus project's build modes, a
// Delphi project's configurations and platforms, each in the file's order.
struct ProjectFileOffer {
    std::vector<std::string> buildModes;
    std::vector<std::string> configs;    // without MSBuild's "Base"
    std::vector<std::string> platforms;  // those the project has enabled
};

// Whether `path` names a project file this module reads (by its extension).
bool IsProjectFile(const std::string& path);

// Reads a .lpi or .dproj file. Raises EProjectFileError when it cannot be
// read or is not such a project.
ProjectSettings ReadProjectFile(const std::string& path, const ProjectFileChoices& choices);

// The choices ReadProjectFile would take for this file. Raises
// EProjectFileError as ReadProjectFile does.
ProjectFileOffer ReadProjectFileOffer(const std::string& path);

// Where Debian installs the Lazarus sources (the newest version there);
// empty when they are not installed.
std::string DefaultLazarusDir();

}  // namespace pasdeps
