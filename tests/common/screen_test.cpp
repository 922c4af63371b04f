// Screen helpers: the title, rule and help line, text that advances the column, colour selectors
// and beeps that follow sound_on.
#include "common/screen.h"

#include <gtest/gtest.h>

#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// "N o t i c e" has 11 characters: 40 - 5.5 is 34.5, rounded up to column 35. The bar colour is
// the background of the whole row, so 3 gives 0x30 in columns 1 and 80 alike, even with an empty
// title.
TEST(Screen, TitleIsCentredOnTheBar) {
  struct Case {
    const char* title;
    int col;  // 40 - length / 2, halves rounded up
  } cases[] = {{"N o t i c e", 35}, {"D a t a   I m p o r t   M e n u", 25}, {"AB", 39}, {"", 40}};
  for (const Case& c : cases) {
    ConsoleRig rig;
    rig.shared.colour_bar = 3;
    rig.console.screen.scr_title = c.title;
    rig.console.screen.show_title();
    const std::string row = rig.row(1);
    const std::string title = c.title;
    EXPECT_EQ(row.substr(static_cast<size_t>(c.col - 1), title.size()), title) << c.title;
    EXPECT_EQ(row.find_first_not_of(' '), title.empty() ? std::string::npos : static_cast<size_t>(c.col - 1));
    EXPECT_EQ(rig.attr(1, 1), 0x30);
    EXPECT_EQ(rig.attr(1, 80), 0x30);
  }
}

// Here colour_bar is the foreground on 0, so 2 gives 0x02, whereas the title bar uses it as the
// background.
TEST(Screen, RuleUsesLineCharInTheFrameColours) {
  ConsoleRig rig;
  rig.shared.colour_bar = 2;
  rig.console.screen.draw_rule();
  EXPECT_EQ(rig.row(23), std::string(80, static_cast<char>(205)));
  EXPECT_EQ(rig.attr(23, 40), 0x02);
}

// The help line is printed on row 24, but the position set by the caller, 7 and 9, must be
// unchanged afterwards.
TEST(Screen, HelpLineOnlyWhenHelpIsOnAndKeepsThePosition) {
  ConsoleRig rig;
  Screen& s = rig.console.screen;
  s.at(7, 9);
  s.help_text = "Enter the name";
  rig.shared.show_help = 0;
  s.show_help_line();
  EXPECT_EQ(rig.row(24), std::string(80, ' '));
  rig.shared.show_help = 1;
  rig.shared.colour_help = 2;
  s.show_help_line();
  EXPECT_EQ(rig.row(24).substr(0, 15), "Enter the name ");
  EXPECT_EQ(rig.attr(24, 1), 0x02);
  EXPECT_EQ(s.scr_row, 7);
  EXPECT_EQ(s.scr_col, 9);
}

// The text runs over the right edge: "Dis" fills columns 78 to 80 and the rest goes on in row 5,
// while scr_col simply counts on to 87. The pair 12 on 1 gives 0x1C.
TEST(Screen, PrintAtAdvancesTheColumnAndSelectorsSetThePair) {
  ConsoleRig rig;
  Screen& s = rig.console.screen;
  rig.shared.colour_table.set_3.bright = ColourPair{12, 1};
  rig.shared.colour_select = 3;
  s.at(4, 78);
  s.print_in(Colour::kBright, 3, "Disk Full");
  EXPECT_EQ(s.scr_col, 78 + 9);
  EXPECT_EQ(rig.row(4).substr(77), "Dis");
  EXPECT_EQ(rig.row(5).substr(0, 6), "k Full");
  EXPECT_EQ(rig.attr(5, 1), 0x1C);
  s.at(4, 78);
  // Painting recolours two cells, columns 78 and 79, so column 80 keeps 0x1C. It leaves scr_col
  // where it was, unlike printing.
  s.scr_count = 2;
  s.paint_in(Colour::kSelect);
  EXPECT_EQ(rig.attr(4, 78), 0x30);
  EXPECT_EQ(rig.attr(4, 80), 0x1C);
  EXPECT_EQ(s.scr_col, 78);
  s.use(Colour::kBlinkReverse, 1);
  // Foreground 16 is colour 0 with 16 added for blinking.
  EXPECT_EQ(s.scr_fg, 16);
  EXPECT_EQ(s.scr_bg, 7);
}

// The D is the fifth character, in column 24 + 4 = 28. The letters on either side stay in the
// normal colour.
TEST(Screen, HotPrintBrightensTheFirstCapitalInSetOne) {
  ConsoleRig rig;
  Screen& s = rig.console.screen;
  s.at(6, 24);
  s.scr_text = "new Database";
  s.print_hot_at();
  EXPECT_EQ(rig.attr(6, 24), 0x07);
  EXPECT_EQ(rig.attr(6, 28), 0x0F);
  EXPECT_EQ(rig.attr(6, 29), 0x07);
}

TEST(Screen, SavedCellsRestoreTheScreen) {
  ConsoleRig rig;
  Screen& s = rig.console.screen;
  s.at(24, 1);
  s.print_in(Colour::kReverse, 1, "row 24");
  // Printing moved the column, so the position is set back to the start of the row before saving.
  s.at(24, 1);
  s.scr_count = 160;
  s.save_screen();
  // The saved cells are handed over in scr_text, which other calls also use for their text. They
  // are copied here and must be put back before restore_screen, which brings back colours as well
  // as characters.
  const std::string saved = s.scr_text;
  s.use(Colour::kNormal);
  s.blank_at();
  EXPECT_EQ(rig.row(24).substr(0, 6), "      ");
  s.scr_text = saved;
  s.restore_screen();
  EXPECT_EQ(rig.row(24).substr(0, 6), "row 24");
  EXPECT_EQ(rig.attr(24, 1), 0x70);
}

// Each beep is asked for once with sound on and once with it off, so a count of 1 shows that the
// second was silent.
TEST(Screen, BeepsFollowSoundOn) {
  ConsoleRig rig;
  rig.console.screen.error_beep();
  rig.console.screen.short_beep();
  rig.shared.sound_on = 0;
  rig.console.screen.error_beep();
  rig.console.screen.short_beep();
  EXPECT_EQ(rig.tones_at(test::kErrorHz), 1);
  EXPECT_EQ(rig.tones_at(test::kShortHz), 1);
}

}  // namespace
}  // namespace kv::common
