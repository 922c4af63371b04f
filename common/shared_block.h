// The shared block: the one set of variables that every interactive program carries and that survives
// a chain from one program to the next.
//
// KVSTART fills the whole block once (`set_start_values`, then its configuration and site files); the
// other programs read it and change only the fields they own. The block lives in the machine
// (`shared_block(pc)`), so a chain, which ends a program and its own variables, leaves it untouched.
//
// Field conventions:
//   - Fields appear in the order of the block's table, one row after the other.
//   - int16 fields are `int16_t`; fields that hold unsigned 16-bit values in the same 16 bits
//     (segments, ports, record counts and numbers) are `uint16_t`, so the bits are the same.
//   - Arrays "0..n" are `std::array` of n + 1 elements, element 0 included, indexed as the table says.
//   - A default-constructed block is empty (all zero, all texts empty); `set_start_values` stores what
//     KVSTART stores before the configuration and site files are read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv::pc {
class Machine;
}

namespace kv::common {

inline constexpr int kFieldSlots = 149;      // field_name .. field_decimals: 0..148
inline constexpr int kIndexSlots = 6;        // index table: index k (1..6) at element k - 1
inline constexpr int kEvaluationSlots = 20;  // evaluation stack: 0..19
inline constexpr int kKeyCount = 29;         // key table entries
inline constexpr int kErrorGroups = 5;       // engine_error_group 1..5

// One (foreground, background) pair of the colour table. A foreground of 16..31 is blinking text in
// colour foreground - 16.
struct ColourPair {
  int16_t fg = 0;
  int16_t bg = 0;
};

// One set of the colour table: set 1 labels and general text, set 2 values in input fields, set 3
// messages (its bright pair for error texts and notices).
struct ColourSet {
  ColourPair normal;
  ColourPair bright;
  ColourPair reverse;
  ColourPair blink_reverse;
};

// Twelve pairs in three sets of four, with the spare word after the first set.
struct ColourTable {
  ColourSet set_1;
  int16_t spare = 0;
  ColourSet set_2;
  ColourSet set_3;

