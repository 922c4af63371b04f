// The browse screen; see browse_screen.h.
#include "kvmain/browse_screen.h"

#include <algorithm>

#include "common/date_number.h"
#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "common/video.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Shows one page of the order at a time and turns each key into either a move within the screen or
// an action handed back to the caller. The position is held in the caller's `BrowsePlace`, which
// is first brought within the order, then changed by the moves and read by the drawing. The frame
// is drawn once; after that each pass of the loop draws the page, waits for a key and acts on it.
// Records are read afresh through the caller's reader on each pass, so nothing read is kept
// between two keys.
constexpr int kFirstRow = 5;
constexpr size_t kRowsPerPage = 18;
constexpr size_t kScreenWidth = 80;
constexpr int kNumberWidth = 6;
constexpr int kShownDateWidth = 10;

// `field` is 1-based, as in the shared block. The wider of value and name wins, so neither is cut:
// a field of length 3 named "AMOUNT" gets 6 columns. A date counts as 10 columns whatever its
// stored length, because it is shown with separators.
int column_width(const common::SharedBlock& shared, int field) {
  const auto at = static_cast<size_t>(field);
  const int value = shared.field_type[at] == 'D' ? kShownDateWidth : shared.field_length[at];
  return std::max<int>(value, static_cast<int>(shared.field_name[at].size()));
}

// Sets the exact width: a longer text is cut and a shorter one filled with blanks.
std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// A text as wide as the column or wider comes back uncut. Record numbers have at most five digits,
// so they fit in the 6 columns.
std::string right_aligned(const std::string& text, size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string cut_to_screen(std::string line) {
  if (line.size() > kScreenWidth) line.resize(kScreenWidth);
  return line;
}

size_t width_of(const common::SharedBlock& shared, int field) {
  return static_cast<size_t>(std::max(column_width(shared, field), 0));
}

}  // namespace

std::string browse_heading(const common::SharedBlock& shared, int first_field) {
  // "Record" fills the six number columns and the seventh stands over the deleted mark, so the
  // first field starts in column 9 here and in `browse_row`. A change to one prefix needs the same
  // change in the other.
  std::string line = padded("Record", kNumberWidth + 1);
  for (int i = std::max(first_field, 1); i <= shared.field_count; ++i)
    line += " " + padded(shared.field_name[static_cast<size_t>(i)], width_of(shared, i));
  return cut_to_screen(line);
}

std::string browse_row(const common::SharedBlock& shared, uint16_t record, const RecordView& view, int first_field) {
  std::string line = right_aligned(std::to_string(record), kNumberWidth) + (view.deleted ? "*" : " ");
  // Stops once the line is 80 wide, since further fields would be cut off anyway.
  for (int i = std::max(first_field, 1); i <= shared.field_count && line.size() < kScreenWidth; ++i) {
    const auto at = static_cast<size_t>(i);
    // The values count from 0 and the shared field tables from 1, so field 1 is `values[0]`. A
    // view with too few values gives a blank column, which keeps the later ones under their
    // headings.
    std::string value = at <= view.values.size() ? view.values[at - 1] : std::string();
    if (shared.field_type[at] == 'D') value = common::show_date(value, shared.date_separator);
    line += " " + padded(value, width_of(shared, i));
  }
  return cut_to_screen(line);
}

