#pragma once

namespace pasdeps {

// The window program from start to end: the application object, the main
// window and its message loop; then, once the window is gone, the settings
// manager's release (which saves) and the report of objects left alive.
// With one argument, FOLDER, the window starts by analysing it; --help and
// --version print and return without a window (and without a display). An
// error that escapes the window is shown in the error box. Returns 0, or 1
// when the answer to --help cannot be written.
int RunWindowProgram(int argc, char** argv);

}  // namespace pasdeps
