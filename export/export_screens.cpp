// The small screens of the export program; see export_screens.h.
#include "export/export_screens.h"

#include <array>
#include <charconv>
#include <string>

#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"

namespace kv::exporter {
namespace {

using common::Colour;

// Draws the export program's prompts, error messages and running counters. Count and transfer
// screens work in pairs: one call draws the title and label, and later calls overwrite just the
// number beside it. The pairs agree only through the row and column constants here, so a label and
// its column have to change together. The full-screen errors end in a wait for Enter, while the
// search-list message returns at once.
constexpr int kMessageRow = 6;
constexpr int kCounterRow = 5;
// "Count:" fills columns 1 to 6, so the number's leading blank falls on column 7 and its digits
// start at 8, over the 0 the label was drawn with.
constexpr int kCountCol = 7;
constexpr int kExportedCol = 18;

void PromptOnRow24(common::Console& c) {
  c.screen.at(24, 1);
  common::press_enter(c);
}

// The count as BASIC prints a whole number: a blank (or the sign) in front of the digits.
void ShowNumberAt(common::Console& c, int col, int32_t count) {
  common::Screen& s = c.screen;
  const common::ColourPair normal = s.pair(Colour::kNormal, 1);
  // Sixteen characters are ample: the longest `int32_t`, -2147483648, takes eleven.
  std::array<char, 16> text{};
  text[0] = ' ';
  // A negative number starts at offset 0, where its sign replaces the blank; others start at 1. So
  // 42 becomes " 42" and -5 becomes "-5". Nothing is added behind the digits, so a shorter number
  // would not erase a longer one.
  const auto end = std::to_chars(text.data() + (count < 0 ? 0 : 1), text.data() + text.size(), count).ptr;
  common::write_text(c.pc, s.adapter(), kCounterRow, col, normal.fg, normal.bg,
                     std::string_view(text.data(), static_cast<size_t>(end - text.data())));
}

}  // namespace

void ShowGetReady(common::Console& c, std::string_view out_drive, std::string_view kind) {
  // Returns before the screen is cleared, so without a diskette to ask for the user sees no
  // change.
  if (!common::asks_for_diskette(c.shared, out_drive)) return;
  common::Screen& s = c.screen;
  s.clear_screen();
  s.scr_title = "G e t   R e a d y";
  s.show_title();
  s.at(kMessageRow, 1);
  s.print_in(Colour::kNormal, 1, "Make sure " + std::string(kind) + " file disk is in drive " + c.shared.program_drive);
  s.at(12, 10);
  common::press_enter(c);
  common::set_cursor_position(c.pc, 1, 1);
  common::hide_cursor(c.pc);
}

void ShowDatabaseEmpty(common::Console& c) {
  common::open_screen(c.screen, "E r r o r");
  c.screen.error_beep();
  c.screen.at(kMessageRow, 1);
  c.screen.print_in(Colour::kBright, 3, "No Data Base Selected/Data Base is Empty!");
  PromptOnRow24(c);
}

void ShowNoFieldsSelected(common::Console& c) {
  common::open_screen(c.screen, "E r r o r");
  c.screen.at(kMessageRow, 1);
  c.screen.print_in(Colour::kNormal, 1, "No fields selected! ");
  c.screen.error_beep();
  PromptOnRow24(c);
}

void ShowNoRecordsInRange(common::Console& c) {
  common::Screen& s = c.screen;
  s.clear_screen();
  s.scr_title = " E r r o r";
  s.show_title();
  s.at(kMessageRow, 1);
  s.print_in(Colour::kBright, 1, "There are NO records in the specified range");
  PromptOnRow24(c);
}

// Leaves the rest of the screen standing and replaces only row 24, so the user still sees what the
// message refers to.
void ShowBadSearchList(common::Console& c) {
  common::Screen& s = c.screen;
  s.error_beep();
  s.at(24, 1);
  s.use(Colour::kBright, 3);
  s.blank_line();
  s.print_in(Colour::kBright, 3, "Bad/Missing Search List");
}

void ShowCountScreen(common::Console& c) {
  common::open_screen(c.screen, " D e t e r m i n i n g   R e c o r d   C o u n t");
  c.screen.at(kCounterRow, 1);
  c.screen.print_in(Colour::kNormal, 1, "Count: 0");
}

void ShowCount(common::Console& c, int32_t count) { ShowNumberAt(c, kCountCol, count); }

void ShowTransferScreen(common::Console& c) {
  common::open_screen(c.screen, "T r a n s f e r   i n   P r o g r e s s");
  c.screen.at(kCounterRow, 1);
  c.screen.print_in(Colour::kNormal, 1, "Records exported: ");
  common::hide_cursor(c.pc);
}

void ShowExported(common::Console& c, int32_t count) { ShowNumberAt(c, kExportedCol, count); }

void ShowTransferReport(common::Console& c, const common::TransferReport& report) {
  common::open_screen(c.screen, "T r a n s f e r   C o m p l e t e");
  c.screen.at(kCounterRow, 1);
  c.screen.print_in(Colour::kNormal, 1, "Records exported: ");
  // Reuses the transfer screen's counter, which is why the label above must stand on the same row
  // with the same width. The notes begin two rows lower, on row 7.
  ShowExported(c, report.records_written);
  common::show_report_notes(c, report, kCounterRow + 2);
  PromptOnRow24(c);
}

}  // namespace kv::exporter
