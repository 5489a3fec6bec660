#include "analysis/PascalLexer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

enum class ByteClass : unsigned char {
    Blank,
    Identifier,
    Brace,
    Paren,
    Slash,
    Quote,
    Ampersand,
    Other
};

constexpr std::array<ByteClass, 256> MakeClasses() {
    std::array<ByteClass, 256> classes{};
    for (auto& c : classes) c = ByteClass::Other;
    for (int c = 0; c <= 32; ++c) classes[c] = ByteClass::Blank;
    for (int c = 'a'; c <= 'z'; ++c) classes[c] = ByteClass::Identifier;
    for (int c = 'A'; c <= 'Z'; ++c) classes[c] = ByteClass::Identifier;
    for (int c = '0'; c <= '9'; ++c) classes[c] = ByteClass::Identifier;
    classes['_'] = ByteClass::Identifier;
    classes['{'] = ByteClass::Brace;
    classes['('] = ByteClass::Paren;
    classes['/'] = ByteClass::Slash;
    classes['\''] = ByteClass::Quote;
    classes['&'] = ByteClass::Ampersand;
    return classes;
}

constexpr std::array<ByteClass, 256> kClasses = MakeClasses();

// Bytes that end a run of bytes that cannot matter while looking for a keyword:
// line breaks and what may open a comment or a string.
constexpr std::array<bool, 256> MakeSkipStops() {
    std::array<bool, 256> stops{};
    for (unsigned char c : {'\n', '\r', '{', '(', '/', '\''}) stops[c] = true;
    return stops;
}

constexpr std::array<bool, 256> kSkipStops = MakeSkipStops();

// Comments are long, so their line feeds are counted eight bytes at a time.
std::size_t CountLineFeeds(const char* begin, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    std::size_t count = 0;
    const char* p = begin;
    for (; end - p >= 8; p += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        const std::uint64_t x = word ^ (kOnes * '\n');
        // High bit set in each byte of x that is zero, without carries between bytes.
        const std::uint64_t zero = ~(((x & kLow7) + kLow7) | x | kLow7);
        // One in each byte that was a line feed, summed into the top byte
        // (a multiply, since not every processor counts bits in one step).
        count += static_cast<std::size_t>(((zero >> 7) * kOnes) >> 56);
    }
    for (; p < end; ++p) count += static_cast<std::size_t>(*p == '\n');
    return count;
}

ByteClass ClassOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }
bool IsIdentifierByte(char c) { return ClassOf(c) == ByteClass::Identifier; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The directives that open, divide and close a conditional group. Mac
// Pascal's IFC family is not among them: it stays a comment.
constexpr std::array<std::string_view, 8> kConditionals = {"if",     "ifdef", "ifndef", "ifopt",
                                                           "elseif", "else",  "endif",  "ifend"};
constexpr std::size_t kLongestConditional = 6;

}  // namespace

bool Token::Is(std::string_view lowerKeyword) const {
    return kind == TokenKind::Identifier && !escaped && EqualsIgnoringAsciiCase(text, lowerKeyword);
}

PascalLexer::PascalLexer() : buffer_(std::make_unique_for_overwrite<char[]>(kChunkSize)) {}
PascalLexer::~PascalLexer() = default;

void PascalLexer::Open(ByteSource& source) {
    source_ = &source;
    reportConditionals_ = false;
    pos_ = end_ = 0;
    dropped_ = 0;
    sourceEnded_ = false;
    lastDropped_ = 0;
    line_ = 1;
    if (Ensure(3) && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) pos_ = 3;
}

bool PascalLexer::Ensure(std::size_t count) {
    if (end_ - pos_ >= count) return true;
    if (sourceEnded_ || source_ == nullptr) return false;
    if (pos_ > 0) {
        lastDropped_ = buffer_[pos_ - 1];
        std::memmove(buffer_.get(), buffer_.get() + pos_, end_ - pos_);
        end_ -= pos_;
        dropped_ += pos_;
        pos_ = 0;
    }
    // A short read is no end (see ByteSource::Read): read on until `count`
    // bytes are there or a read gives nothing.
    while (end_ - pos_ < count && end_ < kChunkSize) {
        const std::size_t got = source_->Read(buffer_.get() + end_, kChunkSize - end_);
        if (got == 0) {
            sourceEnded_ = true;
            break;
        }
        end_ += got;
    }
    return end_ - pos_ >= count;
}

char PascalLexer::Previous(std::size_t index) const {
    return index > 0 ? buffer_[index - 1] : lastDropped_;
}

void PascalLexer::CountBreaks(std::size_t from, std::size_t to) {
    const char* const bytes = buffer_.get();
    if (std::memchr(bytes + from, '\r', to - from) == nullptr) {
        // A CR just before the span (the previous chunk's end) pairs with an
        // LF at its start.
        const bool pairsWithPrevious = from < to && bytes[from] == '\n' && Previous(from) == '\r';
        line_ += CountLineFeeds(bytes + from, bytes + to) - (pairsWithPrevious ? 1 : 0);
        return;
    }
    // CR, LF and CR LF are one break each: an LF right after a CR is not counted.
    char previous = Previous(from);
    std::size_t breaks = 0;
    for (std::size_t i = from; i < to; ++i) {
        const char c = bytes[i];
        breaks += static_cast<std::size_t>(c == '\r' || (c == '\n' && previous != '\r'));
        previous = c;
    }
    line_ += breaks;
}

