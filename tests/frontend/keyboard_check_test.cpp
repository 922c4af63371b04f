// KVCHECK run through the headless front end: its screens against golden snapshots, the key line,
// the attribute block in video memory, and the two ways out.
#include "diag/keyboard_check.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/frontend/headless.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/support/golden.h"
#include "tests/support/temp_pc.h"

namespace kv::diag {
namespace {

using namespace kv::pc;

// KVCHECK on drive C: of a fresh PC, run to its end with the keys of `script`.
class CheckRun {
 public:
  // The whole run takes place in the constructor, so a test only looks at results. The program is
  // registered and its file put on C: before exec can find it, and finish comes after exec to keep
  // the screen the program left behind.
  CheckRun(const std::string& script, bool monochrome = false)
      : keys_(parse_key_script(script), HeadlessOptions{std::nullopt, true}),
        pc_(test::TempPcOptions{{'C'}, {}, 640, monochrome, &keys_}) {
    register_keyboard_check(pc_.programs());
    std::ofstream(pc_.folder('C') / "KVCHECK.EXE") << program_file_text("KVCHECK");
    error_ = pc_.machine().loader().exec("C:\\KVCHECK.EXE", "");
    keys_.finish(pc_.machine());
  }
  uint8_t error() const { return error_; }
  Machine& machine() { return pc_.machine(); }
  const std::vector<std::string>& snapshots() const { return keys_.snapshots(); }
  std::string final_screen() const { return keys_.final_snapshot().value_or(""); }
  size_t keys_left() const { return keys_.keys_left(); }

 private:
  // Has to be declared before `pc_`, which is given its address: members are initialised in the
  // order of declaration.
  HeadlessFrontEnd keys_;
  test::TempPc pc_;
  // Not 0, so that success can come only from exec.
  uint8_t error_ = 0xFF;
};

// Row `row` (from 0) of a snapshot, without its trailing blanks.
std::string screen_line(const std::string& snapshot, int row) {
  size_t start = 0;
  // Steps over one line end per row, so the snapshot must have more than `row` lines.
  for (int i = 0; i < row; ++i) start = snapshot.find('\n', start) + 1;
  std::string line = snapshot.substr(start, snapshot.find('\n', start) - start);
  // A row of blanks gives an empty string: nothing is found, and npos + 1 wraps round to 0.
  return line.substr(0, line.find_last_not_of(' ') + 1);
}

// The key line is the last but one of the 25 rows; the help text stands below it in row 24.
std::string key_line(const std::string& snapshot) { return screen_line(snapshot, 23); }

// Snapshot 0 is the empty start and snapshot n shows the nth key: 2 is F1, 3 is Ctrl+PgUp and 5 is
// "x". The "x" between the Esc keys breaks the pair, so the program goes on until two come in a
// row. The seventh key ends it without another wait, which is why its screen is checked through
// the final snapshot.
TEST(KeyboardCheck, ShowsTheTablesAndEachKeyUntilEscTwice) {
  CheckRun run("A{F1}{Ctrl-PgUp}{Esc}x{Esc}{Esc}");
  EXPECT_EQ(run.error(), 0);
  EXPECT_EQ(run.machine().loader().return_code(), 0);
  EXPECT_EQ(run.keys_left(), 0u);
  ASSERT_EQ(run.snapshots().size(), 7u);  // the start and one wait after each key but the last
  EXPECT_TRUE(test::matches_golden(run.snapshots()[0], "kvcheck/start"));
  EXPECT_TRUE(test::matches_golden(run.snapshots()[1], "kvcheck/after_letter"));
  EXPECT_TRUE(test::matches_golden(run.snapshots()[4], "kvcheck/after_one_esc"));
  EXPECT_TRUE(test::matches_golden(run.final_screen(), "kvcheck/final"));
  EXPECT_EQ(key_line(run.snapshots()[2]), "Character   0 (00h)   Scan code  59 (3Bh)   key_f1  F1");
  EXPECT_EQ(key_line(run.snapshots()[3]), "Character   0 (00h)   Scan code 132 (84h)   key_ctrl_pgup  Ctrl+PgUp");
  EXPECT_EQ(key_line(run.snapshots()[5]), "Character 120 (78h)   Scan code  45 (2Dh)   \"x\"");
  EXPECT_EQ(screen_line(run.snapshots()[5], 24), "Press keys to see their codes. Esc twice or Alt+F10 ends the check.");
}

// One key ends the program, so there was a single wait and the rest of the script is still unread.
TEST(KeyboardCheck, AltF10EndsAtOnce) {
  CheckRun run("{Alt-F10}never read");
  EXPECT_EQ(run.error(), 0);
  EXPECT_EQ(run.snapshots().size(), 1u);
  EXPECT_EQ(key_line(run.final_screen()), "Character   0 (00h)   Scan code 113 (71h)   key_quit  Alt+F10");
  EXPECT_GT(run.keys_left(), 0u);
}

// Each combination has a block of two cells, with backgrounds going down from row 5 and
// foregrounds across from column 46. Background 1 with foreground 14 is at row 6, column 74, so
// its first cell is at offset (480 + 74) * 2 = 1108 and the attribute 0x1E at 1109. Backgrounds
// stay below 8, which keeps the blink bit clear.
TEST(KeyboardCheck, AttributeBlockCellsCarryTheirOwnAttribute) {
  CheckRun run("{Alt-F10}");
  const Memory& memory = run.machine().memory();
  for (int background = 0; background < 8; ++background) {
    for (int foreground = 0; foreground < 16; ++foreground) {
      const int row = 5 + background;
      const int column = 46 + 2 * foreground;
      for (int half = 0; half < 2; ++half) {
        uint32_t at = linear(run.machine().video_segment(), static_cast<uint16_t>((row * 80 + column + half) * 2));
        EXPECT_EQ(memory.read8(at + 1), background << 4 | foreground) << row << "," << column + half;
      }
    }
  }
}

// Compares with the same golden file as the colour run, so the text of the start screen must not
// depend on the adapter.
TEST(KeyboardCheck, MonochromeAdapterShowsTheSameScreen) {
  CheckRun run("{Esc}{Esc}", true);
  ASSERT_FALSE(run.snapshots().empty());
  EXPECT_TRUE(test::matches_golden(run.snapshots()[0], "kvcheck/start"));
}

}  // namespace
}  // namespace kv::diag
