// Direct video writes: cell layout, attributes, the hot letter, save/restore and the retrace window.
#include "common/video.h"

#include <gtest/gtest.h>

#include "platform/bios_data.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// Checks what the direct video functions leave in screen memory. Each test that writes builds its
// own ConsoleRig, calls the functions with an adapter and a row and column counted from 1, and
// reads the characters and attributes back from the rig or from memory. The tests write through
// kColour; only the last one also uses an adapter of kind 1, which takes the path that writes the
// mode byte back to its port.
constexpr Adapter kColour{2, 0xB800, 0x3DA};

// The low four bits of the foreground are the colour and 16 adds blinking, which becomes bit 7;
// the background keeps three bits. So 23 on 1 is 07h + 80h + 10h = 97h, and background 9 counts as
// 1.
TEST(Video, AttributeTakesForegroundBlinkAndBackground) {
  struct Case {
    int fg, bg;
    uint8_t attribute;
  } cases[] = {
      {7, 0, 0x07}, {15, 0, 0x0F}, {0, 7, 0x70}, {16, 7, 0xF0}, {31, 0, 0x8F}, {2, 9, 0x12}, {23, 1, 0x97},
  };
  for (const Case& c : cases) EXPECT_EQ(attribute_of(c.fg, c.bg), c.attribute) << c.fg << "/" << c.bg;
}

TEST(Video, TextPastColumn80ContinuesOnTheNextRow) {
  ConsoleRig rig;
  // Five cells are left from column 76 to 80, so "abcde" fits and "fgh" begins the next row.
  write_text(rig.pc(), kColour, 3, 76, 15, 1, "abcdefgh");
  EXPECT_EQ(rig.row(3).substr(75), "abcde");
  EXPECT_EQ(rig.row(4).substr(0, 4), "fgh ");
  EXPECT_EQ(rig.attr(4, 3), 0x1F);
}

TEST(Video, WindowWrapsAtItsWidthAndBlanksAfterTheText) {
  ConsoleRig rig;
  // The row of x marks lies under the window's second line and shows that the cells on both sides
  // of it stay as they were.
  write_text(rig.pc(), kColour, 6, 1, 7, 0, std::string(20, 'x'));
  // The window is 4 cells wide and 10 cells in all: "abcd", then "ef" with two blanks, then the
  // last two blanks.
  write_window(rig.pc(), kColour, 5, 10, 0, 7, 4, 10, "abcdef");
  EXPECT_EQ(rig.row(5).substr(9, 5), "abcd ");
  EXPECT_EQ(rig.row(6).substr(8, 6), "xef  x");
  EXPECT_EQ(rig.row(7).substr(9, 4), "    ");  // cells 9 and 10 of the window: two blanks, then nothing
  EXPECT_EQ(rig.attr(7, 10), 0x70);
  EXPECT_EQ(rig.attr(7, 12), 0x07);
}

TEST(Video, PartWritesCountCellsFromStartWithBlanksAfterTheText) {
  struct Case {
    int start, count;
    // Start counts from 1 and 0 is taken as 1. Past the end of the text, blanks fill the count:
    // from 7, five cells show "se" and three blanks.
    const char* shown;
  } cases[] = {{1, 3, "Dat"}, {3, 6, "tabase"}, {7, 5, "se   "}, {20, 3, "   "}, {0, 2, "Da"}};
  for (const Case& c : cases) {
    ConsoleRig rig;
    write_text(rig.pc(), kColour, 2, 1, 7, 0, "########");
    write_part(rig.pc(), kColour, 2, 1, 7, 0, "Database", c.start, c.count);
    // Cells behind the count must keep their marks, so the expected row ends in what is left of
    // the eight.
    std::string expected = std::string(c.shown) + std::string("########").substr(static_cast<size_t>(c.count));
    EXPECT_EQ(rig.row(2).substr(0, 8), expected) << c.start << "," << c.count;
  }
}

TEST(Video, CharsAndPaintEachLeaveTheOtherByte) {
  ConsoleRig rig;
  write_text(rig.pc(), kColour, 1, 1, 14, 1, "abc");
  write_chars(rig.pc(), kColour, 1, 2, "X");
  paint_cells(rig.pc(), kColour, 1, 3, 0, 7, 1);
  EXPECT_EQ(rig.row(1).substr(0, 3), "aXc");
  EXPECT_EQ(rig.attr(1, 2), 0x1E);
  EXPECT_EQ(rig.attr(1, 3), 0x70);
  blank_cells(rig.pc(), kColour, 1, 1, 7, 0, 2);
  EXPECT_EQ(rig.row(1).substr(0, 3), "  c");
}

