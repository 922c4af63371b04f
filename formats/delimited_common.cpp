// The separator notation of delimited files; see delimited_common.h.
#include "formats/delimited_common.h"

namespace kv::formats {
namespace {

constexpr char kCaret = '^';
constexpr int kControlOffset = 64;  // "^M" is code 77 - 64 = 13

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string parse_separator(std::string_view entry, std::string_view current) {
  if (entry.empty()) return {};
  if (entry[0] != kCaret) return std::string(1, entry[0]);
  if (entry.size() < 2) return std::string(current);
  if (entry[1] == kCaret) return std::string(1, kCaret);
  // The unsigned cast keeps bytes above 127 from turning negative. "^m" gives 77 - 64 = 13, while
  // "^1" gives 49 - 64 = -15 and so leaves the separator as it was.
  const int code = static_cast<unsigned char>(upper(entry[1])) - kControlOffset;
  if (code <= 0) return std::string(current);
  return std::string(1, static_cast<char>(code));
}

std::string shown_separator(std::string_view separator) {
  if (separator.empty() || separator[0] == '\0') return "^@";
  // Read as unsigned, or a byte above 127 could pass for a control code where char is signed. A
  // comma is shown as ", ".
  const auto code = static_cast<unsigned char>(separator[0]);
  if (code < 32) return std::string{kCaret, static_cast<char>(code + kControlOffset)};
  return std::string{separator[0], ' '};
}

}  // namespace kv::formats
