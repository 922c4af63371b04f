// The dBase II reader: the public sample file with the values SheetJS reads from it, the header
// checks on damaged files, the descriptor rules, the record-length walk and the records a header
// promises but the file does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dbase2_reader.h"
#include "tests/formats/dbase2_files.h"
#include "tests/support/fuzz_inputs.h"

namespace kv::formats {
namespace {

using namespace std::string_literals;
using test::dbase2_descriptor;
using test::dbase2_header;

// The outcome of one whole pass over a file, held as copies so that a test can look at it after
// the reader and its source are gone. records and deleted run in parallel: deleted[i] is the mark
// of records[i].
struct Read {
  Dbase2Fault fault = Dbase2Fault::kNone;
  Dbase2Header header;
  std::vector<std::vector<std::string>> records;
  std::vector<bool> deleted;
  uint32_t missing = 0;
};

// A source that hands out at most a few bytes a time, as a slow device may.
class TrickleSource final : public ByteSource {
 public:
  explicit TrickleSource(std::string_view bytes) : bytes_(bytes) {}
  // Seven bytes is less than the 9-byte record this source is used with, so no record arrives in a
  // single read and the reader has to keep asking until it has a whole one.
  size_t read(std::span<char> buffer) override { return bytes_.read(buffer.first(std::min<size_t>(buffer.size(), 7))); }
  void rewind() override { bytes_.rewind(); }

 private:
  MemorySource bytes_;
};

// Reads the header, then takes records until next_record says stop. The loop also runs after a
// header fault, so the damaged-file test checks as well that a refused file yields no records.
// records_missing is asked last, when the walk has ended.
Read read_from(ByteSource& source) {
  Dbase2Reader reader(source);
  Read r;
  r.fault = reader.read_header();
  r.header = reader.header();
  while (reader.next_record()) {
    r.records.push_back(reader.texts());
    r.deleted.push_back(reader.deleted());
  }
  r.missing = reader.records_missing();
  return r;
}

Read read_all(std::string_view bytes) {
  MemorySource source(bytes);
  return read_from(source);
}

TEST(Dbase2Reader, PublicSampleGivesTheValuesSheetJsReads) {
  const std::vector<uint8_t> bytes =
      test::file_bytes(std::string(KV_PUBLIC_FIXTURES_DIR) + "/infused__dbf/spec/fixtures/dbase_02.dbf");
  // The view points into bytes, which therefore has to stay alive through the call. The cast is
  // needed because the file helper gives uint8_t and the reader's sources take char.
  const Read r = read_all(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  ASSERT_EQ(r.fault, Dbase2Fault::kNone);
  // One byte for the deleted mark plus the fourteen widths: 1 + 126 = 127.
  EXPECT_EQ(r.header.record_length, 127);
  std::vector<std::string> names;
  for (const Dbase2Field& f : r.header.fields) {
    // The chain starts from a string, so f.type is appended as a character, while width and
    // decimals pass through to_string to come out as digits: "PAYRATE N8.3".
    names.push_back(f.name + " " + f.type + std::to_string(f.width) + "." + std::to_string(f.decimals));
  }
  EXPECT_EQ(names,
            (std::vector<std::string>{"EMP:NMBR N3.0", "LAST C10.0", "FIRST C10.0", "ADDR C20.0", "CITY C15.0",
                                      "ZIP:CODE C10.0", "PHONE C9.0", "SSN C11.0", "HIREDATE C8.0", "TERMDATE C8.0",
                                      "CLASS C3.0", "DEPT C3.0", "PAYRATE N8.3", "START:PAY N8.3"}));
  // SheetJS: the header's nine records; the first and the fifth as it reads them.
  ASSERT_EQ(r.records.size(), 9u);
  EXPECT_EQ(r.missing, 0u);
  // Leading blanks go and trailing ones stay: the 3-wide EMP:NMBR becomes "2", LAST keeps its
  // padding to ten characters, and the 8-wide TERMDATE comes out as the six characters "/  /  ".
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"2", "Stegman   ", "Joe       ", "4421 W 166th ST     ",
                                                    "LAWNDALE       ", "90260-    ", "370-4846 ", "257-89-9632",
                                                    "07/31/82", "/  /  ", "TEC", "TCH", "6.000", "6.000"}));
  EXPECT_EQ(r.records[4][0], "7");
  // Field 12 is PAYRATE. This value fills all eight bytes, so nothing separates it from the field
  // before it and only the widths can split the record correctly.
  EXPECT_EQ(r.records[4][12], "3838.383");
  EXPECT_EQ(r.records[8][1], "");  // blanks only: SheetJS gives no value
  EXPECT_EQ(r.records[8][12], "0.000");
}

