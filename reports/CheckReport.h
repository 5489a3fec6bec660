#pragma once

#include <string_view>

#include "analysis/ProjectCheck.h"
#include "reports/OutputBuffer.h"

namespace pasdeps::reports {

// One line a problem, the compiler's first at the top:
//   FILE(LINE,COL): MESSAGE
void WriteCheckText(const ProjectCheck& check, OutputBuffer& out);

// {"main", "target", "verdict", "problems": [{"kind", "file", "line", "column",
//  "message", "units"}], "units": [{"name", "path"}]}; the verdict is the
// first problem's kind, "compiles" without one.
void WriteCheckJson(std::string_view main, std::string_view target, const ProjectCheck& check,
                    OutputBuffer& out);

}  // namespace pasdeps::reports
