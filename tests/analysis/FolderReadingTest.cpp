// The one reading of a folder under every analysis; what the tree and the
// graph make of it is held in FolderAnalysisTest.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>

#include "analysis/FolderReading.h"
#include "platform/Errors.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

// A unit found on a search path: the reading follows each graph uses entry to
// "lib/NAME.pas" when it exists, once per name, as project mode will.
struct LibraryFollower {
    std::string lib;
    std::mutex mutex;
    std::set<std::string> asked;

    void operator()(const std::string&, const SourceReading& read, PathFeed& more) {
        for (const UsesEntry& entry : read.graphModule.uses) {
            const std::string path = lib + "/" + entry.name + ".pas";
            if (!std::filesystem::exists(path)) continue;
            std::lock_guard lock(mutex);
            if (asked.insert(path).second) more.Ask(path);
        }
    }
};

TEST(FolderReadingTest, ReadsFilesThatReadersAskFor) {
    const testing::TempFolder f;
    f.Write("src/Main.pas", "unit Main; interface uses A, Missing;");
    f.Write("src/Other.pp", "unit Other; interface uses Main;");
    f.Write("lib/A.pas", "unit A; interface uses B;");
    f.Write("lib/B.pas", "unit B;\nimplementation\nuses A;");
    for (int threads : {1, 4}) {
        LibraryFollower follower{f.Str() + "/lib", {}, {}};
        FolderReadingOptions options;
        options.tree = true;
        options.graph = true;
        options.readerThreads = threads;
        options.followUp = std::ref(follower);
        const FolderReading reading = ReadFolder(f.Str() + "/src", options);
        ASSERT_EQ(reading.paths.Count(), 4) << threads << " threads";
        ASSERT_EQ(reading.files.size(), 4u);
        // The scan's files first (their order is the scan's), then each
        // asked-for file after the one that asked for it.
        EXPECT_EQ(reading.paths[2], f.Str() + "/lib/A.pas");
        EXPECT_EQ(reading.paths[3], f.Str() + "/lib/B.pas");
        EXPECT_EQ(reading.files[2].graphModule.name, "A");
        EXPECT_EQ(reading.files[3].graphModule.name, "B");
        // Asked-for files are read like the scan's: for the tree too.
        ASSERT_TRUE(reading.files[3].treeModule);
        EXPECT_EQ(reading.files[3].treeModule->Name, "B");
    }
}

TEST(FolderReadingTest, AskedForFileThatCannotBeReadFailsTheReading) {
    const testing::TempFolder f;
    f.Write("src/Main.pas", "unit Main; interface uses A;");
    f.MakeFolder("lib/A.pas");  // a folder so named: exists, cannot be read
    LibraryFollower follower{f.Str() + "/lib", {}, {}};
    FolderReadingOptions options;
    options.graph = true;
    options.followUp = std::ref(follower);
    try {
        ReadFolder(f.Str() + "/src", options);
        FAIL() << "no error raised";
    } catch (const EFOpenError& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Cannot open file \"" + f.Str() + "/lib/A.pas\". Is a directory");
    }
}

TEST(FolderReadingTest, TreeAloneScansTreeSourcesAndReadsThemOnce) {
    const testing::TempFolder f;
    f.Write("A.pas", "unit A; uses B;");
    f.Write("B.PAS", "unit B;");  // the tree takes ".pas" exactly
    f.Write("C.pp", "unit C;");
    AnalysisProgress progress;
    FolderReadingOptions options;
    options.tree = true;
    options.progress = &progress;
    const FolderReading reading = ReadFolder(f.Str(), options);
    ASSERT_EQ(reading.paths.Count(), 1);
    EXPECT_EQ(reading.paths[0], f.Str() + "/A.pas");
    ASSERT_TRUE(reading.files[0].treeModule);
    EXPECT_FALSE(reading.files[0].graphModule.kind) << "not read for the graph";
    EXPECT_EQ(progress.filesRead.load(), 1u);
}

}  // namespace
}  // namespace pasdeps