TEST(Dbase2Reader, DamagedOrForeignHeadersAreRefusedWithTheirFault) {
  // One field of width 5, so the smallest valid record length is 6: the deleted mark and five
  // bytes of text.
  const std::string one_field = dbase2_descriptor("NAME", 'C', 5);
  std::string thirty_three;
  // The version byte is judged first: an empty file has none and is no dBase II file, while three
  // bytes starting with 2 count as a cut header. The cuts follow from 8 leading bytes and 16 per
  // descriptor: 20 falls inside the first descriptor, 24 just where the end mark should stand.
  // Record length 5 is below the needed 6; a longer one is accepted, as the filler byte in
  // RecordsWalkByTheRecordLength shows.
  struct Case {
    const char* what;
    std::string bytes;
    Dbase2Fault fault;
  } cases[] = {
      {"empty file", "", Dbase2Fault::kNotDbase2},
      {"dBASE III file", "\x03" + dbase2_header(0, 6, {one_field}).substr(1), Dbase2Fault::kNotDbase2},
      {"dBASE III with memo", "\x83" + dbase2_header(0, 6, {one_field}).substr(1), Dbase2Fault::kNotDbase2},
      {"FoxPro file", "\x30" + dbase2_header(0, 6, {one_field}).substr(1), Dbase2Fault::kNotDbase2},
      {"a file of 3 bytes", std::string("\x02\xff\xff", 3), Dbase2Fault::kHeaderCut},
      {"cut inside a descriptor", dbase2_header(1, 6, {one_field}).substr(0, 20), Dbase2Fault::kHeaderCut},
      {"cut before the end mark", dbase2_header(1, 6, {one_field}).substr(0, 24), Dbase2Fault::kHeaderCut},
      {"end mark first", dbase2_header(1, 6, {}), Dbase2Fault::kNoFields},
      {"a field of width 0", dbase2_header(1, 6, {one_field, dbase2_descriptor("X", 'C', 0)}), Dbase2Fault::kZeroWidth},
      {"record length smaller than the fields", dbase2_header(1, 5, {one_field}), Dbase2Fault::kShortRecordLength},
      {"record length 0", dbase2_header(1, 0, {one_field}), Dbase2Fault::kShortRecordLength},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_all(c.bytes);
    EXPECT_EQ(r.fault, c.fault);
    EXPECT_TRUE(r.records.empty());
  }
}

TEST(Dbase2Reader, DescriptorsFollowTheFileNotTheirPadding) {
  // The type is given in lower case on purpose: the reader has to report it as 'C'. A NUL inside
  // the name is skipped and does not end it, so "A", NUL, "B" reads as "AB".
  std::string with_nul = dbase2_descriptor("AB", 'c', 4, 0);
  with_nul[1] = '\0';  // "A", NUL, then "B" at byte 2
  with_nul[2] = 'B';
  // Ten letters fill bytes 0 to 9, which leaves no NUL to end the name; the reader must stop by
  // count.
  std::string eleven = dbase2_descriptor("ABCDEFGHIJ", 'N', 6, 2);
  eleven[10] = 'K';  // byte 10 is never part of the name
  // Record length 11 is 1 + 4 + 6. Only the header is checked in this test.
  const std::string bytes = dbase2_header(1, 11, {with_nul, eleven}) + " ab  1.50";
  const Read r = read_all(bytes);
  ASSERT_EQ(r.fault, Dbase2Fault::kNone);
  ASSERT_EQ(r.header.fields.size(), 2u);
  EXPECT_EQ(r.header.fields[0].name, "AB");
  EXPECT_EQ(r.header.fields[0].type, 'C');
  EXPECT_EQ(r.header.fields[1].name, "ABCDEFGHIJ");
  EXPECT_EQ(r.header.fields[1].decimals, 2);
}

