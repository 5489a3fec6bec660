/*
 * Runs the window program as a separate process and checks what it leaves behind: exit code, error
 * output and settings file. SetUp gives each test its own copy of the executable in a temporary
 * folder. RunCopyAndClose then starts a copy, waits until it catches SIGTERM, sends that signal
 * and collects the result. Settings are compared byte for byte, CRLF line ends included.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

extern char** environ;

namespace pasdeps::testing {
namespace {

namespace fs = std::filesystem;

// True once the process has its own handler for SIGTERM, which the window
// program installs when its window exists.
bool CatchesTerm(pid_t pid) {
    // When this file cannot be opened, the loop reads nothing and the answer is false.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        // The mask is hexadecimal, with signal n at bit n - 1. SIGTERM is 15, so bit 14 is tested:
        // a mask of 4000 gives true.
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1U;
    }
    return false;
}

// The whole program, copied into a folder of its own so that its settings
// file lands there, started without arguments and closed the way the end of
// a desktop session closes it.
class WindowProgramRun : public ::testing::Test {
protected:
    void SetUp() override { fs::copy_file(PASDEPS_WINDOW_PROGRAM, program_); }

    struct Outcome {
        // Stays -1 when the program could not be started, which no real exit status (0 to 255) can
        // be mistaken for.
        int exitCode = -1;
        std::string errorOutput;
    };

    Outcome RunAndClose(const std::vector<std::string>& arguments = {}) {
        return RunCopyAndClose(program_, arguments);
    }
    Outcome RunCopyAndClose(const fs::path& program,
                            const std::vector<std::string>& arguments = {}) {
        const fs::path errors = folder_.Path() / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // O_TRUNC drops the text of an earlier run, so a test that starts the program twice reads
        // only the second run's errors.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string path = program.string();
        // The pointers borrow from `path` and `arguments`, which both outlive the spawn call. The
        // cast is needed because argv is declared without const.
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned =
            posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number itself. There is no child to signal or wait for
        // here, so the default Outcome goes back.
        if (spawned != 0) {
            ADD_FAILURE() << "cannot start " << path;
            return {};
        }
        // Without a handler SIGTERM would kill the program outright instead of closing its window,
        // so the signal waits for the handler. After 30 seconds it is sent regardless.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!CatchesTerm(pid) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid, SIGTERM);
        int status = 0;
        ::waitpid(pid, &status, 0);
        Outcome outcome;
        // Death by a signal is mapped above 128, as shells do: an uncaught SIGTERM gives 128 + 15
        // = 143, so expecting 0 also rules out a crash.
        outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // Read only after waitpid, when the program has written its last error text.
        outcome.errorOutput = ReadFileBytes(errors);
        return outcome;
    }

    // Has to be declared before the two paths, whose initialisers use it.
    TempFolder folder_;
    const fs::path program_ = folder_.Path() / "pasdeps";
    const fs::path settings_ = folder_.Path() / "Settings.ini";
};

TEST_F(WindowProgramRun, FirstRunWritesTheSettingsFileBesideTheProgram) {
    const Outcome outcome = RunAndClose();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errorOutput;
    EXPECT_EQ(ReadFileBytes(settings_), "[Dirs]\r\nLastDir=\r\n");
    EXPECT_EQ(outcome.errorOutput.find("Unexpected Memory Leak"), std::string::npos)
        << outcome.errorOutput;
}

TEST_F(WindowProgramRun, ARememberedFolderIsShownAndNotWrittenBack) {
    std::ofstream(settings_, std::ios::binary) << "[Dirs]\r\nLastDir=/elsewhere\r\n";
    // With a time stamp a year old, even a rewrite with identical bytes would show.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(settings_, old);
    const Outcome outcome = RunAndClose();
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errorOutput;
    EXPECT_EQ(fs::last_write_time(settings_), old);
    EXPECT_EQ(ReadFileBytes(settings_), "[Dirs]\r\nLastDir=/elsewhere\r\n");
}

// Installed, the program lives in a folder it may not write; it then keeps
// its settings in the user's configuration folder, and finds them there at
// the next start.
TEST_F(WindowProgramRun, InstalledInAReadOnlyFolderItRemembersInTheUsersFolder) {
    const fs::path bin = folder_.MakeFolder("bin");
    const fs::path installed = bin / "pasdeps";
    fs::copy_file(program_, installed);
    // Without the write permission no settings file can be created here; the execute permission
    // stays so that the program inside can still be reached.
    fs::permissions(bin, fs::perms::owner_read | fs::perms::owner_exec);
    const fs::path config = folder_.Path() / "config";
    // The child receives this through `environ`, so it must be set before the run.
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", config.string());
    const fs::path userSettings = config / "pasdeps" / "Settings.ini";

    const Outcome first = RunCopyAndClose(installed);
    EXPECT_EQ(first.exitCode, 0) << first.errorOutput;
    EXPECT_EQ(ReadFileBytes(userSettings), "[Dirs]\r\nLastDir=\r\n");

    // A folder remembered there is shown at the next start and, unchanged,
    // not written back.
    std::ofstream(userSettings, std::ios::binary) << "[Dirs]\r\nLastDir=/elsewhere\r\n";
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    fs::last_write_time(userSettings, old);
    const Outcome second = RunCopyAndClose(installed);
    EXPECT_EQ(second.exitCode, 0) << second.errorOutput;
    EXPECT_EQ(fs::last_write_time(userSettings), old);
    // Writable again, so that the folder's contents can be deleted.
    fs::permissions(bin, fs::perms::owner_all);
    const std::vector<fs::path> besideTheProgram(fs::directory_iterator(bin), {});
    EXPECT_EQ(besideTheProgram, std::vector<fs::path>{installed});
}

TEST_F(WindowProgramRun, AFolderArgumentIsShownAndAnalysed) {
    // A folder apart from the program's own, so the settings file does not land among the units.
    TempFolder units;
    for (int i = 0; i < 50; ++i)
        units.Write("U" + std::to_string(i) + ".pas", "unit U" + std::to_string(i) + ";\n");
    const Outcome outcome = RunAndClose({units.Str()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errorOutput;
    EXPECT_EQ(ReadFileBytes(settings_), "[Dirs]\r\nLastDir=" + units.Str() + "\r\n");
    // Closed at once, during or after the analysis: nothing of it outlives the window.
    EXPECT_EQ(outcome.errorOutput.find("Unexpected Memory Leak"), std::string::npos)
        << outcome.errorOutput;
}

TEST_F(WindowProgramRun, MoreThanOneArgumentIsAUsageErrorAndTheWindowStillOpens) {
    // The usage error shows only in the error output: the exit code is still 0, and neither
    // argument is remembered.
    const Outcome outcome = RunAndClose({"a", "b"});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_NE(outcome.errorOutput.find("usage: pasdeps [FOLDER]"), std::string::npos)
        << outcome.errorOutput;
    EXPECT_EQ(ReadFileBytes(settings_), "[Dirs]\r\nLastDir=\r\n");
}

}  // namespace
}  // namespace pasdeps::testing
