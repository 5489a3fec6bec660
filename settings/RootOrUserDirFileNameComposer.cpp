/*
 * Chooses the folder of the settings file from two candidates filled in at construction, RootDir
 * and UserDir. GetRootDir decides between them from what is on disk at each call, so the composed
 * path can change during one run.
 */
#include "settings/RootOrUserDirFileNameComposer.h"

#include "platform/FileRoutines.h"
#include "platform/UserConfigDir.h"

namespace pasdeps {

TRootOrUserDirFileNameComposer::TRootOrUserDirFileNameComposer(const std::string& appFolder)
    : RootDir(TRootDirFileNameComposer::GetRootDir()), appFolder_(appFolder) {
    const std::string configDir = UserConfigDir();
    // Without a configuration folder UserDir stays empty, and GetRootDir then returns RootDir
    // whatever its state.
    if (!configDir.empty()) UserDir = IncludeTrailingPathDelimiter(configDir) + appFolder;
}

std::string TRootOrUserDirFileNameComposer::GetRootDir() const {
    if (UserDir.empty()) return RootDir;
    if (FileExists(IncludeTrailingPathDelimiter(RootDir) + JustFileName)) return RootDir;
    // Installed below ~/.local the program's folder is the user's to write,
    // but it is a folder on the PATH, no place for settings.
    if (IsInstalledPlace(RootDir, appFolder_)) return UserDir;
    return DirectoryIsWritable(RootDir) ? RootDir : UserDir;
}

bool TRootOrUserDirFileNameComposer::IsInstalledPlace(const std::string& programFolder,
                                                      const std::string& appFolder) {
    // Trailing delimiters go first so that the last name can be read: "/usr/bin/" becomes
    // "/usr/bin", which gives the name "bin" and the prefix "/usr". A lone "/" is kept.
    std::string folder = programFolder;
    while (folder.size() > 1 && folder.back() == kPathDelimiter) folder.pop_back();
    if (ExtractFileName(folder) != "bin") return false;
    const std::string prefix = ExtractFileDir(folder);
    return FileExists(IncludeTrailingPathDelimiter(prefix) + "share/applications/" + appFolder +
                      ".desktop");
}

}  // namespace pasdeps
