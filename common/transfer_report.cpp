// The lines of a transfer's report; see transfer_report.h.
#include "common/transfer_report.h"

#include "common/screen.h"

namespace kv::common {
namespace {

// Formats counts and prints a transfer's notes down the screen, cutting each to the row's width
// and dropping those that do not fit.
constexpr int kLastNoteRow = 22;
constexpr size_t kNoteWidth = 78;

}  // namespace

std::string count_text(int64_t n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  // Works from the right so earlier positions stay valid: 1234567 becomes 1234,567 and then
  // 1,234,567.
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return n < 0 ? "-" + digits : digits;
}

void show_report_notes(Console& c, const TransferReport& report, int first_row) {
  Screen& s = c.screen;
  int row = first_row;
  for (const std::string& line : report.notes) {
    if (row > kLastNoteRow) break;
    s.at(row++, 1);
    s.print_in(Colour::kNormal, 1, line.substr(0, kNoteWidth));
  }
}

}  // namespace kv::common
