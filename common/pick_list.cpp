// The highlight-bar pick list; see pick_list.h.
//
// One run of the list, as a loop: draw (repaint the bar that lost the highlight, paint the current
// one, prompt and typed answer, help line), read a key, then either end (a choice, a letter, Esc or
// a key that ends without a choice) or change the state and draw again.
#include "common/pick_list.h"

#include <algorithm>
#include <charconv>

#include "common/basic_numbers.h"
#include "common/keyboard.h"
#include "common/prompts.h"

namespace kv::common {
namespace {

// Lets the user move a bar over entries that are already on the screen: it paints bars, prompt and
// help, but no entry text. PickRun works directly on the caller's PickList, so the choice is left
// in pk_number, pk_text and pk_current, and the key that ended the run in the console's key.
// Whether typed_ is empty decides which rules a key follows: moving and choosing, or completing a
// typed answer.
constexpr int kDefaultPromptRow = 21;
constexpr int kDefaultPromptCol = 25;
constexpr int kHelpRow = 24;
constexpr int kScreenWidth = 80;
constexpr char kAnswerMark = static_cast<char>(221);
constexpr int kTabStep = 5;

bool is_letter(const std::string& key) {
  return key.size() == 1 && upper_char(key[0]) >= 'A' && upper_char(key[0]) <= 'Z';
}

bool is_digit(const std::string& key) { return key.size() == 1 && key[0] >= '0' && key[0] <= '9'; }

class PickRun {
 public:
  PickRun(Console& c, PickList& p) : c_(c), s_(c.screen), p_(p) {}

  void run() {
    // Kept for its colours, position and count, which are put back at the end; what was painted
    // meanwhile stays on the screen.
    const Screen saved = s_;
    hide_cursor(c_.pc);
    prepare();
    for (;;) {
      draw();
      get_key(c_);
      if (handle_key()) break;
    }
    s_.use(ColourPair{saved.scr_fg, saved.scr_bg});
    s_.at(saved.scr_row, saved.scr_col);
    s_.scr_count = saved.scr_count;
  }

 private:
  bool flag(int16_t bit) const { return (p_.pk_flags & bit) != 0; }
  int count() const { return p_.pk_count; }

  void prepare() {
    // Cleared so that a run ended by Esc or a function key reports no choice: pk_number 0 and an
    // empty text.
    p_.pk_text.clear();
    p_.pk_number = 0;
    if (!flag(pick::kKeepPromptPosition)) {
      p_.pk_prompt_row = kDefaultPromptRow;
      p_.pk_prompt_col = kDefaultPromptCol;
    }
    if (!flag(pick::kKeepCurrent)) p_.pk_current = 0;
    if (!flag(pick::kKeepPrompt)) p_.pk_prompt.clear();
    p_.pk_current = static_cast<int16_t>(std::clamp<int>(p_.pk_current, 0, std::max(count() - 1, 0)));
    const bool wide = count() >= 10;
    // Ten or more entries need two typed digits, unless letters are the answer or the caller sets
    // the bar width.
    limit_ = wide && !flag(pick::kLetterAnswer) && !flag(pick::kBarWidth) ? 2 : 1;
    if (flag(pick::kLetterAnswer)) {
      bar_width_ = 3;
    } else if (flag(pick::kBarWidth)) {
      bar_width_ = p_.pk_bar_width;
    } else {
      bar_width_ = wide ? 4 : 3;
    }
  }

  // In columns the entries run down first: with 8 to a column, entry 10 stands two row steps down
  // and one column step across.
  int bar_row(int k) const {
    if (!flag(pick::kColumns)) return p_.pk_first_row + k * p_.pk_row_step;
    return p_.pk_first_row + (k % per_column()) * p_.pk_row_step;
  }
  int bar_col(int k) const {
    if (!flag(pick::kColumns)) return p_.pk_first_col;
    return p_.pk_first_col + (k / per_column()) * p_.pk_col_step;
  }
  // At least 1, because bar_row, bar_col and grid_move divide by it.
  int per_column() const { return std::max<int>(p_.pk_per_column, 1); }

  void paint_unselected(int k) {
    s_.at(bar_row(k), bar_col(k));
    s_.scr_count = static_cast<int16_t>(bar_width_);
    if (flag(pick::kHotLetters)) {
      s_.repaint_hot_at();
    } else {
      s_.paint_in(Colour::kBright, 1);
    }
  }

