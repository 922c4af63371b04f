// The keys of the PC keyboard as the BIOS reports them: (character, scan code) pairs.
//
// Ordinary keys carry their character and the scan code of the key on a US keyboard (Enter 13/1Ch,
// Esc 27/01h, letters and digits by their key). Extended keys carry character 0 and the extended code
// the programs compare with their key-code table (F1 0/59 ... Ctrl-PgUp 0/132). Every front end turns
// what it receives (script tokens, terminal sequences) into these pairs through this one module, so a
// key means the same from a script as from a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/front_end.h"

namespace kv::pc::keys {

inline constexpr BiosKey kEnter{13, 0x1C};
inline constexpr BiosKey kEsc{27, 0x01};
inline constexpr BiosKey kBackspace{8, 0x0E};
inline constexpr BiosKey kTab{9, 0x0F};
inline constexpr BiosKey kSpace{32, 0x39};

constexpr BiosKey extended(uint8_t code) { return BiosKey{0, code}; }
inline constexpr BiosKey kF1 = extended(59);
inline constexpr BiosKey kF10 = extended(68);
inline constexpr BiosKey kUp = extended(72);
inline constexpr BiosKey kDown = extended(80);
inline constexpr BiosKey kLeft = extended(75);
inline constexpr BiosKey kRight = extended(77);
inline constexpr BiosKey kBackTab = extended(15);
inline constexpr BiosKey kAltF10 = extended(113);
inline constexpr BiosKey kPgUp = extended(73);
inline constexpr BiosKey kPgDn = extended(81);
inline constexpr BiosKey kEnd = extended(79);
inline constexpr BiosKey kHome = extended(71);
inline constexpr BiosKey kIns = extended(82);
inline constexpr BiosKey kDel = extended(83);
inline constexpr BiosKey kCtrlHome = extended(119);
inline constexpr BiosKey kCtrlEnd = extended(117);
inline constexpr BiosKey kCtrlLeft = extended(115);
inline constexpr BiosKey kCtrlRight = extended(116);
inline constexpr BiosKey kCtrlPgUp = extended(132);
inline constexpr BiosKey kCtrlPgDn = extended(118);
inline constexpr BiosKey kAltE = extended(18);

constexpr BiosKey function_key(int n) { return extended(static_cast<uint8_t>(58 + n)); }  // n = 1..10

// A key with a name: the token of key scripts, the key as the key table names it, and the key
// table's field name (empty for keys outside the table).
struct NamedKey {
  std::string_view script_name;  // "Ctrl-PgUp"
  std::string_view label;        // "Ctrl+PgUp"
  std::string_view field;        // "key_ctrl_pgup"
  BiosKey key;
};

// Every named key: the 29 keys of the key table in table order, then Alt-E, Enter, Esc, Bksp, Space.
std::span<const NamedKey> named_keys();

// Whether two names are the same but for the case of their ASCII letters.
bool same_name(std::string_view a, std::string_view b);

// The key a script name stands for ("Enter", "F7", "ctrl-home"; case does not matter).
std::optional<BiosKey> key_named(std::string_view script_name);

// The named key with these codes, if any.
const NamedKey* find_named(BiosKey key);

// The key that types character `code` (0-255) on a US keyboard: its scan code for the characters on
// the keys, the letter's key for Ctrl-letters, scan 0 for codes above 127 (typed on the keypad with Alt).
BiosKey key_for_character(uint8_t code);

// The key with Alt held: Alt+letter is the letter's scan code with character 0; none for other keys.
std::optional<BiosKey> alt_key(uint8_t letter);

}  // namespace kv::pc::keys
