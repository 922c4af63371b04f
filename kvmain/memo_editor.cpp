// The memo editor screen; see memo_editor.h.
#include "kvmain/memo_editor.h"

#include <array>
#include <utility>

#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "kvmain/memo_text.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Lets the user edit one memo text in a framed window of 17 lines. `memo_editor` works on a
// MemoText copy and loops: scroll so that the cursor's line is visible, draw, wait for a key, then
// leave or hand the key to `apply`. `apply` tries the moving and editing keys first, then the page
// keys, then printable characters. The caller's string is written only when F10 leaves the screen.
constexpr int kBoxTop = 4;
constexpr int kLines = 17;
constexpr int kTextColumn = 3;

void draw_box(common::Console& c) {
  common::Screen& s = c.screen;
  const std::string across(78, '\xc4');
  s.at(kBoxTop, 1);
  s.print_in(common::Colour::kFrame, 1, "\xda" + across + "\xbf");
  for (int row = 1; row <= kLines; ++row) {
    s.at(kBoxTop + row, 1);
    s.print_in(common::Colour::kFrame, 1, "\xb3" + std::string(78, ' ') + "\xb3");
  }
  s.at(kBoxTop + kLines + 1, 1);
  s.print_in(common::Colour::kFrame, 1, "\xc0" + across + "\xd9");
}

void draw_text(common::Console& c, const std::string& name, const MemoText& memo, size_t top) {
  common::Screen& s = c.screen;
  s.at(3, 1);
  s.print_in(common::Colour::kNormal, 1, "Memo : ");
  s.print_in(common::Colour::kBright, 1, name + "    ");
  s.print_in(common::Colour::kNormal, 1, "Characters : ");
  // "Insert" is padded to the nine characters of "Overwrite", and the blanks at the end cover what
  // is left over when the count loses a digit and the rest moves left.
  s.print_in(common::Colour::kBright, 1,
             std::to_string(memo.size()) + " of " + std::to_string(kMemoLimit) + "    " +
                 (memo.inserting() ? "Insert   " : "Overwrite") + "     ");
  for (int row = 0; row < kLines; ++row) {
    const size_t i = top + static_cast<size_t>(row);
    // Rows past the last line are printed as blanks, so a line that was joined or deleted
    // disappears from the box.
    std::string line = i < memo.lines().size() ? memo.lines()[i] : std::string();
    line.resize(kMemoLineWidth, ' ');
    s.at(kBoxTop + 1 + row, kTextColumn);
    s.print_in(common::Colour::kBright, 1, line);
  }
  common::show_cursor(c.pc, s.adapter(), kBoxTop + 1 + static_cast<int>(memo.line() - top),
                      kTextColumn + static_cast<int>(memo.column()));
}

// The editing key of `key`, when it is one.
bool editing_key(const common::Console& c, MemoKey& key) {
  const common::SharedBlock& b = c.shared;
  const std::array<std::pair<const std::string*, MemoKey>, 9> keys = {{{&b.key_left, MemoKey::kLeft},
                                                                       {&b.key_right, MemoKey::kRight},
                                                                       {&b.key_up, MemoKey::kUp},
                                                                       {&b.key_down, MemoKey::kDown},
                                                                       {&b.key_home, MemoKey::kHome},
                                                                       {&b.key_end, MemoKey::kEnd},
                                                                       {&common::kEnterKey, MemoKey::kEnter},
                                                                       {&b.key_del, MemoKey::kDelete},
                                                                       {&b.key_ins, MemoKey::kInsert}}};
  for (const auto& [text, meaning] : keys) {
    if (c.key == *text) {
      key = meaning;
      return true;
    }
  }
  if (c.key == "\b") {
    key = MemoKey::kBackspace;
    return true;
  }
  return false;
}

// Applies one key; false when the limit refused it.
bool apply(const common::Console& c, MemoText& memo) {
  MemoKey key = MemoKey::kLeft;
  if (editing_key(c, key)) return memo.press(key);
  const common::SharedBlock& b = c.shared;
  if (c.key == b.key_pgup || c.key == b.key_pgdn) {
    // A page is 17 single steps, and steps past the first or last line do nothing. The column is
    // cut to the length of each line passed: from column 40 across an empty line it ends at 0.
    for (int i = 0; i < kLines; ++i) memo.press(c.key == b.key_pgup ? MemoKey::kUp : MemoKey::kDown);
    return true;
  }
  // The cast lets characters above 127 count as printable where char is signed. Control characters
  // are ignored without a refusal, so the end mark 1Ah cannot be typed into a memo.
  const bool printable = c.key.size() == 1 && static_cast<unsigned char>(c.key[0]) >= 32 && c.key[0] != 127;
  return !printable || memo.type(c.key[0]);
}

}  // namespace

common::ScreenEnd memo_editor(common::Console& c, const std::string& field_name, std::string& text) {
  MemoText memo(text);
  common::open_screen(c.screen, " M e m o");
  draw_box(c);
  show_captions(c, {{"F10", "Keep  "}, {"Esc", "Leave  "}, {"Ins", "Insert/Overwrite  "}, {"Enter", "New Line"}});
  size_t top = 0;
  for (;;) {
    if (memo.line() < top) top = memo.line();
    if (memo.line() >= top + kLines) top = memo.line() + 1 - kLines;
    draw_text(c, field_name, memo, top);
    common::get_key(c);
    common::hide_cursor(c.pc);
    if (c.key == common::kEscKey) return common::ScreenEnd::kBack;
    if (c.key == c.shared.key_quit) c.quit();
    if (c.key == c.shared.key_f10) {
      text = memo.text();
      return common::ScreenEnd::kContinue;
    }
    if (!apply(c, memo)) {
      show_problem(c, "A memo holds at most " + std::to_string(kMemoLimit) + " characters");
    }
  }
}

}  // namespace kv::kvmain
