/*
 * Runs the settings manager against real files in temporary folders and checks what it loads,
 * holds in memory, announces and writes back. The usual pattern is one simulated program run:
 * create a manager, give it a path, request or set values, then release it, which saves; the test
 * then compares the file's bytes and sometimes its modification time. Reading a key pulls it from
 * the file into the manager's list once, and later requests are answered from memory. Further
 * tests cover saves that fail silently, file names supplied by a composer that may be released
 * before the manager, overridden setting creation and the process-wide manager.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/SimpleSettingsManager.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempFolder;

// A composer whose root is whatever the test says.
class FixedRootComposer : public TCustomFileNameComposer {
public:
    explicit FixedRootComposer(std::string root) : root(std::move(root)) {}
    std::string GetRootDir() const override { return root; }
    // Public so that a test can move the root while a manager already holds the composer.
    std::string root;
};

using Body = std::function<void(TSimpleSettingsManager&)>;

// One run of the program: a manager on `path`, the body, then the release,
// which saves.
void RunProgram(const fs::path& path, const Body& body) {
    // The local owner releases the manager on return, so the save is complete when RunProgram
    // comes back. Settings obtained inside the body are freed with it and must not be used
    // afterwards.
    auto manager = MakeComponent<TSimpleSettingsManager>();
    manager->SetFileName(path.string());
    body(*manager);
}

class SettingsManagerTest : public ::testing::Test {
protected:
    // Writes the settings file and dates it an hour back, so that any later
    // write shows in its modification time.
    void WriteDated(const std::string& content) {
        folder_.Write("Settings.ini", content);
        fs::last_write_time(path_, fs::file_time_type::clock::now() - std::chrono::hours(1));
        // The time is read back from the file instead of being kept from the calculation, because
        // a file system may store it with less precision and the later equality check would then
        // fail.
        written_ = fs::last_write_time(path_);
    }
    bool Untouched(const std::string& content) const {
        // Equal bytes alone do not prove that nothing was written, since a save can put back
        // identical content. The time check catches that case.
        return ReadFileBytes(path_) == content && fs::last_write_time(path_) == written_;
    }

    // Has to be declared before path_, whose initializer calls folder_.Path(); members are
    // initialized in declaration order.
    TempFolder folder_;
    fs::path path_ = folder_.Path() / "Settings.ini";
    fs::file_time_type written_;
};

// ------------------------------------------------------------ main paths

TEST_F(SettingsManagerTest, FirstRunCreatesTheFileWithTheEmptyKey) {
    RunProgram(path_, [](TSimpleSettingsManager& manager) {
        TSetting* setting = manager.GetSetting("Dirs", "LastDir", "");
        EXPECT_EQ(setting->Value(), "");
        // The key is not in the file, so the setting counts as modified even though its value
        // equals the empty default. Without that flag the release would not write the key.
        EXPECT_TRUE(setting->Modified);
    });
    EXPECT_EQ(ReadFileBytes(path_), "[Dirs]\r\nLastDir=\r\n");
}

TEST_F(SettingsManagerTest, SecondRunWithNothingChangedLeavesTheFileUntouched) {
    const std::string content = "[Dirs]\r\nLastDir=\r\n";
    WriteDated(content);
    RunProgram(path_, [](TSimpleSettingsManager& manager) {
        // A key stored with an empty value still counts as present, so the default is not used and
        // the setting starts unmodified.
        TSetting* setting = manager.GetSetting("Dirs", "LastDir", "ignored default");
        EXPECT_EQ(setting->Value(), "");
        EXPECT_FALSE(setting->Modified);
        manager.SetValue("Dirs", "LastDir", "");  // the same text again marks nothing
        EXPECT_FALSE(setting->Modified);
    });
    EXPECT_TRUE(Untouched(content));
}

TEST_F(SettingsManagerTest, ChangeAndChangeBackStillWrites) {
    const std::string content = "[Dirs]\r\nLastDir=/home/src\r\n";
    WriteDated(content);
    RunProgram(path_, [&](TSimpleSettingsManager& manager) {
        // The first call loads "/home/src" and changes it, the second changes it back. Each
        // differs from the value held at that moment, so Modified stays set: the current value is
        // not compared with the one in the file.
        manager.SetValue("Dirs", "LastDir", "/home/other");
        manager.SetValue("Dirs", "LastDir", "/home/src");
        EXPECT_TRUE(Untouched(content)) << "nothing is written before the release";
    });
    EXPECT_EQ(ReadFileBytes(path_), content);
    EXPECT_NE(fs::last_write_time(path_), written_);
}

TEST_F(SettingsManagerTest, OnlyModifiedSettingsAreWrittenInRequestOrder) {
    WriteDated("[Loaded]\r\nk=kept\r\n");
    RunProgram(path_, [](TSimpleSettingsManager& manager) {
        // Second and First are missing from the file and become modified; Loaded is found there
        // and stays clean. The later SetValue changes Second to 2b but keeps its place in the
        // list, so the save appends Second before First.
        manager.GetSetting("Second", "k", "2");
        manager.GetSetting("Loaded", "k", "");
        manager.GetSetting("First", "k", "1");
        manager.SetValue("Second", "k", "2b");
    });
    EXPECT_EQ(ReadFileBytes(path_), "[Loaded]\r\nk=kept\r\n[Second]\r\nk=2b\r\n[First]\r\nk=1\r\n");
}

TEST_F(SettingsManagerTest, DefaultIsIgnoredForKnownKeys) {
    WriteDated("[Dirs]\r\nEmpty=\r\n");
    RunProgram(path_, [](TSimpleSettingsManager& manager) {
        EXPECT_EQ(manager.GetSetting("Dirs", "Empty", "d")->Value(), "");
        EXPECT_EQ(manager.GetSetting("Dirs", "New", "first")->Value(), "first");
        // The first request created the key in memory with "first". This one finds it there, so
        // its own default has no effect.
        EXPECT_EQ(manager.GetSetting("Dirs", "New", "second")->Value(), "first");
    });
    EXPECT_EQ(ReadFileBytes(path_), "[Dirs]\r\nEmpty=\r\nNew=first\r\n");
}

TEST_F(SettingsManagerTest, LongStoredValueIsReadWholeAndNotWrittenBack) {
    // A value cut short while loading would fail the comparison below, and one marked as modified
    // by the load would cause a rewrite that Untouched detects.
    const std::string longValue(3000, 'p');
    const std::string content = "[Dirs]\r\nLastDir=" + longValue + "\r\n";
    WriteDated(content);
    RunProgram(path_, [&](TSimpleSettingsManager& manager) {
        EXPECT_EQ(manager.GetSetting("Dirs", "LastDir", "")->Value(), longValue);
    });
    EXPECT_TRUE(Untouched(content));
}

class ManagerRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(ManagerRoundTrip, ValueComesBackAtTheNextRun) {
    TempFolder folder;
    const fs::path path = folder.Path() / "Settings.ini";
    RunProgram(path, [](TSimpleSettingsManager& manager) {
        // GetParam is a static member of the test class, so the lambda can call it without
        // capturing anything.
        manager.SetValue("Dirs", "LastDir", GetParam());
    });
    RunProgram(path, [](TSimpleSettingsManager& manager) {
        // This is a new manager with an empty list, so the value can come only from the file.
        // Getting "default" here would mean that the key was not found.
        EXPECT_EQ(manager.GetSetting("Dirs", "LastDir", "default")->Value(), GetParam());
    });
}

// These values hold characters that an INI reader may split on or strip: an equals sign, enclosing
// or lone quotes, and blanks at either end. One has non-ASCII letters. They must come back byte
// for byte.
INSTANTIATE_TEST_SUITE_P(Values, ManagerRoundTrip,
                         ::testing::Values("/home/a=b", "\"/home/src\"", "'x'", "/home/src ",
                                           " /home/src", "/home/Папка", "\""));

// ---------------------------------------------------------------- case rules

TEST_F(SettingsManagerTest, FileIgnoresCaseMemoryDoesNot) {
    WriteDated("[DIRS]\r\nLASTDIR=stored\r\n");
    RunProgram(path_, [](TSimpleSettingsManager& manager) {
        TSetting* first = manager.GetSetting("Dirs", "LastDir", "");
        EXPECT_EQ(first->Value(), "stored");
        TSetting* second = manager.GetSetting("dirs", "lastdir", "");
        EXPECT_NE(second, first) << "memory lookups are case-sensitive";
        EXPECT_EQ(second->Value(), "stored") << "file lookups are not";
        EXPECT_EQ(manager.Settings().Count(), 2);
        manager.SetValue("Dirs", "LastDir", "from first");
        // Both entries are now modified and stand for the same key in the file. The save goes in
        // list order, so "from first" is written and then replaced by "from second", under the
        // spelling the file already had.
        manager.SetValue("dirs", "lastdir", "from second");
    });
    EXPECT_EQ(ReadFileBytes(path_), "[DIRS]\r\nLASTDIR=from second\r\n");
}

// -------------------------------------------------------------------- events

// Logs the manager's events with what the handler sees at the time.
struct EventLog {
    std::vector<std::string> entries;

    void Attach(TSimpleSettingsManager& manager) {
        TSettingsList* list = &manager.Settings();
        manager.SetOnChange([this, list](TObject* sender) {
            // Relies on the new setting having been appended before OnChange fires; the event
            // itself carries just the sender.
            const TSetting* last = list->Items(list->Count() - 1);
            entries.push_back(std::string(sender == list ? "OnChange(list) " : "OnChange(?) ") +
                              Describe(*last));
        });
        manager.SetOnSettingChange([this, list](TObject* sender, TSetting* setting) {
            entries.push_back(
                std::string(sender == list ? "OnSettingChange(list) " : "OnSettingChange(?) ") +
                Describe(*setting));
        });
    }
    static std::string Describe(const TSetting& setting) {
        // A clean setting reads LastDir='' and a modified one LastDir='d' modified, so the
        // expected entries also fix the state of the flag at the time of the event.
        return setting.Ident + "='" + setting.Value() + "'" + (setting.Modified ? " modified" : "");
    }
};

struct EventRow {
    const char* name;
    // Without a value no settings file is created, and the manager starts with none.
    std::optional<std::string> file;
    std::function<void(TSimpleSettingsManager&)> actions;
    std::vector<std::string> expected;
};

void PrintTo(const EventRow& row, std::ostream* out) { *out << row.name; }

class ManagerEvents : public ::testing::TestWithParam<EventRow> {};

TEST_P(ManagerEvents, FireAsExpected) {
    const EventRow& row = GetParam();
    TempFolder folder;
    if (row.file) folder.Write("Settings.ini", *row.file);
    EventLog log;
    RunProgram(folder.Path() / "Settings.ini", [&](TSimpleSettingsManager& manager) {
        log.Attach(manager);
        row.actions(manager);
        // Both handlers are removed before RunProgram releases the manager, so the log holds
        // nothing but events caused by the row's actions.
        manager.SetOnChange(nullptr);
        manager.SetOnSettingChange(nullptr);
    });
    EXPECT_EQ(log.entries, row.expected);
}

const std::string kStored = "[Dirs]\r\nLastDir=stored\r\n";

// An empty default is announced unmodified, although FirstRunCreatesTheFileWithTheEmptyKey finds
// the flag set once GetSetting has returned, so it is raised after the event. The default "d" and
// a loaded value are in place before the announcement and cause no OnSettingChange. SetValue on a
// new key fires twice, because the setting is first added empty and then changed.
INSTANTIATE_TEST_SUITE_P(
    Rows, ManagerEvents,
    ::testing::Values(EventRow{"CreatedFromEmptyDefault",
                               std::nullopt,
                               [](auto& m) { m.GetSetting("Dirs", "LastDir", ""); },
                               {"OnChange(list) LastDir=''"}},
                      EventRow{"CreatedFromDefault",
                               std::nullopt,
                               [](auto& m) { m.GetSetting("Dirs", "LastDir", "d"); },
                               {"OnChange(list) LastDir='d' modified"}},
                      // Modified is cleared only after the addition has been announced.
                      EventRow{"LoadedFromFile",
                               kStored,
                               [](auto& m) { m.GetSetting("Dirs", "LastDir", ""); },
                               {"OnChange(list) LastDir='stored' modified"}},
                      EventRow{"SecondRequestIsSilent",
                               kStored,
                               [](auto& m) {
                                   m.GetSetting("Dirs", "LastDir", "");
                                   // Answered from the list: no second addition is announced and
                                   // "other" is ignored.
                                   m.GetSetting("Dirs", "LastDir", "other");
                               },
                               {"OnChange(list) LastDir='stored' modified"}},
                      EventRow{"SetValueOfANewKey",
                               std::nullopt,
                               [](auto& m) { m.SetValue("Dirs", "LastDir", "v"); },
                               {"OnChange(list) LastDir=''",
                                "OnSettingChange(list) LastDir='v' modified"}},
                      EventRow{"SetValueWithTheStoredText",
                               kStored,
                               [](auto& m) { m.SetValue("Dirs", "LastDir", "stored"); },
                               {"OnChange(list) LastDir='stored' modified"}},
                      EventRow{"ChangeAfterLoad",
                               kStored,
                               [](auto& m) {
                                   m.GetSetting("Dirs", "LastDir", "");
                                   m.SetValue("Dirs", "LastDir", "new");
                                   // The text is already "new", so this repeat adds no entry to
                                   // the log.
                                   m.SetValue("Dirs", "LastDir", "new");
                               },
                               {"OnChange(list) LastDir='stored' modified",
                                "OnSettingChange(list) LastDir='new' modified"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------------ saves that write nothing

struct FailedSaveRow {
    const char* name;
    // Prepares the folder and returns the settings file's path.
    std::function<fs::path(const TempFolder&)> prepare;
    std::function<void(TSimpleSettingsManager&)> actions;
};

void PrintTo(const FailedSaveRow& row, std::ostream* out) { *out << row.name; }

class ManagerFailedSave : public ::testing::TestWithParam<FailedSaveRow> {};

TEST_P(ManagerFailedSave, WritesNothingAndReportsNothing) {
    const FailedSaveRow& row = GetParam();
    TempFolder folder;
    const fs::path path = row.prepare(folder);
    // A snapshot of paths and contents, so that a stray temporary file or new folder would show up
    // as well as a changed settings file.
    std::vector<std::pair<fs::path, std::string>> before;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        before.emplace_back(entry.path(),
                            entry.is_regular_file() ? ReadFileBytes(entry.path()) : "");
    }

    // The failing save runs at the release inside RunProgram, so an error escaping from it would
    // be caught by this check.
    EXPECT_NO_THROW(RunProgram(path, row.actions));

    std::vector<std::pair<fs::path, std::string>> after;
    for (const auto& entry : fs::recursive_directory_iterator(folder.Path())) {
        after.emplace_back(entry.path(),
                           entry.is_regular_file() ? ReadFileBytes(entry.path()) : "");
        // Gives the owner full access again, because entries cannot be removed from a folder that
        // lacks write permission. The add option leaves the other bits alone.
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
    }
    EXPECT_EQ(after, before);
}

// Changes two keys, so the save has more than one modified setting to write.
auto ChangeLastDir = [](TSimpleSettingsManager& manager) {
    manager.SetValue("Dirs", "LastDir", "changed");
    manager.SetValue("Dirs", "Other", "also changed");
};

// The rows block the save at different points: the file, its folder, the creation of the folder,
// the name and the key. In FolderThatCannotBeCreated the path runs through "plain", which is a
// regular file, so no folder can be made below it.
INSTANTIATE_TEST_SUITE_P(
    Rows, ManagerFailedSave,
    ::testing::Values(
        FailedSaveRow{"ReadOnlyFile",
                      [](const TempFolder& f) {
                          const fs::path p = f.Write("Settings.ini", "[Dirs]\r\nLastDir=kept\r\n");
                          // Reading stays allowed, so the manager can load the key and the test
                          // can compare the bytes.
                          fs::permissions(p, fs::perms::owner_read);
                          return p;
                      },
                      ChangeLastDir},
        FailedSaveRow{"FolderWithoutWriteBits",
                      [](const TempFolder& f) {
                          const fs::path d = f.MakeFolder("locked");
                          // Read and execute let the test list the folder, while the missing write
                          // bit prevents creating a file in it.
                          fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
                          return d / "Settings.ini";
                      },
                      ChangeLastDir},
        FailedSaveRow{
            "FolderThatCannotBeCreated",
            [](const TempFolder& f) { return f.Write("plain", "x") / "sub" / "Settings.ini"; },
            ChangeLastDir},
        FailedSaveRow{"EmptyFileName", [](const TempFolder&) { return fs::path(); }, ChangeLastDir},
        // The first failing write ends the save: the valid setting after it is not written.
        FailedSaveRow{"FirstErrorEndsTheSave",
                      [](const TempFolder& f) { return f.Path() / "Settings.ini"; },
                      [](TSimpleSettingsManager& manager) {
                          // Writing this key is what fails, because of the '=' in its name. It is
                          // requested first and so comes before LastDir in the save.
                          manager.SetValue("Dirs", "Bad=Key", "x");
                          manager.SetValue("Dirs", "LastDir", "changed");
                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsManager, FileNameWithoutFolderIsNeverWritten) {
    TempFolder folder;
    const fs::path previous = fs::current_path();
    // A bare name would resolve against the current folder, so that is pointed at the empty
    // temporary folder, where a written file would be noticed. It is set back before the temporary
    // folder goes out of scope.
    fs::current_path(folder.Path());
    RunProgram("Settings.ini", ChangeLastDir);
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_empty(folder.Path()));
}

TEST_F(SettingsManagerTest, MissingFoldersAreCreatedAtSave) {
    const fs::path path = folder_.Path() / "a" / "b" / "Settings.ini";
    RunProgram(path, [&](TSimpleSettingsManager& manager) {
        // Neither a nor a/b exists yet, so the release has to create both levels before it can
        // write the file.
        manager.SetValue("Dirs", "LastDir", "v");
        EXPECT_FALSE(fs::exists(path.parent_path())) << "nothing happens before the release";
    });
    EXPECT_EQ(ReadFileBytes(path), "[Dirs]\r\nLastDir=v\r\n");
}

TEST(SettingsManager, WithoutFileNameSettingsLiveInMemoryOnly) {
    auto manager = MakeComponent<TSimpleSettingsManager>();
    EXPECT_EQ(manager->GetSetting("Dirs", "LastDir", "d")->Value(), "d");
    EXPECT_EQ(manager->FileName(), "");
    // With no file name there is nowhere to write. The call must return normally, since an
    // exception would fail the test; the release at the end of the test goes through the same
    // case.
    manager->Save();
}

// ----------------------------------------------------------------- composers

TEST_F(SettingsManagerTest, ComposerReleasedFirstLeavesItsPathForTheSave) {
    const fs::path root = folder_.Path() / "root";
    auto composer = MakeComponent<FixedRootComposer>(root.string());
    composer->JustFileName = "Settings.ini";
    auto manager = MakeComponent<TSimpleSettingsManager>();
    manager->SetFileNameComposer(composer.get());
    EXPECT_EQ(manager->GetFullFileName(), (root / "Settings.ini").string());
    // There is no file under root, so this creates a modified setting that the release has to
    // write somewhere.
    manager->GetSetting("Dirs", "LastDir", "");
    composer->root = (folder_.Path() / "elsewhere").string();  // not consulted at the save

    // Releasing the composer makes the manager drop its pointer and keep a path composed at that
    // moment. The root was changed just before, so the path lies under "elsewhere" although root
    // was used for the earlier request.
    composer.reset();
    EXPECT_EQ(manager->FileNameComposer(), nullptr);
    EXPECT_EQ(manager->FileName(), (folder_.Path() / "elsewhere" / "Settings.ini").string());

    composer = MakeComponent<FixedRootComposer>(root.string());  // may reuse the freed memory
    manager.reset();
    EXPECT_EQ(ReadFileBytes(folder_.Path() / "elsewhere" / "Settings.ini"),
              "[Dirs]\r\nLastDir=\r\n");
    // A save that still went through the old pointer could reach the new composer and write below
    // root, so this folder must not exist.
    EXPECT_FALSE(fs::exists(root));
}

TEST_F(SettingsManagerTest, OwnerReleasingComposerAndManagerKeepsThePath) {
    auto owner = MakeComponent<TComponent>();
    // The owner holds both components, and InsertComponent hands back a plain pointer that is
    // valid until the owner is released.
    TSimpleSettingsManager* manager =
        owner->InsertComponent(MakeComponent<TSimpleSettingsManager>());
    auto* composer = owner->InsertComponent(MakeComponent<FixedRootComposer>(folder_.Str()));
    composer->JustFileName = "Settings.ini";
    manager->SetFileNameComposer(composer);
    manager->SetValue("Dirs", "LastDir", "v");
    owner.reset();  // the composer, inserted last, goes first
    // The composer was already gone when the manager saved, so the path must have been stored in
    // the manager by then.
    EXPECT_EQ(ReadFileBytes(path_), "[Dirs]\r\nLastDir=v\r\n");
}

TEST_F(SettingsManagerTest, EachLoadRecomposesAndTheSaveUsesTheLatestPath) {
    auto composer = MakeComponent<FixedRootComposer>(folder_.Str());
    composer->JustFileName = "First.ini";
    // The empty path leaves the file name to the composer, which outlives this manager because the
    // release happens inside RunProgram.
    RunProgram({}, [&](TSimpleSettingsManager& manager) {
        manager.SetFileNameComposer(composer.get());
        manager.SetValue("S", "a", "1");
        composer->JustFileName = "Second.ini";
        // Key b is not in memory yet, so it has to be looked up in the file, and that composes the
        // path again as Second.ini. The save then writes a there too, although it was set while
        // the name was First.ini.
        manager.SetValue("S", "b", "2");
        EXPECT_EQ(manager.FileName(), (folder_.Path() / "Second.ini").string());
    });
    EXPECT_FALSE(fs::exists(folder_.Path() / "First.ini"));
    EXPECT_EQ(ReadFileBytes(folder_.Path() / "Second.ini"), "[S]\r\na=1\r\nb=2\r\n");
}

TEST(FileNameComposer, RootDirIsTheExecutablesOwnFolder) {
    // The build must define the macro as the folder that holds this test executable. The canonical
    // form resolves symbolic links, and the slash matches the trailing delimiter of GetRootDir.
    const std::string expected = fs::canonical(PASDEPS_SETTINGS_TESTS_DIR).string() + "/";
    TempFolder elsewhere;
    const fs::path previous = fs::current_path();
    fs::current_path(elsewhere.Path());  // the current folder must not matter

    auto composer = MakeComponent<TRootDirFileNameComposer>();
    EXPECT_EQ(composer->GetRootDir(), expected);
    EXPECT_EQ(composer->ComposeFileName(), expected) << "an empty JustFileName gives the folder";
    composer->JustFileName = "Settings.ini";
    EXPECT_EQ(composer->ComposeFileName(), expected + "Settings.ini");
    fs::current_path(previous);
}

TEST(FileNameComposer, AddsOneDelimiterOnly) {
    // The root "/" already ends in a delimiter, so none is added and the result is not
    // "//Settings.ini". The root "/tools" lacks one and gets it.
    FixedRootComposer composer("/");
    composer.JustFileName = "Settings.ini";
    EXPECT_EQ(composer.ComposeFileName(), "/Settings.ini");
    composer.root = "/tools";
    EXPECT_EQ(composer.ComposeFileName(), "/tools/Settings.ini");
}

// ----------------------------------------------------------- subclasses, lifetime

class TaggedSetting : public TSetting {
public:
    using TSetting::TSetting;
};

class TaggingManager : public TSimpleSettingsManager {
public:
    std::unique_ptr<TSetting> CreateSetting(const std::string& section,
                                            const std::string& ident) override {
        // The distinct type lets the test tell, by dynamic_cast, which settings went through this
        // override.
        return std::make_unique<TaggedSetting>(section, ident);
    }
};

TEST_F(SettingsManagerTest, OverriddenCreateSettingMakesOnlySettingsTheFileLacks) {
    WriteDated("[Dirs]\r\nLoaded=x\r\n");
    auto manager = MakeComponent<TaggingManager>();
    manager->SetFileName(path_.string());
    // A key found in the file comes back as a plain setting, so a subclass cannot rely on
    // CreateSetting for loaded values.
    EXPECT_EQ(dynamic_cast<TaggedSetting*>(manager->GetSetting("Dirs", "Loaded", "")), nullptr);
    TSetting* created = manager->GetSetting("Dirs", "New", "d");
    EXPECT_NE(dynamic_cast<TaggedSetting*>(created), nullptr);
    EXPECT_EQ(created->Value(), "d");
    EXPECT_TRUE(created->Modified);
}

TEST(SettingsManager, ProcessWideManagerLivesUntilReleasedAndSavesThen) {
    TempFolder folder;
    const long settingsBefore = live::Count<TSetting>();
    TSimpleSettingsManager* manager = SettingsManager();
    EXPECT_EQ(SettingsManager(), manager);
    // The count covers the whole process, so this holds only if earlier tests have released their
    // managers.
    EXPECT_EQ(live::Count<TSimpleSettingsManager>(), 1);
    manager->SetFileName((folder.Path() / "Settings.ini").string());
    manager->SetValue("Dirs", "LastDir", "v");

    ReleaseSettingsManager();
    EXPECT_EQ(ReadFileBytes(folder.Path() / "Settings.ini"), "[Dirs]\r\nLastDir=v\r\n");
    // The release must free the manager together with its list and settings. Settings are compared
    // with the count taken at the start, the other two with zero.
    EXPECT_EQ(live::Count<TSimpleSettingsManager>(), 0);
    EXPECT_EQ(live::Count<TSettingsList>(), 0);
    EXPECT_EQ(live::Count<TSetting>(), settingsBefore);
    ReleaseSettingsManager();  // a second release finds nothing to do
}

}  // namespace
}  // namespace pasdeps
