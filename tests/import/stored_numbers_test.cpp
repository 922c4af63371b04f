// Numbers on their way from a foreign file into a record: the cleaned text and the value kept with
// it must be what cleaning the text and reading it again give, byte for byte and bit for bit, for
// plain decimals (read at once) and every other text (read by the run time's scanner) alike.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "formats/text_lines.h"
#include "import/record_text.h"

namespace kv::import {
namespace {

// What the run time reads from its own number text, by the C library: "D" is its exponent letter.
double read_back(std::string text) {
  for (char& c : text) c = c == 'D' ? 'e' : c;
  return std::strtod(text.c_str(), nullptr);
}

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Texts of every kind, and plain decimals of 1 to 19 digits with the point anywhere, signed or not.
std::vector<std::string> number_texts() {
  std::vector<std::string> texts = {"98.4",
                                    "-0",
                                    "000.000",
                                    ".5",
                                    "5.",
                                    "+12",
                                    "  12.50  ",
                                    "1e5",
                                    "(45)",
                                    "12-",
                                    "-2.675",
                                    "1.005",
                                    "0.0000000000000001",
                                    "0.00000000000000001",
                                    "1234567890123456789",
                                    "",
                                    "-.001",
                                    "1,234.5",
                                    "$7",
                                    "1.2.3",
                                    "-",
                                    "0.125",
                                    "\t3",
                                    "7\t",
                                    "999999999999999"};
  std::mt19937 random(23);
  for (int i = 0; i < 20000; ++i) {
    const auto digits = static_cast<int>(1 + random() % 19);
    std::string text;
    for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + random() % 10);
    const auto point = random() % static_cast<unsigned>(digits + 1);
    if (point < static_cast<unsigned>(digits)) text.insert(point, ".");
    const unsigned sign = random() % 4;
    texts.push_back((sign == 0 ? "-" : sign == 1 ? "+" : "") + text);
  }
  return texts;
}

TEST(CleanNumberValue, TheTextOfCleanNumberAndTheValueItReadsAs) {
  for (const std::string& text : number_texts()) {
    const formats::CleanedNumber cleaned = formats::CleanNumberValue(text);
    ASSERT_EQ(cleaned.text, formats::CleanNumber(text)) << text;
    ASSERT_TRUE(same_bits(cleaned.value, read_back(cleaned.text))) << text << " -> " << cleaned.text;
  }
}

// A row made with the value kept stores the same bytes as the row that reads its text again, in
// narrow and wide fields with few and many places (asterisks included); a text set afterwards by
// other means is read anew instead of taking the kept value.
TEST(StoredNumber, TheKeptValueGivesTheBytesOfTheTextReadAgain) {
  struct Shape {
    int16_t width, decimals;
  };
  const Shape shapes[] = {{8, 2}, {19, 8}, {19, 14}, {5, 0}, {4, 1}, {20, 17}};
  for (const Shape& shape : shapes) {
    FieldRow row;
    row.FieldType = kTypeNumeric;
    row.FieldWidth = shape.width;
    row.Decimals = shape.decimals;
    for (const std::string& text : number_texts()) {
      set_number_text(row, text);
      FieldRow read_again = row;
      read_again.NumberText = "not this text";
      ASSERT_EQ(stored_value(row, row.ValueText), stored_value(read_again, read_again.ValueText))
          << text << " in " << shape.width << "," << shape.decimals;
    }
    set_number_text(row, "1.5");
    row.ValueText = " 2.5";
    FieldRow plain = row;
    plain.NumberText.clear();
    EXPECT_EQ(stored_value(row, row.ValueText), stored_value(plain, plain.ValueText));
  }
}

}  // namespace
}  // namespace kv::import
