#pragma once

#include <memory>
#include <string>

#include "analysis/AnalysisObjects.h"
#include "analysis/UnitGraph.h"
#include "platform/StringList.h"

namespace pasdeps {

// Both analyses of one folder from a single reading of each file: the result
// tree's units (files whose name ends exactly in ".pas", read by the textual
// line rules, as TAnalysisManager::AnalyzeDirectory gives them, before the
// groups are derived) and the unit graph (every source extension, read by the
// lexer).
struct FolderAnalysis {
    std::unique_ptr<TModuleList> modules;  // none when the folder does not exist
    TStringList modulePaths;               // the file of each unit of `modules`, same order
    UnitGraphAnalysis graph;
};

// Raises what the two analyses raise: EFOpenError for the first file in scan
// order that cannot be read, AnalysisCancelled when options.progress asks.
// options.progress->filesRead counts files as they are read.
FolderAnalysis AnalyzeFolder(const std::string& folder, const UnitGraphOptions& options);

}  // namespace pasdeps
