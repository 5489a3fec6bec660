#pragma once

// The commands behind Run, after the arguments and FOLDER have been checked.

#include <string_view>

#include "cli/CommandLine.h"

namespace pasdeps::cli {

// "pasdeps-cli: MESSAGE" and a line feed on standard error.
void PrintError(std::string_view message);

// The result tree of the .pas files below the folder.
int RunTree(const Options& options, RunResults& results);

// cycles, unused, external, why and graph over the unit graph.
int RunGraphCommand(const Options& options, RunResults& results);

// check: the problems the compiler would stop at, for a main file.
int RunCheck(const Options& options);

}  // namespace pasdeps::cli
