// Terminal keys to PC keys: what ncurses reports (its key codes, typed characters) becomes the
// (character, scan code) pair the BIOS would give, and the escape sequences that terminfo does not
// describe for every terminal (Ctrl-Home, Ctrl-PgUp, Alt-F10, Alt-E, Shift-Tab ... as xterm, tmux,
// rxvt and the Linux console send them) are taught to ncurses with `define_key`.
//
// The logic here needs no terminal; `CursesKeys` is the thin part that reads from the current ncurses
// screen (a real terminal, or a test's screen over a pipe).
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "platform/front_end.h"

namespace kv::pc::term {

struct KeySequence {
  std::string_view bytes;
  BiosKey key;
};

// The sequences taught to ncurses; sequence i is reported as key code extra_key_code(i).
std::span<const KeySequence> extra_sequences();
int extra_key_code(size_t index);

// The key one of the extra sequences stands for.
std::optional<BiosKey> sequence_key(std::string_view bytes);

// The key for an ncurses key code (KEY_UP, KEY_F(10), an extra code ...); none for keys the PC lacks.
std::optional<BiosKey> key_from_curses_code(int code);

// The diskette drive whose next diskette a front-end key puts in (F12: A:, F11: B:); none for
// other codes. These keys reach no program: the PC has no F11 or F12.
std::optional<char> diskette_swap_drive(int code);

// The key for a typed character: Enter for CR and LF, Backspace for BS and DEL, the other controls
// as Ctrl-letters, a Unicode character by its code page 437 code; none outside code page 437.
std::optional<BiosKey> key_from_character(char32_t character);

// Reads keys from the current ncurses screen.
class CursesKeys {
 public:
  // Turns on the keypad, teaches the extra sequences and sets the Esc delay.
  void setup();

  struct Event {
    std::optional<BiosKey> key;
    char swap_drive = 0;  // a diskette swap asked for (diskette_swap_drive)
    bool resized = false;
    bool input = false;  // something was read (a key, or bytes that were no key)
  };
  // Waits up to `timeout_ms` (0: only what has arrived; negative: until input comes).
  Event read(int timeout_ms);

 private:
  Event after_escape();
};

inline constexpr int kEscDelayMs = 25;

}  // namespace kv::pc::term
