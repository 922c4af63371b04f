// PC colours on a curses terminal: which colour pair and which extra attributes show a cell style.
//
// Three schemes, chosen from what the terminal offers:
//   Sixteen  (16+ colours, 129+ pairs): pair 1 + fg + 16 * bg for all 128 combinations.
//   Eight    (8+ colours, 64+ pairs): the 64 combinations of fg AND 7 with bg; bright foregrounds add
//            bold. Pair number = (fg AND 7) + 8 * bg, exclusive-or 7, so light grey on black is pair 0,
//            the terminal's default pair (set with assume_default_colors).
//   None     (no colours): bold for bright text, reverse for any coloured background.
// Colour numbers given to curses are its own (ANSI order: red = 1, blue = 4); the PC numbers blue 1
// and red 4, and the mapping between them lives only here.
#pragma once

#include <vector>

#include "platform/frontend/attributes.h"

namespace kv::pc::term {

struct TerminalColours {
  bool has_colours = true;
  int colours = 8;  // COLORS
  int pairs = 64;   // COLOR_PAIRS
};

struct PairChoice {
  short pair = 0;
  bool bold = false;
  bool reverse = false;
  bool blank = false;  // the text cannot be seen (same colour as its background): draw a blank
  friend bool operator==(const PairChoice&, const PairChoice&) = default;
};

struct PairDefinition {
  short pair = 0;
  short foreground = 0;  // curses colour numbers
  short background = 0;
};

class ColourPairs {
 public:
  enum class Scheme { Sixteen, Eight, None };

  explicit ColourPairs(TerminalColours terminal);

  Scheme scheme() const { return scheme_; }
  PairChoice choose(const CellStyle& style) const;
  // The pairs to initialise (pair 0 is left to assume_default_colors).
  std::vector<PairDefinition> definitions() const;

  // The curses (ANSI) number of a PC colour 0-15.
  static short curses_colour(int pc_colour);

 private:
  Scheme scheme_ = Scheme::None;
};

}  // namespace kv::pc::term