  void draw() {
    if (count() >= 1) {
      // painted_ is the bar last highlighted, -1 before the first draw. It gets its plain look
      // back before the new bar is painted.
      if (painted_ >= 0 && painted_ != p_.pk_current) paint_unselected(painted_);
      s_.at(bar_row(p_.pk_current), bar_col(p_.pk_current));
      s_.scr_count = static_cast<int16_t>(bar_width_);
      s_.paint_in(Colour::kSelect);
      painted_ = p_.pk_current;
    }
    draw_prompt();
    if (!flag(pick::kNoHelp) && c_.shared.show_help != 0 && count() >= 1) draw_help();
  }

  void draw_prompt() {
    const Adapter a = s_.adapter();
    const ColourPair text = s_.pair(Colour::kBright, 1);
    write_text(c_.pc, a, p_.pk_prompt_row, p_.pk_prompt_col, text.fg, text.bg, p_.pk_prompt);
    const int answer_col = p_.pk_prompt_col + static_cast<int>(p_.pk_prompt.size());
    // Blanks the whole answer area first, so nothing is left of a longer answer or a discarded
    // one.
    blank_cells(c_.pc, a, p_.pk_prompt_row, answer_col, text.fg, text.bg, bar_width_);
    if (typed_.empty()) return;
    const ColourPair select = s_.pair(Colour::kSelect);
    write_text(c_.pc, a, p_.pk_prompt_row, answer_col, select.fg, select.bg, kAnswerMark + typed_);
  }

  void draw_help() {
    const Adapter a = s_.adapter();
    const ColourPair help = s_.pair(Colour::kHelp);
    const int cells = flag(pick::kLetterEnds) ? 2 * kScreenWidth : kScreenWidth;
    blank_cells(c_.pc, a, kHelpRow, 1, help.fg, help.bg, cells);
    const auto k = static_cast<size_t>(p_.pk_current);
    // An entry without a help text gets the blank line, not the help of the entry before it.
    if (k < p_.pk_help.size()) write_text(c_.pc, a, kHelpRow, 1, help.fg, help.bg, p_.pk_help[k]);
  }

  // Ends the pick by Enter, a typed choice or Esc: the highlighted bar loses its highlight.
  bool finish() {
    if (painted_ >= 0) paint_unselected(painted_);
    return true;
  }

  bool handle_key() {
    const SharedBlock& b = c_.shared;
    if (flag(pick::kHotLetters)) {
      // Done before kFunctionKeysEnd is looked at, so in a hot-letter list F10 chooses the
      // highlighted entry even with that flag.
      if (c_.key == b.key_f10) c_.key = kEnterKey;
      // Space is left out because it moves the bar down.
      if (c_.key.size() == 1 && c_.key != kEscKey && c_.key != kEnterKey && c_.key != kSpaceKey) {
        return hot_letter(upper_char(c_.key[0]));
      }
    }
    if (flag(pick::kFunctionKeysEnd)) {
      if (ends_without_choice()) return true;
    } else if (c_.key == b.key_f10) {
      c_.key = kEnterKey;
    }
    if (c_.key == kClearKey) {
      typed_.clear();
      return false;
    }
    return typed_.empty() ? untyped_key() : typing_key();
  }

  bool hot_letter(char letter) {
    // The character goes back unchecked and without a number, even if no entry has it; the caller
    // decides what it means. Without this flag a letter that belongs to none of the first count()
    // entries is ignored.
    if (flag(pick::kLetterAnswer)) {
      p_.pk_text = std::string(1, letter);
      return true;
    }
    const size_t at = p_.pk_letters.find(letter);
    if (at == std::string::npos || static_cast<int>(at) >= std::max(count(), 0)) return false;
    p_.pk_current = static_cast<int16_t>(at);
    p_.pk_number = static_cast<int16_t>(at + 1);
    p_.pk_text = std::string(1, letter);
    return true;
  }

  bool ends_without_choice() const {
    const SharedBlock& b = c_.shared;
    const std::string* ending[] = {&b.key_f1, &b.key_f2, &b.key_f3, &b.key_f4,  &b.key_f5,   &b.key_f6,
                                   &b.key_f7, &b.key_f8, &b.key_f9, &b.key_f10, &b.key_pgup, &b.key_pgdn};
    return std::any_of(std::begin(ending), std::end(ending), [&](const std::string* k) { return *k == c_.key; });
  }

