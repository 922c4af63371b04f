// The text-field form; see text_form.h.
#include "kvmain/text_form.h"

#include "common/disk_prompts.h"
#include "common/video.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Runs a screen of text fields as a loop: draw everything once, edit the focused field, then let
// the key that ended the edit decide what follows. That key moves the focus, cancels, or hands the
// fields to the caller's accept function. The fields are edited in place, so typed text outlives a
// refused hand-over and is also left in the caller's vector after Esc.
void show_value(common::Console& c, const FormField& f) {
  const common::ColourPair value = c.screen.pair(common::Colour::kBright, 2);
  common::write_window(c.pc, c.screen.adapter(), f.row, f.col, value.fg, value.bg, 80, f.width, f.text);
}

void paint_label(common::Console& c, const FormField& f, common::Colour colour) {
  c.screen.at(f.label_row, 1);
  c.screen.scr_count = static_cast<int16_t>(f.label.size());
  c.screen.paint_in(colour);
}

void draw_form(common::Console& c, const std::string& title, const std::vector<FormField>& fields) {
  common::Screen& s = c.screen;
  common::open_screen(s, title);
  for (const FormField& f : fields) {
    s.at(f.label_row, 1);
    s.print_in(common::Colour::kNormal, 1, f.label);
    show_value(c, f);
  }
  show_captions(c, {{"F10", "Continue  "}, {"Esc", "Main Menu"}});
}

// Edits field `f` once; the key that ended it is the console's `key`.
void edit_field_once(common::Console& c, FormField& f) {
  c.screen.help_text = f.help;
  c.screen.show_help_line();
  paint_label(c, f, common::Colour::kSelect);
  edit_text(c, f.row, f.col, f.width, f.text);
  // The normal colours return before the focus can move, so no label stays highlighted behind it.
  paint_label(c, f, common::Colour::kNormal);
  show_value(c, f);
}

}  // namespace

ScreenEnd run_form(common::Console& c, const std::string& title, std::vector<FormField>& fields,
                   const FormAccept& accept) {
  const int count = static_cast<int>(fields.size());
  draw_form(c, title, fields);
  int focus = 0;
  for (;;) {
    edit_field_once(c, fields[static_cast<size_t>(focus)]);
    const common::SharedBlock& b = c.shared;
    bool hand_over = c.key == b.key_f10;
    if (c.key == common::kEscKey) return ScreenEnd::kBack;
    // Adding count before the remainder keeps the value from going negative: with 3 fields, Up on
    // field 0 gives (0 + 3 - 1) % 3 = 2.
    if (c.key == b.key_up) focus = (focus + count - 1) % count;
    if (c.key == b.key_down || c.key == b.key_tab) focus = (focus + 1) % count;
    if (c.key == common::kEnterKey) {
      hand_over = focus == count - 1;
      if (!hand_over) ++focus;
    }
    // A key with no meaning here also arrives at this point and simply edits the same field again.
    if (!hand_over) continue;
    Outcome accepted = accept(fields);
    if (accepted.ok()) return ScreenEnd::kContinue;
    show_problem(c, accepted.message);
  }
}

}  // namespace kv::kvmain
