#pragma once

// The expression of a {$IF} or {$ELSEIF}, evaluated as the compiler evaluates
// it where it can be: defined(), not, and, or, xor, comparisons, integer and
// real arithmetic, symbols with values, TRUE and FALSE. What only the
// compiler's symbol tables could answer (declared(), sizeof(), a Pascal
// constant) is unknown, and so is what the compiler would reject.

#include <string_view>

#include "analysis/CompilerSymbols.h"

namespace pasdeps {

enum class Truth : unsigned char { False, True, Unknown };

struct ExpressionDialect {
    bool macPascal = false;  // defined X without parentheses, undefined X
};

// `text` is the expression alone, without the directive's name and the
// comment's closing.
Truth EvaluateDirectiveExpression(std::string_view text, const SymbolTable& symbols,
                                  ExpressionDialect dialect = {});

}  // namespace pasdeps
