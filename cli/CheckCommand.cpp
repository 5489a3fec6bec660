#include "analysis/ProjectCheck.h"
#include "cli/Commands.h"
#include "platform/FileRoutines.h"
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

}  // namespace

bool IsMainFile(const std::string& path) { return FileExists(path); }

std::vector<std::string> ProgramFolders(const Options& options) {
    std::vector<std::string> folders{ExtractFileDir(options.folder)};
    folders.insert(folders.end(), options.unitPaths.begin(), options.unitPaths.end());
    return folders;
}

ProjectCheck LoadProgram(const Options& options) {
    const std::string& main = options.folder;
    ProjectCheckOptions check;
    UnitSearchPaths& search = check.search;
    const bool delphi = options.target.starts_with("delphi-");
    search.family = delphi ? CompilerFamily::Delphi : CompilerFamily::FreePascal;
    search.mainFolder = ExtractFileDir(main);
    if (search.mainFolder.empty()) search.mainFolder = ".";
    search.unitPaths = options.unitPaths;
    if (!delphi && !options.noConfig) {
        const std::string config = FindCompilerConfig();
        if (config.empty()) {
            PrintError("note: no fpc.cfg found; only the given unit paths are searched");
        } else {
            search.installed = ReadConfigUnitPaths(config, LinuxConfigContext());
        }
    }
    return CheckProject(main, check);
}

int RunCheck(const Options& options) {
    const std::string& main = options.folder;
    if (!FileExists(main)) {
        throw EUsageError(DirectoryExists(main) ? "'" + main + "' is a folder, not a main file"
                                                : "'" + main + "' does not exist");
    }
    const ProjectCheck result = LoadProgram(options);
    OutputBuffer out(stdout);
    if (options.format == Format::Json) {
        WriteCheckJson(main, options.target, result, out);
    } else {
        WriteCheckText(result, out);
    }
    FinishReport(out);
    return result.problems.empty() ? kExitSuccess : kExitFound;
}

}  // namespace pasdeps::cli
