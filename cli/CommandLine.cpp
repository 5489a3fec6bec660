#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <utility>

#include "cli/Commands.h"
#include "cli/CompilerOptions.h"
#include "cli/FolderCheck.h"
#include "cli/Usage.h"

namespace pasdeps::cli {

namespace {

constexpr std::array<std::pair<std::string_view, Command>, 6> kSubcommands{{
    {"cycles", Command::Cycles},
    {"unused", Command::Unused},
    {"external", Command::External},
    {"why", Command::Why},
    {"graph", Command::Graph},
    {"check", Command::Check},
}};

bool ParseJobs(std::string_view text, int& jobs) {
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxJobs) return false;
    jobs = value;
    return true;
}

// The formats each command offers, as its messages name them.
std::string_view FormatChoices(Command command) {
    return command == Command::Graph ? "dot, graphml or json" : "text or json";
}

bool ParseFormat(Command command, std::string_view text, Format& format) {
    if (text == "json")
        format = Format::Json;
    else if (command != Command::Graph && text == "text")
        format = Format::Text;
    else if (command == Command::Graph && text == "dot")
        format = Format::Dot;
    else if (command == Command::Graph && text == "graphml")
        format = Format::GraphMl;
    else
        return false;
    return true;
}

// "System; Vcl;;Data" gives System, Vcl, Data: blanks around a part trimmed,
// empty parts ignored, order kept.
std::vector<std::string> ParseScopeNames(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(';'), text.size());
        std::string_view part = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        const std::size_t first = part.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
        names.emplace_back(part);
    }
    return names;
}

// Reads the value of "--name VALUE" or "--name=VALUE" at arguments[i];
// returns false when `argument` is not that option.
bool TakeValue(std::span<char* const> arguments, std::size_t& i, std::string_view name,
               std::optional<std::string_view>& value) {
    const std::string_view argument = arguments[i];
    if (argument == name) {
        value = i + 1 < arguments.size() ? std::optional<std::string_view>(arguments[++i])
                                         : std::nullopt;
        return true;
    }
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    return false;
}

constexpr std::array<std::string_view, 3> kTargets{"fpc-linux-x86_64", "delphi-win32",
                                                   "delphi-win64"};

// "-FuDIR", "-Fu DIR" and "--unit-path DIR"/"--unit-path=DIR"; returns false
// when `argument` is none of them.
bool TakeUnitPath(std::span<char* const> arguments, std::size_t& i,
                  std::optional<std::string_view>& value) {
    const std::string_view argument = arguments[i];
    if (argument.starts_with("-Fu")) {
        if (argument.size() > 3) {
            value = argument.substr(3);
        } else {
            value = i + 1 < arguments.size() ? std::optional<std::string_view>(arguments[++i])
                                             : std::nullopt;
        }
        return true;
    }
    return TakeValue(arguments, i, "--unit-path", value);
}

std::string PositionalError(Command command, std::size_t count) {
    if (command == Command::Check) {
        return count == 0 ? "no MAIN file given" : "more than one MAIN file given";
    }
    if (command == Command::Why) {
        return count < 3 ? "why needs FROM, TO and FOLDER" : "why takes only FROM, TO and FOLDER";
    }
    return count == 0 ? "no FOLDER given" : "more than one FOLDER given";
}

}  // namespace

std::string_view CommandName(Command command) {
    for (const auto& [name, known] : kSubcommands) {
        if (known == command) return name;
    }
    return {};
}

