// Multimate secondary documents, byte for byte against documents built here from the layout tables
// (byte by byte, as a stream, the way the tables read), and the limits of the record tables.
#include "formats/multimate_writer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "common/basic_errors.h"

namespace kv::formats {
namespace {

using Values = std::vector<std::string_view>;

// The expected document, from the layout tables.
class Expected {
 public:
  // Keeps only the low byte, so a number wider than one byte has to be put as two calls, as the
  // record count is with n & 0xFF and n >> 8.
  void put(int value) { bytes_ += static_cast<char>(value & 0xFF); }
  void put(std::string_view text) { bytes_ += text; }
  // Pads up to an absolute offset in the document, not by a count, so a part that has already run
  // past its place fails here. The ASSERT leaves only this function; the caller goes on building.
  void zeros_to(size_t offset) {
    ASSERT_LE(bytes_.size(), offset);
    bytes_.resize(offset, '\0');
  }
  size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// A date is written out as 10 characters, such as 12/31/1999, whatever width its field declares.
int width_of(const MultimateField& f) { return f.type == 'D' ? 10 : f.width; }

std::string expected_document(const MultimateDocument& d, const std::vector<Values>& records,
                              const std::string& date8) {
  // The 80 bytes are what each record spends apart from its fields: 6 leading bytes, 72 dots, 0xAE
  // and the closing 0. Each field adds its name, its width and 5 marker bytes. NAME of width 10
  // gives 80 + 4 + 10 + 5 = 99, so one block; the 30 fields of WIDE give 791, so two.
  size_t largest = 80;
  for (const MultimateField& f : d.fields) largest += f.name.size() + static_cast<size_t>(width_of(f)) + 5;
  const int b = static_cast<int>((largest + 511) / 512);
  const int n = d.record_count;
  Expected e;
  std::string name = d.database_name;
  // Fixes the name at 20 bytes: a shorter one gets blanks, a longer one would be cut.
  name.resize(20, ' ');
  e.put(name);
  e.put("KVX");
  e.zeros_to(404);
  e.put(date8);
  e.put(date8);
  e.zeros_to(480);
  for (int v : {0x2E, 0x04, 0x00, d.database_field_count * 2 + 2}) e.put(v);
  e.zeros_to(507);
  // These five bytes fill block 0 exactly to offset 512, so the first-block numbers that follow
  // start block 1. Records begin at block 2: with b = 2 the entries are 2, 4, 6.
  for (int v : {0x01, n & 0xFF, n >> 8, 1, 0}) e.put(v);
  for (int t = 1; t <= n; ++t) e.put(2 + (t - 1) * b);
  e.zeros_to(512 + 256);
  e.put(0);
  // The second table has one entry of b for each described record, from offset 258. With 254
  // records it ends at 258 + 254 = 512, the last byte of the block.
  e.put(n + 1);
  for (int t = 1; t <= n; ++t) e.put(b);
  e.zeros_to(1024);
  // Runs over the delivered records, while the tables above describe n of them. With 5 described
  // and 2 delivered, the document ends after the second record.
  for (const Values& r : records) {
    const size_t start = e.size();
    for (int v : {0x01, 0x00, 0xFF, 0x03, 0xB3, 0x31}) e.put(v);
    e.put(std::string(72, '.'));
    e.put(0xAE);
    for (size_t i = 0; i < d.fields.size(); ++i) {
      std::string value(i < r.size() ? r[i] : "");
      // For a value of blanks alone find_last_not_of gives npos, and npos + 1 wraps to 0, so the
      // whole value is erased. Dates are exempt: an empty one keeps its blanks and separators.
      if (d.fields[i].type != 'D') value.erase(value.find_last_not_of(' ') + 1);
      e.put(0xC3);
      e.put(d.fields[i].name);
      e.put(0xC3);
      e.put(0xAE);
      e.put(value);
      e.put(0xC3);
      e.put(0xAE);
    }
    e.put(0);
    // Measured from the start of this record, so each one takes b whole blocks however short its
    // values are.
    e.zeros_to(start + static_cast<size_t>(b) * 512);
  }
  return e.bytes();
}

// Runs the writer in its required order, header first and then the records. The count of records
// left out is read last, once every record has been offered.
std::string write(const MultimateDocument& d, const std::vector<Values>& records, size_t* left_out = nullptr) {
  std::string out;
  MultimateWriter w(d, [&out](std::string_view bytes) { out.append(bytes); });
  w.WriteHeader();
  for (const Values& r : records) w.WriteRecord(r);
  if (left_out != nullptr) *left_out = w.RecordsLeftOut();
  return out;
}

// all_fields is the field count of the whole database, which the header carries; it may differ
// from the number of fields exported here.
MultimateDocument document(std::string name, std::vector<MultimateField> fields, int n, int all_fields) {
  MultimateDocument d;
  d.database_name = std::move(name);
  d.today = {3, 7, 2026};
  d.date_separator = "/";
  d.database_field_count = all_fields;
  d.record_count = n;
  d.fields = std::move(fields);
  return d;
}

std::vector<Values> repeated(const Values& record, int n) {
  return std::vector<Values>(static_cast<size_t>(n), record);
}

TEST(MultimateWriter, DocumentsByteForByte) {
  std::vector<MultimateField> many;
  std::vector<std::string_view> many_values;
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (int i = 1; i <= 30; ++i) names.push_back("FIELD" + std::to_string(i));
    return names;
  }();
  for (int i = 0; i < 30; ++i) {
    many.push_back({kNames[static_cast<size_t>(i)], 'C', 12});
    many_values.push_back("value       ");
  }
  // blocks is worked out by hand, so MultimateBlocksPerRecord is checked against a number that
  // does not come from expected_document.
  struct Case {
    const char* what;
    MultimateDocument doc;
    std::vector<Values> records;
    int blocks;
  };
  const Case cases[] = {
      {"one field, one record", document("CUSTOMERS", {{"NAME", 'C', 10}}, 1, 1), {{"Smith     "}}, 1},
      {"a date field and a numeric one, trailing blanks dropped",
       document("PEOPLE", {{"BORN", 'D', 8}, {"AGE", 'N', 5}, {"OK", 'L', 1}}, 2, 4),
       {{"12/31/1999", "   42", "T"}, {"  /  /    ", "     ", " "}},
       1},
      {"an empty record still takes its blocks", document("E", {{"A", 'C', 40}}, 2, 1), {{""}, {"x"}}, 1},
      {"many fields: records of two blocks", document("WIDE", many, 3, 31), repeated(many_values, 3), 2},
      {"fewer records delivered than described", document("SHORT", {{"A", 'C', 3}}, 5, 1), {{"abc"}, {"def"}}, 1},
      {"the largest document of one-block records", document("FULL", {{"N", 'N', 6}}, 254, 1),
       repeated({"   123"}, 254), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MultimateBlocksPerRecord(c.doc.fields), c.blocks);
    const std::string got = write(c.doc, c.records);
    const std::string want = expected_document(c.doc, c.records, "03/07/26");
    // The sizes must agree before the loop below indexes both strings. The loop stops at the first
    // difference, since one shifted byte would otherwise report the rest of the document.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      if (got[i] != want[i]) {
        ADD_FAILURE() << "first difference at offset " << i << " (block " << i / 512 << ", byte " << i % 512 << ")";
        break;
      }
    }
  }
}

