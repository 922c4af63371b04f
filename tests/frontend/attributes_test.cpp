// Attribute bytes to styles (colour and monochrome adapters), and styles to curses colour pairs.
#include "platform/frontend/attributes.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/frontend/colour_pairs.h"

namespace kv::pc {
namespace {

// The style's values stand in the order foreground, background, blink, underline, as the cases
// below use them.
struct StyleCase {
  uint8_t attribute;
  CellStyle style;
};

// The low four bits are the foreground, the next three the background, and the top bit is blink.
// So 0x4E splits into foreground 14 on background 4, while 0x8F is 15 on 0 with blink: the top bit
// never makes a bright background.
TEST(Attributes, ColourAdapterTakesForegroundBackgroundAndBlinkBits) {
  for (const StyleCase& c : {StyleCase{0x07, {7, 0, false, false}},
                             {0x1F, {15, 1, false, false}},
                             {0x4E, {14, 4, false, false}},
                             {0x70, {0, 7, false, false}},
                             {0x8F, {15, 0, true, false}},
                             {0xF0, {0, 7, true, false}},
                             {0x01, {1, 0, false, false}},
                             {0x00, {0, 0, false, false}}}) {
    EXPECT_EQ(colour_style(c.attribute), c.style) << std::hex << int(c.attribute);
  }
}

// Only a few values have a meaning of their own here; the others fall back to light grey or bright
// on black. 0x1F has the intensity bit set and becomes 15 on 0, its background 1 being dropped,
// while 0x47 lacks that bit and becomes 7 on 0.
TEST(Attributes, MonochromeAdapterShowsWhatTheAttributeMeans) {
  for (const StyleCase& c : {StyleCase{0x00, {0, 0, false, false}},  // invisible
                             {0x08, {0, 0, false, false}},           // invisible, bright or not
                             {0x80, {0, 0, false, false}},           // invisible does not blink
                             {0x01, {7, 0, false, true}},            // underline
                             {0x09, {15, 0, false, true}},           // bright underline
                             {0x07, {7, 0, false, false}},           // normal
                             {0x0F, {15, 0, false, false}},          // bright
                             {0x70, {0, 7, false, false}},           // reverse
                             {0x78, {8, 7, false, false}},           // reverse with the intensity bit
                             {0xF0, {0, 7, true, false}},            // blinking reverse
                             {0x87, {7, 0, true, false}},            // blinking
                             {0x8F, {15, 0, true, false}},           // blinking bright
                             {0x1F, {15, 0, false, false}},          // colours mean nothing: bright
                             {0x47, {7, 0, false, false}},
                             {0x02, {7, 0, false, false}}}) {
    EXPECT_EQ(mono_style(c.attribute), c.style) << std::hex << int(c.attribute);
    // With `true` as its second argument, cell_style has to take the monochrome way and agree with
    // mono_style.
    EXPECT_EQ(cell_style(c.attribute, true), c.style);
  }
}

}  // namespace

namespace term {
namespace {

// Every pair a scheme chooses is defined with the curses colours of the style (pair 0 being the
// default light grey on black).
void expect_pairs_show_their_colours(const ColourPairs& pairs, bool bright_is_bold) {
  // Indexed by pair number, so that a chosen pair can be looked up; a failed emplace reveals a
  // number that was defined twice.
  std::map<short, PairDefinition> defined;
  for (const PairDefinition& d : pairs.definitions()) {
    // Curses keeps pair 0 for the terminal's default colours, so a scheme may choose it but must
    // not define it.
    EXPECT_NE(d.pair, 0);
    EXPECT_TRUE(defined.emplace(d.pair, d).second) << "pair " << d.pair << " defined twice";
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const PairChoice choice = pairs.choose(CellStyle{static_cast<uint8_t>(fg), static_cast<uint8_t>(bg)});
      // Where bold stands for brightness, only the low three bits name the colour: foreground 12
      // is shown as 4 with bold. Otherwise all sixteen numbers are used as they are.
      const int shown_fg = bright_is_bold ? fg & 7 : fg;
      EXPECT_EQ(choice.bold, bright_is_bold && fg >= 8);
      // Pair 0 is a right answer for light grey on black alone. Under the bold scheme this
      // includes foreground 15, which is colour 7 with bold.
      if (choice.pair == 0) {
        EXPECT_EQ(std::make_pair(shown_fg, bg), std::make_pair(7, 0));
        continue;
      }
      // This has to stop the test before the lookups below, because operator[] would quietly add
      // an empty definition for an unknown pair.
      ASSERT_EQ(defined.count(choice.pair), 1u) << fg << "/" << bg;
      EXPECT_EQ(defined[choice.pair].foreground, ColourPairs::curses_colour(shown_fg));
      EXPECT_EQ(defined[choice.pair].background, ColourPairs::curses_colour(bg));
    }
  }
}

// The PC has blue in bit 0 and red in bit 2, curses the other way round. So 1 and 4 change places,
// as do 3 and 6, while 0 and 7 stay. The bright half keeps the same order, 8 higher: PC colour 9
// becomes curses colour 12.
TEST(ColourPairs, PcColoursInCursesNumbers) {
  EXPECT_EQ(ColourPairs::curses_colour(0), COLOR_BLACK);
  EXPECT_EQ(ColourPairs::curses_colour(1), COLOR_BLUE);
  EXPECT_EQ(ColourPairs::curses_colour(3), COLOR_CYAN);
  EXPECT_EQ(ColourPairs::curses_colour(4), COLOR_RED);
  EXPECT_EQ(ColourPairs::curses_colour(6), COLOR_YELLOW);  // brown
  EXPECT_EQ(ColourPairs::curses_colour(7), COLOR_WHITE);
  EXPECT_EQ(ColourPairs::curses_colour(9), COLOR_BLUE + 8);
  EXPECT_EQ(ColourPairs::curses_colour(14), COLOR_YELLOW + 8);
}

TEST(ColourPairs, SixteenColourTerminalsGetOnePairPerCombination) {
  ColourPairs pairs(TerminalColours{true, 256, 32767});
  ASSERT_EQ(pairs.scheme(), ColourPairs::Scheme::Sixteen);
  // Sixteen foregrounds times eight backgrounds, all in addition to the predefined pair 0.
  EXPECT_EQ(pairs.definitions().size(), 128u);
  expect_pairs_show_their_colours(pairs, false);
}

TEST(ColourPairs, EightColourTerminalsUseBoldForBrightAndFitInSixtyFourPairs) {
  // The second terminal has sixteen colours but only 64 pairs, too few for 128 combinations, so it
  // must fall back to the scheme for eight colours.
  for (TerminalColours terminal : {TerminalColours{true, 8, 64}, TerminalColours{true, 16, 64}}) {
    ColourPairs pairs(terminal);
    ASSERT_EQ(pairs.scheme(), ColourPairs::Scheme::Eight);
    // Eight by eight gives 64 combinations, and light grey on black is left to pair 0. The other
    // 63 fill the numbers 1 to 63 exactly.
    EXPECT_EQ(pairs.definitions().size(), 63u);
    for (const PairDefinition& d : pairs.definitions()) EXPECT_LT(d.pair, 64);
    expect_pairs_show_their_colours(pairs, true);
  }
}

// The flags of a choice stand in the order bold, reverse, blank. Style 14 on 1 gives bold because
// the foreground is 8 or more, and reverse because the background is not black. Style 0 on 0 would
// be invisible on the PC, so it is shown as blanks.
TEST(ColourPairs, TerminalsWithoutColourUseBoldReverseAndBlanks) {
  ColourPairs pairs(TerminalColours{false, 0, 0});
  ASSERT_EQ(pairs.scheme(), ColourPairs::Scheme::None);
  EXPECT_TRUE(pairs.definitions().empty());
  EXPECT_EQ(pairs.choose(CellStyle{7, 0}), (PairChoice{0, false, false, false}));
  EXPECT_EQ(pairs.choose(CellStyle{15, 0}), (PairChoice{0, true, false, false}));
  EXPECT_EQ(pairs.choose(CellStyle{0, 7}), (PairChoice{0, false, true, false}));
  EXPECT_EQ(pairs.choose(CellStyle{14, 1}), (PairChoice{0, true, true, false}));
  EXPECT_EQ(pairs.choose(CellStyle{0, 0}), (PairChoice{0, false, false, true}));
}

}  // namespace
}  // namespace term
}  // namespace kv::pc
