/*
 * Reads and writes INI files as lists of lines, so that comments, blank lines and unknown text
 * survive a change. Each call reads the file afresh and keeps nothing between calls. Reading goes
 * from ReadLines through FindSection and FindKey to Parse, which classifies one line at a time; an
 * unreadable file reads as empty. Writing checks the names and value first, changes or adds one
 * key in the list, and hands the joined text to ReplaceFile, which puts a finished temporary file
 * in place of the old one.
 */
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>

#include "platform/FileRoutines.h"

namespace pasdeps {

EIniFileError::EIniFileError(const std::string& path)
    : EPlatformError("Unable to write to " + path) {}

EIniFileError::EIniFileError(const std::string& path, const std::string& reason)
    : EPlatformError("Unable to write to " + path + ". " + reason) {}

namespace {

// Given to added lines and to a line that lacks an ending when it is changed or followed by a new
// one; other lines keep the ending they had.
constexpr std::string_view kLineEnd = "\r\n";

// The ending is kept apart from the text so that JoinLines gives back the bytes SplitLines took
// in.
struct Line {
    std::string text;    // without its line end
    std::string ending;  // "\r\n", "\n", or empty for a last line without one
};

enum class LineKind { Other, Comment, Section, Key };

// The views point into the text given to Parse, so they are valid only while that text lives
// unchanged.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;   // trimmed section or key name
    std::string_view value;  // trimmed raw value of a key
};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Blanks and tabs only: other control bytes are part of a name or value.
std::string_view TrimBlanksAndTabs(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Folds A to Z alone, whatever the locale; bytes of accented letters must match exactly.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// A single quote character is no pair, and both ends must be the same kind of quote.
bool HasMatchingQuotes(std::string_view value) {
    return value.size() >= 2 && IsQuote(value.front()) && value.front() == value.back();
}

// Takes off one pair at most, which is what lets EncodeValue protect a value that has quotes of
// its own.
std::string Unquote(std::string_view value) {
    if (HasMatchingQuotes(value)) value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// Quotes a value that reading would otherwise change.
std::string EncodeValue(const std::string& value) {
    // A value with outer blanks would be trimmed by Parse, and one in matching quotes would lose
    // them in Unquote. So "a" with its quotes is stored as ""a"", and reading strips just the
    // outer pair.
    if (TrimBlanksAndTabs(value) == value && !HasMatchingQuotes(value)) return value;
    return '"' + value + '"';
}

// The first character decides before any "=" is looked for: ";a=b" is a comment and "[a=b]" a
// section. The first "=" splits a key line, so "a=b=c" has the name "a" and the value "b=c". Text
// that fits none of these stays Other.
ParsedLine Parse(std::string_view text) {
    const std::string_view trimmed = TrimBlanksAndTabs(text);
    ParsedLine parsed;
    if (trimmed.empty()) return parsed;
    if (trimmed.front() == ';') {
        parsed.kind = LineKind::Comment;
    } else if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        parsed.kind = LineKind::Section;
        // For "[Main] x" the bracket is at 5, so 4 characters are taken from position 1 and the
        // rest is ignored. Without a closing bracket the name runs to the end of the line.
        parsed.name = TrimBlanksAndTabs(trimmed.substr(
            1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (const std::size_t equals = trimmed.find('='); equals != std::string_view::npos) {
        parsed.kind = LineKind::Key;
        parsed.name = TrimBlanksAndTabs(trimmed.substr(0, equals));
        parsed.value = TrimBlanksAndTabs(trimmed.substr(equals + 1));
    }
    return parsed;
}

// A line feed at the very end closes the last line and starts no further, empty one; empty content
// gives no lines.
std::vector<Line> SplitLines(const std::string& content) {
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t lf = content.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back({content.substr(start), {}});
            break;
        }
        std::size_t textEnd = lf;
        // The comparison with `start` keeps the look back inside this line. In "a\r\nb" the line
        // feed is at 2 and textEnd drops to 1, giving the text "a" and a two-character ending.
        if (textEnd > start && content[textEnd - 1] == '\r') --textEnd;
        lines.push_back(
            {content.substr(start, textEnd - start), content.substr(textEnd, lf + 1 - textEnd)});
        start = lf + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<Line>& lines) {
    std::string content;
    for (const Line& line : lines) content += line.text + line.ending;
    return content;
}

// No value means the file is missing or could not be opened, which callers must be able to tell
// from an empty file.
std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    std::ifstream stream(path, std::ios::binary);
    if (!stream) return std::nullopt;
    std::ostringstream content;
    content << stream.rdbuf();
    if (stream.bad()) return std::nullopt;
    return std::move(content).str();
}

// Lines of a file that cannot be read count as none.
std::vector<Line> ReadLines(const std::string& path) {
    std::optional<std::string> content = ReadWholeFile(path);
    return content ? SplitLines(*content) : std::vector<Line>();
}

// The first section of that name: the index of its header line and the index
// one past its last line.
struct SectionSpan {
    std::size_t header;
    std::size_t end;
};

// For the lines "[A]", "x=1", "[B]", section A gives header 0 and end 2. A later section of the
// same name is not merged in, so its keys are not found.
std::optional<SectionSpan> FindSection(const std::vector<Line>& lines, std::string_view section) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const ParsedLine header = Parse(lines[i].text);
        if (header.kind != LineKind::Section || !SameName(header.name, section)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && Parse(lines[end].text).kind != LineKind::Section) ++end;
        return SectionSpan{i, end};
    }
    return std::nullopt;
}

std::optional<std::size_t> FindKey(const std::vector<Line>& lines, const SectionSpan& span,
                                   std::string_view ident) {
    // The first of several equal keys wins, for reading and writing alike.
    for (std::size_t i = span.header + 1; i < span.end; ++i) {
        const ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind == LineKind::Key && SameName(parsed.name, ident)) return i;
    }
    return std::nullopt;
}

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

