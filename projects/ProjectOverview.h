#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/AnalysisProgress.h"
#include "analysis/GraphFindings.h"
#include "analysis/UnitGraph.h"
#include "projects/ProgramLoading.h"

namespace pasdeps {

// Everything the window shows of one program: the compiler's verdict with its
// problems, and the program's unit graph with its findings, made in one go so
// that a front end can make it off its own thread.
struct ProjectOverview {
    std::string path;  // the main file or project file, as it was given
    LoadedProgram program;
    std::vector<std::string> notes;  // as LoadProgram tells them, in order
    // The modules loaded, in load order, then the units below the program's
    // folders that it never loads, which are its unused units; names found
    // nowhere are external.
    std::shared_ptr<const UnitGraphAnalysis> graph;
    std::shared_ptr<const GraphFindings> findings;
    // Each module's file by the file's real path (links and "." resolved),
    // so that a file spelled otherwise, as a folder's scan spells it, finds
    // its module.
    std::unordered_map<std::string, std::string> moduleFileByRealPath;
};

// Loads the program `request` names (LoadProgram) and works out its graph.
// Raises what LoadProgram raises, and AnalysisCancelled once `progress` asks
// to stop; `request.note` is replaced.
ProjectOverview AnalyseProjectOverview(ProgramRequest request, AnalysisProgress& progress);

// The file's real path as moduleFileByRealPath keys it; the path itself,
// made absolute, where it cannot be resolved.
std::string RealFilePath(const std::string& path);

}  // namespace pasdeps
