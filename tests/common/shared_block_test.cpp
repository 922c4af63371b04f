// The shared block: start values, key table, packed engine error groups, and survival across a chain.
#include "common/shared_block.h"

#include <gtest/gtest.h>

#include <fstream>
#include <numeric>

#include "platform/machine.h"
#include "platform/programs.h"
#include "tests/support/temp_pc.h"

namespace kv::common {
namespace {

// Checks what set_start_values puts into a shared block, how the engine's error groups are packed
// and read, and that a machine's block lasts when one program chains to another. The start tests
// get their block from started(), which fills a new one from the given StartValues and returns it,
// so no test sees another's changes. FixedStartValues calls set_start_values itself, on a block
// that already holds other values. The group tests read strings back through error_group_label and
// error_group_text, whether taken from a started block or made by pack_error_group. The chain test
// asks the machine for its block with shared_block instead.
SharedBlock started(const StartValues& found = {}) {
  SharedBlock block;
  set_start_values(block, found);
  return block;
}

TEST(SharedBlockStart, DrivesAndPathsFollowTheProgramDrive) {
  struct Case {
    std::string drive;
    std::string directory;
    std::string data_path_in;
    std::string data_drive, data_path, program_path;
    int16_t hard_disk;
  };
  // On C: and D: the data stays on the program drive and keeps the path that was found. On a
  // program diskette the data goes to the other diskette drive with an empty path: B: with
  // "\\WORK\\" gives A: and "", so the path found is dropped there. The program path gains a
  // leading backslash and has none at the end, except that an empty directory gives "\\".
  const Case cases[] = {
      {"C:", "KORVAN", "\\KORVAN\\", "C:", "\\KORVAN\\", "\\KORVAN", 1},
      {"D:", "", "\\", "D:", "\\", "\\", 1},
      {"A:", "", "\\", "B:", "", "\\", 0},
      {"B:", "WORK", "\\WORK\\", "A:", "", "\\WORK", 0},
  };
  for (const Case& c : cases) {
    StartValues found;
    found.program_drive = c.drive;
    found.program_directory = c.directory;
    found.data_path = c.data_path_in;
    const SharedBlock b = started(found);
    EXPECT_EQ(b.program_drive, c.drive);
    EXPECT_EQ(b.data_drive, c.data_drive) << c.drive;
    EXPECT_EQ(b.data_path, c.data_path) << c.drive;
    EXPECT_EQ(b.program_path, c.program_path) << c.drive;
    EXPECT_EQ(b.hard_disk, c.hard_disk) << c.drive;
  }
}

TEST(SharedBlockStart, AdapterValuesFollowTheEquipmentByte) {
  StartValues mono;
  mono.monochrome = true;
  const SharedBlock m = started(mono);
  EXPECT_EQ(m.monitor_kind, "M");
  EXPECT_EQ(m.adapter, 0);
  EXPECT_EQ(m.video_segment, 0xB000);
  EXPECT_EQ(m.crt_status_port, 0);
  // With no values given, the monochrome flag keeps its default, and that has to select the colour
  // adapter.
  const SharedBlock c = started();
  EXPECT_EQ(c.monitor_kind, "C");
  EXPECT_EQ(c.adapter, 2);
  EXPECT_EQ(c.video_segment, 0xB800);
  EXPECT_EQ(c.crt_status_port, 0x3DA);
}

TEST(SharedBlockStart, FixedStartValues) {
  StartValues found;
  found.dos_version = 5;
  found.buffer_segment = 0x2345;
  found.free_string_space = 1234;
  SharedBlock b;
  // These four fields are given other values first. Finding them zero or empty afterwards shows
  // that set_start_values writes them itself and does not count on a newly made block.
  b.menu_request = 9;
  b.run_drive = "C";
  b.database_name = "OLD";
  b.slot_buffer_a[2] = 77;
  set_start_values(b, found);
  EXPECT_EQ(b.menu_request, 0);
  EXPECT_EQ(b.dos_version, 5);
  EXPECT_EQ(b.run_drive, "");
  EXPECT_EQ(b.database_name, "");
  EXPECT_EQ(b.slot_buffer_a[2], 0);
  EXPECT_EQ(b.buffer_segment, 0x2345);
  EXPECT_EQ(b.free_string_space, 1234);
  EXPECT_EQ(b.line_char, 205);
  EXPECT_EQ(b.show_help, 1);
  EXPECT_EQ(b.max_fields, 128);
  EXPECT_EQ(b.sound_on, 1);
  EXPECT_EQ(b.config_bits, 0);
  EXPECT_EQ(b.machine_type, 1);
  EXPECT_EQ(b.colour_help, 7);
  EXPECT_EQ(b.colour_bar, 7);
  EXPECT_EQ(b.colour_select, 7);
  EXPECT_EQ(b.function_limit_a, 25);
  EXPECT_EQ(b.stack_limit, 19);
  EXPECT_EQ(b.date_separator, "-");
  EXPECT_EQ(b.comma_decimal, 0);
  EXPECT_EQ(b.currency_symbol, "$");
  EXPECT_EQ(b.currency_name, "Dollars");
  EXPECT_EQ(b.lowest_free_memory, 32767);
}

TEST(SharedBlockStart, EveryColourSetHoldsTheStandardPairs) {
  const SharedBlock b = started();
  // Colour sets are numbered from 1, so the loop runs from 1 to 3.
  for (int n = 1; n <= 3; ++n) {
    const ColourSet& set = b.colour_table.set(n);
    EXPECT_EQ(set.normal.fg, 7) << n;
    EXPECT_EQ(set.normal.bg, 0) << n;
    EXPECT_EQ(set.bright.fg, 15) << n;
    EXPECT_EQ(set.bright.bg, 0) << n;
    EXPECT_EQ(set.reverse.fg, 0) << n;
    EXPECT_EQ(set.reverse.bg, 7) << n;
    // A foreground of 16 is colour 0 with 16 added for blinking; attribute_of turns the pair 16
    // and 7 into F0h.
    EXPECT_EQ(set.blink_reverse.fg, 16) << n;
    EXPECT_EQ(set.blink_reverse.bg, 7) << n;
  }
}

// Months and days are looked up by their number from 1, so month entry 0 is empty. The scale, tens
// and units words count from 0. The tens word for 1 is empty because the units words run on to
// nineteen: 13 is a single word, while tens begin to be needed at 20.
TEST(SharedBlockStart, WordTables) {
  const SharedBlock b = started();
  EXPECT_EQ(b.month_name[1], "January");
  EXPECT_EQ(b.month_name[9], "September");
  EXPECT_EQ(b.month_name[12], "December");
  EXPECT_EQ(b.month_name[0], "");
  EXPECT_EQ(b.day_name[1], "Sunday");
  EXPECT_EQ(b.day_name[7], "Saturday");
  // The sum takes in entry 0 as well, so with the right month lengths and 28 days in February that
  // entry must be 0 to reach 365.
  EXPECT_EQ(std::accumulate(b.month_days.begin(), b.month_days.end(), 0), 365);
  EXPECT_EQ(b.month_days[2], 28);
  EXPECT_EQ(b.scale_word[0], "hundred");
  EXPECT_EQ(b.scale_word[3], "billion");
  EXPECT_EQ(b.tens_word[1], "");
  EXPECT_EQ(b.tens_word[2], "twenty");
  EXPECT_EQ(b.tens_word[9], "ninety");
  EXPECT_EQ(b.units_word[0], "zero");
  EXPECT_EQ(b.units_word[13], "thirteen");
  EXPECT_EQ(b.units_word[19], "nineteen");
}

TEST(SharedBlockStart, PrintSettings) {
  const SharedBlock b = started();
  EXPECT_EQ(b.printer_name, "Default");
  EXPECT_EQ(b.printer_device, "LPT1:");
  EXPECT_EQ(b.print_target, 0);
  EXPECT_EQ(b.page_length, 66);
  EXPECT_EQ(b.page_width, 80);
  EXPECT_EQ(b.print_value_b, 3);
  EXPECT_EQ(b.print_value_c, 6);
  EXPECT_EQ(b.paper_handling, 0);
  EXPECT_EQ(b.printer_init_codes, "");
  EXPECT_EQ(b.compressed_off_codes, "");
}

// Splits the comma-terminated function names into entries.
std::vector<std::string> entries(const std::string& names) {
  std::vector<std::string> out;
  std::string current;
  for (char c : names) {
    // A comma ends an entry even when nothing stands before it, so unused numbers keep their
    // place: "ASC(,,MOD(," gives "ASC(", "" and "MOD(". Skipping empty entries would shift the
    // number of each later function.
    if (c == ',') {
      out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  // Text after the last comma is not returned. It is reported here instead, and as the check does
  // not end the test, the caller still gets the complete entries.
  EXPECT_EQ(current, "") << "the last entry is not comma-terminated";
  return out;
}

TEST(SharedBlockStart, FunctionTablesHaveSixtyEntries) {
  const SharedBlock b = started();
  const std::vector<std::string> names = entries(b.function_names);
  // This has to stop the test on a wrong count, as the checks below index the vector up to 59.
  ASSERT_EQ(names.size(), 60u);
  // The types are one character per function at the same position as the name, so both lists must
  // have the same length.
  EXPECT_EQ(b.function_types.size(), 60u);
  EXPECT_EQ(names[0], "ASC(");
  EXPECT_EQ(names[9], "SUBSTR(");
  EXPECT_EQ(names[10], "");
  EXPECT_EQ(names[34], "MOD(");
  EXPECT_EQ(names[35], "RAND(");
  EXPECT_EQ(names[43], "STR(");
  EXPECT_EQ(names[44], "");
  EXPECT_EQ(names[45], "");
  EXPECT_EQ(names[46], "IIF(");
  EXPECT_EQ(names[59], "CDATE(");
  EXPECT_EQ(b.function_types.substr(0, 4), "ETED");
}

TEST(SharedBlockKeys, EveryKeyHoldsItsCodes) {
  struct Expected {
    std::string_view name;
    std::string codes;
  };
  // Builds the two-byte code of an extended key, a zero byte and then the scan code. The braces
  // list the characters one by one; made from a plain literal, the string would end at the zero
  // byte and be empty. The cast keeps the byte of codes above 127, such as 132.
  auto ext = [](int scan) { return std::string{'\0', static_cast<char>(scan)}; };
  // The array has kKeyCount elements, so a row too many does not compile, and a missing row leaves
  // an empty name that the comparison with the key table shows up. The rows must stand in the
  // order of kKeyTable.
  const Expected expected[kKeyCount] = {
      {"key_f1", ext(59)},         {"key_f2", ext(60)},         {"key_f3", ext(61)},
      {"key_f4", ext(62)},         {"key_f5", ext(63)},         {"key_f6", ext(64)},
      {"key_f7", ext(65)},         {"key_f8", ext(66)},         {"key_f9", ext(67)},
      {"key_f10", ext(68)},        {"key_up", ext(72)},         {"key_down", ext(80)},
      {"key_left", ext(75)},       {"key_right", ext(77)},      {"key_tab", "\t"},
      {"key_backtab", ext(15)},    {"key_quit", ext(113)},      {"key_pgup", ext(73)},
      {"key_pgdn", ext(81)},       {"key_end", ext(79)},        {"key_home", ext(71)},
      {"key_ins", ext(82)},        {"key_del", ext(83)},        {"key_ctrl_home", ext(119)},
      {"key_ctrl_end", ext(117)},  {"key_ctrl_left", ext(115)}, {"key_ctrl_right", ext(116)},
      {"key_ctrl_pgup", ext(132)}, {"key_ctrl_pgdn", ext(118)},
  };
  const SharedBlock b = started();
  for (int i = 0; i < kKeyCount; ++i) {
    EXPECT_EQ(kKeyTable[static_cast<size_t>(i)].name, expected[i].name) << "table order at " << i;
    // The table holds a pointer to the block's member, so this reads the key through the table.
    EXPECT_EQ(b.*kKeyTable[static_cast<size_t>(i)].field, expected[i].codes) << expected[i].name;
  }
  // These three keys are read by member name, without the table. If a table row named one key but
  // pointed at another's member, the loop could still agree with itself, while these lines would
  // not.
  EXPECT_EQ(b.key_f1, ext(59));
  EXPECT_EQ(b.key_quit, ext(113));
  EXPECT_EQ(b.key_ctrl_pgup, ext(132));
}

// A group is 10 bytes of label padded with blanks, the message count, a code byte, a pair of bytes
// for each message (position and length), and then the texts end to end. Positions count from 1.
// Eight messages take 12 + 16 = 28 bytes before the first text, which therefore has position 29
// and index 28.
TEST(SharedBlockErrorGroups, GroupFiveLayout) {
  const std::string g = started().engine_error_group[5];
  // Without this length the fixed indexes below, and substr from 28, could reach past the end of
  // the string.
  ASSERT_GE(g.size(), 29u);
  EXPECT_EQ(g.substr(0, 10), "Limit:    ");
  EXPECT_EQ(static_cast<uint8_t>(g[10]), 8);   // byte 11: message count
  EXPECT_EQ(static_cast<uint8_t>(g[11]), 0);   // byte 12: code 0
  EXPECT_EQ(static_cast<uint8_t>(g[12]), 29);  // first text at 2n + 13
  EXPECT_EQ(static_cast<uint8_t>(g[13]), 19);
  EXPECT_EQ(g.substr(28, 19), "Rec. # out of range");
  EXPECT_EQ(static_cast<uint8_t>(g[14]), 29 + 19);  // second text follows the first
}

TEST(SharedBlockErrorGroups, EveryMessageReadsBack) {
  struct Group {
    std::string label;
    std::vector<std::string> messages;
  };
  const Group groups[] = {
      {"", {"Create", "Open", "Seek", "Seek/Read", "Read", "Seek/Write", "Write/Disk Full", "Close/Disk Full"}},
      {"Memory", {"Allocation", "Corrupt"}},
      {"", {"Invalid", "Corrupt"}},
      {"Internal:", {"File not open", "Bad parameter", "Too many open"}},
      {"Limit:",
       {"Rec. # out of range", "Key not found", "Before Beginning", "Past End", "No Current Key", "No Data",
        "Out of Sync", "Not Exact Match"}},
  };
  const SharedBlock b = started();
  EXPECT_EQ(b.engine_error_group[0], "");
  for (int n = 1; n <= kErrorGroups; ++n) {
    const std::string& g = b.engine_error_group[static_cast<size_t>(n)];
    // Groups count from 1 in the block and from 0 in this list; entry 0 of the block stays empty.
    const Group& want = groups[n - 1];
    // The label comes back without its padding: the ten bytes "Limit:    " read as "Limit:".
    EXPECT_EQ(error_group_label(g), want.label) << n;
    EXPECT_EQ(static_cast<size_t>(static_cast<uint8_t>(g[10])), want.messages.size()) << n;
    for (size_t k = 0; k < want.messages.size(); ++k) {
      EXPECT_EQ(error_group_text(g, static_cast<int>(k + 1)), want.messages[k]) << n << "/" << k + 1;
    }
    // Messages are numbered from 1. Number 0 and the number after the last both give an empty text
    // and not a neighbouring message.
    EXPECT_EQ(error_group_text(g, 0), "");
    EXPECT_EQ(error_group_text(g, static_cast<int>(want.messages.size() + 1)), "");
  }
}

TEST(SharedBlockErrorGroups, PackingStaysInsideOneBytePositions) {
  // 20 messages of 20 characters cannot all be indexed by single-byte positions: only those that
  // fit are kept, and the count says so.
  std::vector<std::string> texts;
  for (int i = 0; i < 20; ++i) texts.push_back(std::string(20, static_cast<char>('a' + i)));
  // The views point into the strings of texts, so they are made once the vector is complete; a
  // later push_back could move the strings.
  const std::vector<std::string_view> views(texts.begin(), texts.end());
  const std::string g = pack_error_group("A label that is too long", views);
  EXPECT_LE(g.size(), 255u);
  EXPECT_EQ(g.substr(0, 10), "A label th");
  const int kept = static_cast<uint8_t>(g[10]);
  // Each message needs 22 bytes, 2 for its pair and 20 for its text. Eleven end at byte 254, and a
  // twelfth would end at 276.
  EXPECT_EQ(kept, 11);  // the largest k with 12 + 2k + 20k <= 255
  EXPECT_EQ(error_group_text(g, kept), texts[static_cast<size_t>(kept - 1)]);
  EXPECT_EQ(error_group_text(g, kept + 1), "");
}

TEST(SharedBlockErrorGroups, DamagedGroupsReadAsEmpty) {
  // Two messages put the first text at position 17, and the whole group is 22 bytes long. The cut
  // to 11 bytes below keeps the label and a count of 2 but no pairs, and position 200 lies far
  // behind the end.
  std::string g = pack_error_group("X", {"One", "Two"});
  EXPECT_EQ(error_group_text(g.substr(0, 11), 1), "");  // no room for the positions
  g[12] = static_cast<char>(200);                       // position beyond the text
  EXPECT_EQ(error_group_text(g, 1), "");
  EXPECT_EQ(error_group_text("", 1), "");
  // Five characters are fewer than the ten of a label, so the result is empty and not the part
  // that is there.
  EXPECT_EQ(error_group_label("short"), "");
}

TEST(SharedBlockMachine, TheBlockSurvivesAChain) {
  test::TempPc pc;
  std::string seen_name;
  // The value -1 shows if SECOND never ran, as FIRST stores 1.
  int seen_request = -1;
  pc.programs().add(pc::ProgramInfo{"FIRST", 0x100, [](pc::ProgramContext& context) {
                                      SharedBlock& b = shared_block(context.pc);
                                      b.database_name = "SALES";
                                      b.menu_request = 1;
                                      // SECOND runs from here, and the exec call below returns
                                      // only once it has finished, so the captured values can be
                                      // checked after it.
                                      context.pc.loader().chain("C:\\SECOND.EXE");
                                    }});
  pc.programs().add(pc::ProgramInfo{"SECOND", 0x100, [&](pc::ProgramContext& context) {
                                      seen_name = shared_block(context.pc).database_name;
                                      seen_request = shared_block(context.pc).menu_request;
                                    }});
  std::ofstream(pc.folder('C') / "FIRST.EXE") << pc::program_file_text("FIRST");
  std::ofstream(pc.folder('C') / "SECOND.EXE") << pc::program_file_text("SECOND");
  ASSERT_EQ(pc.machine().loader().exec("C:\\FIRST.EXE", ""), 0);
  EXPECT_EQ(seen_name, "SALES");
  EXPECT_EQ(seen_request, 1);
  // Both calls must give the same object; a block made anew on each call would lose what FIRST
  // stored.
  EXPECT_EQ(&shared_block(pc.machine()), &shared_block(pc.machine()));
}

}  // namespace
}  // namespace kv::common
