#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ByteSource.h"

namespace pasdeps {

// A list of byte strings: the collected paths, or the lines of one file.
class TStringList {
public:
    TStringList() = default;
    TStringList(std::initializer_list<std::string> lines) : strings_(lines) {}

    int Add(std::string text);
    int Count() const noexcept { return static_cast<int>(strings_.size()); }
    const std::string& operator[](int index) const;  // raises EListError
    void Clear() noexcept { strings_.clear(); }

    // Replaces the contents with the lines of the file at `path`, split as
    // LineReader splits them. Raises EFOpenError when the file cannot be read.
    void LoadFromFile(const std::string& path);

    auto begin() const noexcept { return strings_.begin(); }
    auto end() const noexcept { return strings_.end(); }

private:
    std::vector<std::string> strings_;
};

// Reads a file line by line without holding more of it than one chunk and the
// line being assembled, so that a reader can stop early. One reader can read
// many files one after another and keeps its buffer between them.
//
// The whole text is the file's bytes up to its first NUL byte, with no change
// of character set and no treatment of a byte-order mark. A line ends at CR,
// at LF, or at CR LF (one break); LF CR is two breaks. A break at the very end
// adds no empty line, and an empty file has no lines.
class LineReader {
public:
    LineReader();
    explicit LineReader(const std::string& path) : LineReader() { Open(path); }
    ~LineReader();
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // Closes the previous file and opens this one; raises EFOpenError with the
    // system's reason when it cannot be opened or is a folder.
    void Open(const std::string& path);

    // Reads from `source` instead, which must outlive the reading; it is asked
    // for the same chunks a file would be.
    void Open(ByteSource& source);

    // Sets `line` to the next line and returns true, or returns false at the
    // end of the text. The view stays valid until the next call.
    bool Next(std::string_view& line);

    // Passes over whole lines that do not hold `keyword` (ASCII letters,
    // compared without case), so that the next line Next() returns is the
    // first one that may hold it. Much faster than testing every line.
    void SkipLinesWithout(std::string_view keyword);

private:
    void Reset() noexcept;
    bool Fill();
    bool HaveData();  // at least one byte at pos_, after a pending CR LF is consumed

    FileByteSource file_;
    ByteSource* source_ = nullptr;  // file_ or a caller's source; not owned
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool endOfText_ = false;
    bool skipLineFeed_ = false;           // the previous line ended in CR
    std::string pending_;                 // a line that spans chunks
    const char* nextLineFeed_ = nullptr;  // the chunk's first LF at or after pos_, or its end
};

}  // namespace pasdeps
