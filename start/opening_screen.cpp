// The opening screen and the timed pause; see opening_screen.h.
//
// The drawing inside the box is written with three stand-ins, turned into the PC's characters when
// the picture is built: "=" the double horizontal line (205), "-" the single one (196), " " a blank.
// It shows a large K beside a record card, over a stack of records.
#include "start/opening_screen.h"

#include <string>

#include "common/dos_routines.h"
#include "common/keyboard.h"

namespace kv::start {
namespace {

constexpr int kInsideColumns = kPictureColumns - 4;  // within the box and its blank margins
constexpr int kInsideRows = kPictureRows - 2;

constexpr std::string_view kDrawing[kInsideRows] = {
    "                                  ", "   ===      ===    =============  ", "   ===    ===      -------------  ",
    "   ===  ===        -------------  ", "   ======          =============  ", "   ===  ===        -------------  ",
    "   ===    ===      -------------  ", "   ===      ===    =============  ", "                                  ",
    "  ==============================  ", "  ------------------------------  ", "  ==============================  ",
    "                                  ",
};

constexpr bool drawing_fits() {
  for (std::string_view row : kDrawing) {
    if (row.size() != static_cast<size_t>(kInsideColumns)) return false;
  }
  return true;
}
static_assert(drawing_fits(), "every row of the drawing fills the inside of the box");

constexpr char kDouble = static_cast<char>(205);
constexpr char kSingle = static_cast<char>(196);
constexpr char kTopLeft = static_cast<char>(201);
constexpr char kTopRight = static_cast<char>(187);
constexpr char kBottomLeft = static_cast<char>(200);
constexpr char kBottomRight = static_cast<char>(188);
constexpr char kSide = static_cast<char>(186);

constexpr std::string_view kBannerText = "Korvane  -  Database Package for the IBM PC  -  Version 1.0";
constexpr int kScreenColumns = 80;

constexpr int kBannerRow = 24;
constexpr uint8_t kGetTime = 0x2C;
constexpr int kSecondsPerMinute = 60;

std::string inside_row(std::string_view drawing) {
  std::string row;
  for (char c : drawing) row += c == '=' ? kDouble : c == '-' ? kSingle : ' ';
  return std::string(1, kSide) + " " + row + " " + std::string(1, kSide);
}

int dos_seconds(pc::Machine& pc) {
  common::ByteRegisters r;
  r.ah = kGetTime;
  common::dos_call(pc, r);
  return r.dh;
}

// The banner text centred in a line of the screen's width.
std::string banner_line() {
  const size_t left = (kScreenColumns - kBannerText.size()) / 2;
  std::string line(left, ' ');
  line += kBannerText;
  line.resize(kScreenColumns, ' ');
  return line;
}

}  // namespace

std::array<std::string, kPictureRows> opening_picture() {
  std::array<std::string, kPictureRows> rows;
  const std::string across(kPictureColumns - 2, kDouble);
  rows[0] = kTopLeft + across + kTopRight;
  for (int i = 0; i < kInsideRows; ++i) rows[static_cast<size_t>(i) + 1] = inside_row(kDrawing[i]);
  rows[kPictureRows - 1] = kBottomLeft + across + kBottomRight;
  return rows;
}

void show_opening_screen(common::Screen& s) {
  const std::array<std::string, kPictureRows> picture = opening_picture();
  for (int i = 0; i < kPictureRows; ++i) {
    s.at(kPictureTop + i, kPictureLeft);
    s.print_in(common::Colour::kFrame, 1, picture[static_cast<size_t>(i)]);
  }
  s.scr_title = "K o r v a n e";
  s.show_title();
  s.draw_rule();
  s.at(kBannerRow, 1);
  s.print_in(common::Colour::kBright, 1, banner_line());
  common::hide_cursor(s.machine());
}

void timed_pause(pc::Machine& pc) {
  const int start = dos_seconds(pc);
  // Counting the seconds that have passed, rather than waiting for one exact second, the pause also
  // ends when the clock skips a second (a suspended terminal, a busy host).
  while (common::key_waiting(pc) == 0) {
    const int passed = (dos_seconds(pc) - start + kSecondsPerMinute) % kSecondsPerMinute;
    if (passed >= kPauseSeconds) return;
  }
}

}  // namespace kv::start