// Compares with literals instead of expected_document, so a mistake shared by the writer and that
// builder would still show.
TEST(MultimateWriter, HeaderFacts) {
  const std::string doc = write(document("CUSTOMERS", {{"NAME", 'C', 10}}, 1, 3), {{"x"}});
  EXPECT_EQ(doc.substr(0, 20), "CUSTOMERS           ");
  EXPECT_EQ(doc.substr(404, 16), "03/07/2603/07/26");
  EXPECT_EQ(static_cast<unsigned char>(doc[483]), 8u);  // 3 fields of the database: 3 x 2 + 2
  EXPECT_EQ(doc.size(), 3u * 512u);
}

TEST(MultimateWriter, TheRecordTablesLimitTheDocument) {
  struct Case {
    int blocks;
    int limit;
  };
  // One byte per entry: N + 1 and the last first-block number 2 + (N - 1) x B must fit in a byte, and
  // the B entries from offset 258 must end inside block 1.
  const Case cases[] = {{1, 254}, {2, 127}, {3, 85}, {68, 4}, {253, 2}, {254, 1}, {255, 1}, {256, 0}, {0, 0}};
  // For 3 blocks, 2 + 84 x 3 = 254 fits in a byte and one record more would not, so the limit is
  // 85. At 255 blocks a single record still has a valid entry; at 256 the block count itself no
  // longer fits.
  for (const Case& c : cases) EXPECT_EQ(MultimateRecordLimit(c.blocks), c.limit) << c.blocks;

  // A one-character field needs one block per record, where the limit is 254; 255 is therefore the
  // first count refused.
  for (int n : {255, 300, 32767}) {
    SCOPED_TRACE(n);
    std::string out;
    MultimateWriter w(document("X", {{"A", 'C', 1}}, n, 1), [&out](std::string_view b) { out.append(b); });
    EXPECT_THROW(w.WriteHeader(), std::length_error);
    EXPECT_TRUE(out.empty()) << "nothing is written for a document the tables cannot describe";
  }
  // 40000 breaks both limits, and the overflow has to win over std::length_error. The try block is
  // there because the number inside the error is checked too.
  MultimateWriter over(document("X", {{"A", 'C', 1}}, 40000, 1), [](std::string_view) {});
  try {
    over.WriteHeader();
    ADD_FAILURE() << "a count above 32767 is an overflow";
  } catch (const common::RuntimeError& e) {
    EXPECT_EQ(e.number(), common::basic_error::kOverflow);
  }
}

TEST(MultimateWriter, RecordsBeyondTheCountAreLeftOutAndCounted) {
  // The tables are fixed by the count of 2 when the header is written, so a third record has no
  // entry. It is dropped without an exception, and the size stays at 2 + 2 blocks.
  const MultimateDocument d = document("X", {{"A", 'C', 3}}, 2, 1);
  size_t left_out = 0;
  const std::string doc = write(d, {{"a"}, {"b"}, {"c"}}, &left_out);
  EXPECT_EQ(doc.size(), 4u * 512u);
  EXPECT_EQ(left_out, 1u);
}

TEST(MultimateWriter, ValuesNeverOutgrowTheirBlocks) {
  // A value longer than its field is cut to the field's column, so the record stays in its B blocks.
  const MultimateDocument d = document("X", {{"A", 'C', 3}, {"D", 'D', 8}}, 1, 2);
  // Uncut, 2000 characters would need several blocks. Cut to 3 and 10 characters the record takes
  // 80 + 9 + 16 = 105 bytes and fits in one.
  const std::string long_text(2000, 'z');
  const std::string doc = write(d, {{long_text, long_text}});
  ASSERT_EQ(doc.size(), 3u * 512u);
  const std::string record = doc.substr(1024);
  // The literal is split before A and D because both are hex digits, and \xC3 would otherwise take
  // them into its escape.
  EXPECT_NE(record.find("\xC3"
                        "A\xC3\xAEzzz\xC3\xAE\xC3"
                        "D\xC3\xAEzzzzzzzzzz\xC3\xAE"),
            std::string::npos);
}

}  // namespace
}  // namespace kv::formats
