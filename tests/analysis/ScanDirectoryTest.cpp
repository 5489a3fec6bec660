/*
 * Builds small folder trees on disk, runs ScanDirectory over them and compares the path strings it
 * appends. Scan starts from an empty list and copies the result into a vector, so an expectation
 * reads as a plain list of paths. The order of siblings belongs to the file system, so results
 * with several of them are sorted on both sides, checked by position or compared with a listing
 * the test takes itself. Tests that need a null list, earlier content or the list of unreadable
 * folders call ScanDirectory directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "analysis/ScanDirectory.h"
#include "support/DeepFolders.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

Paths Scan(const std::string& folder, bool recursive = true, const std::string& extension = ".pas",
           const std::string& name = "") {
    TStringList result;
    ScanDirectory(folder, recursive, &result, extension, name);
    return Paths(result.begin(), result.end());
}

Paths Sorted(Paths paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

// An absent path gives paths.size(), one past the last index, so comparing the result with the
// size tests for presence.
std::ptrdiff_t IndexOf(const Paths& paths, const std::string& path) {
    return std::find(paths.begin(), paths.end(), path) - paths.begin();
}

TEST(ScanDirectoryTest, ExtensionIsComparedExactly) {
    const testing::TempFolder f;
    // Unit2.PAS differs only in case, "pas" has no dot and x.pas.bak ends otherwise, so all three
    // are left out. A file named just ".pas" counts, although std::filesystem's extension() would
    // call its extension empty.
    for (const char* name : {"Unit1.pas", "Unit2.PAS", "Readme.txt", "pas", "x.pas.bak", ".pas"}) {
        f.Write(name, "");
    }
    EXPECT_EQ(Sorted(Scan(f.Str())), Sorted({f.Str() + "/.pas", f.Str() + "/Unit1.pas"}));
}

TEST(ScanDirectoryTest, TrailingDelimiterGivesTheSamePaths) {
    const testing::TempFolder f;
    f.Write("sub/A.pas", "");
    const Paths expected{f.Str() + "/sub/A.pas"};
    EXPECT_EQ(Scan(f.Str()), expected);
    EXPECT_EQ(Scan(f.Str() + "/"), expected);
}

TEST(ScanDirectoryTest, SubfolderContentsComeBeforeItsOwnEntry) {
    const testing::TempFolder f;
    f.Write("A.pas", "");
    f.Write("old.pas/B.pas", "");
    f.Write("old.pas/deeper/C.pas", "");
    const Paths paths = Scan(f.Str());
    // The fourth path is old.pas itself: a folder whose own name passes the filter is listed too,
    // while "deeper" is not.
    ASSERT_EQ(paths.size(), 4u);
    const auto folderEntry = IndexOf(paths, f.Str() + "/old.pas");
    EXPECT_LT(IndexOf(paths, f.Str() + "/old.pas/B.pas"), folderEntry);
    EXPECT_LT(IndexOf(paths, f.Str() + "/old.pas/deeper/C.pas"), folderEntry);
    EXPECT_LT(IndexOf(paths, f.Str() + "/A.pas"), 4);
}

TEST(ScanDirectoryTest, FollowsTheListingOrderDepthFirst) {
    const testing::TempFolder f;
    f.Write("A.pas", "");
    f.Write("sub/B.pas", "");
    f.Write("C.pas", "");
    // The expected order is the file system's own listing order, with the
    // subfolder's contents at the subfolder's place.
    Paths expected;
    // This relies on two listings of an unchanged folder giving the same order. "sub" adds only
    // its content, since its own name does not end in .pas.
    for (const auto& entry : fs::directory_iterator(f.Path())) {
        if (entry.is_directory()) {
            expected.push_back(f.Str() + "/sub/B.pas");
        } else {
            expected.push_back(f.Str() + "/" + entry.path().filename().string());
        }
    }
    EXPECT_EQ(Scan(f.Str()), expected);
}

TEST(ScanDirectoryTest, NonRecursiveTestsSubfolderNamesOnly) {
    const testing::TempFolder f;
    f.Write("A.pas", "");
    f.Write("old.pas/B.pas", "");
    EXPECT_EQ(Sorted(Scan(f.Str(), false)), Sorted({f.Str() + "/A.pas", f.Str() + "/old.pas"}));
}

TEST(ScanDirectoryTest, HiddenEntriesAreFound) {
    const testing::TempFolder f;
    f.Write(".hidden/A.pas", "");
    f.Write(".B.pas", "");
    EXPECT_EQ(Sorted(Scan(f.Str())), Sorted({f.Str() + "/.B.pas", f.Str() + "/.hidden/A.pas"}));
}

TEST(ScanDirectoryTest, EmptyFiltersListEveryEntryFolderAfterContents) {
    const testing::TempFolder f;
    f.Write("sub/x.txt", "");
    // No sorting is needed here: each folder holds a single entry, so only the rule of contents
    // before folder decides the order.
    EXPECT_EQ(Scan(f.Str(), true, ""), (Paths{f.Str() + "/sub/x.txt", f.Str() + "/sub"}));
}

TEST(ScanDirectoryTest, NameFilterIsExactAtAnyDepth) {
    const testing::TempFolder f;
    f.Write("Main.pas", "");
    f.Write("a/b/Main.pas", "");
    f.Write("a/main.pas", "");
    EXPECT_EQ(Sorted(Scan(f.Str(), true, "", "Main.pas")),
              Sorted({f.Str() + "/Main.pas", f.Str() + "/a/b/Main.pas"}));
}

TEST(ScanDirectoryTest, NothingToFindAppendsNothing) {
    const testing::TempFolder f;
    f.MakeFolder("empty");
    const auto file = f.Write("file.pas", "");
    EXPECT_TRUE(Scan(f.Str() + "/empty").empty());
    EXPECT_TRUE(Scan(f.Str() + "/missing").empty());
    EXPECT_TRUE(Scan(file.string()).empty());
    ScanDirectory(f.Str(), true, nullptr, ".pas", "");  // absent list: nothing happens
}

TEST(ScanDirectoryTest, AppendsAfterWhatTheListHolds) {
    const testing::TempFolder f;
    f.Write("A.pas", "");
    TStringList result;
    result.Add("kept");
    ScanDirectory(f.Str(), true, &result, ".pas", "");
    EXPECT_EQ(Paths(result.begin(), result.end()), (Paths{"kept", f.Str() + "/A.pas"}));
}

TEST(ScanDirectoryTest, LinksToFoldersAreNotEnteredSoLoopsEnd) {
    const testing::TempFolder f;
    f.Write("sub/A.pas", "");
    // The link leads back to the top folder; entering it would give sub/loop/sub/loop and so on
    // without end.
    fs::create_directory_symlink(f.Path(), f.Path() / "sub" / "loop");
    // The link's own name passes the filter, so it is listed, but sub/A.pas must not appear a
    // second time as link.pas/A.pas.
    fs::create_directory_symlink(f.Path() / "sub", f.Path() / "link.pas");
    f.Write("real.txt", "");
    fs::create_symlink(f.Path() / "real.txt", f.Path() / "file-link.pas");
    // The link to a folder is tested like a file; the link to a file is found.
    EXPECT_EQ(Sorted(Scan(f.Str())),
              Sorted({f.Str() + "/file-link.pas", f.Str() + "/link.pas", f.Str() + "/sub/A.pas"}));
}

TEST(ScanDirectoryTest, NamesThatAreNotUtf8AreKeptAsBytes) {
    const testing::TempFolder f;
    // 0xCF opens a two-byte UTF-8 sequence and 0xE0 cannot continue it, so a detour through a
    // Unicode conversion would fail or change the name.
    const std::string name = "\xcf\xe0\xef\xea\xe0.pas";  // Windows-1251 bytes
    f.Write(name, "");
    EXPECT_EQ(Scan(f.Str()), (Paths{f.Str() + "/" + name}));
}

TEST(ScanDirectoryTest, FolderThatCannotBeListedIsReported) {
    const testing::TempFolder f;
    // 30 times 201 is 6030 bytes, above the 4096 that Linux allows for one path. The scan must not
    // throw: it keeps the file it found and adds one message to unlisted.
    const testing::DeepFolders deep(f.Path(), 30, 5);  // 30 levels of 201 bytes: beyond any path
    TStringList result;
    TStringList unlisted;
    ScanDirectory(f.Str(), true, &result, ".pas", "", &unlisted);
    ASSERT_EQ(result.Count(), 1);
    EXPECT_TRUE(result[0].ends_with("/Deep.pas"));
    ASSERT_EQ(unlisted.Count(), 1);
    EXPECT_TRUE(unlisted[0].starts_with("Cannot list folder \"" + f.Str() + "/")) << unlisted[0];
    EXPECT_TRUE(unlisted[0].ends_with("\". File name too long")) << unlisted[0];
}

}  // namespace
}  // namespace pasdeps
