#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "settings/RootOrUserDirFileNameComposer.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::ScopedEnvironment;
using testing::TempFolder;

constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;

// Gives back the write bits taken for a case, so that the temporary folder
// can be removed also by a user who is not root.
void RestoreWriteBits(const fs::path& top) {
    fs::permissions(top, fs::perms::owner_all, fs::perm_options::add);
    for (const auto& entry : fs::recursive_directory_iterator(top))
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
}

// Every case must hold for root too, who may write anywhere the file system
// lets him: a folder counts as read-only by its mode, and a folder that
// cannot exist is one below a regular file.
struct PlaceRow {
    const char* name;
    // Prepares the program's folder below `top` and returns it.
    std::function<fs::path(const TempFolder& top)> programFolder;
    bool besideTheProgram;  // else in the user's folder
};

void PrintTo(const PlaceRow& row, std::ostream* out) { *out << row.name; }

class RootOrUserDirPlace : public ::testing::TestWithParam<PlaceRow> {};

TEST_P(RootOrUserDirPlace, ChoosesTheFolder) {
    const PlaceRow& row = GetParam();
    TempFolder top;
    TRootOrUserDirFileNameComposer composer("pasdeps");
    composer.JustFileName = "Settings.ini";
    composer.RootDir = row.programFolder(top).string();
    composer.UserDir = (top.Path() / "config" / "pasdeps").string();

    const std::string chosen = composer.GetRootDir();
    RestoreWriteBits(top.Path());
    EXPECT_EQ(chosen, row.besideTheProgram ? composer.RootDir : composer.UserDir);
    EXPECT_FALSE(fs::exists(top.Path() / "config")) << "choosing creates nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, RootOrUserDirPlace,
    ::testing::Values(
        PlaceRow{"FileInAWritableFolder",
                 [](const TempFolder& top) {
                     top.Write("bin/Settings.ini", "[Dirs]\r\nLastDir=/src\r\n");
                     return top.Path() / "bin";
                 },
                 true},
        PlaceRow{"ReadOnlyFileInAReadOnlyFolder",
                 [](const TempFolder& top) {
                     const fs::path file = top.Write("bin/Settings.ini", "[Dirs]\r\n");
                     fs::permissions(file, fs::perms::owner_read);
                     fs::permissions(file.parent_path(), kReadOnlyFolder);
                     return file.parent_path();
                 },
                 true},
        PlaceRow{"NoFileInAWritableFolder",
                 [](const TempFolder& top) { return top.MakeFolder("bin"); }, true},
        PlaceRow{"NoFileInAReadOnlyFolder",
                 [](const TempFolder& top) {
                     const fs::path folder = top.MakeFolder("bin");
                     fs::permissions(folder, kReadOnlyFolder);
                     return folder;
                 },
                 false},
        PlaceRow{"FolderBelowARegularFile",
                 [](const TempFolder& top) { return top.Write("plain", "x") / "bin"; }, false},
        // Installed by `cmake --install --prefix ~/.local`: the folder is the
        // user's to write, but it is on the PATH.
        PlaceRow{"InstalledInAWritablePrefix",
                 [](const TempFolder& top) {
                     top.Write("local/share/applications/pasdeps.desktop", "[Desktop Entry]\n");
                     return top.MakeFolder("local/bin");
                 },
                 false},
        PlaceRow{"InstalledWithAFileBesideTheProgram",
                 [](const TempFolder& top) {
                     top.Write("local/share/applications/pasdeps.desktop", "[Desktop Entry]\n");
                     top.Write("local/bin/Settings.ini", "[Dirs]\r\n");
                     return top.Path() / "local" / "bin";
                 },
                 true},
        // A portable copy: another program's entry, a folder not named bin,
        // a folder where the entry should be.
        PlaceRow{"EntryOfAnotherProgram",
                 [](const TempFolder& top) {
                     top.Write("local/share/applications/other.desktop", "[Desktop Entry]\n");
                     return top.MakeFolder("local/bin");
                 },
                 true},
        PlaceRow{"EntryBesideAFolderNotNamedBin",
                 [](const TempFolder& top) {
                     top.Write("build/share/applications/pasdeps.desktop", "[Desktop Entry]\n");
                     return top.MakeFolder("build/ui");
                 },
                 true},
        PlaceRow{"FolderNamedLikeTheEntry",
                 [](const TempFolder& top) {
                     top.MakeFolder("local/share/applications/pasdeps.desktop");
                     return top.MakeFolder("local/bin");
                 },
                 true},
        // A folder named like the file is no settings file to honour.
        PlaceRow{"FolderNamedLikeTheFileInAReadOnlyFolder",
                 [](const TempFolder& top) {
                     const fs::path folder = top.MakeFolder("bin/Settings.ini").parent_path();
                     fs::permissions(folder, kReadOnlyFolder);
                     return folder;
                 },
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RootOrUserDirComposer, StartsWithTheExecutablesFolderAndTheUsersConfigFolder) {
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", "/srv/conf");
    TRootOrUserDirFileNameComposer composer("pasdeps");
    EXPECT_EQ(composer.RootDir, fs::canonical(PASDEPS_SETTINGS_TESTS_DIR).string() + "/");
    EXPECT_EQ(composer.UserDir, "/srv/conf/pasdeps");
}

TEST(RootOrUserDirComposer, WithoutAUserFolderStaysBesideTheProgram) {
    TempFolder top;
    const fs::path folder = top.MakeFolder("bin");
    fs::permissions(folder, kReadOnlyFolder);
    TRootOrUserDirFileNameComposer composer("pasdeps");
    composer.RootDir = folder.string();
    composer.UserDir.clear();
    EXPECT_EQ(composer.GetRootDir(), folder.string());
    RestoreWriteBits(top.Path());
}

// Two runs of an installed program through the settings manager, as the
// window uses it: the folder set in the first run comes back in the second.
class InstalledProgram : public ::testing::Test {
protected:
    InstalledProgram() {
        fs::permissions(programFolder_, kReadOnlyFolder);
        // The user's folder does not exist yet, parents included.
        userFolder_ = top_.Path() / "home" / ".config" / "pasdeps";
    }
    ~InstalledProgram() override { RestoreWriteBits(top_.Path()); }

    // One run: `body` with a manager whose composer points at the two
    // folders, then the end of the program (composer first, then the
    // manager, which saves).
    void Run(const std::function<void(TSimpleSettingsManager&)>& body) const {
        auto manager = MakeComponent<TSimpleSettingsManager>();
        auto composer = MakeComponent<TRootOrUserDirFileNameComposer>("pasdeps");
        composer->JustFileName = "Settings.ini";
        composer->RootDir = programFolder_.string();
        composer->UserDir = userFolder_.string();
        manager->SetFileNameComposer(composer.get());
        body(*manager);
        composer.reset();
    }

    TempFolder top_;
    fs::path programFolder_ = top_.MakeFolder("usr/bin");
    fs::path userFolder_;
};

TEST_F(InstalledProgram, RemembersTheFolderInTheUsersFolder) {
    Run([](TSimpleSettingsManager& manager) { manager.SetValue("Dirs", "LastDir", "/src"); });
    EXPECT_EQ(ReadFileBytes(userFolder_ / "Settings.ini"), "[Dirs]\r\nLastDir=/src\r\n");
    EXPECT_TRUE(fs::is_empty(programFolder_));

    std::string shown;
    Run([&](TSimpleSettingsManager& manager) {
        shown = manager.GetSetting("Dirs", "LastDir", "")->Value();
    });
    EXPECT_EQ(shown, "/src");
}

TEST_F(InstalledProgram, HonoursAReadOnlyFileBesideItAndLeavesItAlone) {
    const std::string content = "[Dirs]\r\nLastDir=/kept\r\n";
    RestoreWriteBits(programFolder_);
    fs::permissions(top_.Write("usr/bin/Settings.ini", content), fs::perms::owner_read);
    fs::permissions(programFolder_, kReadOnlyFolder);

    std::string shown;
    Run([&](TSimpleSettingsManager& manager) {
        shown = manager.GetSetting("Dirs", "LastDir", "")->Value();
        manager.SetValue("Dirs", "LastDir", "/changed");
    });
    EXPECT_EQ(shown, "/kept");
    EXPECT_EQ(ReadFileBytes(programFolder_ / "Settings.ini"), content);
    EXPECT_FALSE(fs::exists(top_.Path() / "home")) << "the user's folder is not touched";
}

}  // namespace
}  // namespace pasdeps
