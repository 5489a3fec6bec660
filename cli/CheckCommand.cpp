/*
 * Runs the check of one main file and loads programs from the command line's options. RunCheck
 * makes sure the file exists, has LoadProgram turn the options into a request, writes the outcome
 * as JSON or text, and derives the exit code from the problems found.
 */
#include "cli/Commands.h"
#include "platform/FileRoutines.h"
#include "projects/ProgramLoading.h"
#include "reports/CheckReport.h"

namespace pasdeps::cli {

using namespace pasdeps::reports;

bool IsMainFile(const std::string& path) { return FileExists(path); }

LoadedProgram LoadProgram(const Options& options) {
    // Only a project file has settings to choose among, so these three options are refused for
    // other main files. A Lazarus folder is let through.
    if (!IsProjectFile(options.folder) &&
        !(options.buildMode.empty() && options.config.empty() && options.platform.empty())) {
        throw EUsageError("'" + options.folder +
                          "' is no project file; --build-mode, --config and --platform choose "
                          "among a project file's settings");
    }
    ProgramRequest request;
    request.path = options.folder;
    request.compiler = options.compiler;
    request.scopeNames = options.scopeNames;
    request.project = {options.buildMode, options.lazarusDir, options.config, options.platform};
    request.note = [](const std::string& note) { PrintError("note: " + note); };
    try {
        return pasdeps::LoadProgram(request);
    } catch (const EProjectFileError& error) {
        // A faulty project file is reported as a usage error; other exceptions pass through
        // unchanged.
        throw EUsageError(error.what());
    }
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
    // Flushed before the exit code is chosen, since a failed write throws.
    FinishReport(out);
    return program.check.problems.empty() ? kExitSuccess : kExitFound;
}

}  // namespace pasdeps::cli
