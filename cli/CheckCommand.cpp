#include <algorithm>

#include "analysis/AsciiCase.h"
#include "analysis/ProjectCheck.h"
#include "cli/Commands.h"
#include "platform/FileRoutines.h"
#include "projects/ProjectFile.h"
#include "reports/CheckReport.h"

namespace pasdeps::cli {

using namespace pasdeps::reports;

namespace {

// The symbols a configuration file's #IFDEF sections see for the default
// target.
CompilerConfigContext LinuxConfigContext() {
    CompilerConfigContext context;
    context.symbols = {"fpc",  "ver3",      "ver3_2",   "ver3_2_2", "linux",
                       "unix", "cpux86_64", "cpuamd64", "cpu64",    "cpu86_64"};
    return context;
}

void Append(std::vector<std::string>& into, const std::vector<std::string>& more) {
    into.insert(into.end(), more.begin(), more.end());
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) joined += (joined.empty() ? "" : ", ") + name;
    return joined;
}

}  // namespace

bool IsMainFile(const std::string& path) { return FileExists(path); }

LoadedProgram LoadProgram(const Options& options) {
    LoadedProgram program;
    program.main = options.folder;
    program.target = options.target;
    program.scopeNames = options.scopeNames;
    std::vector<std::string> unitPaths = options.unitPaths;
    std::vector<std::string> packagesNotFound;
    std::string lazarusDir;
    if (!IsProjectFile(options.folder) &&
        !(options.buildMode.empty() && options.config.empty() && options.platform.empty())) {
        throw EUsageError("'" + options.folder +
                          "' is no project file; --build-mode, --config and --platform choose "
                          "among a project file's settings");
    }
    if (IsProjectFile(options.folder)) {
        ProjectFileChoices choices{options.buildMode, options.lazarusDir, options.config,
                                   options.platform};
        if (choices.lazarusDir.empty()) choices.lazarusDir = DefaultLazarusDir();
        ProjectSettings project;
        try {
            project = ReadProjectFile(options.folder, choices);
        } catch (const EProjectFileError& error) {
            throw EUsageError(error.what());
        }
        program.main = project.mainFile;
        if (!FileExists(program.main)) {
            throw EUsageError("the main file '" + program.main + "' of '" + options.folder +
                              "' does not exist");
        }
        if (project.delphi && !options.target.starts_with("delphi-")) {
            program.target = project.targetOs == "win64" ? "delphi-win64" : "delphi-win32";
        }
        Append(unitPaths, project.unitPaths);
        Append(program.scopeNames, project.scopeNames);
        packagesNotFound = project.packagesNotFound;
        lazarusDir = choices.lazarusDir;
    }

    ProjectCheckOptions check;
    UnitSearchPaths& search = check.search;
    const bool delphi = program.target.starts_with("delphi-");
    search.family = delphi ? CompilerFamily::Delphi : CompilerFamily::FreePascal;
    search.mainFolder = ExtractFileDir(program.main);
    if (search.mainFolder.empty()) search.mainFolder = ".";
    search.unitPaths = unitPaths;
    if (!delphi && !options.noConfig) {
        const std::string config = FindCompilerConfig();
        if (config.empty()) {
            PrintError("note: no fpc.cfg found; only the given unit paths are searched");
        } else {
            search.installed = ReadConfigUnitPaths(config, LinuxConfigContext());
        }
    }
    // A package of the compiler's own (fcl-image, ...) has no .lpk: its units
    // are in the installed folder of its name.
    std::erase_if(packagesNotFound, [&](const std::string& name) {
        return std::any_of(
            search.installed.begin(), search.installed.end(), [&](const std::string& folder) {
                return EqualsIgnoringAsciiCase(ExtractFileName(folder), LowerAsciiCopy(name));
            });
    });
    if (!packagesNotFound.empty()) {
        PrintError("note: required packages not found below '" + lazarusDir +
                   "' (--lazarus-dir): " + JoinedNames(packagesNotFound) +
                   "; units found nowhere are not searched rather than missing");
    }
    check.unitsMayBeElsewhere = !packagesNotFound.empty();
    program.folders = {search.mainFolder};
    Append(program.folders, unitPaths);
    program.check = CheckProject(program.main, check);
    if (!program.check.notSearched.empty()) {
        PrintError("note: not searched: " + JoinedNames(program.check.notSearched));
    }
    return program;
}

int RunCheck(const Options& options) {
    if (!FileExists(options.folder)) {
        throw EUsageError(DirectoryExists(options.folder)
                              ? "'" + options.folder + "' is a folder, not a main file"
                              : "'" + options.folder + "' does not exist");
    }
    const LoadedProgram program = LoadProgram(options);
    OutputBuffer out(stdout);
    if (options.format == Format::Json) {
        WriteCheckJson(program.main, program.target, program.check, out);
    } else {
        WriteCheckText(program.check, out);
    }
    FinishReport(out);
    return program.check.problems.empty() ? kExitSuccess : kExitFound;
}

}  // namespace pasdeps::cli