ParsedArguments ParseArguments(std::span<char* const> arguments) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    std::size_t i = 0;
    if (!arguments.empty()) {
        for (const auto& [name, command] : kSubcommands) {
            if (arguments[0] == name) {
                options.command = command;
                i = 1;
            }
        }
    }
    const bool subcommand = options.command != Command::Tree;
    if (options.command == Command::Graph) options.format = Format::Dot;

    std::vector<std::string> positional;
    CompilerOptionReader compilerOptions;
    std::string compilerError;
    bool optionsEnded = false;
    for (; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::optional<std::string_view> value;
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            positional.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (TakeValue(arguments, i, "--format", value)) {
            const std::string choices(FormatChoices(options.command));
            if (!value) return {options, "--format needs a value: " + choices};
            if (!ParseFormat(options.command, *value, options.format)) {
                return {options,
                        "unknown format '" + std::string(*value) + "' (use " + choices + ")"};
            }
        } else if (TakeValue(arguments, i, "--jobs", value)) {
            if (!value) return {options, "--jobs needs a number"};
            if (!ParseJobs(*value, options.jobs)) {
                return {options, "--jobs needs a number from 1 to " + std::to_string(kMaxJobs) +
                                     ", not '" + std::string(*value) + "'"};
            }
        } else if (subcommand && TakeValue(arguments, i, "--scope-names", value)) {
            if (!value) return {options, "--scope-names needs a list such as 'System;Vcl'"};
            options.scopeNames = ParseScopeNames(*value);
        } else if (options.command == Command::Cycles && argument == "--interface-only") {
            options.interfaceOnly = true;
        } else if (options.command == Command::Graph && argument == "--no-external") {
            options.withExternals = false;
        } else if (subcommand && argument == "--no-config") {
            options.noConfig = true;
        } else if (subcommand && TakeUnitPath(arguments, i, value)) {
            if (!value || value->empty()) return {options, "--unit-path needs a folder"};
            options.unitPaths.emplace_back(*value);
        } else if (options.command == Command::Check &&
                   TakeValue(arguments, i, "--target", value)) {
            if (!value || std::find(kTargets.begin(), kTargets.end(), *value) == kTargets.end()) {
                return {options,
                        "--target needs one of fpc-linux-x86_64, delphi-win32, "
                        "delphi-win64"};
            }
            options.target = *value;
        } else if (subcommand && compilerOptions.Take(arguments, i, compilerError)) {
            if (!compilerError.empty()) return {options, compilerError};
        } else {
            return {options, "unknown option '" + std::string(argument) + "'"};
        }
    }
    if (options.help || options.version) return parsed;
    if (std::string error = compilerOptions.Finish(); !error.empty()) {
        parsed.error = std::move(error);
        return parsed;
    }
    options.compiler = std::move(compilerOptions.settings());
    if (options.command == Command::Check) {
        // check's own target, unit paths and --no-config, in the settings too;
        // a target -T/-P named wins over the default.
        if (options.compiler.target && options.target == "fpc-linux-x86_64") {
            options.target = std::string(TargetName(*options.compiler.target));
        } else {
            options.compiler.target = TargetByName(options.target);
        }
        options.compiler.unitPaths.insert(options.compiler.unitPaths.begin(),
                                          options.unitPaths.begin(), options.unitPaths.end());
        options.compiler.noConfig = options.compiler.noConfig || options.noConfig;
    }
    const std::size_t wanted = options.command == Command::Why ? 3 : 1;
    if (positional.size() != wanted) {
        parsed.error = PositionalError(options.command, positional.size());
        return parsed;
    }
    if (options.command == Command::Why) {
        options.from = positional[0];
        options.to = positional[1];
    }
    options.folder = positional.back();
    return parsed;
}

void PrintError(std::string_view message) {
    std::fprintf(stderr, "pasdeps-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

void FinishReport(reports::OutputBuffer& out) {
    if (!out.Flush()) throw EPlatformError("cannot write the report to standard output");
}

int Run(const Options& options, RunResults& results) {
    if (options.help || options.version) {
        reports::OutputBuffer out(stdout);
        if (options.help) {
            out.Append(UsageText(options.command));
        } else {
            out.Append("pasdeps-cli " PASDEPS_VERSION "\n");
        }
        FinishReport(out);
        return kExitSuccess;
    }
    if (options.command == Command::Check) return RunCheck(options);
    if (options.command != Command::Tree && IsMainFile(options.folder)) {
        return RunGraphCommand(options, results);
    }
    if (const std::string problem = FolderProblem(options.folder); !problem.empty()) {
        throw EUsageError(problem);
    }
    return options.command == Command::Tree ? RunTree(options, results)
                                            : RunGraphCommand(options, results);
}

int Run(const Options& options) {
    RunResults results;
    return Run(options, results);
}

}  // namespace pasdeps::cli
