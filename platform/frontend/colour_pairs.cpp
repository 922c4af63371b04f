// Cell styles to curses colour pairs; see colour_pairs.h.
#include "platform/frontend/colour_pairs.h"

#include <array>
#include <cstddef>

namespace kv::pc::term {
namespace {

// PC colour 0-7 (black, blue, green, cyan, red, magenta, brown, light grey) to the ANSI order.
constexpr std::array<short, 8> kAnsi{0, 4, 2, 6, 1, 5, 3, 7};

constexpr int kSixteenPairs = 1 + 16 * 8;
constexpr int kEightPairs = 8 * 8;

short eight_pair(int foreground, int background) { return static_cast<short>(((foreground & 7) + 8 * background) ^ 7); }

}  // namespace

ColourPairs::ColourPairs(TerminalColours terminal) {
  if (terminal.has_colours && terminal.colours >= 16 && terminal.pairs >= kSixteenPairs) {
    scheme_ = Scheme::Sixteen;
  } else if (terminal.has_colours && terminal.colours >= 8 && terminal.pairs >= kEightPairs) {
    scheme_ = Scheme::Eight;
  } else {
    scheme_ = Scheme::None;
  }
}

short ColourPairs::curses_colour(int pc_colour) {
  return static_cast<short>(kAnsi[static_cast<std::size_t>(pc_colour & 7)] + (pc_colour >= 8 ? 8 : 0));
}

PairChoice ColourPairs::choose(const CellStyle& style) const {
  const int fg = style.foreground & 15;
  const int bg = style.background & 7;
  PairChoice choice;
  switch (scheme_) {
    case Scheme::Sixteen:
      choice.pair = static_cast<short>(1 + fg + 16 * bg);
      break;
    case Scheme::Eight:
      choice.pair = eight_pair(fg, bg);
      choice.bold = fg >= 8;
      break;
    case Scheme::None:
      choice.bold = fg >= 8;
      choice.reverse = bg != 0;
      choice.blank = fg == bg;
      break;
  }
  return choice;
}

std::vector<PairDefinition> ColourPairs::definitions() const {
  std::vector<PairDefinition> pairs;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      if (scheme_ == Scheme::Sixteen) {
        pairs.push_back({static_cast<short>(1 + fg + 16 * bg), curses_colour(fg), curses_colour(bg)});
      } else if (scheme_ == Scheme::Eight && fg < 8 && eight_pair(fg, bg) != 0) {
        pairs.push_back({eight_pair(fg, bg), curses_colour(fg), curses_colour(bg)});
      }
    }
  }
  return pairs;
}

}  // namespace kv::pc::term
