// The line editor's text, template and cursor, and what each key does to them; no screen, no keyboard.
//
// Positions count from 0 inside the field. The template marks each position: a blank or "_" is
// editable, "|" is a blank that cannot be edited, any other character is fixed and shown in its place;
// positions after the end of the template are editable.
//
// Invariants after `normalise` (which runs before every screen update):
//   1. The text is never longer than the field (`ed_max`, at most 255 positions).
//   2. The cursor is at most the length of the text.
//   3. The cursor stands on an editable position whenever the field has one: fixed characters from
//      the cursor on are copied into the text and skipped, and at the end of the field the cursor
//      backs up to the last editable position.
//   4. In scroll mode the cursor lies inside the shown part [ed_first, ed_first + ed_width).
// States of `ed_fresh`: set at the start when the cursor starts at 0, cleared by the first printable
// character (which first empties the text) and by the moving and deleting keys; ignored keys keep it.
#pragma once

#include <string>
#include <string_view>

namespace kv::common {

inline constexpr int kMaxFieldLength = 255;

struct EditStep {
  bool ended = false;  // the key ends the edit
  bool full = false;   // a character was typed over the last position: sound the full tone
};

class LineEditorState {
 public:
  // `keep_text`: the first typed character does not replace the text, wherever the cursor starts.
  LineEditorState(int max_length, int width, bool scroll, int cursor, std::string_view initial,
                  std::string_view field_template, bool keep_text = false);

  void normalise();
  // One key as `read_key` gives it (character code, or scan code x 256).
  EditStep apply(int key);

  // The positions on the screen, from `first()`: unfilled editable positions show as "_".
  std::string shown() const;
  // The text as the edit returns it: without blanks at its end, except that the first character stays.
  std::string result() const;

  int cursor() const { return ed_cursor; }
  int first() const { return ed_first; }
  int width() const { return ed_width; }
  int max_length() const { return ed_max; }
  bool scroll() const { return ed_scroll; }
  bool insert() const { return ed_insert; }
  bool fresh() const { return ed_fresh; }
  const std::string& text() const { return ed_buffer; }

 private:
  int length() const { return static_cast<int>(ed_buffer.size()); }
  bool editable(int p) const;
  char fill_char(int p) const;  // what a position holds when the text is lengthened over it
  int last_editable() const;
  int previous_editable(int p) const;
  int next_editable_from(int p) const;
  int editable_count() const;
  bool word_char(int p) const;
  void lengthen_to(int p);

  EditStep type_char(char c);
  EditStep control_key(int key);
  EditStep extended_key(int scan);
  void delete_at_cursor();
  void word_left();
  void word_right();
  void keep_cursor_visible();

  int ed_max = 0;
  int ed_width = 1;
  bool ed_scroll = false;
  int ed_cursor = 0;
  std::string ed_template;
  std::string ed_buffer;
  bool ed_insert = true;
  int ed_first = 0;
  bool ed_fresh = false;
};

}  // namespace kv::common
