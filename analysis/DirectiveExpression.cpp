/*
 * Evaluates the condition of a conditional directive to true, false or unknown, given a symbol
 * table and a dialect. The scanner cuts tokens on demand, the parser keeps one token of lookahead
 * and descends through the operator levels, and each operator is applied as soon as both its
 * operands are read, so no tree is built. Two kinds of doubt are kept apart: an Unknown value
 * travels through the operators and may still be dropped when a left side decides, while failed_
 * marks text that does not parse, is never cleared and makes the whole answer unknown.
 */
#include "analysis/DirectiveExpression.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "analysis/AsciiCase.h"

namespace pasdeps {

namespace {

enum class TokenType : unsigned char {
    Name,
    Integer,
    Real,
    String,
    LeftParen,
    RightParen,
    LeftBracket,
    RightBracket,
    Comma,
    Dot,
    Plus,
    Minus,
    Star,
    Slash,
    Equal,
    NotEqual,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    End,
    Bad,
};

struct ExprToken {
    TokenType type = TokenType::End;
    std::string text;  // a name in upper case, a number or a string's contents
};

bool IsNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsNameByte(char c) { return IsNameStart(c) || IsDigit(c); }

char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

class ExprScanner {
public:
    explicit ExprScanner(std::string_view text) : text_(text) {}