// Why a name or value could not be read back as written, or empty if it can.
std::string RejectReason(const std::string& section, const std::string& ident,
                         const std::string& value) {
    // Parse ends a section name at the first "]", so "a]b" would come back as "a"; outer blanks
    // would be trimmed away.
    if (section.empty() || TrimBlanksAndTabs(section) != section || HasLineBreak(section) ||
        section.find(']') != std::string::npos) {
        return "Invalid section name \"" + section + "\"";
    }
    // An "=" would end the key name early, and a leading ";" or "[" would turn the whole line into
    // a comment or a section.
    if (ident.empty() || TrimBlanksAndTabs(ident) != ident || HasLineBreak(ident) ||
        ident.find('=') != std::string::npos || ident.front() == ';' || ident.front() == '[') {
        return "Invalid key name \"" + ident + "\"";
    }
    // Blanks and quotes need no refusal, since EncodeValue takes care of them, and an "=" in a
    // value comes after the one that splits the line.
    if (HasLineBreak(value)) return "A value cannot hold a line break";
    return {};
}

bool HasWriteBit(mode_t mode) { return (mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0; }

// The file a write replaces: a link is followed, so that the link stays.
std::string WriteTarget(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode)) {
        // Given a null buffer, realpath allocates the result, which must be released with free.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            std::string target(resolved);
            std::free(resolved);
            return target;
        }
    }
    return path;
}

// Closes the descriptor and removes the temporary file unless it was handed on.
class TemporaryFile {
public:
    // Makes a hidden file such as ".app.ini.123.0.tmp" in `folder`. O_EXCL refuses a name already
    // taken, and the next attempt number is tried; another error stops the loop at once, leaving
    // errno for the caller's message.
    explicit TemporaryFile(const std::string& folder, std::string_view name) {
        for (int attempt = 0; attempt < 100 && descriptor_ < 0; ++attempt) {
            path_ = IncludeTrailingPathDelimiter(folder) + "." + std::string(name) + "." +
                    std::to_string(::getpid()) + "." + std::to_string(attempt) + ".tmp";
            descriptor_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (descriptor_ < 0 && errno != EEXIST) break;
        }
        // Without a file of our own, the destructor must not unlink a path that belongs to someone
        // else.
        if (descriptor_ < 0) path_.clear();
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }

    bool IsOpen() const { return descriptor_ >= 0; }
    int Descriptor() const { return descriptor_; }
    const std::string& Path() const { return path_; }

    bool Close() {
        // The descriptor is forgotten before the result is known, so the destructor cannot close
        // the same number again, even when close reports an error. Call this on an open file only.
        const int descriptor = std::exchange(descriptor_, -1);
        return ::close(descriptor) == 0;
    }
    // After a successful rename there is nothing left to remove.
    void Keep() { path_.clear(); }

private:
    int descriptor_ = -1;
    std::string path_;
};

