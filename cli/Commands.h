#pragma once

// The commands behind Run, after the arguments and FOLDER have been checked.

#include <string_view>

#include "cli/CommandLine.h"
#include "projects/ProgramLoading.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::cli {

// "pasdeps-cli: MESSAGE" and a line feed on standard error.
void PrintError(std::string_view message);

// Writes out what `out` holds; throws EPlatformError when standard output did
// not take all of it (a full disk, a closed pipe), since a report cut short
// must not end with status 0.
void FinishReport(reports::OutputBuffer& out);

// The result tree of the .pas files below the folder.
int RunTree(const Options& options, RunResults& results);

// cycles, unused, external, why and graph over the unit graph.
int RunGraphCommand(const Options& options, RunResults& results);

// check: the problems the compiler would stop at, for a main file.
int RunCheck(const Options& options);

// Whether FOLDER names a main file (project mode) rather than a folder.
bool IsMainFile(const std::string& path);

// Loads the program that options.folder names, a main file or a project
// file, as the compiler would. Notes on what was not searched go to
// standard error.
LoadedProgram LoadProgram(const Options& options);

}  // namespace pasdeps::cli