  bool untyped_key() {
    // The letter itself is the answer here and is left in c_.key; pk_number stays 0 and pk_text
    // empty.
    if (flag(pick::kLetterEnds) && is_letter(c_.key)) {
      c_.key = std::string(1, upper_char(c_.key[0]));
      return true;
    }
    if (flag(pick::kLetterAnswer) && is_letter(c_.key)) {
      // Unlike a hot letter, this one waits for Enter and can still be taken back.
      typed_ = std::string(1, upper_char(c_.key[0]));
      return false;
    }
    if (is_digit(c_.key)) {
      typed_ = c_.key;
      return false;
    }
    if (c_.key == kEnterKey) return choose_highlighted();
    return move();
  }

  bool typing_key() {
    if (is_digit(c_.key)) {
      if (typed_.size() < limit_) typed_ += c_.key;
      return false;
    }
    if (c_.key == kBackspaceKey) {
      // typed_ is not empty here, as handle_key comes to this method only then. Removing its last
      // character brings back the rules of untyped_key.
      typed_.pop_back();
      return false;
    }
    if (c_.key == kEscKey) return finish();
    if (c_.key != kEnterKey) {
      // Another key only throws the typed answer away; it does not also move the bar.
      typed_.clear();
      return false;
    }
    if (flag(pick::kLetterAnswer)) {
      p_.pk_text = typed_;
      return finish();
    }
    return choose_typed();
  }

  bool choose_highlighted() {
    if (count() < 1) return false;  // nothing to choose: wait for another key
    p_.pk_number = static_cast<int16_t>(p_.pk_current + 1);
    p_.pk_text = number_text(p_.pk_number);
    return finish();
  }

  bool choose_typed() {
    int n = 0;
    std::from_chars(typed_.data(), typed_.data() + typed_.size(), n);
    // typed_ holds nothing but digits at this point. 0 and numbers above the count are refused,
    // such as 15 in a list of 12.
    if (n < 1 || n > count()) {
      s_.short_beep();
      typed_.clear();
      return false;
    }
    p_.pk_current = static_cast<int16_t>(n - 1);
    p_.pk_number = static_cast<int16_t>(n);
    p_.pk_text = typed_;
    return finish();
  }

  // The keys that move the bar. Returns true when the pick ends (Esc).
  bool move() {
    const SharedBlock& b = c_.shared;
    const std::string& k = c_.key;
    if (k == kEscKey) return finish();
    if (k == b.key_quit) {
      c_.quit();
      return false;
    }
    if (count() < 1) return false;
    const int last = count() - 1;
    int cur = p_.pk_current;
    if (k == b.key_up) {
      cur = cur == 0 ? last : cur - 1;
    } else if (k == b.key_down || k == kSpaceKey) {
      cur = cur == last ? 0 : cur + 1;
    } else if (k == b.key_tab) {
      // Stops at the last entry before it wraps: of 12 entries, index 8 goes to 11 and the next
      // Tab to 0.
      cur = cur == last ? 0 : std::min(cur + kTabStep, last);
    } else if (k == b.key_backtab) {
      cur = cur == 0 ? last : std::max(cur - kTabStep, 0);
    } else if (k == b.key_ctrl_home) {
      cur = 0;
    } else if (k == b.key_ctrl_end) {
      cur = last;
    } else if (flag(pick::kColumns)) {
      cur = grid_move(cur);
    }
    p_.pk_current = static_cast<int16_t>(cur);
    return false;
  }

  int grid_move(int cur) const {
    const SharedBlock& b = c_.shared;
    const std::string& k = c_.key;
    const int per = per_column();
    if (k == b.key_home) return cur - cur % per;
    if (k == b.key_end) {
      int row = cur % per;
      // Looks for the rightmost column that still has an entry in this row: with 20 entries, 8 to
      // a column, index 5 finds 21 missing and goes to 13.
      for (int col = (count() - 1) / per; col >= 0; --col) {
        if (col * per + row < count()) return col * per + row;
      }
      return cur;
    }
    // Left and right keep the row and do not wrap.
    if (k == b.key_right && cur + per < count()) return cur + per;
    if (k == b.key_left && cur - per >= 0) return cur - per;
    return cur;
  }

  Console& c_;
  Screen& s_;
  PickList& p_;
  size_t limit_ = 1;
  int bar_width_ = 3;
  std::string typed_;
  int painted_ = -1;
};

}  // namespace

void pick_list(Console& c, PickList& p) { PickRun(c, p).run(); }

}  // namespace kv::common
