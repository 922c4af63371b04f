// Key names and US keyboard scan codes; see keys.h.
#include "platform/frontend/keys.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kv::pc::keys {
namespace {

// Translates between key names, typed characters and BIOS key pairs by lookup in two constant
// tables. The first serves both directions for named keys: key_named searches it by script name,
// find_named by key. Characters and Alt-letters go through kPrintableScan, indexed by character
// code minus 32. There is no changeable state here, so calls may come in any order.
constexpr auto kNamedKeys = std::to_array<NamedKey>({
    {"F1", "F1", "key_f1", function_key(1)},
    {"F2", "F2", "key_f2", function_key(2)},
    {"F3", "F3", "key_f3", function_key(3)},
    {"F4", "F4", "key_f4", function_key(4)},
    {"F5", "F5", "key_f5", function_key(5)},
    {"F6", "F6", "key_f6", function_key(6)},
    {"F7", "F7", "key_f7", function_key(7)},
    {"F8", "F8", "key_f8", function_key(8)},
    {"F9", "F9", "key_f9", function_key(9)},
    {"F10", "F10", "key_f10", function_key(10)},
    {"Up", "cursor up", "key_up", kUp},
    {"Down", "cursor down", "key_down", kDown},
    {"Left", "cursor left", "key_left", kLeft},
    {"Right", "cursor right", "key_right", kRight},
    {"Tab", "Tab", "key_tab", kTab},
    {"BackTab", "Shift+Tab", "key_backtab", kBackTab},
    {"Alt-F10", "Alt+F10", "key_quit", kAltF10},
    {"PgUp", "PgUp", "key_pgup", kPgUp},
    {"PgDn", "PgDn", "key_pgdn", kPgDn},
    {"End", "End", "key_end", kEnd},
    {"Home", "Home", "key_home", kHome},
    {"Ins", "Ins", "key_ins", kIns},
    {"Del", "Del", "key_del", kDel},
    {"Ctrl-Home", "Ctrl+Home", "key_ctrl_home", kCtrlHome},
    {"Ctrl-End", "Ctrl+End", "key_ctrl_end", kCtrlEnd},
    {"Ctrl-Left", "Ctrl+cursor left", "key_ctrl_left", kCtrlLeft},
    {"Ctrl-Right", "Ctrl+cursor right", "key_ctrl_right", kCtrlRight},
    {"Ctrl-PgUp", "Ctrl+PgUp", "key_ctrl_pgup", kCtrlPgUp},
    {"Ctrl-PgDn", "Ctrl+PgDn", "key_ctrl_pgdn", kCtrlPgDn},
    {"Alt-E", "Alt+E", "", kAltE},
    {"Enter", "Enter", "", kEnter},
    {"Esc", "Esc", "", kEsc},
    {"Bksp", "Backspace", "", kBackspace},
    {"Space", "Space", "", kSpace},
});

// Scan codes of the printable ASCII characters 32..126 on a US keyboard; shifted characters share
// their key's code.
constexpr std::array<uint8_t, 95> kPrintableScan{
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};

}  // namespace

bool same_name(std::string_view a, std::string_view b) {
  // Passing both ends makes names of different lengths unequal instead of reading past the shorter
  // one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for negative values other than EOF, which a signed char above 127 would
    // give, hence the casts.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

// The table lives as long as the program, so the span stays valid.
std::span<const NamedKey> named_keys() { return kNamedKeys; }

std::optional<BiosKey> key_named(std::string_view script_name) {
  for (const NamedKey& named : kNamedKeys) {
    // Only the script name counts: "ctrl-home" finds Ctrl-Home, but the label "Ctrl+Home" finds
    // nothing.
    if (same_name(named.script_name, script_name)) return named.key;
  }
  return std::nullopt;
}

const NamedKey* find_named(BiosKey key) {
  // The whole key is compared because Tab (9, 15) and BackTab (0, 15) share a scan code.
  auto it = std::find_if(kNamedKeys.begin(), kNamedKeys.end(), [key](const NamedKey& n) { return n.key == key; });
  // The pointer refers to the constant table, so the caller must not free it.
  return it == kNamedKeys.end() ? nullptr : &*it;
}

BiosKey key_for_character(uint8_t code) {
  switch (code) {
    case 0:
      return BiosKey{0, 0x03};  // Ctrl-2
    case 8:
      return kBackspace;
    case 9:
      return kTab;
    case 13:
      return kEnter;
    case 27:
      return kEsc;
    case 28:
      return BiosKey{28, 0x2B};  // Ctrl-backslash
    case 29:
      return BiosKey{29, 0x1B};  // Ctrl-]
    case 30:
      return BiosKey{30, 0x07};  // Ctrl-6
    case 31:
      return BiosKey{31, 0x0C};  // Ctrl-minus
    case 127:
      return BiosKey{127, 0x0E};  // Ctrl-Backspace
    default:
      break;
  }
  // Control codes are moved up to their letter: 3 becomes 'C' (67), entry 67 - 32 = 35, which is
  // 0x2E, so Ctrl-C is (3, 0x2E).
  if (code < 32) return BiosKey{code, kPrintableScan[static_cast<size_t>('A' + code - 1 - 32)]};
  // The switch has already taken 127, and codes 32 to 126 give indexes 0 to 94, exactly the
  // table's range.
  if (code < 127) return BiosKey{code, kPrintableScan[static_cast<size_t>(code - 32)]};
  return BiosKey{code, 0};
}

std::optional<BiosKey> alt_key(uint8_t letter) {
  int upper = std::toupper(letter);
  // This check also keeps the table index in range.
  if (upper < 'A' || upper > 'Z') return std::nullopt;
  // For 'e' the index is 69 - 32 = 37, which holds 0x12, so the result is (0, 18), equal to kAltE.
  return extended(kPrintableScan[static_cast<size_t>(upper - 32)]);
}

}  // namespace kv::pc::keys
