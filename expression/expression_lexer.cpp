// Tokens of a key expression; see expression_lexer.h.
#include "expression/expression_lexer.h"

#include <array>

#include "expression/expression_bytecode.h"

namespace kv::expr {
namespace {

// Turns the text of a key expression into a list of tokens in one pass from left to right.
// Tokenize makes a Lexer, whose Run skips blanks and lets ReadToken choose a reader by the next
// character or two. The readers share pos_ and result_: on success each appends its token and
// moves pos_ past what it used. Fail stores the message and position, and its false travels back
// to Run, which then returns without a kEnd token.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

struct Symbol {
  std::string_view spelling;  // upper case; longer spellings first where one starts another
  TokenKind kind;
  uint8_t code;
};

// ReadSymbol takes the first entry that matches, so ">=" must stay before ">" and "<>" before "<".
// The array size must equal the number of entries: a spare one would have an empty spelling, which
// matches everywhere and moves pos_ by nothing, so Run would never end.
constexpr std::array<Symbol, 21> kSymbols = {{
    {".AND.", TokenKind::kOperator, expr::kAnd},
    {".OR.", TokenKind::kOperator, expr::kOr},
    {".NOT.", TokenKind::kNot, expr::kNot},
    {".T.", TokenKind::kTrue, 0},
    {".F.", TokenKind::kFalse, 0},
    {"<>", TokenKind::kOperator, expr::kNotEqual},
    {">=", TokenKind::kOperator, expr::kGreaterEqual},
    {"<=", TokenKind::kOperator, expr::kLessEqual},
    {">", TokenKind::kOperator, expr::kGreater},
    {"<", TokenKind::kOperator, expr::kLess},
    {"=", TokenKind::kOperator, expr::kEqual},
    {"#", TokenKind::kOperator, expr::kNotEqual},
    {"$", TokenKind::kOperator, expr::kContainedIn},
    {"+", TokenKind::kOperator, expr::kAdd},
    {"-", TokenKind::kOperator, expr::kSubtract},
    {"*", TokenKind::kOperator, expr::kMultiply},
    {"/", TokenKind::kOperator, expr::kDivide},
    {"^", TokenKind::kOperator, expr::kPower},
    {"(", TokenKind::kLeftParen, 0},
    {")", TokenKind::kRightParen, 0},
    {",", TokenKind::kComma, 0},
}};

// Only the text is converted to upper case, so a spelling with a small letter could never match.
// pos must not exceed text.size(), or the unsigned subtraction wraps around.
bool StartsWith(std::string_view text, size_t pos, std::string_view spelling) {
  if (text.size() - pos < spelling.size()) return false;
  for (size_t i = 0; i < spelling.size(); ++i) {
    if (Upper(text[pos + i]) != spelling[i]) return false;
  }
  return true;
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}
  LexResult Run();

 private:
  bool Fail(std::string message, size_t pos) {
    result_.error = std::move(message);
    result_.error_position = static_cast<int>(pos) + 1;
    return false;
  }
  // The reference holds only until the next Add, which may move the vector's storage.
  Token& Add(TokenKind kind, size_t pos) {
    Token& token = result_.tokens.emplace_back();
    token.kind = kind;
    token.position = static_cast<int>(pos) + 1;
    return token;
  }
  bool ReadToken();
  bool ReadName();
  bool ReadNumber();
  bool ReadText();
  bool ReadSymbol();

  std::string_view text_;
  size_t pos_ = 0;
  LexResult result_;
};

LexResult Lexer::Run() {
  while (true) {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    if (pos_ >= text_.size()) break;
    if (!ReadToken()) return result_;
  }
  Add(TokenKind::kEnd, pos_);
  return result_;
}

bool Lexer::ReadToken() {
  char c = text_[pos_];
  if (IsLetter(c)) return ReadName();
  // A point starts a number only before a digit: ".5" is a number, while ".AND." goes on to
  // ReadSymbol.
  if (IsDigit(c) || (c == '.' && pos_ + 1 < text_.size() && IsDigit(text_[pos_ + 1]))) return ReadNumber();
  if (c == '"' || c == '\'') return ReadText();
  return ReadSymbol();
}

bool Lexer::ReadName() {
  Token& token = Add(TokenKind::kName, pos_);
  while (pos_ < text_.size() && (IsLetter(text_[pos_]) || IsDigit(text_[pos_]))) token.text += text_[pos_++];
  return true;
}

bool Lexer::ReadNumber() {
  Token& token = Add(TokenKind::kNumber, pos_);
  while (pos_ < text_.size() && IsDigit(text_[pos_])) token.text += text_[pos_++];
  // The point is taken only with a digit after it, so "1.AND." gives the number 1 and then the
  // operator. "12.50" gives decimals 2.
  if (pos_ + 1 < text_.size() && text_[pos_] == '.' && IsDigit(text_[pos_ + 1])) {
    token.text += text_[pos_++];
    while (pos_ < text_.size() && IsDigit(text_[pos_])) {
      token.text += text_[pos_++];
      ++token.decimals;
    }
  }
  return true;
}

bool Lexer::ReadText() {
  size_t start = pos_;
  char quote = text_[pos_++];
  // There is no escape for the quote: the first matching one ends the text, and the other kind is
  // ordinary content.
  size_t end = text_.find(quote, pos_);
  if (end == std::string_view::npos) return Fail("Missing closing quote", start);
  std::string_view content = text_.substr(pos_, end - pos_);
  if (content.find('\0') != std::string_view::npos) return Fail("Character code 0 in a text", start);
  if (content.size() > expr::kMaxText) return Fail("Text constant longer than 254 characters", start);
  Add(TokenKind::kText, start).text = std::string(content);
  pos_ = end + 1;
  return true;
}

bool Lexer::ReadSymbol() {
  for (const Symbol& symbol : kSymbols) {
    if (StartsWith(text_, pos_, symbol.spelling)) {
      Add(symbol.kind, pos_).code = symbol.code;
      pos_ += symbol.spelling.size();
      return true;
    }
  }
  if (text_[pos_] == '.') return Fail("Unknown operator", pos_);
  return Fail("Unexpected character", pos_);
}

}  // namespace

LexResult Tokenize(std::string_view text) { return Lexer(text).Run(); }

}  // namespace kv::expr
