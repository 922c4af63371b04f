// The tokens of a key expression as the user types it.
//
//   name        a letter or "_", then letters, digits and "_"            NAME, UPPER, LAST_NAME
//   text        characters between double or between single quotes      "Smith", 'A"B'
//   number      digits with an optional point and decimals, or a point   12, 12.50, .5
//               and decimals
//   logical     .T. and .F. (either case)
//   operator    .OR. .AND. .NOT. > < = <> # >= <= $ + - * / ^
//   punctuation ( ) ,
// Blanks separate tokens and are otherwise ignored. Every token records its 1-based position in the
// text, which is where a message about it points. The lexer stops at the first character it cannot
// read and reports it; it never reads outside the text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::expr {

enum class TokenKind { kEnd, kName, kText, kNumber, kTrue, kFalse, kOperator, kNot, kLeftParen, kRightParen, kComma };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // name (as typed), text constant, or number as typed
  int position = 0;  // 1-based position of the first character
  uint8_t code = 0;  // operator code for kOperator ("-" is subtraction here; the parser knows unary)
  int decimals = 0;  // digits after the point for kNumber
};

struct LexResult {
  std::vector<Token> tokens;  // ends with a kEnd token when `error` is empty
  std::string error;
  int error_position = 0;
};

LexResult Tokenize(std::string_view text);

}  // namespace kv::expr
