// Trimming lengths, case changes and word capitals.
#include "common/text_utils.h"

#include <gtest/gtest.h>

namespace kv::common {
namespace {

TEST(TextUtils, TrimLengthsPassOverCodesUpToBlank) {
  struct Case {
    std::string text;
    int right, left;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"   ", 0, 0},
      {"abc", 3, 3},
      {"  abc  ", 5, 5},
      {std::string("ab\0\t\r\n", 6), 2, 6},
      {std::string("\x1F x y\x20", 6), 5, 4},
      {"\xFF ", 1, 2},  // code 255 is not a blank
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_right_length(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(trim_left_length(c.text), c.left) << '"' << c.text << '"';
  }
  EXPECT_EQ(trim("\t a b \r\n"), "a b");
  EXPECT_EQ(trim_right("  x  "), "  x");
  EXPECT_EQ(trim_left("  x  "), "x  ");
}

TEST(TextUtils, CaseChangesTouchOnlyAsciiLetters) {
  std::string text = "abc XYZ 123 \x81\x9A {}";
  upper_case(text);
  EXPECT_EQ(text, "ABC XYZ 123 \x81\x9A {}");
  lower_case(text);
  EXPECT_EQ(text, "abc xyz 123 \x81\x9A {}");
  EXPECT_EQ(upper_cased("m=pounds"), "M=POUNDS");
}

TEST(TextUtils, CapitaliseWords) {
  struct Case {
    const char* text;
    const char* result;
  };
  const Case cases[] = {
      {"", ""},
      {"john smith", "John Smith"},
      {"o'neil", "O'neil"},      // the apostrophe does not start a word
      {"2nd-rate", "2nd-Rate"},  // a digit does not, the hyphen does
      {"a.b,c(d)e", "A.B,C(D)E"},
      {"mIXED case", "MIXED Case"},  // other letters stay as they are
      {"x@y", "X@Y"},                // code 64 starts a word
      {"x[y", "X[y"},                // code 91 does not
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    capitalise_words(text);
    EXPECT_EQ(text, c.result) << c.text;
  }
}

}  // namespace
}  // namespace kv::common
