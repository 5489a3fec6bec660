/*
 * Finds the user's settings folder from environment variables, with the password database as the
 * fallback for the home folder. An unset variable and an empty one count the same, and nothing
 * here checks or creates the folder.
 */
#include "platform/UserConfigDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/FileRoutines.h"

namespace pasdeps {
namespace {

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

std::string HomeDir() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    // A session started without HOME (a service, `env -i`) still has a user.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr)
        home = entry->pw_dir;
    return home;
}

}  // namespace

std::string UserConfigDir() {
    const std::string configHome = Environment("XDG_CONFIG_HOME");
    if (!configHome.empty() && configHome.front() == kPathDelimiter) return configHome;
    const std::string home = HomeDir();
    if (home.empty()) return {};
    // HOME=/home/me without XDG_CONFIG_HOME gives /home/me/.config, with or without a slash after
    // HOME.
    return IncludeTrailingPathDelimiter(home) + ".config";
}

}  // namespace pasdeps
