// The writing side of DIF files: the exact lines of a small export, and texts that read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/dif_reader.h"
#include "formats/dif_writer.h"

namespace kv::formats {
namespace {

TEST(DifWriter, TheLinesOfASmallExport) {
  std::string out;
  DifWriter w([&out](std::string_view bytes) { out += bytes; });
  w.WriteHeader(4, 1);
  const std::string_view names[] = {"NAME", "AMOUNT", "DUE", "PAID"};
  w.WriteNames(names);
  const DifField record[] = {{'C', "Smith     "}, {'N', "   12.50"}, {'D', "07-04-1986"}, {'L', "Y"}};
  w.WriteRecord(record);
  w.WriteEnd();
  EXPECT_EQ(out,
            "TABLE\r\n0,1\r\n\"\"\r\n"
            "VECTORS\r\n0, 4\r\n\"\"\r\n"  // the blank the run time puts in front of a number
            "TUPLES\r\n0, 2\r\n\"\"\r\n"
            "DATA\r\n0,0\r\n\"\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"NAME\"\r\n1,0\r\n\"AMOUNT\"\r\n1,0\r\n\"DUE\"\r\n1,0\r\n\"PAID\"\r\n"
            "-1,0\r\nBOT\r\n1,0\r\n\"Smith\"\r\n"
            "0,   12.50\r\nV\r\n"  // the blanks that right-align the stored number stay
            "1,0\r\n\"07-04-1986\"\r\n"
            "1,0\r\n\"Y\"\r\n"
            "-1,0\r\nEOD\r\n");
}

TEST(DifWriter, DoubleQuotesAreDoubledOnlyInTextsThatHoldTwoInARow) {
  struct Case {
    std::string text;
    std::string line;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},       {"ab\"c", "\"ab\"c\""},           {"\"q\"", "\"\"q\"\""},
      {"a\"\"b", "\"a\"\"\"\"b\""}, {"\"x\"\"", "\"\"\"x\"\"\"\"\""}, {"", "\"\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dif_quoted(c.text), c.line) << c.text;
    EXPECT_EQ(dif_string_text(c.line), c.text) << "reads back: " << c.line;
  }
}

}  // namespace
}  // namespace kv::formats
