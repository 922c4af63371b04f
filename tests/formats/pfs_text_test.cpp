// PFS item texts byte for byte: the encoded examples (Smith, "ab", ten blanks), runs, the fill
// byte, characters the file cannot hold; and the reading side with its damaged runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/pfs_text.h"

namespace kv::formats {
namespace {

// Drops the result that tells of replaced characters; the test with the code above 127 checks it.
std::string Encoded(std::string_view text) {
  std::string out;
  encode_pfs_text(text, out);
  return out;
}

// A text of the given byte values.
std::string B(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

// A view without a copy, so the string must outlive its use. A temporary passed within the
// decoding call lives long enough.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// Characters get bit 7 set: S, 0x53, becomes 0xD3. Four or more alike become 1, the count and the
// character. The ending depends on the encoded length, not the text's: ten blanks make 3 bytes, so
// one 0 follows, while "xaaaa" makes 4 and needs 4 and 0.
TEST(PfsText, EncodesCharactersRunsAndTheEvenEnd) {
  struct Case {
    const char* what;
    std::string text;
    std::string bytes;
  } cases[] = {
      {"odd length: then 0", "Smith", B({0xD3, 0xED, 0xE9, 0xF4, 0xE8, 0})},
      {"even length: 4, then 0", "ab", B({0xE1, 0xE2, 4, 0})},
      {"ten blanks are one run", std::string(10, ' '), B({1, 10, 0xA0, 0})},
      {"empty: 4, then 0", "", B({4, 0})},
      {"three in a row are no run", "aaa", B({0xE1, 0xE1, 0xE1, 0})},
      {"four in a row are a run", "xaaaa", B({0xF8, 1, 4, 0xE1, 4, 0})},
      {"a run of 300 goes on as a second run", std::string(300, '-'), B({1, 255, 0xAD, 1, 45, 0xAD, 4, 0})},
      {"code 0 stays 0", std::string("a\0b", 3), B({0xE1, 0, 0xE2, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Encoded(c.text), c.bytes);
    // The reason for the fill byte: every encoded text has an even length.
    EXPECT_EQ(Encoded(c.text).size() % 2, 0u);
  }
}

TEST(PfsText, CharactersAboveCode127AreWrittenAsQuestionMarksAndReported) {
  std::string out;
  EXPECT_TRUE(encode_pfs_text("caf\x82", out));
  // 0xBF is the question mark, 0x3F, with bit 7 set like any other character.
  EXPECT_EQ(out, B({0xE3, 0xE1, 0xE6, 0xBF, 4, 0}));
  out.clear();
  EXPECT_FALSE(encode_pfs_text("cafe", out));
}

TEST(PfsText, ReadsBackWhatItWrites) {
  for (const std::string& text : {std::string("Smith"), std::string(10, ' '), std::string("ab    cd----e"),
                                  std::string(254, 'x'), std::string(), std::string("Last name  :")}) {
    std::string back;
    // The ends written by the encoder, a lone 0 or 4 and 0, must not turn up in the decoded text;
    // the empty string consists of nothing else.
    ASSERT_EQ(decode_pfs_text(Bytes(Encoded(text)), back), PfsFault::kNone);
    EXPECT_EQ(back, text);
  }
}

// The decoder passes over 0 and 4 wherever they stand, so the end of the item ends the text, not
// the first 0: the bytes C1 4 0 42 give AB. A run needs two more bytes after its 1, and a count of
// 0 is a fault of its own.
TEST(PfsText, DecodesRunsAndRefusesDamagedOnes) {
  struct Case {
    const char* what;
    std::string bytes;
    PfsFault fault;
    std::string text;
  } cases[] = {
      {"a run of 30 hyphens", B({1, 30, 0xAD, 0}), PfsFault::kNone, std::string(30, '-')},
      {"low 7 bits only, 0 and 4 passed over", B({0xC1, 4, 0, 0x42}), PfsFault::kNone, "AB"},
      {"a run of 0", B({1, 0, 0xAD, 0}), PfsFault::kRunCount, ""},
      {"a run without its character", B({0xC1, 1, 5}), PfsFault::kRunPastItem, "A"},
      {"a run code as the last byte", B({0xC1, 1}), PfsFault::kRunPastItem, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    EXPECT_EQ(decode_pfs_text(Bytes(c.bytes), text), c.fault);
    if (c.fault == PfsFault::kNone) {
      EXPECT_EQ(text, c.text);
    }
  }
}

}  // namespace
}  // namespace kv::formats
