#pragma once

#include <string>

#include "settings/SimpleSettingsManager.h"

namespace pasdeps {

// Keeps the settings file beside the executable whenever that works, and
// otherwise in the user's configuration folder.
//
// A copy of the program in a folder of its own (a build tree, a folder on a
// stick) keeps its settings beside itself, as a portable program does. An
// installed program lives in a folder its users cannot write, so its settings
// go to <user configuration folder>/<appFolder> instead; the manager creates
// that folder when it saves. A settings file that already lies beside the
// executable always wins, also when it is read-only: it is read, and the
// manager's save then leaves it alone.
class TRootOrUserDirFileNameComposer : public TRootDirFileNameComposer {
public:
    // `appFolder` is the program's folder below the user's configuration
    // folder, e.g. "pasdeps".
    explicit TRootOrUserDirFileNameComposer(const std::string& appFolder);

    // The two places, taken at creation: the executable's folder, and the
    // program's folder below UserConfigDir() (empty when the user has no home
    // folder). Either may be replaced, e.g. to point the composer elsewhere.
    std::string RootDir;
    std::string UserDir;

    // RootDir when JustFileName exists there or a file can be made there (or
    // when there is no UserDir); else UserDir. Asked anew at every load, so a
    // file made beside the executable later takes over from then on.
    std::string GetRootDir() const override;
};

}  // namespace pasdeps
