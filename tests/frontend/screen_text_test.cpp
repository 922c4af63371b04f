// Video memory as snapshot text: the 25 x 80 lines, the cursor line, and the golden-file helper.
#include "platform/frontend/screen_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "platform/bios_data.h"
#include "charset/cp437.h"
#include "tests/support/golden.h"
#include "tests/support/temp_pc.h"

namespace kv::pc {
namespace {

// Checks the text snapshot of video memory by putting character and attribute bytes straight into
// the emulated machine, setting the cursor through BIOS interrupt 10h and comparing the lines that
// come out. A cell takes two bytes, so row 2, column 10 starts at offset (2 * 80 + 10) * 2 = 340,
// with the attribute right after the character. The first and the last test share one golden file:
// the first must match it, the last needs a blank screen to differ from it.
void write_at(Machine& pc, int row, int column, std::string_view bytes, uint8_t attribute = 0x07) {
  for (char c : bytes) {
    uint32_t at = linear(pc.video_segment(), static_cast<uint16_t>((row * 80 + column++) * 2));
    pc.memory().write8(at, static_cast<uint8_t>(c));
    pc.memory().write8(at + 1, attribute);
  }
}

// Function 2 takes the row in DH and the column in DL, both from 0, so row 2, column 10 is 0x020A.
// Function 1 then takes the shape in CX, first scan line in the high byte and last in the low
// byte.
void bios_cursor(Machine& pc, int row, int column, uint16_t shape) {
  Regs r;
  r.ax = 0x0200;
  r.dx = static_cast<uint16_t>(row << 8 | column);
  pc.int86(0x10, r);
  r.ax = 0x0100;
  r.cx = shape;
  pc.int86(0x10, r);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Counts code points, not bytes: next_utf8 moves pos past a whole sequence, so a box character of
// three bytes counts once.
size_t characters(const std::string& utf8) {
  size_t count = 0;
  for (size_t pos = 0; pos < utf8.size(); ++count) charset::next_utf8(utf8, pos);
  return count;
}

TEST(SnapshotText, TwentyFiveLinesOfEightyCharactersAndTheCursor) {
  test::TempPc pc;
  Machine& m = pc.machine();
  Regs r;
  r.ax = 0x0003;  // set mode: a clear screen
  m.int86(0x10, r);
  write_at(m, 0, 0, "\xC9\xCD\xBB Title");
  write_at(m, 24, 75, "\x01\x10\xDD\xFF\x00");
  bios_cursor(m, 2, 10, 0x0607);
  const std::string text = snapshot_text(m);
  ASSERT_EQ(text.back(), '\n');
  std::vector<std::string> lines = lines_of(text);
  // 25 screen rows and the cursor line, which counts from 1: BIOS position 2,10 reads as 3,11.
  ASSERT_EQ(lines.size(), 26u);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(characters(lines[static_cast<size_t>(row)]), 80u) << row;
  EXPECT_EQ(lines[0].substr(0, 15), "╔═╗ Title");
  EXPECT_EQ(lines[24], std::string(75, ' ') + "☺►▌\u00A0 ");
  EXPECT_EQ(lines[25], "cursor 3,11 on");
  EXPECT_TRUE(test::matches_golden(text, "format/box_and_glyphs"));
}

TEST(SnapshotText, CursorIsOffWhenHiddenInvertedOrOutsideTheScreen) {
  struct Case {
    int row, column;
    uint16_t shape;
    std::string line;
  };
  test::TempPc pc;
  // Shape 0x2607 has the hide bit 0x20 in its start byte, and 0x0706 starts below its end. Row 25
  // and column 80 are the first positions off the screen; the line still reports them, but as off.
  for (const Case& c : {Case{0, 0, 0x0607, "cursor 1,1 on"},
                        {24, 79, 0x000D, "cursor 25,80 on"},
                        {4, 5, 0x2607, "cursor 5,6 off"},
                        {4, 5, 0x0706, "cursor 5,6 off"},
                        {4, 5, 0x0C0C, "cursor 5,6 on"},
                        {25, 0, 0x0607, "cursor 26,1 off"},
                        {3, 80, 0x0607, "cursor 4,81 off"}}) {
    bios_cursor(pc.machine(), c.row, c.column, c.shape);
    EXPECT_EQ(lines_of(snapshot_text(pc.machine())).back(), c.line) << std::hex << c.shape;
  }
}

TEST(SnapshotText, CursorHeightTellsInsertFromOverwrite) {
  EXPECT_TRUE(cursor_from_bios(0, 0x0007).block);   // colour insert mode
  EXPECT_FALSE(cursor_from_bios(0, 0x0607).block);  // colour overwrite mode
  EXPECT_TRUE(cursor_from_bios(0, 0x000D).block);   // monochrome insert mode
  EXPECT_FALSE(cursor_from_bios(0, 0x0C0D).block);
}

TEST(SnapshotText, MonochromeAdapterIsReadAtItsOwnSegment) {
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, true});
  Machine& m = pc.machine();
  m.memory().write8(linear(map::kMonoVideoSegment, 0), 'M');
  // Offset 2 is the second cell, so a snapshot that read the colour segment would show this C at
  // first[1].
  m.memory().write8(linear(map::kColourVideoSegment, 2), 'C');
  const std::string first = screen_lines(m)[0];
  EXPECT_EQ(first[0], 'M');
  EXPECT_NE(first[1], 'C');
}

TEST(GoldenFiles, MissingOrDifferentFilesFailWithTheActualScreen) {
  const char* update = std::getenv("KV_UPDATE_GOLDEN");
  if (update != nullptr) GTEST_SKIP() << "golden files are being rewritten";
  testing::AssertionResult missing = test::matches_golden("some screen\n", "format/no_such_screen");
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("missing"), std::string::npos);
  EXPECT_NE(std::string(missing.message()).find("some screen"), std::string::npos);
  // A failed comparison must not create the file, or the next run would pass against unchecked
  // text.
  EXPECT_FALSE(std::filesystem::exists(test::golden_path("format/no_such_screen")));

  test::TempPc pc;  // a blank screen, unlike the golden one
  testing::AssertionResult different = test::matches_golden(snapshot_text(pc.machine()), "format/box_and_glyphs");
  EXPECT_FALSE(different);
  EXPECT_NE(std::string(different.message()).find("at line"), std::string::npos);
}

}  // namespace
}  // namespace kv::pc
