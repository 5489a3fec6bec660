#include "settings/RootOrUserDirFileNameComposer.h"

#include "platform/FileRoutines.h"
#include "platform/UserConfigDir.h"

namespace pasdeps {

TRootOrUserDirFileNameComposer::TRootOrUserDirFileNameComposer(const std::string& appFolder)
    : RootDir(TRootDirFileNameComposer::GetRootDir()) {
    const std::string configDir = UserConfigDir();
    if (!configDir.empty()) UserDir = IncludeTrailingPathDelimiter(configDir) + appFolder;
}

std::string TRootOrUserDirFileNameComposer::GetRootDir() const {
    if (UserDir.empty()) return RootDir;
    if (FileExists(IncludeTrailingPathDelimiter(RootDir) + JustFileName)) return RootDir;
    return DirectoryIsWritable(RootDir) ? RootDir : UserDir;
}

}  // namespace pasdeps
