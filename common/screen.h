// A program's screen variables and the screen helpers that write with them.
//
// Rows and columns count from 1. Every helper takes its position, colours, text and counts from the
// screen variables below (the way all screens of the programs write), picks the adapter triple and
// the colours from the shared block, and writes straight into video memory (video.h).
//
// Guarantees:
//   1. The text writers (`print_at`, `print_chars_at`) advance `scr_col` by the length written; no
//      other helper moves `scr_row` or `scr_col`.
//   2. A colour selector only sets (`scr_fg`, `scr_bg`); its `print_in` / `paint_in` forms go on with
//      `print_at` / `paint_at`.
//   3. The beeps sound only while `sound_on` of the shared block is not 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/shared_block.h"
#include "common/video.h"

namespace kv::pc {
class Machine;
}

namespace kv::common {

// The colour pairs a selector can choose. The first four exist in each of the three colour sets.
enum class Colour {
  kNormal,
  kBright,
  kReverse,
  kBlinkReverse,
  kHelp,    // colour_help on the normal background of set 1
  kBar,     // 0 on colour_bar: title bar and key captions
  kFrame,   // colour_bar on the normal background of set 1: the rule
  kSelect,  // 0 on colour_select: the label of the field being edited, the pick-list bar
};

class Screen {
 public:
  Screen(pc::Machine& pc, SharedBlock& shared) : pc_(pc), shared_(shared) {}

  int16_t scr_fg = 7;
  int16_t scr_bg = 0;
  int16_t scr_row = 1;
  int16_t scr_col = 1;
  std::string scr_text;
  int16_t scr_count = 0;
  int16_t scr_width = 80;
  std::string scr_title;
  std::string help_text;

  pc::Machine& machine() const { return pc_; }
  SharedBlock& shared() const { return shared_; }
  Adapter adapter() const;

  void at(int row, int col) {
    scr_row = static_cast<int16_t>(row);
    scr_col = static_cast<int16_t>(col);
  }

  void print_at();
  void print_chars_at();
  void print_window();
  void paint_at();
  void blank_at();
  void blank_line();
  void print_hot_at();    // scr_text, first capital in the bright pair of set 1, the rest normal
  void repaint_hot_at();  // scr_count cells the same way
  void save_screen();     // scr_count cells from (scr_row, scr_col) into scr_text
  void restore_screen();  // the cells in scr_text back to (scr_row, scr_col)
  void clear_screen();    // all 2000 cells blank in the normal pair of set 1
  void draw_rule();
  void clear_title_bar();
  void show_title();
  void show_help_line();
  void error_beep();
  void short_beep();

  // The colour selectors.
  ColourPair pair(Colour c, int set = 1) const;
  void use(Colour c, int set = 1);
  void use(ColourPair p);
  void print_in(Colour c, int set, std::string_view text);  // use, then print_at of `text`
  void paint_in(Colour c, int set = 1);                     // use, then paint_at

 private:
  pc::Machine& pc_;
  SharedBlock& shared_;
};

}  // namespace kv::common
