/*
 * Checks TIniFile against real files in temporary folders, comparing bytes wherever it writes.
 * Tables drive the reading, writing and rejecting tests: a row holds the input and the expected
 * outcome, and its name becomes part of the test name. Lookups come first, then edits that may
 * touch only one line, then values that must survive a write and a read. The rest covers refused
 * writes, which must leave the old bytes in place, and a rewrite through a symbolic link.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/IniFile.h"
#include "support/TempFolder.h"

namespace pasdeps {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::TempFolder;

// The order of directory entries is unspecified, which does no harm here: callers expect either
// one name or none.
std::vector<std::string> FolderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

// Follows symbolic links, so for a link it reports the mode of the target. If stat fails, the test
// is marked as failed but goes on with mode 0.
mode_t ModeOf(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    // Drops the file type and keeps the permission bits: a regular file with st_mode 0100640 gives
    // 0640.
    return status.st_mode & 07777;
}

// ---------------------------------------------------------------- reading

struct ReadRow {
    // Used as a test name by googletest, so it must be unique in its table and hold no blanks or
    // punctuation.
    const char* name;
    std::string content;
    bool exists;
    std::string value;  // expected, or the default when absent
};

// Found by googletest through the namespace of the row type; failure messages then show the row's
// name instead of a dump of its fields.
void PrintTo(const ReadRow& row, std::ostream* out) { *out << row.name; }

class IniRead : public ::testing::TestWithParam<ReadRow> {};

TEST_P(IniRead, FindsDirsLastDir) {
    const ReadRow& row = GetParam();
    TempFolder folder;
    const TIniFile ini(folder.Write("Settings.ini", row.content).string());
    EXPECT_EQ(ini.ValueExists("Dirs", "LastDir"), row.exists);
    // The fallback differs from an empty string, so a key that is present but empty
    // (EmptyValueIsPresent) cannot be mistaken for a missing one.
    EXPECT_EQ(ini.ReadString("Dirs", "LastDir", "default"), row.value);
}

// A reader with a fixed buffer of, say, 4096 bytes would cut this value and fail LongValueWhole.
const std::string kLongValue(5000, 'v');

// Blanks go first, then one matching pair of quotes. In BlanksDropped the outer blanks vanish but
// the two inside "a  b" stay; in DoubleQuotesDropped the blanks inside the quotes survive as " a
// ". A lone quote is no pair and is kept. Only the first equals sign splits the line, so
// "LastDir=a=b" gives "a=b". A later [dirs] is not merged into the first [Dirs], even when it
// alone holds the key.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniRead,
    ::testing::Values(
        ReadRow{"Plain", "[Dirs]\r\nLastDir=/home/src\r\n", true, "/home/src"},
        ReadRow{"NamesInOtherCase", "[DIRS]\r\nlastdir=x\r\n", true, "x"},
        ReadRow{"BlanksDropped", " \t[ Dirs ] \r\n  LastDir \t=  a  b \t\r\n", true, "a  b"},
        ReadRow{"DoubleQuotesDropped", "[Dirs]\r\nLastDir=\" a \"\r\n", true, " a "},
        ReadRow{"SingleQuotesDropped", "[Dirs]\r\nLastDir= 'a' \r\n", true, "a"},
        ReadRow{"UnmatchedQuotesKept", "[Dirs]\r\nLastDir=\"a'\r\n", true, "\"a'"},
        ReadRow{"LoneQuoteKept", "[Dirs]\r\nLastDir=\"\r\n", true, "\""},
        ReadRow{"EmptyValueIsPresent", "[Dirs]\r\nLastDir=\r\n", true, ""},
        ReadRow{"EqualsInValue", "[Dirs]\r\nLastDir=a=b\r\n", true, "a=b"},
        ReadRow{"LfLineEnds", "[Dirs]\nLastDir=x\n", true, "x"},
        ReadRow{"NoFinalLineEnd", "[Dirs]\r\nLastDir=x", true, "x"},
        ReadRow{"NonAsciiBytes", "[Dirs]\r\nLastDir=/home/Папка\r\n", true, "/home/Папка"},
        ReadRow{"LongValueWhole", "[Dirs]\r\nLastDir=" + kLongValue + "\r\n", true, kLongValue},
        ReadRow{"FirstDuplicateKeyWins", "[Dirs]\r\nLastDir=1\r\nLASTDIR=2\r\n", true, "1"},
        ReadRow{"OnlyTheFirstSectionOfANameCounts", "[Dirs]\r\nA=1\r\n[dirs]\r\nLastDir=2\r\n",
                false, "default"},
        ReadRow{"CommentedOut", "[Dirs]\r\n;LastDir=x\r\n", false, "default"},
        ReadRow{"LineWithoutEquals", "[Dirs]\r\nLastDir\r\n", false, "default"},
        ReadRow{"InAnotherSection", "[Other]\r\nLastDir=x\r\n[Dirs]\r\nA=1\r\n", false, "default"},
        ReadRow{"BeforeAnySection", "LastDir=x\r\n[Dirs]\r\n", false, "default"},
        ReadRow{"EmptyFile", "", false, "default"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IniFile, ReadSectionListsKeyNamesInFileOrder) {
    TempFolder folder;
    const TIniFile ini(
        folder.Write("Settings.ini", "[Dirs]\r\n; note=1\r\n B = 1\r\na=2\r\n\r\n[X]\r\nc=3")
            .string());
    // The comment line is left out although it contains an equals sign, names lose their blanks
    // but keep the file's spelling, and c belongs to the next section.
    EXPECT_EQ(ini.ReadSection("dirs"), (std::vector<std::string>{"B", "a"}));
    EXPECT_TRUE(ini.ReadSection("Missing").empty());
}

TEST(IniFile, MissingFileOrAFolderReadsAsEmpty) {
    TempFolder folder;
    // The second path exists but is a folder, so opening it as a file gives nothing to read; that
    // too must end in defaults and not in an exception.
    for (const fs::path& path : {folder.Path() / "none.ini", folder.Path()}) {
        const TIniFile ini(path.string());
        EXPECT_TRUE(ini.ReadSection("Dirs").empty()) << path;
        EXPECT_EQ(ini.ReadString("Dirs", "LastDir", "d"), "d") << path;
    }
}

// ---------------------------------------------------------------- writing

struct WriteRow {
    const char* name;
    // None and an empty string are different cases: CreatesMissingFile starts with no file,
    // EmptyFile with one of zero bytes.
    std::optional<std::string> before;  // none: no file
    std::string value;
    std::string after;
};

void PrintTo(const WriteRow& row, std::ostream* out) { *out << row.name; }

class IniWrite : public ::testing::TestWithParam<WriteRow> {};

TEST_P(IniWrite, ChangesOnlyTheKeyLine) {
    const WriteRow& row = GetParam();
    TempFolder folder;
    const fs::path path = folder.Path() / "Settings.ini";
    if (row.before) folder.Write("Settings.ini", *row.before);

    // The temporary object is destroyed at the end of this statement, so the checks below see the
    // file as it is left after the destructor.
    TIniFile(path.string()).WriteString("Dirs", "LastDir", row.value);

    EXPECT_EQ(ReadFileBytes(path), row.after);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Settings.ini"})
        << "no temporary file may stay behind";
}

// ReplacesInPlace turns "  lastdir = old \r\n" into "lastdir=new\r\n": the key's spelling and the
// line end stay, the blanks go, and the bare line feed after A=1 is not converted. Text that the
// writer adds ends in CR LF, even in a file that uses LF. A new key follows the last non-blank
// line of its section, here the comment ";c", so the empty line before [X] still separates the
// sections. Values with blank edges or enclosing quotes get an extra pair of double quotes, since
// reading would strip them.
INSTANTIATE_TEST_SUITE_P(
    Rows, IniWrite,
    ::testing::Values(
        WriteRow{"CreatesMissingFile", std::nullopt, "", "[Dirs]\r\nLastDir=\r\n"},
        WriteRow{"ReplacesInPlace", "; top\r\n[Dirs]\r\nA=1\n  lastdir = old \r\nB=2\r\n[X]\r\nq=1",
                 "new", "; top\r\n[Dirs]\r\nA=1\nlastdir=new\r\nB=2\r\n[X]\r\nq=1"},
        WriteRow{"ReplacesFirstOfDuplicates", "[Dirs]\r\nLastDir=1\r\nLastDir=2\r\n", "3",
                 "[Dirs]\r\nLastDir=3\r\nLastDir=2\r\n"},
        WriteRow{"ReplacesLastLineWithoutEnd", "[DIRS]\nLASTDIR=old", "v", "[DIRS]\nLASTDIR=v\r\n"},
        WriteRow{"AddsKeyAfterLastLineOfSection", "[Dirs]\r\nA=1\r\n;c\r\n\r\n[X]\r\nq=1\r\n", "v",
                 "[Dirs]\r\nA=1\r\n;c\r\nLastDir=v\r\n\r\n[X]\r\nq=1\r\n"},
        WriteRow{"AddsKeyToSectionAtEndWithoutLineEnd", "[Dirs]", "v", "[Dirs]\r\nLastDir=v\r\n"},
        WriteRow{"AddsSectionAtEnd", "[X]\r\nq=1\r\n", "v",
                 "[X]\r\nq=1\r\n[Dirs]\r\nLastDir=v\r\n"},
        WriteRow{"AddsSectionAfterLineWithoutEnd", "[X]\nq=1", "v",
                 "[X]\nq=1\r\n[Dirs]\r\nLastDir=v\r\n"},
        WriteRow{"EmptyFile", "", "v", "[Dirs]\r\nLastDir=v\r\n"},
        WriteRow{"QuotesBlankEdgedValue", std::nullopt, " v ", "[Dirs]\r\nLastDir=\" v \"\r\n"},
        WriteRow{"QuotesQuotedValue", std::nullopt, "'v'", "[Dirs]\r\nLastDir=\"'v'\"\r\n"},
        WriteRow{"LeavesInnerQuotesAlone", std::nullopt, "a \"b\" c",
                 "[Dirs]\r\nLastDir=a \"b\" c\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

class IniRoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(IniRoundTrip, ValueReadsBackAsWritten) {
    TempFolder folder;
    TIniFile ini((folder.Path() / "Settings.ini").string());
    // Written first, so that the next call has to rewrite an existing file and carry this key
    // over.
    ini.WriteString("Dirs", "Other", "x");
    ini.WriteString("Dirs", "LastDir", GetParam());
    EXPECT_EQ(ini.ReadString("Dirs", "LastDir", "default"), GetParam());
    EXPECT_EQ(ini.ReadString("Dirs", "Other", "default"), "x");
}

// Without an added pair of quotes, "\" \"" would read back as a single blank. The last value needs
// its length, 3 + 1 + 6 = 10, because a string built from the bare literal would stop at the zero
// byte.
INSTANTIATE_TEST_SUITE_P(Values, IniRoundTrip,
                         ::testing::Values("", "a=b", "=", "\"q\"", "'q'", "\"", "\"half", "half'",
                                           " lead", "trail ", "\t both \t", "\" \"",
                                           "/home/Папка/путь", ";not a comment", "[not a section]",
                                           "C:\\Program Files\\", std::string(5000, 'x'),
                                           std::string("nul\0inside", 10)));

struct RejectRow {
    const char* name;
    std::string section;
    std::string ident;
    std::string value;
};

void PrintTo(const RejectRow& row, std::ostream* out) { *out << row.name; }

class IniReject : public ::testing::TestWithParam<RejectRow> {};

TEST_P(IniReject, RaisesAndLeavesTheFileAlone) {
    const RejectRow& row = GetParam();
    TempFolder folder;
    const std::string before = "[Dirs]\r\nLastDir=keep\r\n";
    const fs::path path = folder.Write("Settings.ini", before);
    TIniFile ini(path.string());
    // The arguments are at fault here, not the file, which exists and is writable; the byte
    // comparison after it shows that the refusal comes before anything is changed.
    EXPECT_THROW(ini.WriteString(row.section, row.ident, row.value), EIniFileError);
    EXPECT_EQ(ReadFileBytes(path), before);
}

// Several of these would be read back as something else. "Last=Dir=v" would split into key "Last"
// and value "Dir=v", ";LastDir=v" would be a comment, "LastDir " would lose its blank, and "a\nb"
// would leave b on a line of its own.
INSTANTIATE_TEST_SUITE_P(Rows, IniReject,
                         ::testing::Values(RejectRow{"EmptySection", "", "LastDir", "v"},
                                           RejectRow{"BlankEdgedSection", " Dirs", "LastDir", "v"},
                                           RejectRow{"BracketInSection", "Di]rs", "LastDir", "v"},
                                           RejectRow{"EmptyKey", "Dirs", "", "v"},
                                           RejectRow{"EqualsInKey", "Dirs", "Last=Dir", "v"},
                                           RejectRow{"CommentKey", "Dirs", ";LastDir", "v"},
                                           RejectRow{"BlankEdgedKey", "Dirs", "LastDir ", "v"},
                                           RejectRow{"LineFeedInValue", "Dirs", "LastDir", "a\nb"},
                                           RejectRow{"CarriageReturnInValue", "Dirs", "LastDir",
                                                     "a\rb"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ------------------------------------------------- files that may not be written

TEST(IniFile, FileWithoutWriteBitsIsNotWrittenEvenByRoot) {
    TempFolder folder;
    const std::string before = "[Dirs]\r\nLastDir=keep\r\n";
    const fs::path path = folder.Write("Settings.ini", before);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    TIniFile ini(path.string());
    // Root may open a file for writing whatever its mode, so for root this passes only if the
    // write bits themselves are looked at.
    EXPECT_THROW(ini.WriteString("Dirs", "LastDir", "new"), EIniFileError);
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(ModeOf(path), 0444u);
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"Settings.ini"});
}

TEST(IniFile, FolderWithoutWriteBitsGetsNoFileEvenForRoot) {
    TempFolder folder;
    const fs::path locked = folder.MakeFolder("locked");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    TIniFile ini((locked / "Settings.ini").string());
    EXPECT_THROW(ini.WriteString("Dirs", "LastDir", "v"), EIniFileError);
    // Gives the write bit back so that a user who is not root can remove the temporary folder. The
    // check above does not end the test when it fails, so this line is still reached.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(FolderEntries(locked).empty());
}

TEST(IniFile, PathBelowARegularFileCannotBeWritten) {
    TempFolder folder;
    // A path below a regular file cannot be created by any user, root included, so this failure
    // does not depend on permissions.
    const fs::path notAFolder = folder.Write("plain", "bytes");
    TIniFile ini((notAFolder / "Settings.ini").string());
    try {
        ini.WriteString("Dirs", "LastDir", "v");
        FAIL() << "the write should fail";
    } catch (const EIniFileError& error) {
        // Searching backwards from position 0 can match only at the very start, so this tests for
        // a prefix and leaves the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("Unable to write to " + ini.FileName(), 0), 0u)
            << error.what();
    }
    EXPECT_EQ(ReadFileBytes(notAFolder), "bytes");
}

TEST(IniFile, RewriteKeepsPermissionsAndFollowsLinks) {
    TempFolder folder;
    const fs::path target = folder.Write("real.ini", "[Dirs]\r\nLastDir=old\r\n");
    // Sets 0640, a mode that a newly created file would not usually get: with a umask of 022 it
    // would be 0644, and the last check would notice.
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = folder.Path() / "Settings.ini";
    fs::create_symlink(target, link);

    TIniFile(link.string()).WriteString("Dirs", "LastDir", "new");

    // Renaming a new file over the link's own path would replace the link with a regular file and
    // leave real.ini with its old content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileBytes(target), "[Dirs]\r\nLastDir=new\r\n");
    EXPECT_EQ(ModeOf(target), 0640u);
}

}  // namespace
}  // namespace pasdeps