namespace {

// The frame of the screen: title, the database and order line and the captions.
void draw_frame(common::Console& c, const BrowseOrder& order) {
  common::Screen& s = c.screen;
  common::open_screen(s, order.search_list ? "B r o w s e   S e a r c h   L i s t" : "B r o w s e");
  s.at(3, 1);
  s.print_in(common::Colour::kNormal, 1, "Database : ");
  s.print_in(common::Colour::kBright, 1, c.shared.database_name + "    ");
  s.print_in(common::Colour::kNormal, 1, "Order : ");
  s.print_in(common::Colour::kBright, 1, order.name);
  show_captions(c, {{"Enter", "Edit  "},
                    {"A", "Add  "},
                    {"D", "Del/Recall  "},
                    {"S", "List  "},
                    {"P", "Pack  "},
                    {"Tab", "Fields  "},
                    {"*", "Deleted  "},
                    {"Esc", "Main Menu"}});
}

// The heading, the rows of the page and the position line.
Outcome draw_page(common::Console& c, const BrowseOrder& order, const BrowsePlace& place, const RecordReader& read) {
  common::Screen& s = c.screen;
  s.at(4, 1);
  s.print_in(common::Colour::kReverse, 1, padded(browse_heading(c.shared, place.first_field), kScreenWidth));
  RecordView view;
  Outcome outcome;
  for (size_t row = 0; row < kRowsPerPage; ++row) {
    const size_t at = place.first + row;
    std::string line;
    // After the first failed read no further record is read, but the loop runs on with empty lines
    // so that rows left from the page before are wiped.
    if (at < order.records.size() && outcome.ok()) {
      outcome = read(order.records[at], view);
      if (outcome.ok()) line = browse_row(c.shared, order.records[at], view, place.first_field);
    }
    s.at(kFirstRow + static_cast<int>(row), 1);
    // An empty order has its cursor at 0 too; the second test keeps a row without a record from
    // being highlighted.
    const bool cursor = at == place.cursor && at < order.records.size();
    s.print_in(cursor ? common::Colour::kSelect : common::Colour::kNormal, 1, padded(line, kScreenWidth));
  }
  // With 25 records and `first` at 18 this gives "Records 19-25 of 25"; an empty order gives
  // "Records 0-0 of 0".
  const size_t last = std::min(order.records.size(), place.first + kRowsPerPage);
  const size_t shown_first = order.records.empty() ? 0 : place.first + 1;
  s.at(24, 1);
  s.print_in(common::Colour::kHelp, 1,
             padded("Records " + std::to_string(shown_first) + "-" + std::to_string(last) + " of " +
                        std::to_string(order.records.size()),
                    kScreenWidth));
  common::hide_cursor(c.pc);
  return outcome;
}

bool is_letter(const std::string& key, char letter) { return key.size() == 1 && common::upper_char(key[0]) == letter; }

// Moves the cursor to `cursor` with the page following it.
void move_cursor(BrowsePlace& place, size_t cursor) {
  place.cursor = cursor;
  if (place.cursor < place.first) place.first = place.cursor;
  // Scrolls just far enough to make the cursor the bottom row: from `first` 0, cursor 18 gives 18
  // + 1 - 18 = 1, so positions 1 to 18 are shown.
  if (place.cursor >= place.first + kRowsPerPage) place.first = place.cursor + 1 - kRowsPerPage;
}

// The keys that move within the screen; false for any other key.
bool move(const common::Console& c, size_t count, BrowsePlace& place) {
  const common::SharedBlock& b = c.shared;
  const size_t last = count == 0 ? 0 : count - 1;
  // Pages start at multiples of 18 here. With 25 records `last` is 24 and the last page starts at
  // 18; with 36 records `last` is 35 and it still starts at 18, not at an empty page from 36.
  const size_t last_page = last / kRowsPerPage * kRowsPerPage;
  // Needs the cursor at or below the first row of the page, which `browse_screen` sets up before
  // the loop and each move keeps.
  const size_t row = place.cursor - place.first;
  if (c.key == b.key_down) {
    move_cursor(place, std::min(place.cursor + 1, last));
  } else if (c.key == b.key_up) {
    move_cursor(place, place.cursor > 0 ? place.cursor - 1 : 0);
  } else if (c.key == b.key_pgdn || c.key == b.key_pgup || c.key == b.key_home || c.key == b.key_end) {
    if (c.key == b.key_pgdn) place.first = std::min(place.first + kRowsPerPage, last_page);
    if (c.key == b.key_pgup) place.first = place.first >= kRowsPerPage ? place.first - kRowsPerPage : 0;
    if (c.key == b.key_home) place.first = 0;
    if (c.key == b.key_end) place.first = last_page;
    // The page keys keep the cursor on its screen row where they can. With 25 records and the
    // cursor at 10, PgDn sets `first` to 18 and the cursor to min(28, 24) = 24.
    place.cursor = std::min(place.first + row, last);
  } else if (c.key == b.key_right || c.key == b.key_tab) {
    // Stops at the last field; with no fields the limit is 1, so the first field shown never drops
    // to 0.
    place.first_field = std::min(place.first_field + 1, std::max<int>(b.field_count, 1));
  } else if (c.key == b.key_left || c.key == b.key_backtab) {
    place.first_field = std::max(place.first_field - 1, 1);
  } else {
    return false;
  }
  return true;
}

}  // namespace

BrowseAction browse_screen(common::Console& c, const BrowseOrder& order, const RecordReader& read, BrowsePlace& place) {
  const size_t count = order.records.size();
  // The order may be shorter than when the place was last used, so the cursor is pulled back to
  // the last record. An empty order is handled apart because `count - 1` would wrap.
  place.cursor = count == 0 ? 0 : std::min(place.cursor, count - 1);
  place.first = std::min(place.first, place.cursor);
  move_cursor(place, place.cursor);
  place.first_field = std::clamp<int>(place.first_field, 1, std::max<int>(c.shared.field_count, 1));
  draw_frame(c, order);
  for (;;) {
    // A record that cannot be read (a file cut short) ends the page: the records before it stay on
    // the screen while the problem is shown, and the user can still page back or leave.
    Outcome drawn = draw_page(c, order, place, read);
    // Shown after the page is complete, as the position line on row 24 would otherwise overwrite
    // it.
    if (!drawn.ok()) show_problem(c, drawn.message);
    common::get_key(c);
    if (c.key == common::kEscKey) return BrowseAction::kLeave;
    if (c.key == c.shared.key_quit) c.quit();
    if (move(c, count, place)) continue;
    // Enter and D act on the record under the cursor, so on an empty order they do nothing and the
    // page is drawn again; A, S and P need no record.
    if (c.key == common::kEnterKey && count > 0) return BrowseAction::kOpen;
    if (is_letter(c.key, 'A')) return BrowseAction::kAppend;
    if (is_letter(c.key, 'D') && count > 0) return BrowseAction::kDeleteRecall;
    if (is_letter(c.key, 'S')) return BrowseAction::kToggleList;
    if (is_letter(c.key, 'P')) return BrowseAction::kPack;
  }
}

}  // namespace kv::kvmain
