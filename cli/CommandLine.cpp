/*
 * Turns the program's arguments into Options and starts the command they choose. ParseArguments
 * matches the subcommand first, then passes the remaining arguments through one chain of option
 * tests, and returns a mistake as text in its result instead of throwing. Run answers help and
 * version first, then hands over to the check, graph or tree command, and throws EUsageError for
 * an unusable folder. Reports go through an OutputBuffer, whose last flush is checked by
 * FinishReport.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "cli/Commands.h"
#include "cli/CompilerOptions.h"
#include "cli/FolderCheck.h"
#include "cli/Usage.h"

namespace pasdeps::cli {

namespace {

// Command::Tree has no entry, as it is what remains when no name matches. The order matters:
// messages list the names in it, and of two equally near names the earlier is suggested.
constexpr std::array<std::pair<std::string_view, Command>, 6> kSubcommands{{
    {"cycles", Command::Cycles},
    {"unused", Command::Unused},
    {"external", Command::External},
    {"why", Command::Why},
    {"graph", Command::Graph},
    {"check", Command::Check},
}};

// A number from 1 to `most` (at most three digits).
bool ParseCount(std::string_view text, int most, int& count) {
    // Three digits keep the value at 999 or less, so the sum below cannot overflow. Leading zeros
    // are accepted: "007" gives 7, while "0007" is too long.
    if (text.empty() || text.size() > 3) return false;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > most) return false;
    // Written only on success, so a refused text leaves the caller's value as it was.
    count = value;
    return true;
}

bool ParseJobs(std::string_view text, int& jobs) { return ParseCount(text, kMaxJobs, jobs); }

bool ParseDirection(std::string_view text, FocusDirection& direction) {
    if (text == "uses")
        direction = FocusDirection::Uses;
    else if (text == "users")
        direction = FocusDirection::Users;
    else if (text == "both")
        direction = FocusDirection::Both;
    else
        return false;
    return true;
}

// Edits (insert, delete, change, swap two neighbours) from `typed` to `name`,
// ASCII case ignored.
std::size_t EditDistance(std::string_view typed, std::string_view name) {
    const auto same = [](char a, char b) {
        // tolower is undefined for negative values other than EOF, which a plain char may hold for
        // non-ASCII bytes; hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    const std::size_t columns = name.size() + 1;
    // One flat table of typed.size() + 1 rows: cell (i, j) holds the edits that turn the first i
    // characters of `typed` into the first j of `name`.
    std::vector<std::size_t> d((typed.size() + 1) * columns);
    const auto at = [&](std::size_t i, std::size_t j) -> std::size_t& {
        return d[i * columns + j];
    };
    // The borders compare with an empty text: i deletions down the first column, j insertions
    // along the first row.
    for (std::size_t i = 0; i <= typed.size(); ++i) at(i, 0) = i;
    for (std::size_t j = 0; j <= name.size(); ++j) at(0, j) = j;
    for (std::size_t i = 1; i <= typed.size(); ++i) {
        for (std::size_t j = 1; j <= name.size(); ++j) {
            const std::size_t change = same(typed[i - 1], name[j - 1]) ? 0 : 1;
            // The cheapest of deleting a typed character, inserting one of the name's, and
            // changing or keeping the last pair.
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1, at(i - 1, j - 1) + change});
            if (i > 1 && j > 1 && same(typed[i - 1], name[j - 2]) &&
                same(typed[i - 2], name[j - 1])) {
                // A swap of neighbours costs one edit instead of two changes. For "cylces" and
                // "cycles", cell (4, 4) becomes cell (2, 2) + 1 = 1, which is also the final
                // distance.
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + 1);
            }
        }
    }
    return at(typed.size(), name.size());
}

// "unknown subcommand 'cycle'; did you mean 'cycles'?" when the first
// argument names neither a subcommand nor anything on disk and another
// argument that is no option follows; empty otherwise, so that a lone
// mistyped folder still reads "does not exist".
std::string UnknownSubcommand(std::span<char* const> arguments) {
    // The first argument is skipped, as it is the one in question; std::min keeps the start within
    // an empty list.
    const bool more =
        std::any_of(arguments.begin() + std::min<std::size_t>(1, arguments.size()), arguments.end(),
                    [](const char* argument) {
                        // A "--" counts too, since whatever follows it is read as a positional
                        // argument.
                        return argument[0] != '-' || std::string_view(argument) == "--";
                    });
    // Past this line there are at least two arguments, so arguments[0] exists.
    if (!more) return {};
    const std::string_view typed = arguments[0];
    if (typed.empty() || typed.front() == '-') return {};
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present. A path that
    // cannot be examined for some other reason is not "not_found" either, and is left to the later
    // folder check.
    if (std::filesystem::symlink_status(std::string(typed), error).type() !=
        std::filesystem::file_type::not_found) {
        return {};
    }
    std::string_view nearest;
    std::size_t best = 0;
    std::string names;
    for (const auto& [name, command] : kSubcommands) {
        const std::size_t distance = EditDistance(typed, name);
        // The strict comparison keeps the earlier name on a tie.
        if (nearest.empty() || distance < best) {
            nearest = name;
            best = distance;
        }
        names.append(names.empty() ? "" : ", ").append(name);
    }
    std::string message = "unknown subcommand '" + std::string(typed) + "'";
    // Close enough to be a slip of the fingers, not a different word.
    if (best <= 2 && best * 2 < nearest.size()) {
        // The length test makes short names stricter: "why" allows one edit (1 * 2 < 3) but not
        // two (2 * 2 > 3), while the longer names allow two.
        return message + "; did you mean '" + std::string(nearest) + "'?";
    }
    return message + " (subcommands: " + names + ")";
}

// The formats each command offers, as its messages name them.
std::string_view FormatChoices(Command command) {
    return command == Command::Graph ? "dot, graphml or json" : "text or json";
}

bool ParseFormat(Command command, std::string_view text, Format& format) {
    // The accepted words must stay in step with FormatChoices, which words the error message.
    // `format` is untouched when the text is refused.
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
        // Without another semicolon find gives npos, and std::min makes the part run to the end of
        // the text.
        const std::size_t end = std::min(text.find(';'), text.size());
        std::string_view part = text.substr(0, end);
        // Drops the part and its semicolon. The last part has no semicolon, and remove_prefix must
        // not go beyond the size. Doing this before the blank test lets `continue` move on to the
        // next part.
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
        // Moving i onto the value makes the caller's loop skip it. The next argument is taken
        // whatever it looks like, even with a leading dash. True with no value means that the
        // option stood last.
        value = i + 1 < arguments.size() ? std::optional<std::string_view>(arguments[++i])
                                         : std::nullopt;
        return true;
    }
    // The '=' must follow the name directly, so "--formats=x" is not taken for "--format".
    // "--format=" gives an empty value, which differs from none.
    if (argument.size() > name.size() && argument.starts_with(name) &&
        argument[name.size()] == '=') {
        value = argument.substr(name.size() + 1);
        return true;
    }
    return false;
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
    // Reached for Command::Tree, which has no name on the command line.
    return {};
}

ParsedArguments ParseArguments(std::span<char* const> arguments) {
    ParsedArguments parsed;
    Options& options = parsed.options;
    std::size_t i = 0;
    if (!arguments.empty()) {
        for (const auto& [name, command] : kSubcommands) {
            // Only the first argument can be a subcommand, and the match is exact; a folder called
            // "cycles" can be given as "./cycles".
            if (arguments[0] == name) {
                options.command = command;
                i = 1;
            }
        }
    }
    const bool subcommand = options.command != Command::Tree;
    if (!subcommand) {
        if (std::string unknown = UnknownSubcommand(arguments); !unknown.empty()) {
            return {options, std::move(unknown)};
        }
    }
    // Set before the options are read, so that --format can still replace it.
    if (options.command == Command::Graph) options.format = Format::Dot;

    std::vector<std::string> positional;
    CompilerOptionReader compilerOptions;
    std::string compilerError;
    bool optionsEnded = false;
    bool walkGiven = false;  // --depth or --direction
    // Options that belong to certain commands are guarded by a test of the command placed before
    // TakeValue, so a failed guard leaves i alone. The argument then falls through to the later
    // tests and, if none takes it, to "unknown option".
    for (; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        std::optional<std::string_view> value;
        if (optionsEnded || argument.size() < 2 || argument.front() != '-') {
            // A lone "-" and an empty argument also land here, because both are shorter than two
            // characters.
            positional.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            options.help = true;
        } else if (argument == "--version") {
            options.version = true;
        } else if (argument == "-q" || argument == "--quiet") {
            options.quiet = true;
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
        } else if (subcommand && options.command != Command::Check &&
                   TakeValue(arguments, i, "--warnings", value)) {
            if (!value || (*value != "all" && *value != "grouped")) {
                return {options, "--warnings needs 'all' or 'grouped'"};
            }
            options.allWarnings = *value == "all";
        } else if (options.command == Command::Cycles && argument == "--interface-only") {
            options.interfaceOnly = true;
        } else if (options.command == Command::Graph && argument == "--no-external") {
            options.withExternals = false;
        } else if (options.command == Command::Graph && TakeValue(arguments, i, "--focus", value)) {
            if (!value || value->empty()) return {options, "--focus needs a unit's name"};
            options.focus = *value;
        } else if (options.command == Command::Graph && TakeValue(arguments, i, "--depth", value)) {
            // Only noted here and judged after the loop, since --focus may come later on the line.
            walkGiven = true;
            if (!value || !ParseCount(*value, kMaxFocusDepth, options.depth)) {
                return {options,
                        "--depth needs a number from 1 to " + std::to_string(kMaxFocusDepth)};
            }
        } else if (options.command == Command::Graph &&
                   TakeValue(arguments, i, "--direction", value)) {
            walkGiven = true;
            if (!value || !ParseDirection(*value, options.direction)) {
                return {options, "--direction needs uses, users or both"};
            }
        } else if (subcommand && (TakeValue(arguments, i, "--build-mode", value) ||
                                  TakeValue(arguments, i, "--lazarus-dir", value) ||
                                  TakeValue(arguments, i, "--config", value) ||
                                  TakeValue(arguments, i, "--platform", value))) {
            // `argument` was read before TakeValue moved i, so it still holds the option itself:
            // "--config=Debug" gives "--config", and without '=' the whole text is the name.
            const std::string name(argument.substr(0, argument.find('=')));
            if (!value || value->empty()) return {options, name + " needs a value"};
            std::string& into = name == "--build-mode"    ? options.buildMode
                                : name == "--lazarus-dir" ? options.lazarusDir
                                : name == "--config"      ? options.config
                                                          : options.platform;
            into = *value;
        } else if (subcommand && compilerOptions.Take(arguments, i, compilerError)) {
            // Take can claim an argument and still find fault with it, so the error text is looked
            // at as well as the result.
            if (!compilerError.empty()) return {options, compilerError};
        } else {
            return {options, "unknown option '" + std::string(argument) + "'"};
        }
    }
    // Must come before the checks on positional arguments, so that "cycles --help" works without a
    // folder. A mistake met inside the loop is still reported first.
    if (options.help || options.version) return parsed;
    if (options.focus.empty() && walkGiven) {
        // Said rather than ignored: without a unit the whole graph is printed.
        return {options, "--depth and --direction go with --focus"};
    }
    if (std::string error = compilerOptions.Finish(); !error.empty()) {
        parsed.error = std::move(error);
        return parsed;
    }
    options.compiler = std::move(compilerOptions.settings());
    // `why` takes FROM, TO and FOLDER, the other commands a single path.
    const std::size_t wanted = options.command == Command::Why ? 3 : 1;
    if (positional.size() != wanted) {
        parsed.error = PositionalError(options.command, positional.size());
        return parsed;
    }
    if (options.command == Command::Why) {
        options.from = positional[0];
        options.to = positional[1];
    }
    // The path comes last in either form; for the check command it is the main file.
    options.folder = positional.back();
    return parsed;
}

void PrintError(std::string_view message) {
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "pasdeps-cli: %.*s\n", static_cast<int>(message.size()), message.data());
}

void FinishReport(reports::OutputBuffer& out) {
    // Output is buffered, so a failed write may show only at this flush; throwing keeps a cut-off
    // report from ending as a success.
    if (!out.Flush()) throw EPlatformError("cannot write the report to standard output");
}

int Run(const Options& options, RunResults& results) {
    if (options.help || options.version) {
        reports::OutputBuffer out(stdout);
        // Help wins when both options are given.
        if (options.help) {
            out.Append(UsageText(options.command));
        } else {
            out.Append("pasdeps-cli " PASDEPS_VERSION "\n");
        }
        FinishReport(out);
        return kExitSuccess;
    }
    // Comes before the folder test, because this command's path is a file and RunCheck examines it
    // itself.
    if (options.command == Command::Check) return RunCheck(options);
    // The graph commands accept a main file or a folder. The tree command takes only a folder, so
    // a file given to it goes on to FolderProblem.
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
    // For callers that have no use for the results; they are released on return.
    RunResults results;
    return Run(options, results);
}

}  // namespace pasdeps::cli
