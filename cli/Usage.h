#pragma once

#include <string>

#include "cli/CommandLine.h"

namespace pasdeps::cli {

// The text --help prints for the command.
std::string UsageText(Command command);

}  // namespace pasdeps::cli
