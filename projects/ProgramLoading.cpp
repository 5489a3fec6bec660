/*
 * Turns a request into a checked program: a project file's settings are merged with the request's,
 * the target is settled, the search paths are put together and the unit check runs over the
 * result. The steps depend on each other. The target decides whether the compiler's configuration
 * is read, the installed folders from it decide which required packages still count as not found,
 * and the merged settings are copied into the check at the end. Remarks go to the request's note
 * callback, while a main file that does not exist ends the loading with an exception.
 */
#include "projects/ProgramLoading.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "analysis/AsciiCase.h"
#include "platform/FileRoutines.h"

namespace pasdeps {
namespace {

// What a configuration file's #IFDEF sections and macros see: the target's
// symbols, its processor and system.
CompilerConfigContext ConfigContext(CompilerTarget target) {
    CompilerConfigContext context;
    for (const PredefinedSymbol& symbol : TargetSymbols(target)) {
        if (symbol.kind != SymbolKind::Constant)
            context.symbols.insert(LowerAsciiCopy(symbol.name));
    }
    // "fpc-linux-x86_64" and "fpc-darwin-aarch64" name both; "fpc-win64" is
    // x86_64-win64 and "fpc-win32" i386-win32.
    const std::string_view name = TargetName(target);
    if (name == "fpc-win64") {
        context.cpu = "x86_64";
        context.os = "win64";
    } else if (name == "fpc-win32") {
        context.cpu = "i386";
        context.os = "win32";
    } else if (name == "fpc-darwin-aarch64") {
        context.cpu = "aarch64";
        context.os = "darwin";
    }
    // A name none of the branches matches leaves cpu and os as CompilerConfigContext initialises
    // them.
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

void Note(const ProgramRequest& request, const std::string& note) {
    // The callback is optional, and calling an empty std::function would throw.
    if (request.note) request.note(note);
}

}  // namespace

LoadedProgram LoadProgram(const ProgramRequest& request, AnalysisProgress* progress) {
    LoadedProgram program;
    program.main = request.path;
    program.scopeNames = request.scopeNames;
    CompilerSettings& compiler = program.compiler;
    // The reference points into the result, so each later change to the settings reaches the
    // caller too.
    compiler = request.compiler;
    std::vector<std::string> projectUnitPaths;
    std::vector<std::string> packagesNotFound;
    std::string lazarusDir;
    if (IsProjectFile(request.path)) {
        ProjectFileChoices choices = request.project;
        if (choices.lazarusDir.empty()) choices.lazarusDir = DefaultLazarusDir();
        ProjectSettings project = ReadProjectFile(request.path, choices);
        program.main = project.mainFile;
        if (!FileExists(program.main)) {
            throw EProjectFileError("the main file '" + program.main + "' of '" + request.path +
                                    "' does not exist");
        }
        // The request's target, symbols and mode come first.
        if (!compiler.target) {
            // A target given by the request wins. For Delphi, "win64" picks the 64-bit compiler
            // and everything else, an unset platform included, the 32-bit one. A Lazarus project
            // that names neither system nor processor leaves the target unset for EffectiveTarget
            // to settle.
            if (project.delphi) {
                compiler.target = project.targetOs == "win64" ? CompilerTarget::DelphiWin64
                                                              : CompilerTarget::DelphiWin32;
            } else if (!project.targetOs.empty() || !project.targetCpu.empty()) {
                compiler.target = TargetByCompilerOptions(project.targetOs, project.targetCpu);
            }
        }
        std::vector<SymbolChange> symbols;
        for (const std::string& define : project.defines) {
            const std::size_t assign = define.find(":=");
            // "LEVEL:=3" has its ":=" at 5, so the name is "LEVEL" and the value "3"; without ":="
            // the position is npos and substr takes the whole text as the name.
            SymbolChange change{define.substr(0, assign), std::nullopt, true};
            if (assign != std::string::npos) change.value = define.substr(assign + 2);
            symbols.push_back(std::move(change));
        }
        // The project's symbols go in front, so the request's changes stand later in the list and
        // have the last word when it is applied in order.
        compiler.symbols.insert(compiler.symbols.begin(), symbols.begin(), symbols.end());
        Append(compiler.includePaths, project.includePaths);
        if (compiler.mode.empty()) compiler.mode = project.mode;
        projectUnitPaths = std::move(project.unitPaths);
        Append(program.scopeNames, project.scopeNames);
        packagesNotFound = std::move(project.packagesNotFound);
        lazarusDir = choices.lazarusDir;
    }

    const CompilerTarget target = compiler.EffectiveTarget();
    // Stores the settled target, so that the check and the returned settings carry the same one.
    compiler.target = target;
    program.target = TargetName(target);
    ProjectCheckOptions check;
    UnitSearchPaths& search = check.search;
    const bool delphi = FamilyOf(target) == CompilerFamily::Delphi;
    search.family = FamilyOf(target);
    search.mainFolder = ExtractFileDir(program.main);
    // A main file given without a folder lies in the current one, which gets an explicit name
    // here.
    if (search.mainFolder.empty()) search.mainFolder = ".";
    search.unitPaths = compiler.unitPaths;
    Append(search.unitPaths, projectUnitPaths);
    search.libraryPaths = compiler.libraryPaths;
    search.scopeNames = program.scopeNames;
    if (!delphi && !compiler.noConfig) {
        const std::string config = FindCompilerConfig();
        if (config.empty()) {
            Note(request, "no fpc.cfg found; only the given unit paths are searched");
        } else {
            search.installed = ReadConfigUnitPaths(config, ConfigContext(target));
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
        Note(request, "required packages not found below '" + lazarusDir +
                          "' (--lazarus-dir): " + JoinedNames(packagesNotFound) +
                          "; units found nowhere are not searched rather than missing");
    }
    check.unitsMayBeElsewhere = !packagesNotFound.empty();
    check.progress = progress;
    // Installed and library folders are left out, so their units do not count as the program's
    // own.
    program.folders = {search.mainFolder};
    Append(program.folders, search.unitPaths);
    // The settings are copied, so changes to them after this line would not reach the check.
    check.compiler = compiler;
    program.check = CheckProject(program.main, check);
    if (!program.check.notSearched.empty()) {
        Note(request, "not searched: " + JoinedNames(program.check.notSearched));
    }
    if (const std::size_t unknown = program.check.unknownConditions; unknown > 0) {
        const bool taken = compiler.unknown == UnknownCondition::True;
        Note(request, std::to_string(unknown) + (unknown == 1 ? " condition" : " conditions") +
                          " could not be evaluated and took the " + (taken ? "true" : "false") +
                          " branch (--unknown " + (taken ? "false" : "true") + " takes the other)");
    }
    return program;
}

}  // namespace pasdeps
