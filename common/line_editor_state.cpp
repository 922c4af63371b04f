// The line editor's key rules over text, template and cursor; see line_editor_state.h.
#include "common/line_editor_state.h"

#include <algorithm>

#include "common/keyboard.h"

namespace kv::common {

// Applies keys to a text that shares its positions with a template of fixed characters. apply
// sorts a key by its code (from 256 a scan code, from 32 a character, below that a control key)
// and hands it to one handler, which changes text and cursor. A handler may leave the cursor on a
// fixed position or past the last editable one, so normalise has to run before the first key and
// again after each one. Typing and deleting shift characters between editable positions; fixed
// ones stay in place.
LineEditorState::LineEditorState(int max_length, int width, bool scroll, int cursor, std::string_view initial,
                                 std::string_view field_template, bool keep_text)
    : ed_max(std::clamp(max_length, 0, kMaxFieldLength)),
      ed_width(width),
      ed_scroll(scroll),
      ed_cursor(std::max(cursor, 0)),
      ed_template(field_template.substr(0, kMaxFieldLength)),
      ed_buffer(initial.substr(0, static_cast<size_t>(ed_max))),
      ed_fresh(ed_cursor == 0 && !keep_text) {
  // A width that shows nothing would leave the cursor nowhere: such a field is one line.
  if (ed_width < 1) ed_width = std::max(ed_max, 1);
  if (ed_scroll) ed_width = std::clamp(ed_width, 1, std::max(ed_max, 1));
}

bool LineEditorState::editable(int p) const {
  if (p < 0 || p >= ed_max) return false;
  if (p >= static_cast<int>(ed_template.size())) return true;
  char t = ed_template[static_cast<size_t>(p)];
  return t == ' ' || t == '_';
}

char LineEditorState::fill_char(int p) const {
  if (editable(p) || p >= static_cast<int>(ed_template.size())) return ' ';
  char t = ed_template[static_cast<size_t>(p)];
  return t == '|' ? ' ' : t;
}

int LineEditorState::last_editable() const { return previous_editable(ed_max); }

// Looks strictly before p, while next_editable_from starts at p itself; both give -1 when there is
// none. That is why last_editable can pass ed_max, one past the end.
int LineEditorState::previous_editable(int p) const {
  for (int q = std::min(p, ed_max) - 1; q >= 0; --q) {
    if (editable(q)) return q;
  }
  return -1;
}

int LineEditorState::next_editable_from(int p) const {
  for (int q = std::max(p, 0); q < ed_max; ++q) {
    if (editable(q)) return q;
  }
  return -1;
}

int LineEditorState::editable_count() const {
  int n = 0;
  for (int p = 0; p < ed_max; ++p) n += editable(p) ? 1 : 0;
  return n;
}

// Fixed characters separate words as blanks do: with template __/__ and text 12/34, Ctrl+left goes
// from position 4 to 3 and then to 0.
bool LineEditorState::word_char(int p) const {
  return p >= 0 && p < length() && editable(p) && ed_buffer[static_cast<size_t>(p)] != ' ';
}

void LineEditorState::lengthen_to(int p) {
  while (length() <= p && length() < ed_max) ed_buffer.push_back(fill_char(length()));
}

void LineEditorState::normalise() {
  // Capped first, because the loop below appends at the cursor, which is right only when the
  // cursor equals the length.
  ed_cursor = std::min(ed_cursor, length());
  while (ed_cursor < ed_max && !editable(ed_cursor)) {
    if (ed_cursor < length()) {
      ed_buffer[static_cast<size_t>(ed_cursor)] = fill_char(ed_cursor);
    } else {
      ed_buffer.push_back(fill_char(ed_cursor));
    }
    ++ed_cursor;
  }
  if (ed_cursor >= ed_max) {
    int last = last_editable();
    ed_cursor = last >= 0 ? last : std::min(ed_cursor, length());
  }
  if (ed_scroll) keep_cursor_visible();
}

// Scrolls as little as needed: with 20 positions, 8 of them shown, and cursor 10, the part 0-7
// becomes 3-10. On the last editable position it jumps to the field's end, here 12-19.
void LineEditorState::keep_cursor_visible() {
  if (ed_cursor < ed_first) {
    ed_first = ed_cursor;
  } else if (ed_cursor == last_editable()) {
    ed_first = std::max(ed_max - ed_width, 0);
  } else if (ed_cursor >= ed_first + ed_width) {
    ed_first = ed_cursor - ed_width + 1;
  }
}

EditStep LineEditorState::apply(int key) {
  if (key >= 256) return extended_key(key / 256);
  if (key >= 32) return type_char(static_cast<char>(key));
  if (key > 0) return control_key(key);
  return {};  // an extended key without a code
}

EditStep LineEditorState::type_char(char c) {
  if (ed_fresh) {
    ed_fresh = false;
    ed_buffer.clear();
    ed_cursor = 0;
    // Puts fixed characters at the start back into the emptied text and moves the cursor past
    // them, so the typed character meets an editable position.
    normalise();
  }
  if (static_cast<unsigned char>(c) == kKeyClear) {
    ed_buffer.clear();
    ed_cursor = 0;
    return {};
  }
  if (!editable(ed_cursor)) return {};
  if (ed_insert) {
    // Insertion adds an editable position at the end, then shifts the editable characters right,
    // working from the end back to the cursor. With template __/__, text 12 and cursor 0, typing 9
    // lengthens the text to 12/ plus a blank and ends as 91/2. In a full field the last editable
    // character drops out.
    int next = next_editable_from(length());
    if (length() < ed_max && next >= 0) lengthen_to(next);
    for (int p = previous_editable(length()); p > ed_cursor;) {
      int q = previous_editable(p);
      ed_buffer[static_cast<size_t>(p)] = ed_buffer[static_cast<size_t>(q)];
      p = q;
    }
  } else {
    lengthen_to(ed_cursor);
  }
  if (ed_cursor >= length()) return {};
  char& at = ed_buffer[static_cast<size_t>(ed_cursor)];
  const char replaced = at;
  at = c;
  if (ed_cursor != last_editable()) {
    ++ed_cursor;
    return {};
  }
  // A position just added holds a blank, so the first character typed there is silent. Typing over
  // another character gives the tone, except in a field with a single editable position.
  return EditStep{false, editable_count() > 1 && replaced != ' '};
}

EditStep LineEditorState::control_key(int key) {
  switch (key) {
    case kKeyEsc:
    case kKeyEnter:
    case kKeyTab:
      return EditStep{true, false};
    case kKeyBackspace: {
      ed_fresh = false;
      int q = previous_editable(ed_cursor);
      if (q >= 0) {
        ed_cursor = q;
        delete_at_cursor();
      }
      return {};
    }
    default:
      return {};
  }
}

EditStep LineEditorState::extended_key(int scan_code) {
  switch (scan_code) {
    case scan::kIns:
      ed_insert = !ed_insert;
      break;
    case scan::kCtrlLeft:
      word_left();
      break;
    case scan::kCtrlRight:
      word_right();
      break;
    case scan::kDel:
      delete_at_cursor();
      break;
    case scan::kHome:
      ed_cursor = 0;
      break;
    case scan::kEnd:
      ed_cursor = length();
      break;
    case scan::kRight:
      if (ed_cursor >= length() || ed_cursor >= last_editable() || next_editable_from(ed_cursor + 1) < 0) {
        return EditStep{true, false};
      }
      ++ed_cursor;
      break;
    case scan::kLeft: {
      int q = previous_editable(ed_cursor);
      if (ed_cursor == 0 || q < 0) return EditStep{true, false};
      ed_cursor = q;
      break;
    }
    case scan::kAltE:
      break;
    case scan::kPgUp:
    case scan::kPgDn:
    case scan::kCtrlEnd:
    case scan::kCtrlPgUp:
    case scan::kCtrlPgDn:
    case scan::kCtrlHome:
    case scan::kBackTab:
    case scan::kUp:
    case scan::kDown:
    case scan::kAltF10:
      return EditStep{true, false};
    default:
      if (scan_code >= scan::kF1 && scan_code <= scan::kF10) return EditStep{true, false};
      return {};  // ignored keys keep ed_fresh
  }
  // Reached by the keys that broke out of the switch. Those that end the edit returned earlier, so
  // fresh() still tells the caller whether typing would replace the text.
  ed_fresh = false;
  return {};
}

void LineEditorState::delete_at_cursor() {
  if (ed_cursor >= length() || !editable(ed_cursor)) return;
  int p = ed_cursor;
  // Pulls the later editable characters one editable position left, around the fixed ones: 12/34
  // with the cursor on 1 becomes 13/4. Blanks at the end are then cut off, back to a fixed
  // character.
  for (int q = next_editable_from(p + 1); q >= 0 && q < length(); q = next_editable_from(q + 1)) {
    ed_buffer[static_cast<size_t>(p)] = ed_buffer[static_cast<size_t>(q)];
    p = q;
  }
  ed_buffer[static_cast<size_t>(p)] = ' ';
  while (length() > 0 && editable(length() - 1) && ed_buffer.back() == ' ') ed_buffer.pop_back();
  ed_first = std::min(ed_first, length());
}

// Ctrl+left: to the start of the word before the cursor (or inside which it stands); 0 when none.
void LineEditorState::word_left() {
  int p = ed_cursor - 1;
  while (p >= 0 && !word_char(p)) --p;
  while (p > 0 && word_char(p - 1)) --p;
  ed_cursor = std::max(p, 0);
}

// Ctrl+right: to the start of the next word; the end of the text when none follows.
void LineEditorState::word_right() {
  int p = ed_cursor;
  while (p < length() && word_char(p)) ++p;
  while (p < length() && !word_char(p)) ++p;
  ed_cursor = p;
}

std::string LineEditorState::shown() const {
  const int from = ed_scroll ? ed_first : 0;
  const int to = ed_scroll ? std::min(ed_first + ed_width, ed_max) : ed_max;
  std::string out;
  // Covers the unfilled positions too, so characters deleted from the text are also overwritten on
  // the screen.
  for (int p = from; p < to; ++p) {
    if (p < length()) {
      out.push_back(ed_buffer[static_cast<size_t>(p)]);
    } else {
      out.push_back(editable(p) ? '_' : fill_char(p));
    }
  }
  return out;
}

std::string LineEditorState::result() const {
  std::string out = ed_buffer.substr(0, static_cast<size_t>(ed_max));
  while (out.size() > 1 && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace kv::common
