#pragma once

#include <string>

namespace pasdeps {

// The folder in which the user's programs keep their settings:
// $XDG_CONFIG_HOME when it is an absolute path (a relative one is ignored, as
// the XDG base directory rules ask), else ".config" in the home folder. The
// home folder is $HOME, or the user's entry in the password database when
// HOME is unset or empty. Empty when neither names a home folder.
std::string UserConfigDir();

}  // namespace pasdeps
