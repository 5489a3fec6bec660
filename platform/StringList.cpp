#include "platform/StringList.h"

#include <cstring>

#include "platform/Errors.h"
#include "platform/TextRoutines.h"

namespace pasdeps {

namespace {
// Small enough that a unit whose clauses stand near its top is read with one
// short call; lines longer than a chunk are assembled across chunks.
constexpr std::size_t kChunkSize = 16 * 1024;
}  // namespace

int TStringList::Add(std::string text) {
    strings_.push_back(std::move(text));
    return Count() - 1;
}

const std::string& TStringList::operator[](int index) const {
    if (index < 0 || index >= Count()) throw EListError(index);
    return strings_[static_cast<std::size_t>(index)];
}

void TStringList::LoadFromFile(const std::string& path) {
    LineReader reader(path);
    std::vector<std::string> lines;
    std::string_view line;
    while (reader.Next(line)) lines.emplace_back(line);
    strings_ = std::move(lines);
}

LineReader::LineReader() : buffer_(std::make_unique_for_overwrite<char[]>(kChunkSize)) {}

LineReader::~LineReader() = default;

void LineReader::Reset() noexcept {
    pos_ = end_ = 0;
    endOfText_ = false;
    skipLineFeed_ = false;
    nextLineFeed_ = nullptr;
}

void LineReader::Open(const std::string& path) {
    Reset();
    source_ = nullptr;
    file_.Open(path);
    source_ = &file_;
}

void LineReader::Open(ByteSource& source) {
    Reset();
    file_.Close();
    source_ = &source;
}

bool LineReader::Fill() {
    if (endOfText_ || source_ == nullptr) return false;
    const std::size_t count = source_->Read(buffer_.get(), kChunkSize);
    pos_ = 0;
    end_ = count;
    nextLineFeed_ = nullptr;
    // Only a read of nothing ends the text (see ByteSource::Read).
    if (count == 0) endOfText_ = true;
    if (const void* nul = std::memchr(buffer_.get(), '\0', end_)) {
        end_ = static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.get());
        endOfText_ = true;
    }
    return end_ > 0;
}

bool LineReader::HaveData() {
    for (;;) {
        if (pos_ == end_ && !Fill()) return false;
        if (!skipLineFeed_) return true;
        skipLineFeed_ = false;
        if (buffer_[pos_] == '\n') ++pos_;
    }
}

bool LineReader::Next(std::string_view& line) {
    bool spansChunks = false;
    pending_.clear();
    for (;;) {
        if (!HaveData()) {
            if (!spansChunks) return false;
            line = pending_;
            return true;
        }
        const char* begin = buffer_.get() + pos_;
        const char* stop = buffer_.get() + end_;
        // Both searches run at memchr speed; the LF found is kept for the
        // following lines, so a file with CR-only breaks is not rescanned.
        if (nextLineFeed_ == nullptr || nextLineFeed_ < begin) {
            const void* lineFeed = std::memchr(begin, '\n', static_cast<std::size_t>(stop - begin));
            nextLineFeed_ = lineFeed != nullptr ? static_cast<const char*>(lineFeed) : stop;
        }
        const void* carriageReturn =
            std::memchr(begin, '\r', static_cast<std::size_t>(nextLineFeed_ - begin));
        const char* cursor =
            carriageReturn != nullptr ? static_cast<const char*>(carriageReturn) : nextLineFeed_;
        if (cursor == stop) {
            pending_.append(begin, stop);
            spansChunks = true;
            pos_ = end_;
            continue;
        }
        if (spansChunks) {
            pending_.append(begin, cursor);
            line = pending_;
        } else {
            line = std::string_view(begin, static_cast<std::size_t>(cursor - begin));
        }
        skipLineFeed_ = *cursor == '\r';
        pos_ = static_cast<std::size_t>(cursor - buffer_.get()) + 1;
        return true;
    }
}

namespace {

// Offset just past the last line break in `text`, or 0 when it holds none.
std::size_t PastLastBreak(std::string_view text) {
    const std::size_t found = text.find_last_of("\r\n");
    return found == std::string_view::npos ? 0 : found + 1;
}

}  // namespace

void LineReader::SkipLinesWithout(std::string_view keyword) {
    // pos_ always stands at the start of a line here.
    while (HaveData()) {
        const std::string_view rest(buffer_.get() + pos_, end_ - pos_);
        const std::size_t found = FindKeyword(keyword, rest);
        if (found != std::string_view::npos) {
            pos_ += PastLastBreak(rest.substr(0, found));
            return;
        }
        const std::size_t lastLineStart = PastLastBreak(rest);
        // A line cut by the chunk's end may hold the keyword across the cut,
        // so it is left to Next(), which assembles it.
        if (lastLineStart == 0) return;
        skipLineFeed_ = rest[lastLineStart - 1] == '\r';
        pos_ += lastLineStart;
    }
}

}  // namespace pasdeps
