// The too-small notice and the last screen printed as plain lines.
#include "platform/frontend/terminal_text.h"

#include <gtest/gtest.h>

namespace kv::pc::term {
namespace {

// Checks the pure text functions of the terminal front end: the size notice, word wrapping, and a
// screen of cells turned into lines with or without colour sequences. The expected strings are
// compared byte for byte, so the order of the colour codes counts too.
TEST(TerminalText, TooSmallNoticeNamesTheSize) {
  EXPECT_EQ(too_small_message(72, 20),
            "Korvane needs a terminal of at least 80 x 25; this one is 72 x 20. Enlarge it or press Ctrl-C to leave.");
}

TEST(TerminalText, WrapsAtBlanksAndCutsLongWords) {
  struct Case {
    std::string text;
    int width;
    std::vector<std::string> lines;
  };
  // At width 3 the word three is cut into thr and ee. Width 0 works as width 1, and an empty text
  // gives no lines.
  for (const Case& c : {Case{"one two three", 80, {"one two three"}},
                        {"one two three", 7, {"one two", "three"}},
                        {"one two three", 3, {"one", "two", "thr", "ee"}},
                        {"  lead   blanks ", 6, {"lead", "blanks"}},
                        {"abc", 0, {"a", "b", "c"}},
                        {"", 10, {}}}) {
    EXPECT_EQ(wrap_words(c.text, c.width), c.lines) << c.text << " / " << c.width;
  }
}

ScreenCells screen_with(std::initializer_list<std::tuple<int, int, std::string, uint8_t>> texts) {
  ScreenCells cells{};
  for (const auto& [row, column, text, attribute] : texts) {
    for (size_t i = 0; i < text.size(); ++i) {
      cells[static_cast<size_t>(row * kTextColumns + column) + i] =
          ScreenCell{static_cast<uint8_t>(text[i]), attribute};
    }
  }
  return cells;
}

TEST(TerminalText, LastScreenKeepsColoursAndDropsTrailingBlanks) {
  // Attribute 0x1E is colour 14 on colour 1, giving 93 and 44, and bit 7 of 0x8F adds blinking, 5.
  // The blanks with 0x70 have a visible background, so they are not trailing and row 3 keeps its
  // full width.
  ScreenCells cells = screen_with({{0, 0, "AB", 0x07}, {0, 2, "x", 0x1E}, {2, 1, "\xC4", 0x8F}, {3, 78, "  ", 0x70}});
  EXPECT_EQ(plain_screen(cells, false, PlainColours::Sixteen),
            "\x1b[0;37;40mAB\x1b[0;93;44mx\x1b[0m\n"
            "\n"
            "\x1b[0;37;40m \x1b[0;97;40;5m─\x1b[0m\n"
            "\x1b[0;37;40m" +
                std::string(78, ' ') + "\x1b[0;30;47m  \x1b[0m\n");
  // With eight colours brightness becomes bold, 1;33 instead of 93. The first line is 30 bytes
  // long with its newline.
  EXPECT_EQ(plain_screen(cells, false, PlainColours::Eight).substr(0, 30), "\x1b[0;37;40mAB\x1b[0;1;33;44mx\x1b[0m\n");
  EXPECT_EQ(plain_screen(cells, false, PlainColours::None), "ABx\n\n ─\n" + std::string(80, ' ') + "\n");
}

TEST(TerminalText, LastScreenOfAMonochromeAdapterShowsUnderlineAndReverse) {
  ScreenCells cells = screen_with({{0, 0, "u", 0x01}, {0, 1, "r", 0x70}, {0, 2, "h", 0x00}});
  EXPECT_EQ(plain_screen(cells, true, PlainColours::Sixteen),
            "\x1b[0;37;40;4mu\x1b[0;30;47mr\x1b[0m\n");  // the invisible cell is a trailing blank
  // A blank screen prints nothing at all, not 25 empty lines.
  EXPECT_EQ(plain_screen(ScreenCells{}, true, PlainColours::Sixteen), "");
}

}  // namespace
}  // namespace kv::pc::term
