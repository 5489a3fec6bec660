#pragma once

// Loading a program as the compiler would build it, from a main file or a
// project file: the project file's settings under those given, the search
// paths with the compiler's configuration, the check of its units. Both front
// ends load a program through here; what they say about it is theirs.

#include <functional>
#include <string>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "analysis/CompilerSettings.h"
#include "analysis/ProjectCheck.h"
#include "projects/ProjectFile.h"

namespace pasdeps {

struct ProgramRequest {
    std::string path;  // a main file or a project file (IsProjectFile)
    // The caller's own; a project file's symbols, paths and mode are added.
    CompilerSettings compiler;
    std::vector<std::string> scopeNames;
    // Used for a project file only; an empty Lazarus folder is
    // DefaultLazarusDir().
    ProjectFileChoices project;
    // Told, as it is met, what the loading would have the user know beside
    // the problems, a sentence each: no configuration file, required packages
    // not found, units not searched, conditions not evaluated. Optional.
    std::function<void(const std::string& note)> note;
};

struct LoadedProgram {
    std::string main;  // the main file, the project file's when one was given
    std::string target;
    ProjectCheck check;
    // Whose units belong to the program: the main file's and the unit paths.
    std::vector<std::string> folders;
    std::vector<std::string> scopeNames;  // the request's and the project file's
    CompilerSettings compiler;            // the request's and the project file's
};

// Loads the program `request` names. Raises EProjectFileError when the
// project file cannot be read or its main file does not exist, EFOpenError
// when a source cannot be read, and AnalysisCancelled once `progress`
// (optional, counting the files read) asks to stop.
LoadedProgram LoadProgram(const ProgramRequest& request, AnalysisProgress* progress = nullptr);

}  // namespace pasdeps