TEST(Video, HotTextBrightensOnlyTheFirstCapital) {
  struct Case {
    const char* text;
    int hot;  // 0-based, -1 = none
  } cases[] = {{"Printer", 0}, {"new Database", 4}, {"lotus 1-2-3", -1}, {"PFS file", 0}};
  for (const Case& c : cases) {
    ConsoleRig rig;
    write_hot_text(rig.pc(), kColour, 10, 20, 7, 0, 15, 0, c.text);
    for (int i = 0; i < static_cast<int>(std::string_view(c.text).size()); ++i) {
      EXPECT_EQ(rig.attr(10, 20 + i), i == c.hot ? 0x0F : 0x07) << c.text << " at " << i;
    }
    // Repainting the same cells in other colours reads the characters back from the screen.
    repaint_hot_text(rig.pc(), kColour, 10, 20, 12, 0, 7, 14, 1);
    // All 12 cells asked for are checked, so the cells behind a shorter text take the plain
    // colours too.
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(rig.attr(10, 20 + i), i == c.hot ? 0x1E : 0x70) << c.text << " repainted at " << i;
    }
  }
}

TEST(Video, SavedCellsComeBackWithTheirAttributes) {
  ConsoleRig rig;
  write_text(rig.pc(), kColour, 24, 78, 4, 2, "red on green");
  // A cell takes two bytes, character and then attribute, and the length of the string sets how
  // many cells are saved: 24 bytes are 12 cells.
  std::string saved(2 * 12, '\0');
  save_cells(rig.pc(), kColour, 24, 78, saved);
  EXPECT_EQ(saved.substr(0, 4),
            "r\x24"
            "e\x24");
  // The 160 cells clear rows 24 and 25, because the text runs on from column 80 into row 25.
  blank_cells(rig.pc(), kColour, 24, 1, 7, 0, 160);
  restore_cells(rig.pc(), kColour, 24, 78, saved);
  EXPECT_EQ(rig.row(25).substr(0, 10), " on green ");
  EXPECT_EQ(rig.attr(25, 1), 0x24);

  std::string chars(3, ' '), attrs(3, ' ');
  read_chars(rig.pc(), kColour, 24, 78, chars);
  read_attributes(rig.pc(), kColour, 24, 78, attrs);
  EXPECT_EQ(chars, "red");
  EXPECT_EQ(attrs, "\x24\x24\x24");
}

TEST(Video, FarTextStopsAtItsNul) {
  ConsoleRig rig;
  rig.pc().memory().write_asciiz(pc::linear(0x2000, 0x10), "far away");
  write_far_text(rig.pc(), kColour, 1, 1, 7, 0, 0x2000, 0x10);
  // Offset 14h is four characters into the text, at "away", and the count of 3 leaves "awa".
  write_far_chars(rig.pc(), kColour, 2, 1, 7, 0, 0x2000, 0x14, 3);
  EXPECT_EQ(rig.row(1).substr(0, 10), "far away  ");
  EXPECT_EQ(rig.row(2).substr(0, 4), "awa ");
}

TEST(Video, PositionsOffTheScreenStayInsideTheVideoSegment) {
  ConsoleRig rig;
  // Row 0, column 0 is cell -81: its offset wraps to the top of the segment.
  write_text(rig.pc(), kColour, 0, 0, 7, 0, "Z");
  EXPECT_EQ(rig.pc().memory().read8(pc::linear(0xB800, static_cast<uint16_t>(-81 * 2))), 'Z');
  // A row far below the screen wraps the same way instead of leaving the segment.
  write_text(rig.pc(), kColour, 1000, 1, 7, 0, "Y");
  // The byte offset 999 * 160 is 159840, which the cut to 16 bits turns into 28768.
  EXPECT_EQ(rig.pc().memory().read8(pc::linear(0xB800, static_cast<uint16_t>(999 * 160))), 'Y');
}

TEST(Video, RetraceAdapterSwitchesTheDisplayOffAndBackOnce) {
  ConsoleRig rig;
  pc::Machine& pc = rig.pc();
  const uint8_t mode = pc.memory().read8(pc::bios::kModeSelect);
  // The saved mode byte must have this bit set, or writing it back could not leave the display
  // enabled as checked below.
  ASSERT_NE(mode & 0x08, 0);
  pc.ports().out(0x3D8, 0x01);  // something else than the mode byte: only a retrace window writes it back
  write_text(pc, Adapter{2, 0xB800, 0x3DA}, 1, 1, 7, 0, "no wait");
  EXPECT_EQ(pc.ports().in(0x3D8), 0x01);
  write_text(pc, Adapter{1, 0xB800, 0x3DA}, 1, 1, 7, 0, "waits");
  EXPECT_EQ(pc.ports().in(0x3D8), mode);
  EXPECT_TRUE(pc.ports().display_enabled());
  // The five letters of "waits" cover the start of "no wait", whose last two stay.
  EXPECT_EQ(rig.row(1).substr(0, 7), "waitsit");
}

}  // namespace
}  // namespace kv::common
