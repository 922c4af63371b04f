// Row 24 refusals; see row_message.h.
#include "common/row_message.h"

#include "common/prompts.h"

namespace kv::common {
namespace {

// Blanks both bottom rows before writing, so nothing of an older, longer text remains, then lets
// `press_enter` hold the program until the message is acknowledged.
constexpr int kMessageRow = 24;
constexpr int kBothRows = 160;

}  // namespace

void refuse_on_row_24(common::Console& c, std::string_view message) {
  common::Screen& s = c.screen;
  s.at(kMessageRow, 1);
  s.use(common::Colour::kBright, 3);
  s.scr_count = kBothRows;
  // Blanking leaves the position at column 1, where the message then starts.
  s.blank_at();
  s.print_in(common::Colour::kBright, 3, message);
  s.at(kMessageRow + 1, 1);
  common::press_enter(c);
}

}  // namespace kv::common
