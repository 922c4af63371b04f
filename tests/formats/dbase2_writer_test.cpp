// The dBase II writer byte for byte: the 521-byte header, the descriptors a database field becomes,
// the 32-field limit with the fields it leaves out, fitted records, and what it writes read back by
// the reading side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dbase2_reader.h"
#include "formats/dbase2_writer.h"

namespace kv::formats {
namespace {

using namespace std::string_literals;

TEST(Dbase2Writer, HeaderAndRecordsAreExactlyTheLayout) {
  // Declared before the writer, whose callback appends to it by reference, so it outlives every
  // call. The tests compare it only after Finish.
  std::string out;
  Dbase2Writer writer({dbase2_field_for("name  ", 'C', 5, 0), dbase2_field_for("PAY", 'N', 6, 2)},
                      [&out](std::string_view b) { out += b; });
  writer.WriteHeader(2, {3, 15, 1986});
  // Numbers arrive already laid out to the field's width, here six characters with the decimals in
  // place. Texts may be shorter or longer: "Ada" is padded to five, "Lovelace" is cut to "Lovel".
  const std::vector<std::string_view> first = {"Ada", " 12.50"};
  const std::vector<std::string_view> second = {"Lovelace", "  1.00"};
  writer.WriteRecord(false, first);
  writer.WriteRecord(true, second);
  writer.Finish();
  // The first eight bytes hold the count 2 with the low byte first, month 3, day 15, the year as
  // 1986 - 1900 = 86 (0x56), and record length 1 + 5 + 6 = 12. Each descriptor takes 16 bytes:
  // eleven for the name, then type, width, two zero bytes and the decimals. 8 + 2 * 16 + 1 = 41
  // bytes are in use, and zeros fill up to 521.
  const std::string expected = "\x02\x02\x00\x03\x0f\x56\x0c\x00"s      // version, count, date, length
                               + "NAME\0\0\0\0\0\0\0C\x05\0\0\0"s       // first descriptor
                               + "PAY\0\0\0\0\0\0\0\0N\x06\0\0\x02"s    // second descriptor
                               + "\x0d"s + std::string(521 - 41, '\0')  // end mark, empty slots
                               + " Ada   12.50" + "*Lovel  1.00";       // records, no end byte
  EXPECT_EQ(out, expected);
  EXPECT_EQ(writer.record_length(), 12);
}

// The given width survives for characters and numbers only. A date of width 8 becomes 10 to hold a
// text such as "03-15-1986", and a memo's 10 becomes 255 because the text itself is written in its
// place.
TEST(Dbase2Writer, DatabaseFieldsBecomeCharacterOrNumberDescriptors) {
  struct Case {
    const char* what;
    Dbase2Field field;
    std::string expected;  // name, type, width, decimals
  } cases[] = {
      {"number keeps type and decimals", dbase2_field_for("AMOUNT", 'N', 10, 2), "AMOUNT N 10 2"},
      {"date as ten characters", dbase2_field_for("SINCE", 'D', 8, 0), "SINCE C 10 0"},
      {"logical as one character", dbase2_field_for("ACTIVE", 'L', 1, 0), "ACTIVE C 1 0"},
      {"memo as its text, as wide as a field can be", dbase2_field_for("NOTES", 'M', 10, 0), "NOTES C 255 0"},
      {"name in capitals, trailing blanks gone", dbase2_field_for("city  ", 'C', 20, 0), "CITY C 20 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Dbase2Field& f = c.field;
    EXPECT_EQ(f.name + " " + f.type + " " + std::to_string(f.width) + " " + std::to_string(f.decimals), c.expected);
  }
}

TEST(Dbase2Writer, FortyFieldsWriteTheFirst32AndNameTheRest) {
  std::vector<Dbase2Field> fields;
  // Field i has width i, so the record length reveals which fields were counted, not just how
  // many.
  for (int i = 1; i <= 40; ++i) fields.push_back(dbase2_field_for("F" + std::to_string(i), 'C', i, 0));
  std::string out;
  Dbase2Writer writer(fields, [&out](std::string_view b) { out += b; });
  writer.WriteHeader(0, {12, 24, 2026});
  writer.Finish();
  ASSERT_EQ(out.size(), 521u);
  // The mark plus 1 + 2 + ... + 32 = 528, which gives 529. Counting all forty fields would give
  // 821.
  EXPECT_EQ(writer.record_length(), 1 + 32 * 33 / 2);
  // 529 is 0x0211, stored as 0x11 then 0x02. The casts keep a byte above 0x7F from turning
  // negative before it is shifted and joined.
  EXPECT_EQ(static_cast<uint8_t>(out[6]) | static_cast<uint8_t>(out[7]) << 8, 1 + 32 * 33 / 2);
  EXPECT_EQ(out.substr(8 + 31 * 16, 4), "F32\0"s);
  // With all 32 slots filled, the end mark lands on the last byte of the header, 8 + 32 * 16 =
  // 520.
  EXPECT_EQ(out[520], '\x0d');
  EXPECT_EQ(writer.left_out(), (std::vector<std::string>{"F33", "F34", "F35", "F36", "F37", "F38", "F39", "F40"}));
}

TEST(Dbase2Writer, WhatItWritesReadsBack) {
  std::string out;
  Dbase2Writer writer({dbase2_field_for("NAME", 'C', 12, 0), dbase2_field_for("WHEN", 'D', 8, 0)},
                      [&out](std::string_view b) { out += b; });
  // Each record is 1 + 12 + 10 = 23 bytes, so about 115,000 bytes pass through the callback.
  const int records = 5000;  // more than one piece of output
  writer.WriteHeader(records, {1, 2, 2003});
  for (int i = 1; i <= records; ++i) {
    const std::string name = "a name that is too long " + std::to_string(i);
    // The views point into name, which lives until the end of this round, after the record is
    // written.
    const std::vector<std::string_view> texts = {name, "03-15-1986"};
    writer.WriteRecord(i % 3 == 0, texts);
  }
  writer.Finish();
  MemorySource source(out);
  Dbase2Reader reader(source);
  ASSERT_EQ(reader.read_header(), Dbase2Fault::kNone);
  EXPECT_EQ(reader.header().record_count, records);
  int n = 0;
  while (reader.next_record()) {
    ++n;
    // The name is cut after twelve characters, so the running number is lost and each record reads
    // the same, its trailing blank included. ASSERT stops at the first mismatch and spares
    // thousands of messages.
    ASSERT_EQ(reader.texts(), (std::vector<std::string>{"a name that ", "03-15-1986"}));
    ASSERT_EQ(reader.deleted(), n % 3 == 0);
  }
  EXPECT_EQ(n, records);
  EXPECT_EQ(reader.records_missing(), 0u);
}

}  // namespace
}  // namespace kv::formats
