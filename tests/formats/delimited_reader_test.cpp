// The reading side of delimited files: fields of a line, random records, the examining pass, and the
// separator notation the settings screens use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/delimited_common.h"
#include "formats/delimited_reader.h"

namespace kv::formats {
namespace {

// Splits one line and keeps just the texts; the quoted flag is dropped here and has its own test.
std::vector<std::string> texts(std::string_view line, std::string_view separator = ",") {
  std::vector<DelimitedField> fields;
  split_line(line, separator, fields);
  std::vector<std::string> out;
  for (const DelimitedField& f : fields) out.push_back(f.text);
  return out;
}

using Texts = std::vector<std::string>;

TEST(DelimitedLine, FieldsAreTakenUntilTheLineIsUsedUp) {
  struct Case {
    std::string line;
    std::string separator;
    Texts expected;
  };
  // A separator closes the field before it, and splitting stops once nothing is left of the line.
  // So "a,b," gives two fields, while 12,, gives "12" and one empty field: the first comma closes
  // 12, the second closes the empty text. An empty line gives no field at all.
  const Case cases[] = {
      {R"("Smith, J",42,"x")", ",", {"Smith, J", "42", "x"}},
      {"a,b,c", ",", {"a", "b", "c"}},
      {"a,,c", ",", {"a", "", "c"}},
      {"a,b,", ",", {"a", "b"}},  // the last separator ends the line
      {R"("abc","xy",12,,)", ",", {"abc", "xy", "12", ""}},
      {"", ",", {}},
      {R"("open to the end)", ",", {"open to the end"}},  // a missing closing mark
      {R"("abc"x,y)", ",", {"abc", "x", "y"}},            // text after the closing mark is a field
      {R"(ab"c",d)", ",", {"ab\"c", "d"}},                // a mark at the end of an unquoted field goes
      {R"("a""b",c)", ",", {"a\"b", "c"}},                // doubled marks stand for one mark
      {R"("""",x)", ",", {"\"", "x"}},
      {R"(a""b,c)", ",", {"a\"\"b", "c"}},  // outside quotes nothing is doubled
      {"a\tb\tc", "\t", {"a", "b", "c"}},
      {"a,b", "", {"a,b"}},  // no separator: one field per line
      {" 1 , 2 ", ",", {" 1 ", " 2 "}},
  };
  for (const Case& c : cases) EXPECT_EQ(texts(c.line, c.separator), c.expected) << c.line;
}

// The flag matters to the examining pass, which takes a quoted number for text.
TEST(DelimitedLine, QuotedFieldsAreMarked) {
  std::vector<DelimitedField> fields;
  split_line(R"("12",12)", ",", fields);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_TRUE(fields[0].quoted);
  EXPECT_FALSE(fields[1].quoted);
}

TEST(DelimitedLine, NoMoreThan128FieldsAreRead) {
  std::string line;
  // Each of the 200 numbers equals its position, so the last text kept shows where reading
  // stopped.
  for (int i = 1; i <= 200; ++i) line += std::to_string(i) + ",";
  const Texts fields = texts(line);
  ASSERT_EQ(fields.size(), 128u);
  EXPECT_EQ(fields.back(), "128");
}

Texts row_texts(const std::vector<DelimitedField>& row) {
  Texts out;
  for (const DelimitedField& f : row) out.push_back(f.text);
  return out;
}

// Collects rows until the reader reports the end. A blank line counts as a row without fields, so
// an empty row must not be taken for the end.
std::vector<Texts> all_rows(std::string_view bytes, DelimitedSettings settings) {
  MemorySource source(bytes);
  DelimitedReader reader(source, settings);
  std::vector<Texts> rows;
  while (!reader.at_end()) rows.push_back(row_texts(reader.next_row()));
  return rows;
}

// Settings for files without line ends, where a record is a fixed number of fields. The field
// separator keeps its default, the comma.
DelimitedSettings random_settings(int fields, std::string record_separator) {
  DelimitedSettings s;
  s.has_line_ends = false;
  s.fields_per_record = fields;
  s.record_separator = std::move(record_separator);
  return s;
}

TEST(DelimitedRandom, RecordsAreCountedFieldsFollowedByTheRecordSeparator) {
  // The third field ends at its own comma, and only then is the record separator expected. Without
  // that comma, as in the second input, the semicolon is ordinary text and the field runs on to
  // "c;d".
  EXPECT_EQ(all_rows("a,b,c,;d,e,f,;", random_settings(3, ";")),
            (std::vector<Texts>{{"a", "b", "c"}, {"d", "e", "f"}}));
  // A field ends only at a field separator.
  EXPECT_EQ(all_rows("a,b,c;d,e,f;", random_settings(3, ";")), (std::vector<Texts>{{"a", "b", "c;d"}}));
}

TEST(DelimitedRandom, ControlBytesAreDroppedAndQuotesProtectNothing) {
  // The comma inside the quotation marks still ends a field, so "x,y" becomes two texts without
  // their marks. The 0x01, CR and LF around z disappear.
  EXPECT_EQ(all_rows("\"x,y\",\x01z\r\n,;", random_settings(3, ";")), (std::vector<Texts>{{"x", "y", "z"}}));
}

TEST(DelimitedRandom, WithoutRecordSeparatorRecordsFollowEachOther) {
  // Five values in records of two leave the last record short; it is filled up with an empty text.
  const std::vector<Texts> expected{{"1", "2"}, {"3", "4"}, {"5", ""}};
  EXPECT_EQ(all_rows("1,2,3,4,5", random_settings(2, "")), expected);
  // The byte order mark must not become part of the first text. The literal is split after it
  // because a hex escape takes in each hex digit that follows, and the 1 would be read as part of
  // \xBF.
  EXPECT_EQ(all_rows("\xEF\xBB\xBF"
                     "1,2,3,4,5",
                     random_settings(2, "")),
            expected);
}

TEST(DelimitedSequential, LinesEndAtCrLfAndALastLineNeedsNone) {
  DelimitedSettings s;
  // The blank line between the two CR LF pairs comes back as a row without fields.
  EXPECT_EQ(all_rows("a,b\r\n\r\nc\r\n", s), (std::vector<Texts>{{"a", "b"}, {}, {"c"}}));
  // Here the lone LF stands inside a quoted field of a file with CR LF line ends and stays in the
  // text; the last line has no line end and is still a row. In the next input the same LF ends the
  // lines.
  EXPECT_EQ(all_rows("a\r\n\"x\ny\",z", s), (std::vector<Texts>{{"a"}, {"x\ny", "z"}}));
  EXPECT_EQ(all_rows("a\nb\n", s), (std::vector<Texts>{{"a"}, {"b"}}));
}

DelimitedExamination examine(std::string_view bytes, DelimitedSettings settings, bool names, bool examining) {
  MemorySource source(bytes);
  return examine_delimited(source, settings, ExamineRequest{names, examining, nullptr});
}

TEST(DelimitedExamining, ALongerTextDecidesTypeWidthAndDecimals) {
  // "12" gives N with width 2, the longer "3.5" gives width 3 and one decimal, and the still
  // longer "ABCD" turns the column into C with width 4. The decimals found earlier stay. The name
  // row counts as a row, hence four.
  const DelimitedExamination found = examine("V\r\n12\r\n3.5\r\nABCD\r\n", DelimitedSettings{}, true, true);
  EXPECT_EQ(found.names, (Texts{"V"}));
  EXPECT_EQ(found.rows, 4u);
  EXPECT_EQ(found.widest_row, 1);
  EXPECT_EQ(found.columns[0].type, 'C');
  EXPECT_EQ(found.columns[0].width, 4);
  EXPECT_EQ(found.columns[0].decimals, 1);
}

TEST(DelimitedExamining, ShorterNumbersChangeNothingShorterTextsMakeTextAndQuotedNumbersAreText) {
  // The second line has just two fields, since its last comma only closes "55". The third column
  // is therefore judged by 7 and 8 alone.
  const DelimitedExamination found = examine("1234,\"5\",7\r\nabc,\"55\",\r\n1.5,\"1\",8\r\n", DelimitedSettings{}, false, true);
  EXPECT_EQ(found.columns[0].type, 'C');  // "abc" is shorter than 1234 but no number
  EXPECT_EQ(found.columns[0].width, 4);
  EXPECT_EQ(found.columns[0].decimals, 0);  // 1.5 is not longer: its decimals are not looked at
  EXPECT_EQ(found.columns[1].type, 'C');
  EXPECT_EQ(found.columns[1].width, 2);
  EXPECT_EQ(found.columns[2].type, 'N');
  EXPECT_EQ(found.columns[2].width, 1);
  // columns can be asked beyond the widest row, here for a fourth column in a file of three.
  EXPECT_EQ(found.columns[3].width, 1);  // a column never seen stays "N" of width 1
  EXPECT_EQ(found.widest_row, 3);
}

TEST(DelimitedExamining, LimitsKeepTheTableValid) {
  const std::string long_text(100000, 'x');
  // 22 characters with 20 decimals: the type stays N and the decimals are held to 14. The text
  // beside it is held to 254.
  const std::string many_decimals = "0." + std::string(20, '1');
  const DelimitedExamination found =
      examine(long_text + "," + many_decimals + "\r\n", DelimitedSettings{}, false, true);
  EXPECT_EQ(found.columns[0].width, 254);
  EXPECT_EQ(found.columns[0].type, 'C');
  EXPECT_EQ(found.columns[1].type, 'N');
  EXPECT_EQ(found.columns[1].decimals, 14);
}

TEST(DelimitedExamining, WithoutExaminingOnlyTheNameRowIsRead) {
  const DelimitedExamination found = examine("A,B\r\nlong text,2\r\n", DelimitedSettings{}, true, false);
  EXPECT_EQ(found.names, (Texts{"A", "B"}));
  EXPECT_EQ(found.rows, 1u);
  // "long text" in the second line was not looked at, so the width is still the starting value 1.
  EXPECT_EQ(found.columns[0].width, 1);
}

TEST(DelimitedExamining, RandomColumnsNeverFilledBecomeCharacters) {
  // The first column holds 12 and 3, the second is empty in both records, the third holds x once.
  // With no value to judge by, the second becomes C.
  const DelimitedExamination found = examine("12,,x,;3,,,;", random_settings(3, ";"), false, true);
  EXPECT_EQ(found.rows, 2u);
  EXPECT_EQ(found.columns[0].type, 'N');
  EXPECT_EQ(found.columns[0].width, 2);
  EXPECT_EQ(found.columns[1].type, 'C');
  EXPECT_EQ(found.columns[1].width, 1);
  EXPECT_EQ(found.columns[2].type, 'C');
}

TEST(SeparatorNotation, EntriesAndShownForms) {
  struct Case {
    std::string entry;
    std::string current;
    std::string separator;
  };
  const Case cases[] = {
      {";", ",", ";"},   {";x", ",", ";"}, {"^^", ",", "^"}, {"^I", ",", "\t"}, {"^i", ",", "\t"},
      {"^M", ",", "\r"}, {"^@", ";", ";"}, {"^", ";", ";"},  {"", ",", ""},     {"^!", ",", ","},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_separator(c.entry, c.current), c.separator) << c.entry;
  EXPECT_EQ(shown_separator(""), "^@");
  // The length is given because a string built from the literal "\0" would be empty and repeat the
  // check above.
  EXPECT_EQ(shown_separator(std::string(1, '\0')), "^@");
  EXPECT_EQ(shown_separator("\r"), "^M");
  EXPECT_EQ(shown_separator("\t"), "^I");
  // A printable separator is shown with a blank after it, so it takes two places just as "^I"
  // does.
  EXPECT_EQ(shown_separator(","), ", ");
}

}  // namespace
}  // namespace kv::formats
