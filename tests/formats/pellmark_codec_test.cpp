// The Pellmark II files byte for byte: names, the database list, the 93-byte descriptor, the header
// both ways with its damaged forms, records sliced and written, and what the export leaves out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pellmark_files.h"
#include "formats/pellmark_header.h"
#include "formats/pellmark_records.h"

namespace kv::formats {
namespace {

// A name is cut to six characters but not padded: AB gives ABDR.DTA. The two role letters follow
// directly.
TEST(PellmarkFiles, NamesTakeTheFirstSixCharacters) {
  EXPECT_EQ(pellmark_file_name("CUSTOMER", kPellmarkHeaderRole), "CUSTOMHD.DTA");
  EXPECT_EQ(pellmark_file_name("CUSTOMER", kPellmarkDataRole), "CUSTOMIX.DTA");
  EXPECT_EQ(pellmark_file_name("ADRESS", kPellmarkDescriptorRole), "ADRESSDR.DTA");
  EXPECT_EQ(pellmark_file_name("AB", kPellmarkDescriptorRole), "ABDR.DTA");
}

// The base name has to end in DR with at least one character before it, which becomes the listed
// name. DR alone leaves nothing to list, and in DRX the letters are not at the end.
TEST(PellmarkFiles, OnlyDescriptorFilesAreListedAsDatabases) {
  struct Case {
    const char* base;
    std::optional<std::string> listed;
  } cases[] = {
      {"ADRESSDR", "ADRESS"}, {"ADRESSHD", std::nullopt}, {"ADRESSIX", std::nullopt}, {"DR", std::nullopt},
      {"XDR", "X"},           {"DRX", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(pellmark_listed_name(c.base), c.listed) << c.base;
}

// The parts add up to the 93 bytes: a 2-byte count with the low byte first, the date twice and a
// blank (21), ten fixed bytes and 60 blanks.
TEST(PellmarkFiles, DescriptorLayout) {
  const std::string d = pellmark_descriptor(0x1234, "07-04-1986");
  ASSERT_EQ(d.size(), kPellmarkDescriptorBytes);
  EXPECT_EQ(d.substr(0, 2), "\x34\x12");
  EXPECT_EQ(d.substr(2, 21), "07-04-198607-04-1986 ");
  // The length of 10 is given because the literal holds zero bytes; without it the string would
  // end at the first one.
  EXPECT_EQ(d.substr(23, 10), std::string("\x0F\x00\x0E\x00\x0C\x00\x01\x00\x01\x00", 10));
  EXPECT_EQ(d.substr(33), std::string(60, ' '));
  EXPECT_EQ(pellmark_record_count(d), 0x1234);
  // One byte cannot hold the two-byte count, so there is no value instead of a count of 5.
  EXPECT_EQ(pellmark_record_count("\x05"), std::nullopt);
}

// The source lives only for this call, so the tests rely on the returned header alone.
PellmarkHeaderRead ReadHeader(const std::string& text) {
  MemorySource source(text);
  return read_pellmark_header(source);
}

// The text is the field count, then a line for the name and a line for the width of each field.
// Trailing blanks of a name are dropped on writing, so "NAME  " comes back as NAME.
TEST(PellmarkHeader, WrittenAndReadBack) {
  const std::vector<PellmarkField> fields = {{"NAME  ", 20}, {"CITY", 12}, {"BORN", 10}};
  std::string out;
  write_pellmark_header(fields, [&out](std::string_view b) { out += b; });
  EXPECT_EQ(out, "3\r\nNAME\r\n20\r\nCITY\r\n12\r\nBORN\r\n10\r\n");
  const PellmarkHeaderRead read = ReadHeader(out);
  ASSERT_EQ(read.fault, PellmarkFault::kNone);
  ASSERT_EQ(read.header.fields.size(), 3u);
  EXPECT_EQ(read.header.fields[0].name, "NAME");
  EXPECT_EQ(read.header.fields[2].width, 10);
  // A record is longer than its widths by one byte per field: 42 + 3 = 45.
  EXPECT_EQ(read.header.record_length, 20u + 12 + 10 + 3);
}

TEST(PellmarkHeader, DamagedHeadersAreRefusedAtTheirLine) {
  struct Case {
    const char* what;
    std::string text;
    PellmarkFault fault;
    int line;
  } cases[] = {
      {"blanks around numbers, line feeds only", " 1 \nLast name\n 7\n", PellmarkFault::kNone, 0},
      {"a count that is no number", "three\r\nA\r\n1\r\n", PellmarkFault::kCountNotNumber, 1},
      {"no fields", "0\r\n", PellmarkFault::kCountNotNumber, 1},
      {"empty file", "", PellmarkFault::kCountNotNumber, 1},
      {"a width that is no number", "2\r\nA\r\n5\r\nB\r\nwide\r\n", PellmarkFault::kWidthNotNumber, 5},
      {"a negative width", "1\r\nA\r\n-5\r\n", PellmarkFault::kWidthNotNumber, 3},
      {"a width no record can hold", "1\r\nA\r\n4001\r\n", PellmarkFault::kWidthNotNumber, 3},
      {"more fields than the header describes", "3\r\nA\r\n5\r\nB\r\n6\r\n", PellmarkFault::kHeaderShort, 6},
      {"a name without its width", "1\r\nA\r\n", PellmarkFault::kHeaderShort, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const PellmarkHeaderRead read = ReadHeader(c.text);
    EXPECT_EQ(read.fault, c.fault);
    EXPECT_EQ(read.line, c.line);
    if (c.fault != PellmarkFault::kNone) {
      // The message shown to the user has to carry the line number, not just the result structure.
      EXPECT_NE(pellmark_fault_text(c.fault, c.line).find(std::to_string(c.line)), std::string::npos);
    }
  }
  // Blanks inside a name belong to it and are kept, unlike the blanks around the numbers.
  EXPECT_EQ(ReadHeader(" 1 \nLast name\n 7\n").header.fields[0].name, "Last name");
}

TEST(PellmarkRecords, WrittenWithTrailingBlanksAndSlicedBack) {
  const PellmarkExportField selected[] = {{"NAME", 'C', 8}, {"AGE", 'N', 3}, {"BORN", 'D', 8}};
  const PellmarkLayout layout = plan_pellmark_export(selected);
  std::string out;
  PellmarkRecordWriter writer(layout, [&out](std::string_view b) { out += b; });
  const std::string_view r1[] = {"Smith   ", " 42", "07-04-1986"};
  const std::string_view r2[] = {"Jones", "  7", "  -  -    "};
  writer.write(r1);
  writer.write(r2);
  // The values stand side by side without separators, and the extra byte per field comes as blanks
  // at the end of the record. Each record is 8 + 3 + 10 + 3 = 24 bytes. Jones is padded to its
  // width of 8, and the date takes 10 although its field says 8.
  EXPECT_EQ(out, "Smith    4207-04-1986   Jones     7  -  -       ");
  PellmarkHeader header;
  header.fields = layout.fields;
  // Must equal the length the writer produces, because the reader cuts the data by this number and
  // a wrong one would shift each later record.
  header.record_length = 8 + 3 + 10 + 3;
  const std::string data = out + "Brown";  // a piece of a third record at the end
  MemorySource source(data);
  PellmarkRecordReader reader(source, header);
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.value(0), "Smith   ");
  EXPECT_EQ(reader.value(2), "07-04-1986");
  ASSERT_TRUE(reader.next());
  EXPECT_EQ(reader.value(1), "  7");
  // A partial record is not delivered. next() returns false as it would at a regular end, and
  // ended_inside_record() tells the two apart.
  EXPECT_FALSE(reader.next());
  EXPECT_TRUE(reader.ended_inside_record());
  // 48 + 5 bytes divided by 24 gives 2 whole records; the remainder does not count.
  EXPECT_EQ(pellmark_whole_records(out.size() + 5, header.record_length), 2u);
}

TEST(PellmarkRecords, TheExportKeepsFortyFieldsOfAtMostSixtyAndCountsWhatItLeftOut) {
  std::vector<PellmarkExportField> selected;
  // The first field is too wide and the last five are too many, so narrowing and leaving out are
  // counted separately in one plan.
  for (int i = 0; i < 45; ++i) selected.push_back({"F" + std::to_string(i + 1), 'C', i == 0 ? 70 : 5});
  const PellmarkLayout layout = plan_pellmark_export(selected);
  ASSERT_EQ(layout.fields.size(), kPellmarkMaxFields);
  EXPECT_EQ(layout.fields.back().name, "F40");
  EXPECT_EQ(layout.fields[0].width, 60);
  EXPECT_EQ(layout.fields_left_out, 5u);
  EXPECT_EQ(layout.fields_narrowed, 1u);

  std::string out;
  PellmarkRecordWriter writer(layout, [&out](std::string_view b) { out += b; });
  // The writer is handed the values of all 45 selected fields, though the layout keeps 40; the
  // size check below shows that the other five add nothing.
  std::vector<std::string> texts(45, "abcde");
  const std::string blanks_beyond = std::string(60, 'x') + std::string(10, ' ');
  const std::string text_beyond = std::string(60, 'x') + "0123456789";
  for (const std::string* first : {&blanks_beyond, &text_beyond}) {
    texts[0] = *first;
    // The views are built anew in each round, since assigning to texts[0] may move its characters
    // and leave older views dangling.
    std::vector<std::string_view> values(texts.begin(), texts.end());
    writer.write(values);
  }
  EXPECT_EQ(writer.values_cut(), 1u);  // only the value that lost characters other than blanks
  // Each record is 60 + 39 x 5 characters plus 40 closing blanks, 295 bytes, whether or not its
  // first value was cut.
  EXPECT_EQ(out.size(), 2u * (60 + 39 * 5 + 40));
  EXPECT_EQ(out.substr(0, 60), std::string(60, 'x'));
}

}  // namespace
}  // namespace kv::formats
