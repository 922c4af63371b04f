// Start values of the shared block, its key table and the packed engine error groups.
//
// Packed group layout (1-based byte positions, as the engine error screen reads it):
//   1-10        label, blank-padded
//   11          character of code n (number of messages)
//   12          character of code 0
//   13..12+2n   per message k: position of its text, then its length (one character each)
//   13+2n..     the texts, one after the other
// Positions are single bytes, so a group never grows past 255 bytes: messages that would not fit
// are left out, and n counts only the ones kept.
#include "common/shared_block.h"

#include <algorithm>

#include "platform/machine.h"

namespace kv::common {

// Gives the shared block its start values and builds and reads the packed error groups.
// `set_start_values` is the entry point: it passes what was found about the machine to one setter
// per subject and fills the remaining fields itself. `pack_error_group` writes the byte layout
// that `error_group_text` and `error_group_label` read, so the three must change together. A
// colour set number other than 2 or 3 selects set 1.
const ColourSet& ColourTable::set(int n) const {
  if (n == 2) return set_2;
  if (n == 3) return set_3;
  return set_1;
}

// Shares the choice of set with the const form; casting const away is valid because this object is
// itself not const.
ColourSet& ColourTable::set(int n) { return const_cast<ColourSet&>(static_cast<const ColourTable&>(*this).set(n)); }

// Pairs each key field with its scan code, so `set_keys` can fill them all in one loop. Scan code
// 0 marks the Tab key, which is stored as one ordinary character. There must be exactly
// `kKeyCount` rows: a missing one would leave a null member pointer for the loop to write through.
const std::array<KeyEntry, kKeyCount> kKeyTable = {{
    {&SharedBlock::key_f1, "key_f1", 59},
    {&SharedBlock::key_f2, "key_f2", 60},
    {&SharedBlock::key_f3, "key_f3", 61},
    {&SharedBlock::key_f4, "key_f4", 62},
    {&SharedBlock::key_f5, "key_f5", 63},
    {&SharedBlock::key_f6, "key_f6", 64},
    {&SharedBlock::key_f7, "key_f7", 65},
    {&SharedBlock::key_f8, "key_f8", 66},
    {&SharedBlock::key_f9, "key_f9", 67},
    {&SharedBlock::key_f10, "key_f10", 68},
    {&SharedBlock::key_up, "key_up", 72},
    {&SharedBlock::key_down, "key_down", 80},
    {&SharedBlock::key_left, "key_left", 75},
    {&SharedBlock::key_right, "key_right", 77},
    {&SharedBlock::key_tab, "key_tab", 0},  // the ordinary character 9
    {&SharedBlock::key_backtab, "key_backtab", 15},
    {&SharedBlock::key_quit, "key_quit", 113},
    {&SharedBlock::key_pgup, "key_pgup", 73},
    {&SharedBlock::key_pgdn, "key_pgdn", 81},
    {&SharedBlock::key_end, "key_end", 79},
    {&SharedBlock::key_home, "key_home", 71},
    {&SharedBlock::key_ins, "key_ins", 82},
    {&SharedBlock::key_del, "key_del", 83},
    {&SharedBlock::key_ctrl_home, "key_ctrl_home", 119},
    {&SharedBlock::key_ctrl_end, "key_ctrl_end", 117},
    {&SharedBlock::key_ctrl_left, "key_ctrl_left", 115},
    {&SharedBlock::key_ctrl_right, "key_ctrl_right", 116},
    {&SharedBlock::key_ctrl_pgup, "key_ctrl_pgup", 132},
    {&SharedBlock::key_ctrl_pgdn, "key_ctrl_pgdn", 118},
}};

namespace {

constexpr char kFunctionTypes[] = "ETEDHDDEHUPCCCALLBMMLMMFIIIVI@HW@IVAUHDDUGXHRQWGGGUDVVAAUDYL";
// The literals join into one string, so each needs its closing comma or two names would run
// together. Adjacent commas enclose empty names; removing one would shift the position of the
// names behind it.
constexpr char kFunctionNames[] =
    "ASC(,AT(,LEN(,LOWER(,SPACE(,TRIM(,UPPER(,VAL(,CHR(,SUBSTR(,,BOF(,DELETED(,EOF(,RECNO(,CDOW(,"
    "CMONTH(,DATE(,DAY(,DOW(,DTOC(,MONTH(,YEAR(,CTOD(,EXP(,INT(,LOG(,ROUND(,SQRT(,DBF(,FIELD(,IF(,"
    "TIME(,ABS(,MOD(,"
    "RAND(,WORD(,ZBLANK(,W_UPPER(,F_UPPER(,REPLICATE(,ISBLANK(,INVERT(,STR(,,,IIF(,ISALPHA(,"
    "ISLOWER(,ISUPPER(,LEFT(,LTRIM(,MAX(,MIN(,RECCOUNT(,RECSIZE(,RIGHT(,RTRIM(,STUFF(,CDATE(,";

void set_drives_and_paths(SharedBlock& b, const StartValues& found) {
  b.dos_version = found.dos_version;
  b.program_drive = found.program_drive;
  b.program_path = "\\" + found.program_directory;
  // A program started from A: or B: is taken to run on diskettes and gets the other drive for its
  // data: A: gives B:, B: gives A:. Any other letter counts as a hard disk, with data on the
  // program's own drive; an empty drive is judged as C.
  const char letter = found.program_drive.empty() ? 'C' : found.program_drive[0];
  if (letter == 'A' || letter == 'B' || letter == 'a' || letter == 'b') {
    b.data_drive = (letter == 'A' || letter == 'a') ? "B:" : "A:";
    b.data_path.clear();
    b.hard_disk = 0;
  } else {
    b.data_drive = found.program_drive;
    b.data_path = found.data_path;
    b.hard_disk = 1;
  }
  b.run_drive.clear();
}

void set_adapter(SharedBlock& b, bool monochrome) {
  b.machine_type = 1;
  b.monitor_kind = monochrome ? "M" : "C";
  // Adapter, segment and status port belong together, since `Screen::adapter` hands them to the
  // video routines as one triple. Changing one alone would mix the settings of two kinds of
  // display.
  b.adapter = monochrome ? 0 : 2;
  b.video_segment = monochrome ? 0xB000 : 0xB800;
  b.crt_status_port = monochrome ? 0 : 0x3DA;
  const ColourSet standard{{7, 0}, {15, 0}, {0, 7}, {16, 7}};
  b.colour_table.set_1 = standard;
  b.colour_table.set_2 = standard;
  b.colour_table.set_3 = standard;
  // With these values `Screen::pair` gives the title bar 0 on 7, and the help line and the rule 7
  // on 0.
  b.colour_help = 7;
  b.colour_bar = 7;
  b.colour_select = 7;
  b.line_char = 205;
}

void set_keys(SharedBlock& b) {
  for (const KeyEntry& key : kKeyTable) {
    // The form must match `key_text`, or no key would compare equal: F1 is a zero byte and 59, as
    // for key code 15104 (59 * 256). Braces are needed here, because parentheses would be read as
    // a repeat count and a character.
    b.*key.field = key.scan_code == 0 ? std::string(1, '\t') : std::string{'\0', static_cast<char>(key.scan_code)};
  }
}

void set_word_tables(SharedBlock& b) {
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  static constexpr int16_t kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static constexpr const char* kScale[] = {"hundred", "thousand", "million", "billion"};
  static constexpr const char* kTens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
  static constexpr const char* kUnits[] = {
      "zero", "one",    "two",    "three",    "four",     "five",    "six",     "seven",     "eight",    "nine",
      "ten",  "eleven", "twelve", "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
  // Months and days are numbered from 1, so element 0 is not set here. February has 28 days; leap
  // years are not covered by the table.
  for (size_t m = 1; m <= 12; ++m) {
    b.month_name[m] = kMonths[m - 1];
    b.month_days[m] = kMonthDays[m - 1];
  }
  for (size_t d = 1; d <= 7; ++d) b.day_name[d] = kDays[d - 1];
  for (size_t i = 0; i < 4; ++i) b.scale_word[i] = kScale[i];
  // The index is the tens digit, so 4 gives "forty". Elements 0 and 1 are not set, because
  // `units_word` covers the numbers up to nineteen.
  for (size_t t = 2; t <= 9; ++t) b.tens_word[t] = kTens[t - 2];
  for (size_t u = 0; u <= 19; ++u) b.units_word[u] = kUnits[u];
}

void set_print_settings(SharedBlock& b) {
  b.printer_name = "Default";
  b.printer_device = "LPT1:";
  b.print_target = 0;
  b.print_flag_a = 0;
  b.page_length = 66;
  b.page_width = 80;
  b.print_value_b = 3;
  b.print_value_c = 6;
  b.print_value_d = 0;
  b.printer_init_codes.clear();
  b.printer_end_codes.clear();
  b.paper_handling = 0;
  b.page_eject_codes.clear();
  b.print_value_e = 0;
  b.printer_text_a.clear();
  // The loop runs over addresses so that the block's own strings are cleared, not copies.
  for (std::string* codes :
       {&b.printer_codes_1, &b.printer_codes_2, &b.printer_codes_3, &b.printer_codes_4, &b.printer_codes_5}) {
    codes->clear();
  }
  b.compressed_on_codes.clear();
  b.compressed_off_codes.clear();
}

// A message's number is its place in its list, so a new one belongs at the end, where it renumbers
// nothing. In group 2, item 2 is "Corrupt". Group 0 is empty, and a lookup in it returns an empty
// text.
void set_error_groups(SharedBlock& b) {
  b.engine_error_group[0].clear();
  b.engine_error_group[1] = pack_error_group(
      "", {"Create", "Open", "Seek", "Seek/Read", "Read", "Seek/Write", "Write/Disk Full", "Close/Disk Full"});
  b.engine_error_group[2] = pack_error_group("Memory", {"Allocation", "Corrupt"});
  b.engine_error_group[3] = pack_error_group("", {"Invalid", "Corrupt"});
  b.engine_error_group[4] = pack_error_group("Internal:", {"File not open", "Bad parameter", "Too many open"});
  b.engine_error_group[5] =
      pack_error_group("Limit:", {"Rec. # out of range", "Key not found", "Before Beginning", "Past End",
                                  "No Current Key", "No Data", "Out of Sync", "Not Exact Match"});
}

}  // namespace

// Overwrites whatever these fields held before. The setters write separate fields and read nothing
// from the block, so their order does not matter.
void set_start_values(SharedBlock& b, const StartValues& found) {
  b.menu_request = 0;
  b.text_charset = kTextAsFound;
  set_drives_and_paths(b, found);
  set_adapter(b, found.monochrome);
  b.show_help = 1;
  b.max_fields = 128;
  b.sound_on = 1;
  b.config_bits = 0;
  b.database_name.clear();
  set_word_tables(b);
  b.slot_buffer_a.fill(0);
  b.record_buffer_segment.fill(0);
  b.key_buffer_segment.fill(0);
  b.slot_buffer_c.fill(0);
  b.buffer_segment = found.buffer_segment;
  set_keys(b);
  b.function_types = kFunctionTypes;
  b.function_limit_a = 25;
  b.function_names = kFunctionNames;
  b.stack_limit = 19;
  set_print_settings(b);
  b.date_separator = "-";
  b.comma_decimal = 0;
  b.currency_symbol = "$";
  b.currency_name = "Dollars";
  b.free_string_space = found.free_string_space;
  b.lowest_free_memory = 32767;
  set_error_groups(b);
}

// Works in two passes, because the first text position depends on how many messages are kept.
// "Memory" with "Allocation" and "Corrupt" gives n = 2, the entries (17, 10) and (27, 7), and 33
// bytes in all. A label longer than 10 characters is cut.
std::string pack_error_group(std::string_view label, const std::vector<std::string_view>& messages) {
  std::string head(label.substr(0, 10));
  head.resize(10, ' ');
  std::vector<std::string_view> kept;
  size_t text_bytes = 0;
  for (std::string_view text : messages) {
    // The sum is the group's size with this message added; a single message fits up to 241
    // characters. Stopping at the first that does not fit, rather than skipping it, keeps the
    // numbers of the kept messages unbroken.
    if (12 + 2 * (kept.size() + 1) + text_bytes + text.size() > 255) break;
    kept.push_back(text);
    text_bytes += text.size();
  }
  std::string packed = head;
  packed += static_cast<char>(kept.size());
  packed += '\0';
  size_t position = 13 + 2 * kept.size();
  for (std::string_view text : kept) {
    packed += static_cast<char>(position);
    packed += static_cast<char>(text.size());
    position += text.size();
  }
  for (std::string_view text : kept) packed += text;
  return packed;
}

// Finds a message by its number, from 1. Item 2 of the "Memory" group has its entry at index 14,
// which holds 27 and 7, so the text is the 7 characters from index 26. A number out of range or a
// group too short gives an empty string.
std::string error_group_text(std::string_view group, int item) {
  if (group.size() < 12 || item < 1) return {};
  const int count = static_cast<uint8_t>(group[10]);
  const size_t entry = 12 + 2 * static_cast<size_t>(item - 1);  // 0-based index of the position byte
  if (item > count || entry + 1 >= group.size()) return {};
  // The cast to unsigned matters where `char` is signed: a position above 127 would otherwise turn
  // negative.
  const size_t start = static_cast<uint8_t>(group[entry]);
  const size_t length = static_cast<uint8_t>(group[entry + 1]);
  // `substr` throws when it starts beyond the end, so a bad position is caught first; a length
  // that runs too far is simply cut.
  if (start < 1 || start - 1 >= group.size()) return {};
  return std::string(group.substr(start - 1, length));
}

std::string error_group_label(std::string_view group) {
  if (group.size() < 10) return {};
  // Takes off the padding, along with any control characters at the end; an all-blank label
  // becomes empty.
  std::string_view label = group.substr(0, 10);
  while (!label.empty() && static_cast<uint8_t>(label.back()) <= 32) label.remove_suffix(1);
  return std::string(label);
}

// Returns a reference, so callers change the machine's block itself. Start values are not set
// here; that is left to `set_start_values`.
SharedBlock& shared_block(pc::Machine& pc) { return pc.resident<SharedBlock>(); }

}  // namespace kv::common