void PascalLexer::PassBlank() {
    std::size_t stop = pos_;
    while (stop < end_ && ClassOf(buffer_[stop]) == ByteClass::Blank) ++stop;
    CountBreaks(pos_, stop);
    pos_ = stop;
}

void PascalLexer::PassBraceComment() {
    ++pos_;  // "{"
    while (Ensure(1)) {
        const void* found = std::memchr(buffer_.get() + pos_, '}', end_ - pos_);
        if (found != nullptr) {
            const std::size_t close =
                static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
            CountBreaks(pos_, close);
            pos_ = close + 1;
            return;
        }
        CountBreaks(pos_, end_);
        pos_ = end_;
    }
    // Unclosed: the comment runs to the end of the text.
}

void PascalLexer::PassParenComment() {
    pos_ += 2;  // "(*", so that "(*)" stays open
    while (Ensure(1)) {
        const void* found = std::memchr(buffer_.get() + pos_, '*', end_ - pos_);
        if (found == nullptr) {
            CountBreaks(pos_, end_);
            pos_ = end_;
            continue;
        }
        const std::size_t star =
            static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
        CountBreaks(pos_, star);
        pos_ = star + 1;
        if (Ensure(1) && buffer_[pos_] == ')') {
            ++pos_;
            return;
        }
    }
}

void PascalLexer::PassLineComment() {
    pos_ += 2;  // "//"
    while (Ensure(1)) {
        std::size_t stop = pos_;
        while (stop < end_ && buffer_[stop] != '\r' && buffer_[stop] != '\n') ++stop;
        pos_ = stop;
        if (stop < end_) return;  // the break itself is a blank
    }
}

std::size_t PascalLexer::PassIdentifier(std::string* text, char* head) {
    std::size_t length = 0;
    while (Ensure(1)) {
        const std::size_t start = pos_;
        std::size_t stop = pos_;
        while (stop < end_ && IsIdentifierByte(buffer_[stop])) ++stop;
        for (std::size_t i = start; i < stop && length + (i - start) < kHeadSize; ++i) {
            head[length + (i - start)] = LowerAscii(buffer_[i]);
        }
        if (text != nullptr) text->append(buffer_.get() + start, stop - start);
        length += stop - start;
        pos_ = stop;
        if (stop < end_) break;
    }
    return length;
}

void PascalLexer::PassString(std::string* text) {
    std::size_t start = pos_;
    ++pos_;  // the opening quote
    for (;;) {
        std::size_t stop = pos_;
        while (stop < end_ && buffer_[stop] != '\'' && buffer_[stop] != '\r' &&
               buffer_[stop] != '\n')
            ++stop;
        if (stop == end_) {
            if (text != nullptr) text->append(buffer_.get() + start, stop - start);
            pos_ = stop;
            if (!Ensure(1)) return;  // unclosed at the end of the text
            start = pos_;
            continue;
        }
        if (buffer_[stop] != '\'') {  // unclosed: the string ends before the break
            if (text != nullptr) text->append(buffer_.get() + start, stop - start);
            pos_ = stop;
            return;
        }
        pos_ = stop + 1;
        if (text != nullptr) text->append(buffer_.get() + start, pos_ - start);
        // "''" inside a string is one quote; the Ensure may move the buffer.
        if (!Ensure(1) || buffer_[pos_] != '\'') return;
        start = pos_;
        ++pos_;
    }
}

bool PascalLexer::ConditionalAhead(std::size_t offset) {
    // "$", the name, and one byte to see that the name ends there.
    Ensure(offset + kLongestConditional + 2);
    std::size_t at = pos_ + offset;
    if (at >= end_ || buffer_[at] != '$') return false;
    ++at;
    std::size_t length = 0;
    char name[kLongestConditional + 1];
    while (at < end_ && IsIdentifierByte(buffer_[at])) {
        if (length == kLongestConditional) return false;
        name[length++] = LowerAscii(buffer_[at++]);
    }
    const std::string_view word(name, length);
    for (std::string_view known : kConditionals) {
        if (word == known) {
            std::memcpy(directive_, name, length);
            directive_[length] = 0;
            directiveLine_ = line_;
            return true;
        }
    }
    return false;
}

PascalLexer::Gap PascalLexer::PassNonToken() {
    if (!Ensure(1)) return Gap::Token;
    switch (ClassOf(buffer_[pos_])) {
        case ByteClass::Blank:
            PassBlank();
            return Gap::Passed;
        case ByteClass::Brace: {
            const bool conditional = reportConditionals_ && ConditionalAhead(1);
            PassBraceComment();
            return conditional ? Gap::Conditional : Gap::Passed;
        }
        case ByteClass::Paren:
            if (Ensure(2) && buffer_[pos_ + 1] == '*') {
                const bool conditional = reportConditionals_ && ConditionalAhead(2);
                PassParenComment();
                return conditional ? Gap::Conditional : Gap::Passed;
            }
            return Gap::Token;
        case ByteClass::Slash:
            if (Ensure(2) && buffer_[pos_ + 1] == '/') {
                PassLineComment();
                return Gap::Passed;
            }
            return Gap::Token;
        default:
            return Gap::Token;
    }
}