bool WriteAll(int descriptor, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(descriptor, content.data(), content.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take fewer bytes than offered; the loop goes on with the rest.
        content.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Syncing the folder makes the rename itself last through a crash. Failures are ignored, because
// the new file is already in place by then.
void SyncFolder(const std::string& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// Replaces the content in one step: until the rename, the target keeps its old content, and any
// error before it leaves the target as it was while the destructor removes the temporary file.
// Messages name the path the caller gave, not the resolved target.
void ReplaceFile(const std::string& path, const std::string& content) {
    const std::string target = WriteTarget(path);
    const std::string targetFolder = ExtractFileDir(target);
    // A bare file name has no folder part and lies in the current folder.
    const std::string folder = targetFolder.empty() ? std::string(".") : targetFolder;

    struct stat folderStatus {};
    if (::stat(folder.c_str(), &folderStatus) != 0) {
        throw EIniFileError(path, SystemErrorText(errno));
    }
    if (!S_ISDIR(folderStatus.st_mode)) throw EIniFileError(path, SystemErrorText(ENOTDIR));
    // The mode bits are tested, not the process's rights, so a read-only folder or file is
    // respected even for root.
    if (!HasWriteBit(folderStatus.st_mode)) throw EIniFileError(path, "The folder is read-only");

    struct stat fileStatus {};
    const bool exists = ::stat(target.c_str(), &fileStatus) == 0;
    // The rename would put a regular file in place of a device or FIFO.
    if (exists && !S_ISREG(fileStatus.st_mode)) throw EIniFileError(path, "Not a regular file");
    if (exists && !HasWriteBit(fileStatus.st_mode))
        throw EIniFileError(path, "The file is read-only");

    // The temporary file lies beside the target because rename cannot cross file systems.
    TemporaryFile temporary(folder, ExtractFileName(target));
    if (!temporary.IsOpen()) throw EIniFileError(path, SystemErrorText(errno));
    if (exists) {
        // Best effort for the owner: only a privileged process may give the
        // file away, and the permissions below matter more.
        [[maybe_unused]] const int ignored =
            ::fchown(temporary.Descriptor(), fileStatus.st_uid, fileStatus.st_gid);
        // Comes after fchown, which may clear the set-user-ID and set-group-ID bits. Unlike the
        // mode given to open, this one is not reduced by the umask.
        if (::fchmod(temporary.Descriptor(), fileStatus.st_mode & 07777) != 0) {
            throw EIniFileError(path, SystemErrorText(errno));
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the name pointing at
    // an incomplete file. Close is checked too, since some file systems report a failed write only
    // there.
    if (!WriteAll(temporary.Descriptor(), content) || ::fsync(temporary.Descriptor()) != 0 ||
        !temporary.Close()) {
        throw EIniFileError(path, SystemErrorText(errno));
    }
    if (::rename(temporary.Path().c_str(), target.c_str()) != 0) {
        throw EIniFileError(path, SystemErrorText(errno));
    }
    temporary.Keep();
    SyncFolder(folder);
}

}  // namespace

// Gives the key names in file order and as spelled there, repeated ones included; a missing
// section gives an empty list.
std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
    const std::vector<Line> lines = ReadLines(fileName_);
    std::vector<std::string> names;
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span) return names;
    for (std::size_t i = span->header + 1; i < span->end; ++i) {
        const ParsedLine parsed = Parse(lines[i].text);
        if (parsed.kind == LineKind::Key) names.emplace_back(parsed.name);
    }
    return names;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
    for (const std::string& name : ReadSection(section)) {
        // A key with an empty value, as in "a=", exists too.
        if (SameName(name, ident)) return true;
    }
    return false;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& defaultValue) const {
    const std::vector<Line> lines = ReadLines(fileName_);
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (!span) return defaultValue;
    const std::optional<std::size_t> key = FindKey(lines, *span, ident);
    if (!key) return defaultValue;
    // The default stands in for a missing section or key, not for an empty value: "a=" gives an
    // empty text.
    return Unquote(Parse(lines[*key].text).value);
}

void TIniFile::WriteString(const std::string& section, const std::string& ident,
                           const std::string& value) {
    // Checked before the file is touched, so a refused name or value changes nothing.
    if (const std::string reason = RejectReason(section, ident, value); !reason.empty()) {
        throw EIniFileError(fileName_, reason);
    }
    if (fileName_.empty()) throw EIniFileError(fileName_, "No file name");

    std::vector<Line> lines;
    if (FileExists(fileName_)) {
        std::optional<std::string> content = ReadWholeFile(fileName_);
        // Rewriting a file that could not be read would lose its content.
        if (!content) throw EIniFileError(fileName_, "The file cannot be read");
        lines = SplitLines(*content);
    }

    const std::string encoded = EncodeValue(value);
    const std::optional<SectionSpan> span = FindSection(lines, section);
    if (span) {
        if (const std::optional<std::size_t> key = FindKey(lines, *span, ident)) {
            Line& line = lines[*key];
            // The name is copied before the assignment, since it is a view into the text being
            // replaced. The file's spelling stays and blanks around "=" go: writing 2 to "key"
            // turns "Key = 1" into "Key=2".
            line.text = std::string(Parse(line.text).name) + "=" + encoded;
            if (line.ending.empty()) line.ending = kLineEnd;
        } else {
            // Finds the last line with content, so that a new key goes before the blank lines that
            // separate the next section. With "[A]", "x=1", "", "[B]", last is 1 and the key is
            // inserted at 2.
            std::size_t last = span->header;
            for (std::size_t i = span->header + 1; i < span->end; ++i) {
                if (!TrimBlanksAndTabs(lines[i].text).empty()) last = i;
            }
            // Without an ending, this line and the new one would run together.
            if (lines[last].ending.empty()) lines[last].ending = kLineEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last + 1),
                         Line{ident + "=" + encoded, std::string(kLineEnd)});
        }
    } else {
        // The new section goes at the end of the file; a missing or empty file starts with its
        // header.
        if (!lines.empty() && lines.back().ending.empty()) lines.back().ending = kLineEnd;
        lines.push_back({"[" + section + "]", std::string(kLineEnd)});
        lines.push_back({ident + "=" + encoded, std::string(kLineEnd)});
    }
    ReplaceFile(fileName_, JoinLines(lines));
}

}  // namespace pasdeps
