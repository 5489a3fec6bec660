#pragma once

// Splits Pascal source into the tokens the unit graph needs, the compiler's
// way: comments and directives are skipped, strings are one token, names
// compare without regard to ASCII case. Reads its source a chunk at a time and
// never needs more than one chunk in memory besides the token being built.

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/ByteSource.h"

namespace pasdeps {

// Number: a run of name bytes that starts with a digit (`3D`, `123`), or
// "&" and a digit (an octal number); never a name. Directive: a conditional
// directive, reported only while ReportConditionals is on.
enum class TokenKind : unsigned char { Identifier, Number, String, Symbol, Directive, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // An identifier's spelling (without a leading "&"), a number or a string
    // as written (the string with its quotes), a symbol's one byte, a
    // directive's name in lower case ("ifdef", "endif"); empty at the end.
    std::string text;
    bool escaped = false;    // an identifier written "&name": never a keyword
    std::size_t line = 1;    // where the token starts; breaks are CR, LF or CR LF
    std::size_t offset = 0;  // bytes before the token's start in the text

    // Whether this is the keyword `lowerKeyword` (given in lower case).
    bool Is(std::string_view lowerKeyword) const;
    bool IsSymbol(char symbol) const {
        return kind == TokenKind::Symbol && text.size() == 1 && text[0] == symbol;
    }
};

class PascalLexer {
public:
    // How much of a text is held at a time: a token longer than this is
    // assembled across chunks.
    static constexpr std::size_t kChunkSize = 16 * 1024;

    PascalLexer();
    ~PascalLexer();
    PascalLexer(const PascalLexer&) = delete;
    PascalLexer& operator=(const PascalLexer&) = delete;

    // Starts on a new text; `source` must outlive the reading. A UTF-8
    // byte-order mark at its start is skipped.
    void Open(ByteSource& source);

    // The next token; kind End, again and again, once the text is exhausted.
    void Next(Token& token);

    // While on, the conditional directives ({$IFDEF} {$IFNDEF} {$IF}
    // {$IFOPT} {$ELSEIF} {$ELSE} {$ENDIF} {$IFEND}, also written with "(*")
    // are tokens of kind Directive instead of comments. Open turns it off.
    void ReportConditionals(bool on) { reportConditionals_ = on; }

    static constexpr int kConditional = -2;

    // Passes over tokens up to and including the first identifier that is one
    // of `lowerKeywords` (lower case, each starting with a letter); returns its
    // index, or -1 at the end of the text, or kConditional right after a
    // conditional directive (while they are reported; PassedDirective() then
    // names it). Much faster than Next(): nothing is copied.
    int SkipToKeyword(std::initializer_list<std::string_view> lowerKeywords);

    // The directive SkipToKeyword stopped after: its name in lower case and
    // the line it starts on.
    std::string_view PassedDirective() const { return directive_; }
    std::size_t PassedDirectiveLine() const { return directiveLine_; }

private:
    bool Ensure(std::size_t count);  // at least `count` bytes at pos_, unless the text ends first
    char Previous(std::size_t index) const;
    void CountBreaks(std::size_t from, std::size_t to);
    void PassBlank();
    void PassBraceComment();
    void PassParenComment();
    void PassLineComment();
    // Returns the identifier's length; appends it to `text` when given, and
    // its first bytes, lowered, to `head` (at most kHeadSize).
    std::size_t PassIdentifier(std::string* text, char* head);
    void PassString(std::string* text);
    enum class Gap { Passed, Token, Conditional };
    // Handles what starts at pos_ unless it begins a token: blanks, comments.
    // Returns Token when a token starts at pos_ (or at the end), Conditional
    // after passing a conditional directive that is to be reported.
    Gap PassNonToken();
    // Whether "$" and a conditional directive's name stand `offset` bytes
    // after pos_; if so the name goes to directive_.
    bool ConditionalAhead(std::size_t offset);

    static constexpr std::size_t kHeadSize = 16;

    ByteSource* source_ = nullptr;  // not owned
    std::unique_ptr<char[]> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool sourceEnded_ = false;
    std::size_t dropped_ = 0;  // bytes of the text before buffer_[0]
    char lastDropped_ = 0;     // the byte before buffer_[0], for counting CR LF once
    std::size_t line_ = 1;
    bool reportConditionals_ = false;
    char directive_[kHeadSize] = {};  // zero-terminated
    std::size_t directiveLine_ = 1;
};

}  // namespace pasdeps
