// The reading side of DIF files: the header and its numbered faults, the label and size passes,
// data items and tuples, and the files other programs wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/dif_reader.h"
#include "tests/support/fuzz_inputs.h"

namespace kv::formats {
namespace {

// Lines joined with CR LF, each one ended.
std::string dif(std::initializer_list<std::string_view> lines) {
  std::string out;
  // The brackets make both appends go to out, without building a joined string for each line.
  for (std::string_view l : lines) (out += l) += "\r\n";
  return out;
}

// A header entry is three lines: its topic, a vector number and a value, and a string. The blank
// in "0, 3" checks that the value may have blanks before it, and COMMENT stands for a topic that
// is passed over.
const std::string kHeader = dif({"TABLE", "0,1",     "\"title\"", "VECTORS",     "0, 3",           "\"\"", "TUPLES",
                                 "0,2",   "\"\"",    "LABEL",     "2,1",         "\"Unit price\"", "SIZE", "3,12",
                                 "\"\"",  "COMMENT", "0,0",       "\"ignored\"", "DATA",           "0,0",  "\"\""});

// ReadHeader only notes that labels and sizes exist; their contents are left to ReadLabels and
// ReadSizes. It consumes DATA with its two further lines, so that the next read starts at the
// first item.
TEST(DifHeader, CountsAndFlagsUpToData) {
  const std::string file = kHeader + dif({"-1,0", "BOT"});
  MemorySource source(file);
  DifReader reader(source);
  DifHeader h;
  ASSERT_EQ(reader.ReadHeader(h), 0);
  EXPECT_TRUE(h.has_vectors);
  EXPECT_EQ(h.vectors, 3);
  EXPECT_TRUE(h.has_tuples);
  EXPECT_EQ(h.tuples, 2);
  EXPECT_TRUE(h.has_labels);
  EXPECT_TRUE(h.has_sizes);
  EXPECT_EQ(reader.ReadDifItem().text, "BOT") << "the file is left at the first data item";
}

TEST(DifHeader, EveryStructuralFaultHasItsNumberAndTheLastStringRead) {
  struct Case {
    std::string bytes;
    int error;
    std::string last;
  };
  // Error 1 is a file without a first line, 2 a first topic other than TABLE, 3 a TABLE entry
  // whose numbers are not 0,1. The other three tell where the file stops: 4 where a topic is due,
  // 5 before its numbers, 6 before its string. "TABLE   " gets as far as error 3 because its
  // trailing blanks are trimmed before the comparison.
  const Case cases[] = {
      {"", 1, ""},
      {dif({"VECTORS", "0,3", "\"\""}), 2, "VECTORS"},
      {dif({"TABLE   ", "0,2", "\"t\""}), 3, "TABLE"},
      {dif({"TABLE", "1,1", "\"t\""}), 3, "TABLE"},
      {dif({"TABLE", "0,1", "\"t\""}), 4, "t"},
      {dif({"TABLE", "0,1", "\"t\"", "VECTORS"}), 5, "VECTORS"},
      {dif({"TABLE", "0,1", "\"t\"", "VECTORS", "0,3"}), 6, "VECTORS"},
      {dif({"TABLE", "0,1", "\"t\"", "VECTORS", "0,3", "\"\""}), 4, ""},
      {std::string("\x00\x01\xff\xfe binary\x00", 12), 2, "\xff\xfe binary"},  // blanks and NULs trimmed
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes);
    DifReader reader(source);
    DifHeader h;
    EXPECT_EQ(reader.ReadHeader(h), c.error) << c.bytes;
    // After error 4 the last string is that of the last complete entry: "t" in one case, the empty
    // string of VECTORS in another.
    EXPECT_EQ(reader.last_text(), c.last) << c.bytes;
  }
}

TEST(DifHeader, LabelAndSizePasses) {
  const std::string file = dif({"TABLE",   "0,1",   "\"\"",
                                "VECTORS", "0,3",   "\"\"",
                                "LABEL",   "0,1",   "\"First\"",
                                "LABEL",   "3,2",   "\"second line\"",
                                "LABEL",   "3,1",   "\"\"\"Third\"\"\"",
                                "SIZE",    "0,7",   "\"\"",
                                "SIZE",    "3,300", "\"\"",
                                "DATA",    "0,0",   "\"\""});
  MemorySource source(file);
  std::vector<DifVectorItem> items;
  // Each pass walks the header from its start with a reader of its own, so the source has to be
  // rewound before the next one. The 3 is the number of vectors, the highest vector number
  // accepted.
  ASSERT_EQ(DifReader(source).ReadLabels(3, items), 0);
  ASSERT_EQ(items.size(), 2u);    // line 2 of a label is not a name
  EXPECT_EQ(items[0].vector, 1);  // vector 0 counts as 1
  EXPECT_EQ(items[0].text, "First");
  EXPECT_EQ(items[1].vector, 3);
  // The outer marks are taken off and each doubled mark inside becomes one, so three marks on
  // either side leave one.
  EXPECT_EQ(items[1].text, "\"Third\"");
  source.rewind();
  ASSERT_EQ(DifReader(source).ReadSizes(3, items), 0);
  // Still two, not four: the pass replaces what the label pass left in the list.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].vector, 1);
  EXPECT_EQ(items[0].value, 7);
  // Sizes are handed on as the file gives them, 300 included; this pass refuses only values below
  // 1.
  EXPECT_EQ(items[1].value, 300);
}

TEST(DifHeader, LabelAndSizeFaults) {
  struct Case {
    std::string bytes;
    int label_error;
    int size_error;
  };
  const std::string start = dif({"TABLE", "0,1", "\"\""});
  const std::string data = dif({"DATA", "0,0", "\"\""});
  const Case cases[] = {
      {start, 16, 11},
      {start + dif({"LABEL"}), 17, 12},
      {start + dif({"LABEL", "1,1"}), 18, 13},
      {start + dif({"LABEL", "4,1", "\"x\""}) + data, 19, 0},
      {start + dif({"LABEL", "1,0", "\"x\""}) + data, 20, 0},
      {start + dif({"SIZE", "4,5", "\"\""}) + data, 0, 14},
      {start + dif({"SIZE", "2,0", "\"\""}) + data, 0, 15},
      {start + dif({"SIZE", "2,-3", "\"\""}) + data, 0, 15},
  };
  for (const Case& c : cases) {
    std::vector<DifVectorItem> items;
    MemorySource source(c.bytes);
    EXPECT_EQ(DifReader(source).ReadLabels(3, items), c.label_error) << c.bytes;
    source.rewind();
    EXPECT_EQ(DifReader(source).ReadSizes(3, items), c.size_error) << c.bytes;
  }
}

TEST(DifItems, TypesNumbersAndStrings) {
  struct Case {
    std::string bytes;
    int64_t type;
    std::string number;
    std::string text;
  };
  // number is kept as text: "12.50" loses its last zero, and "1e999", too large for a double,
  // survives unchanged. Reading stops at the first character that cannot belong to a number, which
  // makes 2 of 2/19/14, and no digits at all give "0". Marks are removed only from a string that
  // begins with one. An empty file gives type 0, "0" and an empty text, so the item alone does not
  // reveal the end of the file.
  const Case cases[] = {
      {dif({"0, 12.50", "V"}), 0, "12.5", "V"},
      {dif({"0,   -3", "V"}), 0, "-3", "V"},
      {dif({"0,", "V"}), 0, "0", "V"},
      {dif({"0,2/19/14", "V"}), 0, "2", "V"},  // a date as WPS and Excel write it: its value is 2
      {dif({"0,1e999", "V"}), 0, "1e999", "V"},
      {dif({"1,0", "\"ab\"\"c\""}), 1, "0", "ab\"c"},  // doubled, as LibreOffice and SheetJS write it
      {dif({"1,0", "\"ab\"c\""}), 1, "0", "ab\"c"},    // single, as Gnumeric writes it
      {dif({"1,0", "\"\"\"q\"\"\""}), 1, "0", "\"q\""},
      {dif({"1,0", "\"\""}), 1, "0", ""},
      {dif({"1,0", "unquoted \"\" text"}), 1, "0", "unquoted \"\" text"},
      {dif({"-1,0", "BOT"}), -1, "0", "BOT"},
      {"", 0, "0", ""},
  };
  for (const Case& c : cases) {
    MemorySource source(c.bytes);
    const DifItem item = DifReader(source).ReadDifItem();
    EXPECT_EQ(item.type, c.type) << c.bytes;
    EXPECT_EQ(item.number, c.number) << c.bytes;
    EXPECT_EQ(item.text, c.text) << c.bytes;
  }
}

// Each tuple's item texts (numbers for numeric items), or "EOD", "EOF", "other:" + string.
std::vector<std::string> tuples_of(const std::string& data) {
  MemorySource source(data);
  DifReader reader(source);
  std::vector<std::string> seen;
  std::vector<DifItem> items;
  // A limit on the rounds, so that a reader that never reports an end fails the test and does not
  // hang it.
  for (int guard = 0; guard < 100; ++guard) {
    const DifTupleStart start = reader.NextTuple(items);
    // The comma operator adds the closing word and then returns the list in one statement.
    if (start == DifTupleStart::kEnd) return seen.push_back("EOD"), seen;
    if (start == DifTupleStart::kEndOfFile) return seen.push_back("EOF"), seen;
    if (start == DifTupleStart::kOther) return seen.push_back("other:" + reader.last_text()), seen;
    std::string row;
    for (const DifItem& i : items) row += (i.type == 0 ? i.number : i.text) + "|";
    // The row ends with tuple_width, not items.size(), because the two differ once a tuple exceeds
    // the limit.
    seen.push_back(row + std::to_string(reader.tuple_width()));
  }
  ADD_FAILURE() << "no end";
  return seen;
}

TEST(DifTuples, ATupleRunsToTheNextSpecialItem) {
  using Seen = std::vector<std::string>;
  // The BOT that ends one tuple also starts the next, so NextTuple must not lose it between calls.
  // BOT directly before EOD gives a tuple without items, shown as "0", and nothing after EOD is
  // read.
  EXPECT_EQ(tuples_of(dif({"-1,0", "BOT",   "1,0", "\"a\"",     "0,1",  "V",   "-1,0", "BOT", "0,2", "V",
                           "1,0",  "\"b\"", "1,0", "\"extra\"", "-1,0", "BOT", "-1,0", "EOD", "1,0", "\"after\""})),
            (Seen{"a|1|2", "2|b|extra|3", "0", "EOD"}));
  // The tuple before an unknown special item is delivered whole; the item itself is reported by
  // the following call.
  EXPECT_EQ(tuples_of(dif({"-1,0", "BOT", "1,0", "\"a\"", "-1,0", "XYZ"})), (Seen{"a|1", "other:XYZ"}));
  EXPECT_EQ(tuples_of(dif({"1,0", "\"not a tuple\""})), (Seen{"other:not a tuple"}));
  // "BOT  " counts as BOT despite its blanks. A file that stops without EOD still gives its last
  // tuple, and the end is reported on the next call.
  EXPECT_EQ(tuples_of(dif({"-1,0", "BOT  ", "0,1", "V"})), (Seen{"1|1", "EOF"}));
  EXPECT_EQ(tuples_of(""), (Seen{"EOF"}));
}

TEST(DifTuples, NoMoreThan128ItemsAreKept) {
  std::string data = dif({"-1,0", "BOT"});
  for (int i = 0; i < 300; ++i) data += dif({"0,1", "V"});
  MemorySource source(data);
  DifReader reader(source);
  std::vector<DifItem> items;
  ASSERT_EQ(reader.NextTuple(items), DifTupleStart::kTuple);
  EXPECT_EQ(items.size(), kMaxDifVectors);
  // The items beyond the limit are still read and counted, since the tuple ends only at the next
  // special item or the end of the file.
  EXPECT_EQ(reader.tuple_width(), 300u);
}

// ---- Files written by other programs (tests/fixtures/public, see SOURCES.md) ----

std::string public_file(const std::string& name) {
  const std::vector<uint8_t> bytes =
      test::file_bytes(std::filesystem::path(KV_PUBLIC_FIXTURES_DIR) / "SheetJS__test_files" / name);
  // Names the absent or empty file in the message, before the header checks fail on it for a less
  // obvious reason.
  EXPECT_FALSE(bytes.empty()) << name;
  // The bytes are uint8_t, so the string is built from the iterator pair, one char for each byte.
  return {bytes.begin(), bytes.end()};
}

TEST(DifPublicFiles, EachWritersValues) {
  struct Case {
    std::string name;
    int64_t vectors;
    int64_t tuples;
    std::vector<std::string> seen;
  };
  // The first file leaves out an empty last item, so two of its tuples are 3 wide although the
  // header promises 4 vectors; the others write the empty item. It also stores the date as the day
  // number 41689, while the other two write 2/19/14, which reads as 2.
  const Case cases[] = {
      {"artifacts/quattro/write_.dif", 4, 4, {"1|2|3|3", "1|0||sheetjs|4", "foo|bar|41689|.3|4", "baz||qux|3", "EOD"}},
      // WPS writes booleans as numbers with TRUE / FALSE and the date as the number text 2/19/14
      {"artifacts/wps/write.dif", 4, 4, {"1|2|3||4", "1|0||sheetjs|4", "foo|bar|2|.3|4", "baz||qux||4", "EOD"}},
      {"write.dif", 4, 4, {"1|2|3||4", "1|0||sheetjs|4", "foo|bar|2|0.3|4", "baz||qux||4", "EOD"}},
  };
  for (const Case& c : cases) {
    DifHeader h;
    const std::string file = public_file(c.name);
    MemorySource source(file);
    DifReader reader(source);
    ASSERT_EQ(reader.ReadHeader(h), 0) << c.name;
    EXPECT_EQ(h.vectors, c.vectors) << c.name;
    EXPECT_EQ(h.tuples, c.tuples) << c.name;
    std::vector<std::string> seen;
    std::vector<DifItem> items;
    for (DifTupleStart s = reader.NextTuple(items); s == DifTupleStart::kTuple; s = reader.NextTuple(items)) {
      std::string row;
      for (const DifItem& i : items) row += (i.type == 0 ? i.number : i.text) + "|";
      seen.push_back(row + std::to_string(reader.tuple_width()));
    }
    // The loop ends at anything that is not a tuple, and this string tells which: "EOD" proves
    // that the data ended properly and was not cut.
    seen.push_back(reader.last_text());
    EXPECT_EQ(seen, c.seen) << c.name;
  }
}

TEST(DifPublicFiles, ExcelSwapsTheCountsOfVectorsAndTuples) {
  const std::string file = public_file("ErrorTypes.dif");
  MemorySource source(file);
  DifReader reader(source);
  DifHeader h;
  ASSERT_EQ(reader.ReadHeader(h), 0);
  EXPECT_EQ(h.vectors, 14);
  EXPECT_EQ(h.tuples, 10);
  std::vector<DifItem> items;
  size_t tuples = 0;
  size_t items_read = 0;
  while (reader.NextTuple(items) == DifTupleStart::kTuple) {
    ++tuples;
    items_read += items.size();
  }
  // Makes sure the counts below cover the whole file and not just the part before a fault.
  EXPECT_EQ(reader.last_text(), "EOD");
  // Like SheetJS, Excel writes the number of tuples under VECTORS and the number of vectors under
  // TUPLES: 14 tuples of 10 items (96 numeric and 44 string items).
  EXPECT_EQ(tuples, 14u);
  // 14 * 10, so on the whole no item is missing or left over.
  EXPECT_EQ(items_read, 140u);
}

}  // namespace
}  // namespace kv::formats
