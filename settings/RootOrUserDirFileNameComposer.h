#pragma once

#include <string>

#include "settings/SimpleSettingsManager.h"

namespace pasdeps {

// Keeps the settings file beside the executable whenever that works, and
// otherwise in the user's configuration folder.
//
// A copy of the program in a folder of its own (a build tree, a folder on a
// stick) keeps its settings beside itself, as a portable program does. An
// installed program keeps them in <user configuration folder>/<appFolder>
// instead; the manager creates that folder when it saves. A copy counts as
// installed when its folder is <prefix>/bin with its desktop entry in
// <prefix>/share/applications/<appFolder>.desktop (where `cmake --install`
// and the package put it: /usr, /usr/local, ~/.local), or when its folder
// cannot be written. A settings file that already lies beside the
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

    // RootDir when JustFileName exists there, or when the copy is not
    // installed and a file can be made there, or when there is no UserDir;
    // else UserDir. Asked anew at every load, so a file made beside the
    // executable later takes over from then on.
    std::string GetRootDir() const override;

    // Whether a program in `programFolder` is an installed copy by its
    // place: the folder is named "bin" and <its parent>/share/applications/
    // <appFolder>.desktop exists.
    static bool IsInstalledPlace(const std::string& programFolder, const std::string& appFolder);

private:
    std::string appFolder_;
};

}  // namespace pasdeps
