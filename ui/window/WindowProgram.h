#pragma once

namespace pasdeps {

// The window program from start to end: the application object, the main
// window and its message loop; then, once the window is gone, the settings
// manager's release (which saves) and the report of objects left alive.
// With one argument, FOLDER, the window starts by analysing it. An error
// that escapes the window is shown in the error box. Always returns 0.
int RunWindowProgram(int argc, char** argv);

}  // namespace pasdeps