    // Returns the token at pos_ and moves past it. At the end of the text it gives End, however
    // often it is called. Bad stands for a byte or literal that cannot be read, and the parser
    // turns it into a failure.
    ExprToken Next() {
        ExprToken token;
        while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
        if (pos_ >= text_.size()) return token;
        const char c = text_[pos_];
        if (IsNameStart(c)) {
            token.type = TokenType::Name;
            while (pos_ < text_.size() && IsNameByte(text_[pos_]))
                token.text += UpperAscii(text_[pos_++]);
            return token;
        }
        if (IsDigit(c)) {
            token.type = TokenType::Integer;
            while (pos_ < text_.size() && IsDigit(text_[pos_])) token.text += text_[pos_++];
            // The dot joins the number only when a digit follows it: "1.5" is one Real, while
            // "1.X" is an Integer, a Dot and a Name.
            if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
                token.type = TokenType::Real;
                token.text += text_[pos_++];
                while (pos_ < text_.size() && IsDigit(text_[pos_])) token.text += text_[pos_++];
            }
            if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
                token.type = TokenType::Real;
                token.text += text_[pos_++];
                if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-'))
                    token.text += text_[pos_++];
                // An exponent needs at least one digit after its optional sign: "2E3" is a Real,
                // "2E" and "2E+" are Bad.
                if (pos_ >= text_.size() || !IsDigit(text_[pos_])) return {TokenType::Bad, {}};
                while (pos_ < text_.size() && IsDigit(text_[pos_])) token.text += text_[pos_++];
            }
            return token;
        }
        // The prefix stays in the text because ParseNumber picks the base from it. All name bytes
        // that follow are taken, so "$1G" is one Integer token that ParseNumber then refuses: the
        // value is unknown, but the parse goes on.
        if (c == '$' || c == '%' || c == '&') {
            token.type = TokenType::Integer;
            token.text += c;
            ++pos_;
            while (pos_ < text_.size() && IsNameByte(text_[pos_])) token.text += text_[pos_++];
            if (token.text.size() == 1) return {TokenType::Bad, {}};
            return token;
        }
        if (c == '\'') {
            token.type = TokenType::String;
            ++pos_;
            for (;;) {
                if (pos_ >= text_.size()) return {TokenType::Bad, {}};
                // A quote followed by another is one quote of the contents, not the end: 'A''B'
                // gives A'B. The next byte must be looked at before the string is closed, or that
                // text would fall into two strings.
                if (text_[pos_] == '\'') {
                    if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
                        token.text += '\'';
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return token;
                }
                token.text += text_[pos_++];
            }
        }
        ++pos_;
        switch (c) {
            case '(':
                return {TokenType::LeftParen, {}};
            case ')':
                return {TokenType::RightParen, {}};
            case '[':
                return {TokenType::LeftBracket, {}};
            case ']':
                return {TokenType::RightBracket, {}};
            case ',':
                return {TokenType::Comma, {}};
            case '.':
                return {TokenType::Dot, {}};
            case '+':
                return {TokenType::Plus, {}};
            case '-':
                return {TokenType::Minus, {}};
            case '*':
                return {TokenType::Star, {}};
            case '/':
                return {TokenType::Slash, {}};
            case '=':
                return {TokenType::Equal, {}};
            case '>':
                // The two-byte operators are tried before the one-byte ones, and only with their
                // bytes side by side. "> =" with a space is Greater and then Equal, which Factor
                // cannot take as an operand, so the expression fails.
                if (pos_ < text_.size() && text_[pos_] == '=') {
                    ++pos_;
                    return {TokenType::GreaterEqual, {}};
                }
                return {TokenType::Greater, {}};
            case '<':
                if (pos_ < text_.size() && text_[pos_] == '>') {
                    ++pos_;
                    return {TokenType::NotEqual, {}};
                }
                if (pos_ < text_.size() && text_[pos_] == '=') {
                    ++pos_;
                    return {TokenType::LessEqual, {}};
                }
                return {TokenType::Less, {}};
            default:
                return {TokenType::Bad, {}};
        }
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// A value that cannot be worked out although its text parses. As the first alternative of Value it
// is also what a default-made Value holds.
struct Unknown {};
using Value = std::variant<Unknown, bool, std::int64_t, double, std::string>;

bool IsUnknown(const Value& value) { return std::holds_alternative<Unknown>(value); }

// A number as the compiler writes them: decimal, $hex, %binary, &octal, or a
// real. None when the text is no number.
std::optional<Value> ParseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    int base = 10;
    std::size_t start = 0;
    // A sign reaches this function only through the value of a symbol; in an expression the
    // scanner makes it a token of its own. A prefix or sign with nothing after it is no number.
    if (text[0] == '$')
        base = 16, start = 1;
    else if (text[0] == '%')
        base = 2, start = 1;
    else if (text[0] == '&')
        base = 8, start = 1;
    else if (text[0] == '-' || text[0] == '+')
        start = 1;
    if (start >= text.size()) return std::nullopt;
    std::uint64_t value = 0;
    bool isInteger = true;
    for (std::size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        // A byte that is no digit of the base ends the attempt at an integer. In base 10, as at
        // the dot of "1.5" or the E of "2E3", the text is read again below as a real; in the other
        // bases it is no number.
        if (digit < 0 || digit >= base) {
            isInteger = false;
            break;
        }
        // Tested before multiplying, as the unsigned product would wrap unnoticed. In base 10 with
        // 1844674407370955161 read so far, a next digit 5 gives exactly UINT64_MAX and passes,
        // while for 6 the limit drops to 1844674407370955160 and the text is refused.
        if (value >
            (UINT64_MAX - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (isInteger) {
        // Values are signed, so a number above INT64_MAX, such as $FFFFFFFFFFFFFFFF, gives none
        // instead of turning negative.
        if (value > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        const auto signedValue = static_cast<std::int64_t>(value);
        return Value(text[0] == '-' ? -signedValue : signedValue);
    }
    if (base != 10) return std::nullopt;
    // A real: digits, one ".", digits, an optional exponent.
    std::size_t i = start;
    // Digits may stand on either side of the dot, but one is needed: a symbol's value of "5." or
    // ".5" passes, "." alone does not.
    bool digits = false;
    while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, digits = true;
    }
    if (!digits) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        while (i < text.size() && IsDigit(text[i])) ++i;
    }
    // The whole text must be used up, so "1.5X" is no number instead of 1.5.
    if (i != text.size()) return std::nullopt;
    return Value(std::stod(std::string(text)));
}

// Levels as the compiler has them, loosest first: comparisons; + - or xor;
// * / div mod and shl shr; then a factor (not binds to a factor).
enum class Level { Compare, Add, Multiply };

// Operators apart from tokens, since some are written as signs and others as words that the
// scanner returns as plain names.
enum class Op {
    Eq,
    Ne,
    Lt,
    Le,
    Gt,
    Ge,
    In,
    Add,
    Sub,
    Or,
    Xor,
    Mul,
    Div,
    IntDiv,
    Mod,
    And,
    Shl,
    Shr
};

// Parses and evaluates in one pass, for one expression: Evaluate uses up the scanner, so each text
// needs a new parser. On entry to a parsing method token_ is the first token not yet consumed, and
// on return it is the one after what the method read.
class ExprParser {
public:
    ExprParser(std::string_view text, const SymbolTable& symbols, ExpressionDialect dialect)
        : scanner_(text), symbols_(symbols), dialect_(dialect) {
        Advance();
    }

    // Only a boolean counts as an answer: "1 + 1" parses but gives Unknown. So does "True True",
    // whose second token is left over when the expression ends.
    Truth Evaluate() {
        const Value result = Expression(Level::Compare, true);
        if (failed_ || token_.type != TokenType::End) return Truth::Unknown;
        if (const bool* truth = std::get_if<bool>(&result))
            return *truth ? Truth::True : Truth::False;
        return Truth::Unknown;
    }

private:
    // The one place where token_ is replaced, so a Bad token is noticed wherever it turns up. The
    // old token's text is lost here; callers that still need it copy or use it first.
    void Advance() {
        token_ = scanner_.Next();
        if (token_.type == TokenType::Bad) failed_ = true;
    }

    bool Accept(TokenType type) {
        if (token_.type != type) return false;
        Advance();
        return true;
    }

    // On a mismatch the token stays where it is; the failure flag is what stops the loops of the
    // callers.
    void Expect(TokenType type) {
        if (!Accept(type)) failed_ = true;
    }

    // Looks at the current token without consuming it, so that a looser level can still find an
    // operator this level does not have. The words match in any case because the scanner has
    // upper-cased names. The type is tested too, as a quoted 'OR' would have the same text.
    std::optional<Op> OperatorAt(Level level) const {
        const TokenType t = token_.type;
        const std::string& name = token_.text;
        switch (level) {
            case Level::Compare:
                if (t == TokenType::Equal) return Op::Eq;
                if (t == TokenType::NotEqual) return Op::Ne;
                if (t == TokenType::Less) return Op::Lt;
                if (t == TokenType::LessEqual) return Op::Le;
                if (t == TokenType::Greater) return Op::Gt;
                if (t == TokenType::GreaterEqual) return Op::Ge;
                if (t == TokenType::Name && name == "IN") return Op::In;
                return std::nullopt;
            case Level::Add:
                if (t == TokenType::Plus) return Op::Add;
                if (t == TokenType::Minus) return Op::Sub;
                if (t == TokenType::Name && name == "OR") return Op::Or;
                if (t == TokenType::Name && name == "XOR") return Op::Xor;
                return std::nullopt;
            case Level::Multiply:
                if (t == TokenType::Star) return Op::Mul;
                if (t == TokenType::Slash) return Op::Div;
                if (t == TokenType::Name && name == "DIV") return Op::IntDiv;
                if (t == TokenType::Name && name == "MOD") return Op::Mod;
                if (t == TokenType::Name && name == "AND") return Op::And;
                if (t == TokenType::Name && name == "SHL") return Op::Shl;
                if (t == TokenType::Name && name == "SHR") return Op::Shr;
                return std::nullopt;
        }
        return std::nullopt;
    }

    // Goes to the next tighter level by adding one to the enum's value, so Level must stay ordered
    // from loosest to tightest, with Multiply last. "1 + 2 * 3 = 7" thus reads 2 * 3 as the right
    // operand of the plus, then compares 7 with 7.
    Value Operand(Level level, bool eval) {
        return level == Level::Multiply
                   ? Factor(eval)
                   : Expression(static_cast<Level>(static_cast<int>(level) + 1), eval);
    }

    // Folds operators of one level from left to right: "10 - 4 - 3" becomes 6, then 3. With eval
    // off, the same tokens are consumed but no operator is applied.
    Value Expression(Level level, bool eval) {
        Value result = Operand(level, eval);
        while (!failed_) {
            const std::optional<Op> op = OperatorAt(level);
            if (!op) break;
            Advance();
            // The right side is not evaluated once the left decides: "or"
            // after true, "and" after false.
            const bool* left = std::get_if<bool>(&result);
            if (left != nullptr && ((*op == Op::Or && *left) || (*op == Op::And && !*left))) {
                // The right side must still be parsed to get past its tokens, and a syntax error
                // in it still fails the whole expression. With A undefined, "Defined(A) and (X >
                // 1)" is False whatever X is.
                Operand(level, false);
                continue;
            }
            Value right = Operand(level, eval);
            // The false is only a placeholder: evaluation is switched off just for a right side
            // whose value is thrown away. When evaluating, the order of the operands matters: with
            // X unknown, "True or X" is True but "X or True" is Unknown.
            result = eval ? Apply(*op, result, right) : Value(false);
        }
        return result;
    }

    // Skips a parenthesised argument list: what declared(), sizeof() and
    // the like take.
    void SkipArguments() {
        if (!Accept(TokenType::LeftParen)) return;
        // Counts nested parentheses and leaves token_ behind the matching one. For "(A(1), B)" the
        // depth goes 1, 2, 1, 0. If the text ends first, the parse fails.
        int depth = 1;
        while (depth > 0 && !failed_) {
            if (token_.type == TokenType::End) {
                failed_ = true;
                return;
            }
            if (token_.type == TokenType::LeftParen) ++depth;
            if (token_.type == TokenType::RightParen) --depth;
            Advance();
        }
    }

    Value Factor(bool eval) {
        if (token_.type == TokenType::Name) {
            // A copy, since Advance overwrites the token that holds the name.
            const std::string name = token_.text;
            Advance();
            if (name == "DEFINED" || (dialect_.macPascal && name == "UNDEFINED")) {
                const bool parens = Accept(TokenType::LeftParen);
                // Only the macPascal dialect may leave out the parentheses, as in "defined X";
                // there UNDEFINED is also an operator, while elsewhere it is read like any other
                // name.
                if (!parens && !dialect_.macPascal) failed_ = true;
                if (token_.type != TokenType::Name) {
                    failed_ = true;
                    return Unknown{};
                }
                // Asked before Advance, while token_ still holds the symbol's name.
                const bool defined = symbols_.IsDefined(token_.text);
                Advance();
                if (parens) Expect(TokenType::RightParen);
                return name == "DEFINED" ? defined : !defined;
            }
            if (name == "NOT") {
                // Takes a single factor, so "not A = B" means "(not A) = B". An integer is
                // complemented bit by bit: "not 5" is -6. Reals and strings give Unknown.
                Value operand = Factor(eval);
                if (!eval) return false;
                if (const bool* b = std::get_if<bool>(&operand)) return !*b;
                if (const std::int64_t* i = std::get_if<std::int64_t>(&operand)) return ~*i;
                return Unknown{};
            }
            if (name == "TRUE") return true;
            if (name == "FALSE") return false;
            // What these yield does not come from the symbol table, so the arguments are skipped
            // and the value is Unknown. That is no failure: "True or Declared(X)" is still True.
            if (name == "DECLARED" || name == "SIZEOF" || name == "HIGH" || name == "LOW" ||
                name == "OPTION") {
                SkipArguments();
                return Unknown{};
            }
            Value value = SymbolValue(name);
            // A Pascal constant may be written qualified (System.X) or be a
            // function of arguments; neither can be known here.
            if (token_.type == TokenType::LeftParen) SkipArguments();
            // Consumes the rest of a dotted name so that its tokens are not left over, which would
            // make even a decided expression unknown.
            while (IsUnknown(value) && Accept(TokenType::Dot)) {
                if (!Accept(TokenType::Name)) failed_ = true;
            }
            return value;
        }
        if (Accept(TokenType::LeftParen)) {
            // Parentheses start again at the loosest level, so a comparison can be an operand of
            // "and": "(A > 1) and (B > 2)".
            Value value = Expression(Level::Compare, eval);
            Expect(TokenType::RightParen);
            return value;
        }
        if (token_.type == TokenType::Integer || token_.type == TokenType::Real) {
            std::optional<Value> value = ParseNumber(token_.text);
            Advance();
            if (!value) return Unknown{};
            return *value;
        }
        if (token_.type == TokenType::String) {
            // The compiler reads a quoted string in {$IF} wrongly (any two
            // compare equal), so what it decides cannot be predicted.
            Advance();
            return Unknown{};
        }
        if (token_.type == TokenType::LeftBracket) {  // a set: only "in" takes it
            // Skips to the closing bracket without reading the elements. Stopping at End keeps an
            // unclosed set from looping forever; Expect then marks the failure.
            while (!failed_ && token_.type != TokenType::RightBracket &&
                   token_.type != TokenType::End)
                Advance();
            Expect(TokenType::RightBracket);
            return Unknown{};
        }
        if (token_.type == TokenType::Minus || token_.type == TokenType::Plus) {
            // The sign binds to one factor, tighter than any binary operator: "-2 * 3" is (-2) *
            // 3. A plus hands its operand on unchanged, whatever its type.
            const bool negate = token_.type == TokenType::Minus;
            Advance();
            Value value = Factor(eval);
            if (!negate) return value;
            if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) return -*i;
            if (const double* d = std::get_if<double>(&value)) return -*d;
            return Unknown{};
        }
        failed_ = true;
        return Unknown{};
    }

    // A symbol's value, its value's value and so on, as the compiler
    // substitutes them; a name that is no symbol with a value may be a
    // Pascal constant and is unknown.
    Value SymbolValue(const std::string& name) {
        std::string text = name;
        const CompilerSymbol* symbol = nullptr;
        // The limit ends a circle of symbols, such as A with value B and B with value A. What is
        // left then is a name, not a number, and the result is Unknown.
        for (int depth = 0; depth < 16; ++depth) {
            const CompilerSymbol* found = symbols_.Find(text);
            // Stops at the first text that names no usable symbol and keeps that text as the
            // value. With A set to "B" and B to "20", text goes from A to B to 20, no symbol is
            // found for 20, and the number is read below.
            if (found == nullptr || !(found->defined || found->constant) || !found->hasValue) break;
            symbol = found;
            text.clear();
            for (char c : found->value) text += UpperAscii(c);
            // Trim, as the compiler takes a value as one token.
            while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.pop_back();
            while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
                text.erase(0, 1);
        }
        if (symbol == nullptr) return Unknown{};
        if (std::optional<Value> number = ParseNumber(text)) return *number;
        if (text == "TRUE") return true;
        if (text == "FALSE") return false;
        // The length test keeps a lone quote from counting as both the opening and the closing
        // one. Symbol values are the only source of strings for the operators, since quoted
        // literals are Unknown in Factor.
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
            return text.substr(1, text.size() - 2);
        return Unknown{};
    }

    // Gives none for booleans and strings, so comparing one of them with a number ends as Unknown.
    static std::optional<double> AsReal(const Value& value) {
        if (const std::int64_t* i = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*i);
        if (const double* d = std::get_if<double>(&value)) return *d;
        return std::nullopt;
    }

    template <typename T>
    static Value Compare(Op op, const T& a, const T& b) {
        switch (op) {
            case Op::Eq:
                return a == b;
            case Op::Ne:
                return a != b;
            case Op::Lt:
                return a < b;
            case Op::Le:
                return a <= b;
            case Op::Gt:
                return a > b;
            case Op::Ge:
                return a >= b;
            default:
                return Unknown{};
        }
    }

    // Applies one operator to two values that are both worked out; an Unknown on either side makes
    // the result Unknown, so even two unknown operands never compare equal. Pairs of types an
    // operator does not cover, such as a boolean and an integer, give Unknown too.
    static Value Apply(Op op, const Value& left, const Value& right) {
        if (IsUnknown(left) || IsUnknown(right)) return Unknown{};
        const bool* lb = std::get_if<bool>(&left);
        const bool* rb = std::get_if<bool>(&right);
        const std::int64_t* li = std::get_if<std::int64_t>(&left);
        const std::int64_t* ri = std::get_if<std::int64_t>(&right);
        const std::string* ls = std::get_if<std::string>(&left);
        const std::string* rs = std::get_if<std::string>(&right);
        switch (op) {
            case Op::Eq:
            case Op::Ne:
            case Op::Lt:
            case Op::Le:
            case Op::Gt:
            case Op::Ge:
                if (lb && rb) return Compare(op, *lb, *rb);
                // Integers are compared as integers before the step to reals is tried: beyond 2^53
                // a double cannot tell neighbours apart, so 9007199254740993 and 9007199254740992
                // would come out equal.
                if (li && ri) return Compare(op, *li, *ri);
                if (ls && rs) return Compare(op, *ls, *rs);
                if (auto l = AsReal(left), r = AsReal(right); l && r) return Compare(op, *l, *r);
                return Unknown{};
            case Op::In:
                return Unknown{};
            case Op::Or:
            case Op::Xor:
            case Op::And:
                if (lb && rb) {
                    if (op == Op::Or) return *lb || *rb;
                    if (op == Op::And) return *lb && *rb;
                    return *lb != *rb;
                }
                // On two integers the words work bit by bit: "6 and 3" is 2, "6 or 3" is 7, "6 xor
                // 3" is 5. The result is an integer, so it needs a comparison before it can decide
                // a directive.
                if (li && ri) {
                    if (op == Op::Or) return *li | *ri;
                    if (op == Op::And) return *li & *ri;
                    return *li ^ *ri;
                }
                return Unknown{};
            case Op::Add:
            case Op::Sub:
            case Op::Mul:
                if (li && ri) {
                    std::int64_t out = 0;
                    const bool overflow = op == Op::Add   ? __builtin_add_overflow(*li, *ri, &out)
                                          : op == Op::Sub ? __builtin_sub_overflow(*li, *ri, &out)
                                                          : __builtin_mul_overflow(*li, *ri, &out);
                    // Signed overflow is undefined in C++, so the builtins detect it, and a result
                    // outside 64 bits becomes Unknown instead of a wrapped number.
                    if (overflow) return Unknown{};
                    return out;
                }
                if (op == Op::Add && ls && rs) return *ls + *rs;
                if (auto l = AsReal(left), r = AsReal(right); l && r) {
                    return op == Op::Add ? *l + *r : op == Op::Sub ? *l - *r : *l * *r;
                }
                return Unknown{};
            case Op::Div:
                // The slash gives a real even for two integers: "4 / 2" is 2.0, which still equals
                // 2 because a mixed comparison goes through AsReal. Division by zero is Unknown.
                if (auto l = AsReal(left), r = AsReal(right); l && r && *r != 0) return *l / *r;
                return Unknown{};
            case Op::IntDiv:
            case Op::Mod:
                // Both excluded cases are undefined in C++: a zero divisor, and INT64_MIN by -1,
                // whose quotient does not fit. The quotient is cut towards zero and the remainder
                // takes the sign of the left side: -7 div 2 is -3, -7 mod 2 is -1.
                if (li && ri && *ri != 0 && !(*li == INT64_MIN && *ri == -1))
                    return op == Op::IntDiv ? *li / *ri : *li % *ri;
                return Unknown{};
            case Op::Shl:
            case Op::Shr:
                // Shifting a 64-bit value by a negative count or by 64 and more is undefined in
                // C++, so such counts give Unknown.
                if (li && ri && *ri >= 0 && *ri < 64) {
                    // Shifting unsigned bits makes "shr" fill with zeros instead of copies of the
                    // sign: -1 shr 60 is 15.
                    const auto bits = static_cast<std::uint64_t>(*li);
                    return static_cast<std::int64_t>(op == Op::Shl ? bits << *ri : bits >> *ri);
                }
                return Unknown{};
        }
        return Unknown{};
    }

    ExprScanner scanner_;
    // Held by reference, as the scanner holds a view of the text: both must outlive the parser.
    const SymbolTable& symbols_;
    ExpressionDialect dialect_;
    ExprToken token_;
    bool failed_ = false;
};

}  // namespace

// The parser lives only for this call, so its view of the text and its reference to the symbols do
// not outlast the arguments.
Truth EvaluateDirectiveExpression(std::string_view text, const SymbolTable& symbols,
                                  ExpressionDialect dialect) {
    return ExprParser(text, symbols, dialect).Evaluate();
}

}  // namespace pasdeps
