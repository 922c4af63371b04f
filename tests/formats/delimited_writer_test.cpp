// The delimited writer byte for byte: the default line of abc, xy and 12, every setting, the
// separators that become line ends, and quotation marks inside texts read back by the reading side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/delimited_reader.h"
#include "formats/delimited_writer.h"

namespace kv::formats {
namespace {

// Writes an optional name line and one record and returns the bytes. No names means no name line.
// Unlike Dbase2Writer there is no Finish to call before the output is read.
std::string Written(const AsciiExportSettings& settings, const std::vector<std::string_view>& names,
                    const std::vector<DelimitedCell>& cells) {
  std::string out;
  DelimitedWriter writer(settings, [&out](std::string_view bytes) { out += bytes; });
  if (!names.empty()) writer.WriteNameLine(names);
  writer.WriteRecord(cells);
  return out;
}

// Sets all four settings by position: field separator, quotation marks, trailing blanks, record
// separator. The two flags stand side by side and are easily swapped in a call.
AsciiExportSettings With(std::string field, bool enclose, bool suppress, std::string record) {
  AsciiExportSettings s;
  s.field_separator = std::move(field);
  s.enclose_character_fields = enclose;
  s.suppress_trailing_blanks = suppress;
  s.record_separator = std::move(record);
  return s;
}

// One row of the table below. The views in names refer to string literals, which last for the
// whole run.
struct WriterCase {
  const char* what;
  AsciiExportSettings settings;
  std::vector<std::string_view> names;
  std::vector<DelimitedCell> cells;
  std::string expected;
};

TEST(DelimitedWriter, WritesEachSettingExactly) {
  // The values as a database holds them, padded to their field widths: texts with blanks behind,
  // the number with blanks in front.
  const std::vector<DelimitedCell> abc_xy_12 = {{'C', "abc       "}, {'C', "xy   "}, {'N', "   12"}};
  // Each field, the last one included, is followed by the field separator, then come the record
  // separator and CR LF. With the defaults 12 is therefore followed by two commas, one of each
  // kind. A carriage return as field separator is written as CR LF; as record separator it adds
  // nothing to the line end. Keeping trailing blanks affects texts and names, while numbers are
  // still stripped: "  7" is written as 7. A blank number leaves nothing between its separators.
  const WriterCase cases[] = {
      {"defaults", AsciiExportSettings{}, {}, abc_xy_12, "\"abc\",\"xy\",12,,\r\n"},
      {"tab separators, names on the same separators",
       With("\t", true, true, ","),
       {"NAME", "CITY", "AGE"},
       abc_xy_12,
       "\"NAME\"\t\"CITY\"\t\"AGE\"\t,\r\n\"abc\"\t\"xy\"\t12\t,\r\n"},
      {"record separator carriage return: the line end only",
       With(",", true, true, "\r"),
       {},
       abc_xy_12,
       "\"abc\",\"xy\",12,\r\n"},
      {"field separator carriage return: carriage return + line feed",
       With("\r", true, true, ","),
       {},
       abc_xy_12,
       "\"abc\"\r\n\"xy\"\r\n12\r\n,\r\n"},
      {"suppress off: names padded to 10, blanks kept",
       With(",", true, false, ","),
       {"NAME", "AGE"},
       {{'C', "abc  "}, {'N', "  7"}},
       "\"NAME      \",\"AGE       \",,\r\n\"abc  \",7,,\r\n"},
      {"no quotes, no separators", With("", false, true, ""), {}, abc_xy_12, "abcxy12\r\n"},
      {"numbers lose blanks on both sides and are never quoted",
       AsciiExportSettings{},
       {},
       {{'N', "   12.50 "}, {'N', "     "}},
       "12.50,,,\r\n"},
      {"dates, logicals and memo numbers are quoted",
       AsciiExportSettings{},
       {},
       {{'D', "07-04-1986"}, {'L', "T"}, {'M', "        12"}},
       "\"07-04-1986\",\"T\",\"        12\",,\r\n"},
      {"a quotation mark inside a quoted text is doubled",
       AsciiExportSettings{},
       {},
       {{'C', "say \"hi\"  "}},
       "\"say \"\"hi\"\"\",,\r\n"},
      {"without quotes a quotation mark stays single",
       With(",", false, true, ","),
       {},
       {{'C', "5\" disk"}},
       "5\" disk,,\r\n"},
  };
  for (const WriterCase& c : cases) {
    EXPECT_EQ(Written(c.settings, c.names, c.cells), c.expected) << c.what;
  }
}

// Texts with quotation marks and separators come back unchanged through the reading side.
TEST(DelimitedWriter, QuotedTextsReadBackAsWritten) {
  // None of these ends in a blank: the default settings strip trailing blanks, and such a text
  // would not come back as written. A single mark is written as four, two around it and two for
  // itself, and ""x" as five marks, x and three marks.
  const std::vector<std::string> texts = {"plain", "Smith, J", "say \"hi\"", "\"", "\"\"x\"", "a,\"b\",c"};
  std::vector<DelimitedCell> cells;
  for (const std::string& t : texts) cells.push_back({'C', t});
  std::string line = Written(AsciiExportSettings{}, {}, cells);
  // Guards the subtraction below, which would wrap around to a huge size on a shorter line.
  ASSERT_GE(line.size(), 3u);
  // The line now ends in the comma that closes the last field. split_line takes that as the end of
  // the line; leaving the record separator in place would add a seventh, empty field.
  line.resize(line.size() - 3);  // the record separator "," and CR LF
  std::vector<DelimitedField> fields;
  split_line(line, ",", fields);
  // Stops here on a wrong count, because the loop indexes both lists together.
  ASSERT_EQ(fields.size(), texts.size()) << line;
  for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(fields[i].text, texts[i]) << line;
}

}  // namespace
}  // namespace kv::formats
