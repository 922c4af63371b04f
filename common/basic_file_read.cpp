// LINE INPUT # and INPUT # on sequential input files.
#include <string>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/basic_files.h"
#include "common/basic_numbers.h"

namespace kv::common {

namespace {

constexpr int kCr = '\r';
constexpr int kLf = '\n';

// Passes over the LF of a CR LF pair once the CR has been taken.
void take_line_end(BasicFiles::OpenFile& f, const std::string& location) {
  f.advance();
  if (f.peek(location) == kLf) f.advance();
}

// Passes over blanks and line ends in front of an item; error 62 when nothing follows them.
void skip_to_item(BasicFiles::OpenFile& f, const std::string& location) {
  for (int c = f.peek(location);; c = f.peek(location)) {
    if (c < 0) raise_error(basic_error::kInputPastEnd, location);
    if (c != ' ' && c != kCr && c != kLf) return;
    f.advance();
  }
}

// Takes characters up to (not including) a comma, a line end, the end of the file or `stop`.
std::string take_until(BasicFiles::OpenFile& f, const std::string& location, int stop) {
  std::string text;
  for (int c = f.peek(location); c >= 0 && c != ',' && c != kCr && c != stop; c = f.peek(location)) {
    text += static_cast<char>(c);
    f.advance();
  }
  return text;
}

// Takes the separator that ended an item: a comma or a line end.
void take_separator(BasicFiles::OpenFile& f, const std::string& location) {
  const int c = f.peek(location);
  if (c == ',') f.advance();
  if (c == kCr) take_line_end(f, location);
}

}  // namespace

std::string BasicFiles::line_input(int number) {
  OpenFile& f = file_in_mode(number, "LINE INPUT", FileMode::input, FileMode::input);
  const std::string location = file_io::location("LINE INPUT", number);
  if (f.peek(location) < 0) raise_error(basic_error::kInputPastEnd, location);
  std::string line;
  for (int c = f.peek(location); c >= 0; c = f.peek(location)) {
    if (c == kCr) {
      take_line_end(f, location);
      break;
    }
    line += static_cast<char>(c);
    f.advance();
  }
  return line;
}

std::string BasicFiles::input_text(int number) {
  OpenFile& f = file_in_mode(number, "INPUT", FileMode::input, FileMode::input);
  const std::string location = file_io::location("INPUT", number);
  skip_to_item(f, location);
  if (f.peek(location) != '"') {
    std::string text = take_until(f, location, -1);
    take_separator(f, location);
    return text;
  }
  f.advance();
  std::string text;
  for (int c = f.peek(location); c >= 0 && c != '"' && c != kCr; c = f.peek(location)) {
    text += static_cast<char>(c);
    f.advance();
  }
  if (f.peek(location) == '"') f.advance();
  take_until(f, location, -1);  // whatever stands between the closing quote and the separator
  take_separator(f, location);
  return text;
}

double BasicFiles::input_number(int number) {
  OpenFile& f = file_in_mode(number, "INPUT", FileMode::input, FileMode::input);
  const std::string location = file_io::location("INPUT", number);
  skip_to_item(f, location);
  const std::string item = take_until(f, location, ' ');
  while (f.peek(location) == ' ') f.advance();
  take_separator(f, location);
  if (item.empty()) return 0;
  const NumberScan scan = scan_number(item);
  if (scan.length != item.size()) raise_error(basic_error::kTypeMismatch, location);
  return scan.value;
}

}  // namespace kv::common