TEST(Dbase2Reader, ThirtyTwoDescriptorsWithoutEndMarkStopAtThe32nd) {
  std::vector<std::string> descriptors;
  for (int i = 0; i < 32; ++i) descriptors.push_back(dbase2_descriptor("F" + std::to_string(i + 1), 'C', 1));
  // 8 + 32 * 16 = 520, so the cut keeps the full descriptor table and nothing behind it. Record
  // length 33 is the deleted mark and 32 fields of one byte.
  std::string bytes = dbase2_header(1, 33, descriptors, false).substr(0, 520);
  bytes += 'Z';  // where the end mark would be: never looked at
  // Byte 521, the first one after the fixed-size header: a blank deleted mark and 32 texts of one
  // character.
  bytes += " " + std::string(32, 'x');
  const Read r = read_all(bytes);
  ASSERT_EQ(r.fault, Dbase2Fault::kNone);
  EXPECT_EQ(r.header.fields.size(), 32u);
  EXPECT_EQ(r.header.fields[31].name, "F32");
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0][31], "x");
}

TEST(Dbase2Reader, RecordsWalkByTheRecordLength) {
  // Record length 9 for 5 + 2 bytes of fields: one filler byte after each record's fields.
  const std::string h = dbase2_header(3, 9, {dbase2_descriptor("NAME", 'C', 5), dbase2_descriptor("N", 'N', 2)});
  // Each record takes nine bytes: mark, five for NAME, two for N, and "#" as filler. The s suffix
  // keeps the zero byte inside the first record; a plain literal would end there. Once the
  // promised three records are read, the bytes behind them are not looked at.
  const std::string bytes = h + " Ab\0cd 7#"s + "*  xy 12#" + "  z     #" + "\x1a" + "garbage after the count";
  const Read r = read_all(bytes);
  ASSERT_EQ(r.fault, Dbase2Fault::kNone);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[0], (std::vector<std::string>{"Abcd", "7"}));  // zero byte dropped
  EXPECT_EQ(r.records[1], (std::vector<std::string>{"xy ", "12"}));  // leading blanks removed
  EXPECT_EQ(r.records[2], (std::vector<std::string>{"z   ", ""}));
  // Records marked with "*" are still delivered with their texts; only the flag tells them apart.
  EXPECT_EQ(r.deleted, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(r.missing, 0u);

  // The same bytes in small pieces must give the same records, which fails if a short read is
  // taken for the end of the file.
  TrickleSource trickle(bytes);
  const Read slowly = read_from(trickle);
  EXPECT_EQ(slowly.records, r.records);
  EXPECT_EQ(slowly.deleted, r.deleted);
}

TEST(Dbase2Reader, RecordsTheFileLacksAreCountedNotInvented) {
  // 65535 is the largest count the two-byte field can hold. The record length is 1 + 4 + 5 = 10.
  const std::string h = dbase2_header(65535, 10, {dbase2_descriptor("A", 'C', 4), dbase2_descriptor("B", 'C', 5)});
  struct Case {
    const char* what;
    std::string records;
    size_t read;
    std::string last_b;
    uint32_t missing;
  } cases[] = {
      {"600-byte file: seven whole records and a cut one", std::string(70, ' ') + " abcdwxyz", 8, "wxyz", 65527},
      {"ends right after a whole record", " abcdvwxyz", 1, "vwxyz", 65534},
      {"a lone end-of-file byte after the last record", " abcdvwxyz\x1a", 1, "vwxyz", 65534},
      {"no record at all", "", 0, "", 65535},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_all(h + c.records);
    ASSERT_EQ(r.fault, Dbase2Fault::kNone);
    EXPECT_EQ(r.records.size(), c.read);
    // With no records there is no last one to look at; back() on an empty vector is undefined.
    if (!r.records.empty()) {
      EXPECT_EQ(r.records.back()[1], c.last_b);
    }
    EXPECT_EQ(r.missing, c.missing);
  }
}

}  // namespace
}  // namespace kv::formats
