// Worksheet bytes for the codec tests, record by record, written out by hand from the file layout
// (so the reader is never tested against bytes only the writer made).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kv::formats::test {

inline std::string Word(int value) {
  const auto v = static_cast<uint16_t>(value);
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

inline std::string Double(double value) {
  char bytes[8];
  std::memcpy(bytes, &value, sizeof bytes);  // the machines that run the tests are little-endian
  return std::string(bytes, sizeof bytes);
}

inline std::string Record(int type, std::string_view data) {
  return Word(type) + Word(static_cast<int>(data.size())) + std::string(data);
}

inline std::string Cell(int type, int column, int row, std::string_view value, int format = 0xFF) {
  return Record(type, std::string(1, static_cast<char>(format)) + Word(column) + Word(row) + std::string(value));
}

inline std::string Bof() { return Record(0, Word(0x0406)); }
inline std::string Eof() { return Record(1, ""); }
inline std::string Dimensions(int first_column, int first_row, int last_column, int last_row) {
  return Record(6, Word(first_column) + Word(first_row) + Word(last_column) + Word(last_row));
}
inline std::string Integer(int column, int row, int value) { return Cell(13, column, row, Word(value)); }
inline std::string Number(int column, int row, double value) { return Cell(14, column, row, Double(value)); }
inline std::string Label(int column, int row, std::string_view text) {
  return Cell(15, column, row, "'" + std::string(text) + std::string(1, '\0'));
}
inline std::string Formula(int column, int row, double value) {
  return Cell(16, column, row, Double(value) + Word(3) + std::string("\x01\x02\x03", 3));
}
inline std::string StringResult(int column, int row, std::string_view text) {
  return Cell(51, column, row, std::string(text) + std::string(1, '\0'));
}

}  // namespace kv::formats::test
