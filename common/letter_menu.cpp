// The menus of the interactive programs; see letter_menu.h.
#include "common/letter_menu.h"

#include "common/pick_list.h"

namespace kv::common {
namespace {

// Draws a menu's entries and lets the user choose one through the general pick list. letter_menu
// paints the texts, has pick_for translate the menu into a PickList, and turns the outcome into an
// entry number from 1, or 0 for no choice. Drawing and picking use the same first row, step and
// column, which keeps the bar on the texts.
void draw_entries(Screen& s, const LetterMenu& menu) {
  for (size_t i = 0; i < menu.entries.size(); ++i) {
    s.at(menu.first_row + menu.row_step * static_cast<int>(i), menu.column);
    s.use(Colour::kNormal, 1);
    s.scr_text = menu.entries[i].text;
    s.print_hot_at();
  }
}

PickList pick_for(const LetterMenu& menu, int16_t current) {
  PickList p;
  p.pk_flags = pick::kHotLetters | pick::kBarWidth;
  if (menu.keep_current) p.pk_flags |= pick::kKeepCurrent;
  if (menu.prompt_at) {
    p.pk_flags |= pick::kKeepPromptPosition;
    p.pk_prompt_row = static_cast<int16_t>(menu.prompt_at->first);
    p.pk_prompt_col = static_cast<int16_t>(menu.prompt_at->second);
  }
  bool has_help = false;
  for (const LetterMenuEntry& e : menu.entries) {
    p.pk_letters.push_back(e.letter);
    // Empty help is added too, so help and letters keep the same index; the list is dropped just
    // when no entry has help.
    p.pk_help.push_back(e.help);
    has_help = has_help || !e.help.empty();
  }
  if (!has_help) {
    p.pk_flags |= pick::kNoHelp;
    p.pk_help.clear();
  }
  p.pk_count = static_cast<int16_t>(menu.entries.size());
  p.pk_current = current;
  p.pk_first_row = static_cast<int16_t>(menu.first_row);
  p.pk_row_step = static_cast<int16_t>(menu.row_step);
  p.pk_first_col = static_cast<int16_t>(menu.column);
  p.pk_bar_width = static_cast<int16_t>(menu.bar_width);
  return p;
}

}  // namespace

int letter_menu(Console& c, const LetterMenu& menu, int16_t& current) {
  draw_entries(c.screen, menu);
  PickList p = pick_for(menu, current);
  pick_list(c, p);
  // The caller's position changes only for a menu that keeps it, even when no entry was chosen.
  if (menu.keep_current) current = p.pk_current;
  if (p.pk_number < 1 || p.pk_number > p.pk_count) return 0;
  return p.pk_number;
}

void draw_letter_menu(Console& c, const LetterMenu& menu) { draw_entries(c.screen, menu); }

int letter_menu(Console& c, const LetterMenu& menu) {
  // Starts from 0 on each call and forgets where the bar ended.
  int16_t current = 0;
  return letter_menu(c, menu, current);
}

}  // namespace kv::common
