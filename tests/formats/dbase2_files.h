// Small dBase II files for the tests, built byte by byte (layout in formats/dbase2_layout.h).
#pragma once

#include <string>
#include <vector>

namespace kv::test {

inline std::string dbase2_word(int value) {
  return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff)};
}

// A 16-byte field descriptor.
inline std::string dbase2_descriptor(std::string name, char type, int width, int decimals = 0) {
  name.resize(11, '\0');
  return name + type + static_cast<char>(width) + std::string(2, '\0') + static_cast<char>(decimals);
}

// A 521-byte header of `descriptors`, with the end mark after them unless `end_mark` is false;
// `date` is month, day and two-digit year.
inline std::string dbase2_header(int count, int record_length, const std::vector<std::string>& descriptors,
                                 bool end_mark = true, const std::string& date = "\x0c\x18\x56") {
  std::string h = std::string(1, '\x02') + dbase2_word(count) + date + dbase2_word(record_length);
  for (const std::string& d : descriptors) h += d;
  if (end_mark) h += '\x0d';
  h.resize(521, '\0');
  return h;
}

}  // namespace kv::test
