// The browse screen; see browse_screen.h.
#include "kvmain/browse_screen.h"

#include <algorithm>

#include "common/date_number.h"
#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "common/video.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

constexpr int kFirstRow = 5;
constexpr int kRowsPerPage = 18;
constexpr size_t kScreenWidth = 80;
constexpr int kNumberWidth = 6;
constexpr int kShownDateWidth = 10;

int column_width(const common::SharedBlock& shared, int field) {
  const auto at = static_cast<size_t>(field);
  const int value = shared.field_type[at] == 'D' ? kShownDateWidth : shared.field_length[at];
  return std::max<int>(value, static_cast<int>(shared.field_name[at].size()));
}

std::string padded(std::string text, int width) {
  text.resize(static_cast<size_t>(std::max(width, 0)), ' ');
  return text;
}

std::string right_aligned(const std::string& text, int width) {
  return text.size() >= static_cast<size_t>(width) ? text : std::string(width - text.size(), ' ') + text;
}

std::string cut_to_screen(std::string line) {
  if (line.size() > kScreenWidth) line.resize(kScreenWidth);
  return line;
}

}  // namespace

std::string browse_heading(const common::SharedBlock& shared) {
  std::string line = padded("Record", kNumberWidth + 1);
  for (int i = 1; i <= shared.field_count; ++i)
    line += " " + padded(shared.field_name[static_cast<size_t>(i)], column_width(shared, i));
  return cut_to_screen(line);
}

std::string browse_row(const common::SharedBlock& shared, uint16_t record, const RecordView& view) {
  std::string line = right_aligned(std::to_string(record), kNumberWidth) + (view.deleted ? "*" : " ");
  for (int i = 1; i <= shared.field_count && line.size() < kScreenWidth; ++i) {
    const auto at = static_cast<size_t>(i);
    std::string value = at <= view.values.size() ? view.values[at - 1] : std::string();
    if (shared.field_type[at] == 'D') value = common::show_date(value, shared.date_separator);
    line += " " + padded(value, column_width(shared, i));
  }
  return cut_to_screen(line);
}

namespace {

// The frame of the screen: title, the database and order line, the heading and the captions.
void draw_frame(common::Console& c, const std::string& order_name) {
  common::Screen& s = c.screen;
  common::open_screen(s, "B r o w s e");
  s.at(3, 1);
  s.print_in(common::Colour::kNormal, 1, "Database : ");
  s.print_in(common::Colour::kBright, 1, c.shared.database_name + "    ");
  s.print_in(common::Colour::kNormal, 1, "Order : ");
  s.print_in(common::Colour::kBright, 1, order_name);
  s.at(4, 1);
  s.print_in(common::Colour::kReverse, 1, padded(browse_heading(c.shared), static_cast<int>(kScreenWidth)));
  show_captions(
      c,
      {{"PgUp", "Prev Page  "}, {"PgDn", "Next Page  "}, {"Home", "First  "}, {"End", "Last  "}, {"Esc", "Main Menu"}});
}

// The rows of the page that starts at `first`, and the position line.
Outcome draw_page(common::Console& c, const std::vector<uint16_t>& order, size_t first, const RecordReader& read) {
  common::Screen& s = c.screen;
  RecordView view;
  Outcome outcome;
  for (int row = 0; row < kRowsPerPage; ++row) {
    const size_t at = first + static_cast<size_t>(row);
    std::string line;
    if (at < order.size() && outcome.ok()) {
      outcome = read(order[at], view);
      if (outcome.ok()) line = browse_row(c.shared, order[at], view);
    }
    s.at(kFirstRow + row, 1);
    s.print_in(common::Colour::kNormal, 1, padded(line, static_cast<int>(kScreenWidth)));
  }
  const size_t last = std::min(order.size(), first + kRowsPerPage);
  s.at(24, 1);
  s.print_in(common::Colour::kHelp, 1,
             padded("Records " + std::to_string(first + 1) + "-" + std::to_string(last) + " of " +
                        std::to_string(order.size()),
                    static_cast<int>(kScreenWidth)));
  common::hide_cursor(c.pc);
  return outcome;
}

}  // namespace

Outcome browse_screen(common::Console& c, const std::string& order_name, const std::vector<uint16_t>& order,
                      const RecordReader& read) {
  const size_t last_page = order.empty() ? 0 : (order.size() - 1) / kRowsPerPage * kRowsPerPage;
  size_t first = 0;
  draw_frame(c, order_name);
  for (;;) {
    // A record that cannot be read (a file cut short) ends the page: the records before it stay on
    // the screen while the problem is shown, and the user can still page back or leave.
    Outcome drawn = draw_page(c, order, first, read);
    if (!drawn.ok()) show_problem(c, drawn.message);
    common::get_key(c);
    const common::SharedBlock& b = c.shared;
    if (c.key == common::kEscKey) return {};
    if (c.key == b.key_quit) c.quit();
    if (c.key == b.key_pgdn) first = std::min(first + kRowsPerPage, last_page);
    if (c.key == b.key_pgup) first = first >= kRowsPerPage ? first - kRowsPerPage : 0;
    if (c.key == b.key_home) first = 0;
    if (c.key == b.key_end) first = last_page;
  }
}

}  // namespace kv::kvmain
