#pragma once

#include <string>
#include <string_view>

#include "analysis/AnalysisObjects.h"
#include "platform/StringList.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// Writes the analysis as one JSON document:
//   {"folder": ..., "units": [{"path", "name", "interface": [...],
//     "implementation": [...], "groups": [{"caption", "entries": [...]}]}]}
// `paths` holds the file of each unit, in list order.
void WriteJsonReport(std::string_view folder, const TModuleList& modules, const TStringList& paths,
                     OutputBuffer& out);

// Appends `bytes` as a JSON string literal. Texts are byte strings; valid
// UTF-8 passes through, and every byte that is not part of a valid UTF-8
// sequence is written as U+FFFD, so the document is always valid UTF-8.
void AppendJsonString(std::string_view bytes, OutputBuffer& out);

}  // namespace pasdeps::reports
