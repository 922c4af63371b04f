// `pick_list`: a highlight bar over menu entries the caller has drawn, chosen by moving, by number or
// by letter; and `letter_pick_list`, which chooses one of up to 26 files named NAME.EXT + a letter.
//
// Rows and columns count from 1. Entry k (0-based) has its bar at row pk_first_row + k * pk_row_step,
// column pk_first_col; in a multi-column list (bit 2) at row pk_first_row + (k MOD pk_per_column) *
// pk_row_step, column pk_first_col + (k DIV pk_per_column) * pk_col_step. The highlighted bar is
// painted in the select colours (0 on colour_select); a bar that loses the highlight gets the bright
// pair of set 1, or, with hot letters (bit 512), the normal pair with its first capital bright.
// The typed answer is shown after the prompt, behind the character of code 221, in the select colours.
// The hardware cursor is hidden while the list waits.
//
// Results: `pk_number` is the chosen entry (1-based) or 0; `pk_text` what was chosen or typed ("" after
// Esc and after keys that end the pick without a choice); the program's `key` holds the last key, with
// F10 turned into Enter where it acts as Enter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/console.h"

namespace kv::common {

namespace pick {
inline constexpr int16_t kFunctionKeysEnd = 1;  // F1..F10, PgUp, PgDn end without a choice
inline constexpr int16_t kColumns = 2;          // columns of pk_per_column entries
inline constexpr int16_t kKeepPromptPosition = 4;
inline constexpr int16_t kKeepCurrent = 8;
inline constexpr int16_t kKeepPrompt = 16;
inline constexpr int16_t kLetterAnswer = 32;  // a typed letter A..Z is the answer
inline constexpr int16_t kNoHelp = 64;
inline constexpr int16_t kLetterEnds = 128;  // a letter ends the pick at once, returned in `key`
inline constexpr int16_t kHotLetters = 512;  // a key among pk_letters chooses its entry at once
inline constexpr int16_t kBarWidth = 1024;   // the bar is pk_bar_width wide
}  // namespace pick

struct PickList {
  int16_t pk_flags = 0;
  int16_t pk_count = 0;
  int16_t pk_current = 0;  // in and out, 0-based
  int16_t pk_first_row = 1;
  int16_t pk_row_step = 1;
  int16_t pk_first_col = 1;
  int16_t pk_col_step = 0;
  int16_t pk_per_column = 1;
  int16_t pk_bar_width = 3;
  std::string pk_letters;
  std::string pk_prompt;
  int16_t pk_prompt_row = 21;
  int16_t pk_prompt_col = 25;
  std::vector<std::string> pk_help;  // one help line per entry
  int16_t pk_number = 0;             // out
  std::string pk_text;               // out
};

void pick_list(Console& c, PickList& p);

// What the letter pick list is to show and allow.
struct LetterPickRequest {
  std::string name;       // file name without extension, e.g. "KVIMPORT"
  std::string extension;  // the extension's first characters; the letter is its last character
  std::string verb;       // "Select", "Create"
  std::string noun;       // "settings file"
  std::string title;      // shown with show_title
  bool allow_f9 = false;  // F9 "Select Default Form" ends the list
  bool creating = false;  // an unused letter may be chosen (a new file)
};

struct LetterPickResult {
  // -2 nothing to select, -1 cancelled, 0 an existing file, 1 a new file, 99 F9.
  int result = -1;
  char letter = 0;  // the chosen letter (0 when none)
  int slot = 0;     // slot of an existing file, 1..26
};

inline constexpr int kLetterPickCancelled = -1;
inline constexpr int kLetterPickNothing = -2;
inline constexpr int kLetterPickExisting = 0;
inline constexpr int kLetterPickNew = 1;
inline constexpr int kLetterPickDefault = 99;

LetterPickResult letter_pick_list(Console& c, const LetterPickRequest& request);

}  // namespace kv::common
