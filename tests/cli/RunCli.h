#pragma once

// Runs the built pasdeps-cli as a user would and collects its streams and status.

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace pasdeps::testing {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string ShellQuote(const std::string& argument) {
    std::string quoted = "'";
    for (char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command line and collects what it wrote.
inline Outcome RunShell(const std::string& command) {
    const TempFolder streams;
    const std::string full = "(" + command + ") >" + ShellQuote(streams.Str() + "/out") + " 2>" +
                             ShellQuote(streams.Str() + "/err");
    const int raw = std::system(full.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = ReadFileBytes(streams.Path() / "out");
    outcome.err = ReadFileBytes(streams.Path() / "err");
    return outcome;
}

// `prefix` goes before the command in the shell ("cd DIR &&", "ulimit -v N;").
inline Outcome RunCli(const std::vector<std::string>& arguments, const std::string& prefix = {}) {
    std::string command = prefix + " " + ShellQuote(PASDEPS_CLI);
    for (const auto& argument : arguments) command += " " + ShellQuote(argument);
    return RunShell(command);
}

// Runs with `folder` as the working folder, so that paths in the output are
// relative and the same on every machine.
inline Outcome RunCliIn(const std::string& folder, const std::vector<std::string>& arguments) {
    return RunCli(arguments, "cd " + ShellQuote(folder) + " &&");
}

}  // namespace pasdeps::testing
