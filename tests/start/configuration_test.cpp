// CONFIG.KV: the effect of each kind of line, and the file read at start with odd and failing lines.
#include <gtest/gtest.h>

#include "common/basic_errors.h"
#include "start/configuration.h"
#include "tests/start/start_rig.h"

namespace kv::test {
namespace {

using common::SharedBlock;

// Checks how configuration lines change the shared block and where reading a file stops. The line
// tests start from started_block, take a Settings copy with settings_of, apply one line and
// compare the two, so a change to a listed field that a case does not expect makes it fail. The
// file tests run the whole start through StartRig and look at the values that reach the main menu.
SharedBlock started_block(bool monochrome = false) {
  SharedBlock b;
  common::StartValues found;
  found.monochrome = monochrome;
  common::set_start_values(b, found);
  return b;
}

// The fields a configuration line may change, as one comparable value.
struct Settings {
  std::string run_drive, currency_symbol, currency_name, date_separator;
  int comma_decimal, adapter, colour_help, colour_bar, colour_select, sound_on, config_bits, text_charset;
  // Compares all members, so a field added here is checked by every case at once.
  friend bool operator==(const Settings&, const Settings&) = default;
  // Lets the test library print both sides readably when a comparison fails.
  friend std::ostream& operator<<(std::ostream& out, const Settings& s) {
    return out << "R=" << s.run_drive << " C=" << s.currency_symbol << " M=" << s.currency_name
               << " D=" << s.date_separator << " V=" << s.comma_decimal << " X=" << s.adapter << " A=" << s.colour_help
               << "/" << s.colour_bar << "/" << s.colour_select << " B=" << s.sound_on << " bits=" << s.config_bits
               << " T=" << s.text_charset;
  }
};

// The values are matched by position, so their order must be that of the members of Settings. Two
// swapped numbers would still compile.
Settings settings_of(const SharedBlock& b) {
  return {b.run_drive,   b.currency_symbol, b.currency_name, b.date_separator, b.comma_decimal, b.adapter,
          b.colour_help, b.colour_bar,      b.colour_select, b.sound_on,       b.config_bits,   b.text_charset};
}

TEST(ConfigurationLine, EachKeyChangesOnlyWhatItsConditionAllows) {
  struct Case {
    std::string line;
    bool monochrome;
    // A null change means that the line must leave all the settings at their start values.
    std::function<void(Settings&)> change;  // from the start values
  };
  // In these rows the first letter of the key decides, in either case, and blanks around key and
  // value are dropped: "RUNDRIVE = d:" sets the same field as "R=C" and stores "D". Some keys
  // depend on the adapter: X=1 and A=4 do nothing on a monochrome one.
  const Case cases[] = {
      {"R=C", false, [](Settings& s) { s.run_drive = "C"; }},
      {"RUNDRIVE = d:", false, [](Settings& s) { s.run_drive = "D"; }},
      {"R=", false, nullptr},
      {"C = \x9c", false, [](Settings& s) { s.currency_symbol = "\x9c"; }},  // the pound sign of the PC
      {"m=pounds", false, [](Settings& s) { s.currency_name = "POUNDS"; }},
      {"  D=/  ", false, [](Settings& s) { s.date_separator = "/"; }},
      {"V=,", false, [](Settings& s) { s.comma_decimal = 1; }},
      {"V=.", false, nullptr},
      {"X=0", false, [](Settings& s) { s.adapter = 2; }},
      {"X=1", false, [](Settings& s) { s.adapter = 1; }},
      {"X=1", true, nullptr},
      {"X=", false, nullptr},
      {"A=4.6", false,
       [](Settings& s) {
         // 4.6 is rounded, not cut off, so the bar colour becomes 5. The same line also governs
         // the help and select colours.
         s.colour_help = 2;
         s.colour_bar = 5;
         s.colour_select = 3;
       }},
      {"A=4", true, nullptr},
      {"B=0", false, [](Settings& s) { s.sound_on = 0; }},
      {"B=1", false, nullptr},
      {"B=", false, nullptr},
      {"P=", false, [](Settings& s) { s.config_bits = 2; }},
      {"P=0", false, nullptr},
      {"F=yes", false, [](Settings& s) { s.config_bits = 1; }},
      {"TEXT=utf8", false, [](Settings& s) { s.text_charset = common::kTextUtf8; }},
      {"T=UTF-8-BOM", false, [](Settings& s) { s.text_charset = common::kTextUtf8WithMark; }},
      {"TEXTFILES = 437", false, [](Settings& s) { s.text_charset = common::kTextAlways437; }},
      {"T=latin1", false, nullptr},
      {"CURRENCY", false, nullptr},  // no "="
      {"Q=1", false, nullptr},
      {"=C", false, nullptr},
      {"", false, nullptr},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE("line \"" + t.line + "\"" + (t.monochrome ? " on a monochrome adapter" : ""));
    SharedBlock b = started_block(t.monochrome);
    Settings expected = settings_of(b);
    // An empty std::function must not be called, as it would throw.
    if (t.change) t.change(expected);
    start::apply_configuration_line(b, t.line);
    EXPECT_EQ(settings_of(b), expected);
  }
}

TEST(ConfigurationLine, AColourNumberTooLargeChangesNothingAndFails) {
  SharedBlock b = started_block();
  const Settings before = settings_of(b);
  try {
    // 40000 is above 32767, the largest 16-bit signed integer, so the conversion overflows.
    start::apply_configuration_line(b, "A=40000");
    ADD_FAILURE() << "no error";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::basic_error::kOverflow);
  }
  // The error must come before any field is stored, so that no half-applied line remains.
  EXPECT_EQ(settings_of(b), before);
}

TEST(ConfigurationFile, IsReadToItsEndOrToTheFirstLineThatFails) {
  struct Case {
    const char* name;
    std::string file;  // empty: no file
    std::string currency_name;
    std::string date_separator;
    int sound_on;
  };
  // Values from the file arrive in capitals, while the start value "Dollars" keeps its own
  // spelling. In the second case the later M line wins, and B=0 counts although no line end
  // follows it. In the last two cases D=. comes after the stopping point, so the separator stays
  // "-".
  const Case cases[] = {
      {"no file", "", "Dollars", "-", 1},
      {"later lines win, odd lines change nothing",
       "M=Euro\r\n; a comment\r\n\r\nnonsense\r\n\x01\x02=\xff\r\nM=Mark\r\nD=.\r\nB=0", "MARK", ".", 0},
      {"the end-of-file byte ends it",
       "M=Euro\r\n\x1a"
       "D=.\r\n",
       "EURO", "-", 1},
      {"a failing line stops the reading", "M=Euro\r\nA=99999\r\nD=.\r\n", "EURO", "-", 1},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    // F10 during the pause skips the set-up screen, so the main menu gets the settings without an
    // answer typed in between.
    StartRig rig("{Poll}{F10}");
    if (!t.file.empty()) rig.write_program_file("CONFIG.KV", t.file);
    // A line that fails ends only the reading; the start itself must still reach the main menu.
    rig.run();
    ASSERT_TRUE(rig.main_menu.has_value());
    EXPECT_EQ(rig.main_menu->currency_name, t.currency_name);
    EXPECT_EQ(rig.main_menu->date_separator, t.date_separator);
    EXPECT_EQ(rig.main_menu->sound_on, t.sound_on);
  }
}

TEST(ConfigurationFile, ComesFromTheProgramDirectoryAlsoAtTheRoot) {
  common::SharedBlock b;
  b.program_drive = "C:";
  b.program_path = "\\KORVAN";
  EXPECT_EQ(start::configuration_file_name(b), "C:\\KORVAN\\CONFIG.KV");
  b.program_drive = "A:";
  // The root path already ends in a backslash, so no second one may be put before the file name.
  b.program_path = "\\";
  EXPECT_EQ(start::configuration_file_name(b), "A:\\CONFIG.KV");

  // Starts the package from the root of A:, with an empty directory name, to show that the file is
  // really read there.
  StartRig rig("{Poll}{F10}", StartRigOptions{{'A', 'B'}, 'A', ""});
  rig.write_program_file("CONFIG.KV", "R=C\r\n");
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->run_drive, "C");
}

}  // namespace
}  // namespace kv::test