void PascalLexer::Next(Token& token) {
    token.text.clear();
    token.escaped = false;
    for (Gap gap = PassNonToken(); gap != Gap::Token; gap = PassNonToken()) {
        if (gap == Gap::Conditional) {
            token.kind = TokenKind::Directive;
            token.text = directive_;
            token.line = directiveLine_;
            return;
        }
    }
    token.line = line_;
    token.offset = dropped_ + pos_;
    if (!Ensure(1)) {
        token.kind = TokenKind::End;
        return;
    }
    char head[kHeadSize];
    switch (ClassOf(buffer_[pos_])) {
        case ByteClass::Identifier:
            token.kind = IsDigit(buffer_[pos_]) ? TokenKind::Number : TokenKind::Identifier;
            PassIdentifier(&token.text, head);
            return;
        case ByteClass::Quote:
            token.kind = TokenKind::String;
            PassString(&token.text);
            return;
        case ByteClass::Ampersand:
            if (Ensure(2) && IsDigit(buffer_[pos_ + 1])) {
                token.kind = TokenKind::Number;
                token.text = '&';
                ++pos_;
                PassIdentifier(&token.text, head);
                return;
            }
            if (Ensure(2) && IsIdentifierByte(buffer_[pos_ + 1])) {
                ++pos_;
                token.kind = TokenKind::Identifier;
                token.escaped = true;
                PassIdentifier(&token.text, head);
                return;
            }
            break;
        default:
            break;
    }
    token.kind = TokenKind::Symbol;
    token.text.assign(1, buffer_[pos_]);
    ++pos_;
}

int PascalLexer::SkipToKeyword(std::initializer_list<std::string_view> lowerKeywords) {
    std::array<bool, 256> stops = kSkipStops;
    for (std::string_view keyword : lowerKeywords) {
        stops[static_cast<unsigned char>(keyword[0])] = true;
        stops[static_cast<unsigned char>(keyword[0] - 'a' + 'A')] = true;
    }
    char head[kHeadSize];
    for (;;) {
        if (!Ensure(1)) return -1;
        // Only a keyword's first letter at the start of a word, a line break,
        // or what may open a comment or a string can matter, so every other
        // byte is passed with one look-up. What may cross the chunk's end goes
        // to the general routines below.
        const char* const bytes = buffer_.get();
        const char* p = bytes + pos_;
        const char* const stop = bytes + end_;
        std::size_t breaks = 0;
        while (p < stop) {
            while (p < stop && !stops[static_cast<unsigned char>(*p)]) ++p;
            if (p == stop) break;
            const char c = *p;
            if (c == '\n' || c == '\r') {
                breaks += static_cast<std::size_t>(c == '\r' ||
                                                   (p > bytes ? p[-1] : lastDropped_) != '\r');
                ++p;
                continue;
            }
            if (ClassOf(c) != ByteClass::Identifier) break;
            const char before = p > bytes ? p[-1] : lastDropped_;
            if (IsIdentifierByte(before) || before == '&') {  // inside a word, or escaped
                ++p;
                continue;
            }
            const char* const start = p;
            while (p < stop && IsIdentifierByte(*p)) ++p;
            if (p == stop) {
                p = start;  // may go on in the next chunk
                break;
            }
            const std::string_view word(start, static_cast<std::size_t>(p - start));
            int index = 0;
            for (std::string_view keyword : lowerKeywords) {
                if (EqualsIgnoringAsciiCase(word, keyword)) {
                    pos_ = static_cast<std::size_t>(p - bytes);
                    line_ += breaks;
                    return index;
                }
                ++index;
            }
        }
        const bool chunkDone = p == stop;
        pos_ = static_cast<std::size_t>(p - bytes);
        line_ += breaks;
        // A chunk may end inside a word; the next one is looked at the same way.
        if (chunkDone) continue;
        const Gap gap = PassNonToken();
        if (gap == Gap::Conditional) return kConditional;
        if (gap == Gap::Passed) continue;
        if (!Ensure(1)) return -1;
        switch (ClassOf(buffer_[pos_])) {
            case ByteClass::Identifier: {
                const std::size_t length = PassIdentifier(nullptr, head);
                if (length > kHeadSize) break;
                const std::string_view word(head, length);
                int index = 0;
                for (std::string_view keyword : lowerKeywords) {
                    if (word == keyword) return index;
                    ++index;
                }
                break;
            }
            case ByteClass::Quote:
                PassString(nullptr);
                break;
            case ByteClass::Ampersand:
                ++pos_;
                // An escaped name is never a keyword.
                if (Ensure(1) && IsIdentifierByte(buffer_[pos_])) PassIdentifier(nullptr, head);
                break;
            default:
                ++pos_;
                break;
        }
    }
}

}  // namespace pasdeps
