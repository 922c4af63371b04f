// Terminal keys to PC keys; see terminal_keys.h.
#include "platform/frontend/terminal_keys.h"

#include <curses.h>

#include <algorithm>
#include <array>
#include <string>

#include "charset/cp437.h"
#include "platform/frontend/keys.h"

namespace kv::pc::term {
namespace {

using namespace kv::pc::keys;

// Far above the codes ncurses gives the extended keys of a terminfo entry (they follow KEY_MAX).
constexpr int kExtraCodeBase = KEY_MAX + 0x400;

// clang-format off
constexpr auto kExtra = std::to_array<KeySequence>({
    // Keys with Ctrl: xterm and tmux (CSI 1;5 x), tmux over a screen entry, rxvt.
    {"\x1b[1;5H", kCtrlHome}, {"\x1b[1;5~", kCtrlHome}, {"\x1b[7;5~", kCtrlHome}, {"\x1b[7^", kCtrlHome},
    {"\x1b[1^", kCtrlHome}, {"\x1bO5H", kCtrlHome},
    {"\x1b[1;5F", kCtrlEnd}, {"\x1b[4;5~", kCtrlEnd}, {"\x1b[8;5~", kCtrlEnd}, {"\x1b[8^", kCtrlEnd},
    {"\x1b[4^", kCtrlEnd}, {"\x1bO5F", kCtrlEnd},
    {"\x1b[1;5D", kCtrlLeft}, {"\x1bOd", kCtrlLeft}, {"\x1bO5D", kCtrlLeft},
    {"\x1b[1;5C", kCtrlRight}, {"\x1bOc", kCtrlRight}, {"\x1bO5C", kCtrlRight},
    {"\x1b[5;5~", kCtrlPgUp}, {"\x1b[5^", kCtrlPgUp},
    {"\x1b[6;5~", kCtrlPgDn}, {"\x1b[6^", kCtrlPgDn},
    // Shift-Tab (xterm, tmux; the Linux console's Esc Tab), Alt-F10 (modifier form and Esc prefix), Alt-E.
    {"\x1b[Z", kBackTab}, {"\x1b\t", kBackTab},
    {"\x1b[21;3~", kAltF10}, {"\x1b\x1b[21~", kAltF10},
    {"\x1b\x65", kAltE}, {"\x1b\x45", kAltE},  // Esc e, Esc E
    // The plain keys in the forms of other terminals, for a TERM that names the wrong one.
    {"\x1b[H", kHome}, {"\x1bOH", kHome}, {"\x1b[1~", kHome}, {"\x1b[7~", kHome},
    {"\x1b[F", kEnd}, {"\x1bOF", kEnd}, {"\x1b[4~", kEnd}, {"\x1b[8~", kEnd},
    {"\x1b[2~", kIns}, {"\x1b[3~", kDel}, {"\x1b[5~", kPgUp}, {"\x1b[6~", kPgDn},
    {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
    {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
    {"\x1bOP", function_key(1)}, {"\x1bOQ", function_key(2)}, {"\x1bOR", function_key(3)},
    {"\x1bOS", function_key(4)}, {"\x1b[11~", function_key(1)}, {"\x1b[12~", function_key(2)},
    {"\x1b[13~", function_key(3)}, {"\x1b[14~", function_key(4)}, {"\x1b[15~", function_key(5)},
    {"\x1b[17~", function_key(6)}, {"\x1b[18~", function_key(7)}, {"\x1b[19~", function_key(8)},
    {"\x1b[20~", function_key(9)}, {"\x1b[21~", function_key(10)},
});
// clang-format on

constexpr int kMaxSequenceTail = 16;

}  // namespace

std::span<const KeySequence> extra_sequences() { return kExtra; }

int extra_key_code(size_t index) { return kExtraCodeBase + static_cast<int>(index); }

std::optional<BiosKey> sequence_key(std::string_view bytes) {
  auto it = std::find_if(kExtra.begin(), kExtra.end(), [bytes](const KeySequence& s) { return s.bytes == bytes; });
  if (it == kExtra.end()) return std::nullopt;
  return it->key;
}

std::optional<BiosKey> key_from_curses_code(int code) {
  if (code >= kExtraCodeBase && code < kExtraCodeBase + static_cast<int>(kExtra.size())) {
    return kExtra[static_cast<size_t>(code - kExtraCodeBase)].key;
  }
  if (code >= KEY_F(1) && code <= KEY_F(10)) return function_key(code - KEY_F(0));
  switch (code) {
    case KEY_UP:
      return kUp;
    case KEY_DOWN:
      return kDown;
    case KEY_LEFT:
      return kLeft;
    case KEY_RIGHT:
      return kRight;
    case KEY_HOME:
    case KEY_A1:
      return kHome;
    case KEY_END:
    case KEY_C1:
      return kEnd;
    case KEY_PPAGE:
    case KEY_A3:
      return kPgUp;
    case KEY_NPAGE:
    case KEY_C3:
      return kPgDn;
    case KEY_IC:
      return kIns;
    case KEY_DC:
      return kDel;
    case KEY_BTAB:
      return kBackTab;
    case KEY_BACKSPACE:
      return kBackspace;
    case KEY_ENTER:
      return kEnter;
    case KEY_F(58):
      return kAltF10;  // xterm-style entries number Alt+F10 as F58
    default:
      return std::nullopt;
  }
}

std::optional<char> diskette_swap_drive(int code) {
  if (code == KEY_F(12)) return 'A';
  if (code == KEY_F(11)) return 'B';
  return std::nullopt;
}

std::optional<BiosKey> key_from_character(char32_t character) {
  if (character == '\r' || character == '\n') return kEnter;
  if (character == 8 || character == 127) return kBackspace;
  std::optional<uint8_t> code = charset::to_cp437(character);
  if (!code) return std::nullopt;
  return key_for_character(*code);
}

void CursesKeys::setup() {
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  for (size_t i = 0; i < kExtra.size(); ++i) {
    std::string bytes(kExtra[i].bytes);
    int existing = key_defined(bytes.c_str());
    if (existing > 0 && key_from_curses_code(existing) == kExtra[i].key) continue;
    if (existing > 0) define_key(bytes.c_str(), 0);
    define_key(bytes.c_str(), extra_key_code(i));
  }
}

CursesKeys::Event CursesKeys::read(int timeout_ms) {
  wtimeout(stdscr, timeout_ms);
  wint_t c = 0;
  int kind = wget_wch(stdscr, &c);
  Event event;
  if (kind == ERR) return event;
  event.input = true;
  if (kind == KEY_CODE_YES) {
    if (c == KEY_RESIZE) {
      event.resized = true;
    } else if (std::optional<char> drive = diskette_swap_drive(static_cast<int>(c))) {
      event.swap_drive = *drive;
    } else {
      event.key = key_from_curses_code(static_cast<int>(c));
    }
    return event;
  }
  if (c == 27) return after_escape();
  event.key = key_from_character(static_cast<char32_t>(c));
  return event;
}

// A lone Esc, or the start of a sequence ncurses did not know: such a sequence is read to its end and
// dropped, so that its bytes do not arrive as keys. Another key right after the Esc is kept.
CursesKeys::Event CursesKeys::after_escape() {
  Event event;
  event.input = true;
  wtimeout(stdscr, 0);
  wint_t c = 0;
  int kind = wget_wch(stdscr, &c);
  if (kind == OK && (c == '[' || c == 'O')) {
    const bool csi = c == '[';
    for (int i = 0; i < kMaxSequenceTail && wget_wch(stdscr, &c) == OK; ++i) {
      if (!csi || (c >= 0x40 && c <= 0x7E)) break;
    }
    return event;
  }
  if (kind == KEY_CODE_YES) ungetch(static_cast<int>(c));
  if (kind == OK) unget_wch(static_cast<wchar_t>(c));
  event.key = kEsc;
  return event;
}

}  // namespace kv::pc::term
