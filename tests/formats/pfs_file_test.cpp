// PFS files written and read back: the 3-record, 2-field example with its header words and blocks,
// the free-block chain, form labels and pages, items split across blocks, an item that ends exactly
// at offset 126, the end of the block numbers; and damaged files patched at computed offsets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pfs_reader.h"
#include "formats/pfs_writer.h"

namespace kv::formats {
namespace {

// names and widths run in parallel, and each record holds one text per name in the same order.
struct Table {
  std::vector<std::string> names;
  std::vector<int> widths;
  std::vector<std::vector<std::string>> records;
};

// Follows the order the writer needs: the form first, then the records, then finish(), after which
// the bytes are taken from the sink.
std::string Written(const Table& t) {
  MemoryRandomSink sink;
  PfsWriter writer(sink);
  std::vector<PfsFormField> form;
  for (size_t i = 0; i < t.names.size(); ++i) form.push_back({t.names[i], t.widths[i]});
  writer.write_form(form);
  for (const auto& r : t.records) {
    std::vector<std::string_view> values(r.begin(), r.end());
    writer.write_record(values);
  }
  writer.finish();
  return sink.bytes();
}

// Words are stored low byte first. The casts to uint8_t keep a byte above 0x7F from being
// sign-extended and spoiling the high half. Nothing checks the range, so the tests assert the file
// size before relying on it.
uint16_t Word(const std::string& file, size_t block, size_t offset) {
  const size_t at = block * kPfsBlockBytes + offset;
  return static_cast<uint16_t>(static_cast<uint8_t>(file[at]) | (static_cast<uint8_t>(file[at + 1]) << 8));
}

// Overwrites two bytes in place and never lengthens the file, so the block has to exist already.
void SetWord(std::string& file, size_t block, size_t offset, uint16_t value) {
  file[block * kPfsBlockBytes + offset] = static_cast<char>(value & 0xFF);
  file[block * kPfsBlockBytes + offset + 1] = static_cast<char>(value >> 8);
}

// records and numbers grow together, one entry per record. When the examination finds a fault the
// walk does not run and walk_fault stays kNone, so ex.fault has to be looked at first.
struct ReadBack {
  PfsExamination ex;
  std::vector<std::vector<std::string>> records;
  std::vector<uint16_t> numbers;
  PfsFault walk_fault = PfsFault::kNone;
};

// Reads in two passes over one reader: the examination supplies the fields and the first record,
// and the walk starts from there. A fault in the first pass ends the reading, as first_record
// would then be no sound starting point.
ReadBack Read(const std::string& file) {
  MemoryRandomSource source(file);
  PfsReader reader(source);
  ReadBack back;
  back.ex = examine_pfs(reader, nullptr);
  if (back.ex.fault != PfsFault::kNone) return back;
  PfsRecordWalk walk(reader, back.ex.first_record);
  PfsGroup g;
  while (walk.next(g)) {
    back.records.push_back(g.texts);
    back.numbers.push_back(g.record_number);
  }
  back.walk_fault = walk.fault();
  return back;
}

// The second record has an empty value, so the round trip also covers a field without text.
Table ThreeRecords() { return {{"NAME", "CITY"}, {10, 12}, {{"Smith", "Leeds"}, {"ab", ""}, {"Jones", "York"}}}; }

TEST(PfsWriter, ThreeRecordsOfTwoFieldsGiveTheExampleFile) {
  const std::string file = Written(ThreeRecords());
  ASSERT_EQ(file.size(), 128u * kPfsBlockBytes);
  // Blocks are handed out from the top down: the form gets 127 and the records 126, 125 and 124.
  // Hence the word at offset 8, the last record, is 124, and the one at offset 14 is 123, the
  // highest block still unused.
  const uint16_t header[] = {127, 127, 1, 3, 124, 31, 60, 123};
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(Word(file, 0, 2 * i), header[i]) << "offset " << 2 * i;
  EXPECT_EQ(file.substr(16, 6), "TYPE 3");
  EXPECT_EQ(Word(file, 0, 22), 127);
  EXPECT_EQ(Word(file, 0, 24), 127);
  // The form block.
  EXPECT_EQ(Word(file, 127, 4), 1);
  EXPECT_EQ(Word(file, 127, 6), 0xBD98);
  // Records 126, 125, 124: numbers, links both ways.
  const size_t blocks[] = {126, 125, 124};
  for (size_t r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(Word(file, blocks[r], 4), 1);
    // In a record block, offset 6 holds the record number, offset 8 the next record's block and
    // offset 10 the previous one's. A 0 ends the chain in either direction.
    EXPECT_EQ(Word(file, blocks[r], 6), r + 1);
    EXPECT_EQ(Word(file, blocks[r], 8), r < 2 ? blocks[r + 1] : 0);
    EXPECT_EQ(Word(file, blocks[r], 10), r > 0 ? blocks[r - 1] : 0);
  }
  // Smith: length 6 + 4, column 12, row 0 with bit 7, then its encoded text.
  EXPECT_EQ(Word(file, 126, 12), 10);
  // The label fills columns 0 to 10, so the value starts at column 12 after one blank. The item
  // takes offsets 12 to 21, which puts the next one at 22.
  EXPECT_EQ(file.substr(126 * 128 + 14, 8), std::string("\x0C\x80\xD3\xED\xE9\xF4\xE8\x00", 8));
  // Leeds is the second item, on line 2.
  EXPECT_EQ(static_cast<uint8_t>(file[126 * 128 + 22 + 3]), 0x81);
}

TEST(PfsWriter, UnusedBlocksFormAChainRunningDownwards) {
  // The link sits in the last word of each block. The chain goes from 123 down to 64 and stops
  // there, because blocks 0 to 63 belong to the header and are not given out.
  const std::string file = Written(ThreeRecords());
  EXPECT_EQ(Word(file, 123, 126), 122);
  EXPECT_EQ(Word(file, 65, 126), 64);
  EXPECT_EQ(Word(file, 64, 126), 0);
  EXPECT_EQ(Word(file, 1, 126), 0);
  EXPECT_EQ(Word(file, 124, 126), 0);  // a used block starts zero-filled
}

TEST(PfsWriter, FormLabelIsTheNamePaddedToTenAndAColon) {
  const std::string file = Written({{"NAME"}, {10}, {{"x"}}});
  // "NAME" + a run of six blanks + ":" = 8 bytes, even: 4 and 0 follow; item length 14.
  EXPECT_EQ(Word(file, 127, 12), 14);
  // The 12 bytes are the column, the row and 10 bytes of text. The length is explicit because the
  // first byte is already 0.
  EXPECT_EQ(file.substr(127 * 128 + 14, 12), std::string("\x00\x80\xCE\xC1\xCD\xC5\x01\x06\xA0\xBA\x04\x00", 12));
}

TEST(PfsWriter, FormLinesAndPages) {
  // Values start at column 12, so 67 characters end at column 78 and stay on one line, while 68
  // need a second.
  EXPECT_EQ(pfs_form_lines(67), 1);
  EXPECT_EQ(pfs_form_lines(68), 2);
  EXPECT_EQ(pfs_form_lines(70), 2);
  EXPECT_EQ(pfs_form_lines(254), 4);
  MemoryRandomSink sink;
  PfsWriter writer(sink);
  std::vector<std::string> names;
  std::vector<PfsFormField> form;
  for (int i = 0; i < 23; ++i) names.push_back("F" + std::to_string(i + 1));
  // F2 takes two lines, so the first 20 fields fill the 21 lines of page 1 and F21 opens page 2.
  for (const std::string& n : names) form.push_back({n, n == "F2" ? 70 : 10});
  writer.write_form(form);
  writer.finish();
  EXPECT_EQ(writer.form_position(0), 26);        // page 1, line 1
  EXPECT_EQ(writer.form_position(2), 29);        // after two lines of F2
  EXPECT_EQ(writer.form_position(19), 25 + 21);  // the last line of page 1
  EXPECT_EQ(writer.form_position(20), 51);       // page 2, line 1
  const std::string& file = sink.bytes();
  EXPECT_EQ(Word(file, 0, 4), 2);  // pages
  // The first word of a page's block leads to the next page and the second word back to the one
  // before. The header's second word names the last page, here block 124.
  const uint16_t second = Word(file, 127, 0);
  ASSERT_NE(second, 0);  // the labels of page 1 ran on into blocks 126 and 125
  EXPECT_EQ(second, 124);
  EXPECT_EQ(Word(file, 0, 2), second);
  EXPECT_EQ(Word(file, second, 2), 127);
  EXPECT_EQ(Word(file, second, 4), 2);
}

TEST(PfsRoundTrip, NamesAndValuesComeBackWhateverTheLayout) {
  struct Case {
    const char* what;
    Table table;
  };
  Table wide;  // 30 fields over pages, long values split across blocks, runs
  // Every fifth field is 254 wide and takes four lines, so the form needs 6 x 4 + 24 = 48 lines,
  // more than two pages of 21.
  for (int i = 0; i < 30; ++i) {
    wide.names.push_back("FIELD" + std::to_string(i + 1));
    wide.widths.push_back(i % 5 == 0 ? 254 : 20);
  }
  for (int r = 0; r < 40; ++r) {
    std::vector<std::string> values;
    for (int i = 0; i < 30; ++i) {
      // The long values reach 203 to 242 characters, within their width of 254, and the text "end"
      // after the repeated letter shows whether the tail survived. The four hyphens in the short
      // values are just enough to be stored as a run.
      std::string v = (i % 5 == 0) ? std::string(static_cast<size_t>(200 + r), static_cast<char>('a' + i % 26)) + "end"
                                   : "v" + std::to_string(r) + "----" + std::to_string(i);
      values.push_back(v);
    }
    wide.records.push_back(values);
  }
  // One value whose item ends exactly at offset 126: 12 + 4 + 110 encoded bytes (109 characters).
  std::string exact;
  // Cycling through three letters avoids runs, so each character takes one byte; the odd length
  // then adds a single 0, which makes 110.
  for (int i = 0; i < 109; ++i) exact += static_cast<char>('a' + i % 3);
  const Case cases[] = {
      {"the example", ThreeRecords()},
      {"pages, split items, runs", wide},
      {"an item ending at offset 126", {{"LONG"}, {120}, {{exact}, {"after"}}}},
      {"a record of 4,000 bytes", {{"A", "B", "C"}, {254, 254, 254}, {{std::string(254, 'q'), "", "x y"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReadBack back = Read(Written(c.table));
    // The counts are asserted before the loop because it indexes both tables by the same record
    // number.
    ASSERT_EQ(back.ex.fault, PfsFault::kNone) << pfs_fault_text(back.ex.fault, back.ex.fault_block);
    ASSERT_EQ(back.walk_fault, PfsFault::kNone);
    ASSERT_EQ(back.ex.field_count, static_cast<int>(c.table.names.size()));
    EXPECT_EQ(back.ex.names, c.table.names);
    ASSERT_EQ(back.records.size(), c.table.records.size());
    for (size_t r = 0; r < back.records.size(); ++r) {
      EXPECT_EQ(back.records[r], c.table.records[r]) << "record " << r + 1;
      EXPECT_EQ(back.numbers[r], r + 1);
    }
  }
}

// The widths come from the stored texts, not from the 10 given in the form: "abc  " counts as 3,
// and a column with nothing but empty texts still gets 1.
TEST(PfsRoundTrip, WidthsAreTheLongestTextsWithoutTrailingBlanks) {
  const ReadBack back = Read(Written({{"A", "B", "C"}, {10, 10, 10}, {{"abc  ", "", "x"}, {"a", "", "xyz1234"}}}));
  EXPECT_EQ(back.ex.widths, (std::vector<int>{3, 1, 7}));
  EXPECT_EQ(back.ex.records, 2u);
}

TEST(PfsRoundTrip, AnItemThatEndsAtOffset126EndsItsPageInARunOnBlock) {
  std::string exact;
  for (int i = 0; i < 109; ++i) exact += static_cast<char>('a' + i % 3);
  const std::string file = Written({{"LONG"}, {120}, {{exact}}});
  // Offset 126 is the run-on word, so an item ending right there leaves no room in its block for
  // anything after it. The writer adds a block that starts with a 0 word instead of an item.
  const uint16_t run_on = Word(file, 126, 126);
  ASSERT_NE(run_on, 0);
  EXPECT_EQ(Word(file, run_on, 0), 0);
  // A file that leaves the run-on word 0 instead reads the same.
  std::string other = file;
  // The extra block is now unreachable. The reader has to take a full block with no run-on as the
  // end of the page, not as a broken item.
  SetWord(other, 126, 126, 0);
  const ReadBack back = Read(other);
  ASSERT_EQ(back.ex.fault, PfsFault::kNone);
  ASSERT_EQ(back.records.size(), 1u);
  EXPECT_EQ(back.records[0][0], exact);
}

TEST(PfsReader, LabelsBecomeNames) {
  // Trailing blanks go before the cut to 10 characters. The other order would leave "ast name",
  // since the text before the colon has 11 characters with its blanks.
  EXPECT_EQ(pfs_label_name("Last name  :"), "Last name");
  EXPECT_EQ(pfs_label_name("Customer number:"), "mer number");  // its last 10 characters
  EXPECT_EQ(pfs_label_name("A          code:"), "code");        // then leading blanks off
  EXPECT_EQ(pfs_label_name("Telephone number:"), "one number");
  EXPECT_EQ(pfs_label_name("no colon"), "");
}

// Each patch breaks one spot in the three-record file, mostly in block 125, the middle record. The
// examination goes from the last record back through the previous links, so a last record that
// names itself shows up as a loop.
TEST(PfsReader, DamagedFilesAreReportedWhereTheFaultIs) {
  struct Case {
    const char* what;
    void (*patch)(std::string&);
    PfsFault fault;
    size_t records_read;  // by the data pass, when the examination did not find the fault
  } cases[] = {
      {"shorter than its header", [](std::string& f) { f.resize(100); }, PfsFault::kHeaderBlocks, 0},
      {"form block past the end", [](std::string& f) { SetWord(f, 0, 0, 500); }, PfsFault::kHeaderBlocks, 0},
      {"no form block", [](std::string& f) { SetWord(f, 0, 0, 0); }, PfsFault::kHeaderBlocks, 0},
      {"last record past the end", [](std::string& f) { SetWord(f, 0, 8, 128); }, PfsFault::kHeaderBlocks, 0},
      {"previous-record chain loops", [](std::string& f) { SetWord(f, 124, 10, 124); }, PfsFault::kChainLoop, 0},
      {"previous-record chain past the end", [](std::string& f) { SetWord(f, 125, 10, 9000); }, PfsFault::kBlockPastEnd,
       0},
      {"item length below 4", [](std::string& f) { SetWord(f, 125, 12, 2); }, PfsFault::kItemLength, 0},
      {"item length past its block", [](std::string& f) { SetWord(f, 125, 12, 200); }, PfsFault::kItemPastBlock, 0},
      {"run-on block past the end",
       [](std::string& f) {
         // A length of 200 does not fit in the block, which is legal if the item runs on
         // elsewhere. With a run-on word of 700 the fault is therefore that block, past the 128 in
         // the file, and not the length as in the case before.
         SetWord(f, 125, 12, 200);
         SetWord(f, 125, 126, 700);
       },
       PfsFault::kBlockPastEnd, 0},
      {"page chain loops", [](std::string& f) { SetWord(f, 125, 0, 125); }, PfsFault::kChainLoop, 0},
      {"run of 0",
       [](std::string& f) {
         // Offset 16 is the first text byte after the item's length and position. A 1 there opens
         // a run, and the next byte is its count.
         f[125 * 128 + 16] = 1;
         f[125 * 128 + 17] = 0;
       },
       PfsFault::kRunCount, 0},
  };
  const std::string good = Written(ThreeRecords());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Every case patches a fresh copy, so no damage carries over to the next one.
    std::string file = good;
    c.patch(file);
    const ReadBack back = Read(file);
    EXPECT_EQ(back.ex.fault, c.fault) << pfs_fault_text(back.ex.fault, back.ex.fault_block);
    EXPECT_FALSE(pfs_fault_text(c.fault, back.ex.fault_block).empty());
  }
}

TEST(PfsReader, TheDataPassStopsAtABrokenNextRecordChainAfterTheRecordsBefore) {
  std::string file = Written(ThreeRecords());
  SetWord(file, 125, 8, 125);  // record 2 names itself as the next record
  const ReadBack back = Read(file);
  ASSERT_EQ(back.ex.fault, PfsFault::kNone);  // the widths pass goes the other way
  // Record 2 is whole and is delivered; the loop is noticed only when the walk tries to go on from
  // it.
  EXPECT_EQ(back.records.size(), 2u);
  EXPECT_EQ(back.walk_fault, PfsFault::kChainLoop);
}

TEST(PfsWriter, RecordsBeyondTheLastBlockNumberAreLeftOutAndTheFileStaysReadable) {
  MemoryRandomSink sink;
  PfsWriter writer(sink);
  const PfsFormField form[] = {{"N", 5}};
  writer.write_form(form);
  const std::string_view value[] = {"12345"};
  uint32_t written = 0;
  while (writer.write_record(value)) ++written;
  // The call that ended the loop above was already one refusal, so these nine bring the count to
  // 10. Offering records to a full file is allowed and changes nothing but that count.
  for (int i = 0; i < 9; ++i) writer.write_record(value);
  writer.finish();
  EXPECT_EQ(writer.report().records_written, written);
  EXPECT_EQ(writer.report().records_left_out, 10u);
  EXPECT_EQ(written, 65471u);  // every block below 65536 but the header's 64 and the form's
  EXPECT_LE(sink.bytes().size(), 65536u * kPfsBlockBytes);
  const ReadBack back = Read(sink.bytes());
  // The file was finished after refusals, so this shows that they left no half-linked record
  // behind.
  ASSERT_EQ(back.ex.fault, PfsFault::kNone);
  EXPECT_EQ(back.records.size(), written);
  EXPECT_EQ(back.numbers.back(), written);
}

TEST(PfsWriter, RecordsOfSeveralBlocksAndPagesFillTheFileToItsLastBlockNumberExactly) {
  // 22 fields: two pages; long values run on through several blocks. However full the file gets,
  // no block number passes 65535 and every record written reads back.
  MemoryRandomSink sink;
  PfsWriter writer(sink);
  std::vector<std::string> names;
  std::vector<PfsFormField> form;
  for (int i = 0; i < 22; ++i) names.push_back("F" + std::to_string(i));
  for (const std::string& n : names) form.push_back({n, 60});
  writer.write_form(form);
  std::vector<std::string> texts(22);
  std::vector<std::string_view> values(22);
  // Stops at the first refused record; 20000 is just a bound in case none is refused, which the
  // ASSERT_GT after finish() would report.
  for (uint32_t r = 0; r < 20000 && writer.report().records_left_out == 0; ++r) {
    for (size_t i = 0; i < 22; ++i) {
      // Lengths vary with record and field, at most 49 + 5 characters in a width of 60, so records
      // differ in size and reach the end of the block numbers unevenly. The digits of r mark which
      // record a text came from.
      texts[i] = std::string((r * 7 + i * 13) % 50, static_cast<char>('a' + i)) + std::to_string(r);
      values[i] = texts[i];
    }
    writer.write_record(values);
  }
  writer.finish();
  ASSERT_GT(writer.report().records_left_out, 0u);
  EXPECT_LE(sink.bytes().size(), 65536u * kPfsBlockBytes);
  // The lower bound keeps the writer from giving up early: at most 36 blocks may be missing at the
  // end.
  EXPECT_GE(sink.bytes().size(), 65500u * kPfsBlockBytes);
  const ReadBack back = Read(sink.bytes());
  ASSERT_EQ(back.ex.fault, PfsFault::kNone);
  ASSERT_EQ(back.walk_fault, PfsFault::kNone);
  EXPECT_EQ(back.records.size(), writer.report().records_written);
  // r starts at 0, so the last record written carries records_written - 1. Its last field is
  // checked because that is the part a record cut short would lose.
  EXPECT_TRUE(back.records.back()[21].ends_with(std::to_string(writer.report().records_written - 1)));
}

}  // namespace
}  // namespace kv::formats
