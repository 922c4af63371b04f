// The key-script parser; the grammar is in key_script.h.
#include "platform/frontend/key_script.h"

#include <algorithm>
#include <cctype>

#include "charset/cp437.h"
#include "platform/frontend/keys.h"

namespace kv::pc {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  KeyScript run() {
    while (pos_ < text_.size()) step();
    if (poll_pending_) fail(poll_line_, poll_column_, "{Poll} has no key after it");
    return std::move(steps_);
  }

 private:
  void step() {
    const char c = text_[pos_];
    if (c == '\n' || c == '\r') {
      pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? size_t{2} : size_t{1};
      ++line_;
      column_ = 1;
    } else if (c == '{' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '{') {
      add_key(keys::key_for_character('{'), column_);
      pos_ += 2;
      column_ += 2;
    } else if (c == '{') {
      brace();
    } else {
      character();
    }
  }

  void character() {
    const int column = column_;
    std::optional<char32_t> decoded = charset::next_utf8(text_, pos_);
    ++column_;
    if (!decoded) fail(line_, column, "the bytes here are not UTF-8 text");
    std::optional<uint8_t> code = charset::to_cp437(*decoded);
    if (!code) fail(line_, column, "this character has no code page 437 code; write it as {#N}");
    add_key(keys::key_for_character(*code), column);
  }

  void brace() {
    const int column = column_;
    size_t close = text_.find_first_of("}\r\n", pos_ + 1);
    if (close == std::string_view::npos || text_[close] != '}') fail(line_, column, "\"{\" is not closed on its line");
    std::string_view body = text_.substr(pos_ + 1, close - pos_ - 1);
    size_t from = pos_;
    pos_ = close + 1;
    for (size_t i = from; i < pos_;) {  // columns count characters, not bytes
      charset::next_utf8(text_, i);
      ++column_;
    }
    token(body, column);
  }

  void token(std::string_view body, int column) {
    if (!body.empty() && body.front() == '#') return code_token(body.substr(1), column);
    if (body.size() >= 4 && keys::same_name(body.substr(0, 4), "swap") && (body.size() == 4 || body[4] == ' ')) {
      return swap_token(trimmed(body.substr(4)), column);
    }
    if (keys::same_name(body, "Poll")) {
      poll_pending_ = true;
      poll_line_ = line_;
      poll_column_ = column;
      return;
    }
    std::optional<BiosKey> key = keys::key_named(body);
    if (!key) fail(line_, column, "unknown key name {" + std::string(body) + "}");
    add_key(*key, column);
  }

  void code_token(std::string_view digits, int column) {
    bool all_digits = !digits.empty() && std::all_of(digits.begin(), digits.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!all_digits) fail(line_, column, "{#N} needs a decimal code N");
    if (digits.size() > 3 || std::stoi(std::string(digits)) > 255) {
      fail(line_, column, "character code " + std::string(digits) + " is above 255");
    }
    add_key(keys::key_for_character(static_cast<uint8_t>(std::stoi(std::string(digits)))), column);
  }

  void swap_token(std::string_view drive, int column) {
    if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
    if (drive.size() != 1 || !std::isalpha(static_cast<unsigned char>(drive[0]))) {
      fail(line_, column, "{swap X} needs a drive letter A to Z");
    }
    ScriptStep swap;
    swap.kind = ScriptStep::Kind::Swap;
    swap.drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])));
    swap.line = line_;
    swap.column = column;
    steps_.push_back(swap);
  }

  void add_key(BiosKey key, int column) {
    ScriptStep step;
    step.key = key;
    step.poll = poll_pending_;
    step.line = line_;
    step.column = column;
    steps_.push_back(step);
    poll_pending_ = false;
  }

  [[noreturn]] void fail(int line, int column, const std::string& what) { throw KeyScriptError(line, column, what); }

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
  bool poll_pending_ = false;
  int poll_line_ = 0;
  int poll_column_ = 0;
  KeyScript steps_;
};

}  // namespace

KeyScriptError::KeyScriptError(int line, int column, const std::string& what)
    : std::runtime_error("key script, line " + std::to_string(line) + ", column " + std::to_string(column) + ": " +
                         what),
      line_(line),
      column_(column),
      reason_(what) {}

KeyScript parse_key_script(std::string_view text) { return Parser(text).run(); }

}  // namespace kv::pc
