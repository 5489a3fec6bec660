/*
 * Turns command-line options that steer how sources are read into CompilerSettings, one option per
 * call to Take. Two helpers match the short and long spellings and move the caller's index on to a
 * separate value; Take then checks the value and either stores it or sets an error text. The
 * operating system and processor of -T and -P are held back in the reader, because the target
 * depends on both, and they reach the settings through Finish. A caller therefore has to run
 * Finish after the last argument before it uses the settings.
 */
#include "cli/CompilerOptions.h"

#include <string_view>

#include "analysis/AsciiCase.h"

namespace pasdeps::cli {

namespace {

// The value of a short option written "-dSYM" or "-d SYM"; `prefix` is
// "-d". None when arguments[i] is not that option.
std::optional<std::string_view> ShortValue(std::span<char* const> arguments, std::size_t& i,
                                           std::string_view prefix, bool& missing) {
    const std::string_view argument = arguments[i];
    // The match is by prefix alone, so whatever follows belongs to the value: "-debug" defines the
    // symbol "ebug". Long forms start with two dashes and do not match here.
    if (!argument.starts_with(prefix)) return std::nullopt;
    if (argument.size() > prefix.size()) return argument.substr(prefix.size());
    // The engaged but empty result says that the option was recognised, and `missing` says that
    // its value was not there. With nullopt, Take would go on and treat the argument as no
    // compiler option.
    if (i + 1 >= arguments.size()) {
        missing = true;
        return std::string_view{};
    }
    // The next argument is the value whatever it looks like, so "-Fu -n" names a folder "-n". `i`
    // ends on the value itself, and the caller's own step has to leave it.
    return std::string_view(arguments[++i]);
}

// The value of "--name VALUE" or "--name=VALUE".
std::optional<std::string_view> LongValue(std::span<char* const> arguments, std::size_t& i,
                                          std::string_view name, bool& missing) {
    const std::string_view argument = arguments[i];
    if (argument == name) {
        if (i + 1 >= arguments.size()) {
            missing = true;
            return std::string_view{};
        }
        return std::string_view(arguments[++i]);
    }
    // The '=' must stand right after the name, so "--modern" is not read as "--mode". "--mode=tp"
    // yields "tp"; "--mode=" yields an empty value and leaves `missing` unset.
    if (argument.size() > name.size() && argument.starts_with(name) && argument[name.size()] == '=')
        return argument.substr(name.size() + 1);
    return std::nullopt;
}

// ASCII letters, digits and underscores, with no digit in front: "_A1" passes, while "1A", "A-B"
// and the empty text fail.
bool IsIdentifier(std::string_view text) {
    if (text.empty()) return false;
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    if (!letter(text[0])) return false;
    for (char c : text) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// Built from AllTargets(), so the error texts follow that list. The usage text below names the
// targets by hand and has to be changed along with it.
std::string TargetChoices() {
    std::string names;
    for (CompilerTarget target : AllTargets()) {
        if (!names.empty()) names += ", ";
        names += TargetName(target);
    }
    return names;
}

// -S's letters: 2 (objfpc), d (delphi), o (tp) set the mode, m turns macros
// on, h and a set {$H+} and {$C+}; the others change nothing we read. "e"
// and "I" take the rest of the argument as their value.
std::string ApplyModeSwitches(std::string_view letters, CompilerSettings& settings) {
    // Letters act from left to right and a later mode replaces an earlier one: "2hd" ends in
    // delphi mode with H on. Letters before an unknown one have already taken effect when the
    // error is returned.
    for (std::size_t k = 0; k < letters.size(); ++k) {
        const char c = letters[k];
        switch (c) {
            case '2':
                settings.mode = "objfpc";
                break;
            case 'd':
                settings.mode = "delphi";
                break;
            case 'o':
                settings.mode = "tp";
                break;
            case 'm':
                settings.macros = true;
                break;
            case 'h':
                settings.switches.push_back({'H', true});
                break;
            case 'a':
                settings.switches.push_back({'C', true});
                break;
            case 'c':
            case 'f':
            case 'g':
            case 'i':
            case 'j':
            case 'k':
            case 'r':
            case 's':
            case 't':
            case 'v':
            case 'x':
            case 'y':
                break;
            case 'e':
            case 'I':
                // Ends the scan without an error: in "2e5h" the h belongs to e's value and sets
                // nothing.
                return {};
            default:
                return "unknown mode switch '" + std::string(1, c) + "' in -S" +
                       std::string(letters);
        }
    }
    return {};
}

}  // namespace

// The extern declaration in the header gives this constant external linkage; a const object at
// namespace scope is otherwise local to its file, so the header must stay included here. The mode
// names are repeated in Take's error text.
const char* const kCompilerOptionsUsage =
    "  --target NAME   read the sources as this compiler reads them for this\n"
    "                  platform: fpc-linux-x86_64, fpc-win64, fpc-win32,\n"
    "                  fpc-darwin-aarch64, delphi-win32 or delphi-win64 (the\n"
    "                  compiler's -T and -P are taken too)\n"
    "  -dSYM[:=V], --define SYM[:=V]  define a conditional symbol\n"
    "  -uSYM, --undefine SYM  undefine one\n"
    "  -FiDIR, --include-path DIR  look for include files in DIR too\n"
    "  -FuDIR, --unit-path DIR  look for units in DIR too\n"
    "  --library-path DIR  look for units in DIR after the unit paths (the\n"
    "                  sources of a Delphi installation, say)\n"
    "  -MMODE, --mode MODE  start each module in this syntax mode (fpc, objfpc,\n"
    "                  delphi, delphiunicode, tp, macpas, iso, extendedpascal)\n"
    "  -S2, -Sd, -Sh...  the compiler's mode switches\n"
    "  --unknown true|false  the branch a condition that cannot be evaluated\n"
    "                  takes (default false); such conditions are counted\n"
    "  --no-config     do not read the compiler's configuration file\n";

// The forms are tried in turn and the first that fits returns. True means that the argument was a
// compiler option, right or wrong, so the caller has to look at `error` as well. `i` must be below
// arguments.size() on entry.
bool CompilerOptionReader::Take(std::span<char* const> arguments, std::size_t& i,
                                std::string& error) {
    const std::string_view argument = arguments[i];
    bool missing = false;
    // Builds texts such as "-Fu needs a folder" and returns true, so that a branch can report and
    // leave in one statement.
    const auto needs = [&](std::string_view what) {
        error = std::string(argument) + " needs " + std::string(what);
        return true;
    };
    if (auto value = LongValue(arguments, i, "--target", missing)) {
        if (missing) return needs("a target: " + TargetChoices());
        const std::optional<CompilerTarget> target = TargetByName(*value);
        if (!target) {
            error = "unknown target '" + std::string(*value) + "' (use " + TargetChoices() + ")";
            return true;
        }
        settings_.target = target;
        return true;
    }
    std::optional<std::string_view> value;
    bool define = true;
    // The comma expression turns `define` off once both defining forms have failed, so the flag
    // tells which pair matched. The short circuit matters too: a helper that matches may move `i`,
    // and no later helper may run after that.
    if ((value = LongValue(arguments, i, "--define", missing)) ||
        (value = ShortValue(arguments, i, "-d", missing)) ||
        (define = false, value = LongValue(arguments, i, "--undefine", missing)) ||
        (value = ShortValue(arguments, i, "-u", missing))) {
        if (missing) return needs("a symbol");
        SymbolChange change;
        change.define = define;
        // "FOO:=3" splits at offset 3 into the name "FOO" and the value "3". For an undefine the
        // text is not split, so "-uFOO:=3" fails the identifier check.
        const std::size_t assign = define ? value->find(":=") : std::string_view::npos;
        change.name = std::string(value->substr(0, assign));
        if (assign != std::string_view::npos) change.value = std::string(value->substr(assign + 2));
        if (!IsIdentifier(change.name)) {
            error = "'" + std::string(*value) + "' is no symbol name";
            return true;
        }
        // Appended in command-line order, so a -u that follows a -d of the same name also follows
        // it in the list.
        settings_.symbols.push_back(std::move(change));
        return true;
    }
    if ((value = LongValue(arguments, i, "--include-path", missing)) ||
        (value = ShortValue(arguments, i, "-Fi", missing))) {
        if (missing) return needs("a folder");
        settings_.includePaths.emplace_back(*value);
        return true;
    }
    if ((value = LongValue(arguments, i, "--unit-path", missing)) ||
        (value = ShortValue(arguments, i, "-Fu", missing))) {
        if (missing) return needs("a folder");
        settings_.unitPaths.emplace_back(*value);
        return true;
    }
    if ((value = LongValue(arguments, i, "--library-path", missing))) {
        if (missing) return needs("a folder");
        settings_.libraryPaths.emplace_back(*value);
        return true;
    }
    if ((value = LongValue(arguments, i, "--mode", missing)) ||
        (value = ShortValue(arguments, i, "-M", missing))) {
        if (missing) return needs("a mode");
        // Modes are compared and stored in lower case, so "-MObjFPC" becomes "objfpc"; the error
        // text quotes the spelling as typed.
        const std::string mode = LowerAsciiCopy(*value);
        if (!IsKnownMode(mode)) {
            error = "unknown mode '" + std::string(*value) +
                    "' (use fpc, objfpc, delphi, delphiunicode, tp, macpas, iso or "
                    "extendedpascal)";
            return true;
        }
        settings_.mode = mode;
        return true;
    }
    // A bare "-S" has no letters to apply and ends at the final return false.
    if (argument.starts_with("-S") && argument.size() > 2) {
        // Assigned on success too, which empties a text already in `error`, so the caller has to
        // check `error` after one call before it makes the next.
        error = ApplyModeSwitches(argument.substr(2), settings_);
        return true;
    }
    // Stored unchecked, since a system may be valid with one processor and not with another. -T
    // and -P may come in either order, and a repeated one replaces the earlier.
    if ((value = ShortValue(arguments, i, "-T", missing))) {
        if (missing) return needs("an operating system");
        system_ = std::string(*value);
        return true;
    }
    if ((value = ShortValue(arguments, i, "-P", missing))) {
        if (missing) return needs("a processor");
        processor_ = std::string(*value);
        return true;
    }
    if ((value = LongValue(arguments, i, "--unknown", missing))) {
        // The spelling must be exact, so "True" is refused with the same text as a missing value.
        if (missing || (*value != "true" && *value != "false")) {
            error = "--unknown needs true or false";
            return true;
        }
        settings_.unknown = *value == "true" ? UnknownCondition::True : UnknownCondition::False;
        return true;
    }
    if (argument == "--no-config" || argument == "-n") {
        settings_.noConfig = true;
        return true;
    }
    // `i` has not moved on this path, so the caller can try its own options on the same argument.
    return false;
}

std::string CompilerOptionReader::Finish() {
    if (!system_ && !processor_) return {};
    const std::optional<CompilerTarget> target =
        TargetByCompilerOptions(system_.value_or(""), processor_.value_or(""));
    // The text fills in "linux" or "x86_64" for the half that was not given: if -Pfoo alone
    // matches no target, it reads "no target for -Tlinux -Pfoo".
    if (!target) {
        return "no target for -T" + system_.value_or("linux") + " -P" +
               processor_.value_or("x86_64") + " (use " + TargetChoices() + ")";
    }
    // --target may stand beside -T and -P as long as they agree. The order on the command line
    // does not matter, because the comparison waits until here.
    if (settings_.target && *settings_.target != *target) {
        return "--target " + std::string(TargetName(*settings_.target)) +
               " and the -T/-P given name different targets";
    }
    settings_.target = target;
    return {};
}

}  // namespace pasdeps::cli