  // Set n = 1..3; any other n gives set 1.
  const ColourSet& set(int n) const;
  ColourSet& set(int n);
};

// One entry of the export program's evaluation stack: a value as text with its type letter and
// decimals count.
struct EvaluationEntry {
  std::string text;
  std::string type;
  int16_t decimals = 0;
};

struct SharedBlock {
  int16_t menu_request = 0;                           // 1: how the last program left for the main menu
  int16_t dos_version = 0;                            // 2: DOS major version
  std::string data_drive;                             // 3: "X:"
  std::string data_path;                              // 4: "\" or "\DIR\...\", empty = current directory
  std::string program_drive;                          // 5: "X:"
  std::string program_path;                           // 6: "\" or "\DIR\...", no trailing "\"
  std::string run_drive;                              // 7: one letter, no colon; empty = none
  int16_t import_write_mode = 0;                      // 8: owned by the import program (1 insert, 2 overwrite)
  int16_t description_value_58 = 0;                   // 9: description file offset 58
  int16_t line_char = 0;                              // 10: character of the rule on row 23
  int16_t description_value_60 = 0;                   // 11: description file offset 60
  int16_t show_help = 0;                              // 12: 1 = help lines on row 24
  int16_t max_fields = 0;                             // 13
  int16_t sound_on = 0;                               // 14: 1 = beeps on input errors
  int16_t config_bits = 0;                            // 15: 1 = key F not "0", 2 = key P not "0"
  std::string description_value_84;                   // 16: description file offset 84 (one character)
  std::string description_value_85;                   // 17: offset 85
  std::string description_value_86;                   // 18: offset 86
  std::string description_value_88;                   // 19: offset 88
  std::string description_value_87;                   // 20: offset 87
  std::array<std::string, kFieldSlots> field_name{};  // 21
  std::array<int16_t, kFieldSlots> field_length{};    // 22
  std::array<int16_t, kFieldSlots> field_type{};      // 23: character code of "C", "N", "D", "L", "M"
  std::array<int16_t, kFieldSlots> field_decimals{};  // 24
  std::string database_name;                          // 25: without extension; empty = none selected
  uint16_t record_count = 0;                          // 26
  int16_t field_count = 0;                            // 27
  int16_t record_length = 0;                          // 28
  uint16_t record_number = 0;                         // 29
  int16_t hard_disk = 0;                              // 30: 1 = never ask for a diskette swap
  int16_t machine_type = 0;                           // 31: always 1
  std::string monitor_kind;                           // 32: "M" or "C"
  int16_t adapter = 0;                                // 33: 0 mono, 1 colour with retrace wait, 2 colour
  uint16_t video_segment = 0;                         // 34: B000h or B800h
  uint16_t crt_status_port = 0;                       // 35: 0 or 3DAh
  std::array<std::string, 13> month_name{};           // 36: 1..12
  std::array<std::string, 8> day_name{};              // 37: 1..7, Sunday first
  std::array<int16_t, 13> month_days{};               // 38: 1..12, common year
  int16_t export_search_state = 0;                    // 39: 0 none, 1 search list in use, -1 exists, not in use
  int16_t print_setup_value = 0;                      // 40: used by the printer set-up
  std::vector<std::string> work_text;                 // 41: scratch list (screen saves, message lists)
  std::array<std::string, 4> scale_word{};            // 42: 0..3 = hundred, thousand, million, billion
  std::array<std::string, 10> tens_word{};            // 43: 2..9
  std::array<std::string, 20> units_word{};           // 44: 0..19
  ColourTable colour_table;                           // 45
  int16_t colour_help = 0;                            // 46: foreground of the help line
  int16_t colour_bar = 0;                             // 47: title bar, captions, rule
  int16_t colour_select = 0;                          // 48: background of the label being edited
  // 49-54: the export program's index table.
  std::array<std::string, kIndexSlots> index_names{};  // index k at k - 1
  int16_t index_number = 0;                            // primary index: 0 = record numbers, k = index k
  std::string index_label;
  int16_t index_count = 0;
  std::array<std::string, kIndexSlots> index_expressions{};  // compiled postfix byte code
  std::array<std::string, kIndexSlots> index_key_types{};    // "C", "N" or "D"
  std::array<uint16_t, 4> slot_buffer_a{};                   // 55: segment per file slot, 0 = none
  std::array<uint16_t, 4> record_buffer_segment{};           // 56: record buffer per file slot
  std::array<uint16_t, 6> key_buffer_segment{};              // 57: key buffer per index slot 1..5
  std::array<uint16_t, 4> slot_buffer_c{};                   // 58: third buffer per file slot
  uint16_t buffer_segment = 0;                               // 59: 4096-byte work buffer, never released
  // 60: key codes as get_key returns them, in table order (see kKeyTable).
  std::string key_f1, key_f2, key_f3, key_f4, key_f5, key_f6, key_f7, key_f8, key_f9, key_f10;
  std::string key_up, key_down, key_left, key_right;
  std::string key_tab, key_backtab, key_quit;
  std::string key_pgup, key_pgdn, key_end, key_home, key_ins, key_del;
  std::string key_ctrl_home, key_ctrl_end, key_ctrl_left, key_ctrl_right;
  std::string key_ctrl_pgup, key_ctrl_pgdn;
  std::string function_types;                                        // 61: one type letter per expression function
  int16_t function_limit_a = 0;                                      // 62
  std::string function_names;                                        // 63: 60 comma-terminated names
  std::array<EvaluationEntry, kEvaluationSlots> evaluation_stack{};  // 64
  int16_t stack_limit = 0;                                           // 65: highest evaluation stack index
  std::string printer_letter;                                        // 66: one letter or empty
  std::string printer_name;                                          // 67
  std::string printer_device;                                        // 68
  // 69: print settings.
  int16_t print_target = 0;  // -1 no print job, 0 screen or printer, 1 file
  int16_t print_flag_a = 0;
  int16_t page_length = 0;  // lines per page, 0 = no paging
  int16_t page_width = 0;
  int16_t print_value_b = 0;
  int16_t print_value_c = 0;
  int16_t print_value_d = 0;
  std::string printer_init_codes;
  std::string printer_end_codes;
  int16_t paper_handling = 0;  // 1 form feed, 2 single sheets, 3 eject codes, else empty lines
  std::string page_eject_codes;
  int16_t print_value_e = 0;
  std::string printer_text_a;
  std::string printer_codes_1, printer_codes_2, printer_codes_3, printer_codes_4, printer_codes_5;
  std::string compressed_on_codes;
  std::string compressed_off_codes;
  int16_t form_feed_delay = 0;                                     // seconds after a form feed
  std::string date_separator;                                      // 70
  int16_t comma_decimal = 0;                                       // 71
  std::string currency_symbol;                                     // 72
  std::string currency_name;                                       // 73
  int16_t field_selection_value = 0;                               // 74: read by the export program's field selection
  float free_string_space = 0;                                     // 75
  int16_t lowest_free_memory = 0;                                  // 76: paragraphs; only ever decreases
  std::array<std::string, kErrorGroups + 1> engine_error_group{};  // 77: 1..5 packed
  // Beyond the block of the original programs:
  int16_t text_charset = 0;  // how text files are read and written (kText... below), CONFIG.KV "T"
  // The database (drive, path and name) whose indexes the main menu last walked against it and
  // found all in step. Only the main menu changes a database's records and keys, so when it starts
  // again after a chain with this database current it opens them without walking them again.
  std::string indexes_in_step;
};

// `text_charset`: text files are read as UTF-8 when they are UTF-8 and written as code page 437
// (the start value), written as UTF-8 without or with a byte-order mark, or always 437 both ways.
inline constexpr int16_t kTextAsFound = 0;
inline constexpr int16_t kTextUtf8 = 1;
inline constexpr int16_t kTextUtf8WithMark = 2;
inline constexpr int16_t kTextAlways437 = 3;

// The key fields in table order: F1..F10, up, down, left, right, Tab, Shift+Tab, Alt+F10, PgUp,
// PgDn, End, Home, Ins, Del, Ctrl+Home, Ctrl+End, Ctrl+left, Ctrl+right, Ctrl+PgUp, Ctrl+PgDn.
struct KeyEntry {
  std::string SharedBlock::*field;
  std::string_view name;  // the field's name, for messages and tests
  uint8_t scan_code;      // the key is the character 0 followed by this one; Tab is code 9 alone
};
extern const std::array<KeyEntry, kKeyCount> kKeyTable;

// What KVSTART has found out before it fills the block.
struct StartValues {
  int16_t dos_version = 3;                   // DOS major version (function 30h, AL)
  bool monochrome = false;                   // equipment byte bits 4-5 both set
  std::string program_drive = "C:";          // current drive at start, "X:"
  std::string program_directory = "KORVAN";  // its current directory as DOS gives it (no leading "\"),
                                             // trimmed on the right
  std::string data_path = "\\KORVAN\\";      // program_directory in normal form ("\" or "\DIR\"); the
                                             // caller normalises it; not used for drives A: and B:
  uint16_t buffer_segment = 0;               // the 256-paragraph work buffer from DOS
  float free_string_space = 0;               // free string space at start (diagnostic)
};

// Stores every start value of the block: the fields derived from `found` and the fixed start values
// (colours, keys, word tables, function tables, print settings, error groups ...). Fields without a
// start value keep what they hold.
void set_start_values(SharedBlock& block, const StartValues& found);

// Packs one engine error group: bytes 1-10 the label padded with blanks, byte 11 the number of
// messages n, byte 12 code 0, then per message its 1-based position and length, then the texts.
// Labels longer than 10 characters are cut; messages beyond what one byte can index are dropped.
std::string pack_error_group(std::string_view label, const std::vector<std::string_view>& messages);

// Message `item` (1-based) of a packed group, or empty when the item or the packing is out of range.
std::string error_group_text(std::string_view group, int item);
// The label of a packed group without trailing blanks (empty for a group shorter than 10 bytes).
std::string error_group_label(std::string_view group);

// The block of the running machine; the same object for every program that runs on it.
SharedBlock& shared_block(pc::Machine& pc);

}  // namespace kv::common
