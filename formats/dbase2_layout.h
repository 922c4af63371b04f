// The dBase II database file as both directions see it: its fixed 521-byte header, its field
// descriptors and its records. All numbers are little-endian.
//
// Header:
//   offset        size     meaning
//   0             1        version: 2
//   1             2        number of records (unsigned)
//   3             1        month of the last update (1..12)
//   4             1        day of the last update (1..31)
//   5             1        year of the last update, last two digits
//   6             2        record length: 1 (the deleted mark) + the sum of the field widths
//   8             16 x 32  field descriptors, the used ones first
//   8 + 16n       1        0x0D after the last used descriptor (n fields; absent when n is 32)
//   ...                    zero bytes up to offset 520 inclusive
//   521                    the records, each record length bytes
//
// Field descriptor:
//   offset  size  meaning
//   0       11    name, padded with zero bytes (at most 10 characters, so at least one zero byte)
//   11      1     type letter: "C", "N" (and "L" in files of other programs)
//   12      1     width 1..255
//   13      2     data address (written as 0, never read)
//   15      1     decimal places
//
// Record: one byte, " " or "*" (deleted), then the fields in descriptor order, each exactly its
// width, as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace kv::formats {

inline constexpr uint8_t kDbase2Version = 2;
inline constexpr size_t kDbase2MaxFields = 32;
inline constexpr size_t kDbase2FirstDescriptor = 8;
inline constexpr size_t kDbase2DescriptorBytes = 16;
inline constexpr size_t kDbase2HeaderBytes = 521;  // 8 + 32 x 16 + the end mark of a full table
inline constexpr size_t kDbase2NameBytes = 11;
inline constexpr size_t kDbase2MaxNameLength = 10;  // a name always keeps one zero byte
inline constexpr int kDbase2MaxWidth = 255;
inline constexpr char kDbase2DescriptorEnd = '\x0d';
inline constexpr char kDbase2DeletedMark = '*';
inline constexpr char kDbase2LiveMark = ' ';

// Offsets inside a descriptor.
inline constexpr size_t kDbase2TypeOffset = 11;
inline constexpr size_t kDbase2WidthOffset = 12;
inline constexpr size_t kDbase2DecimalsOffset = 15;

struct Dbase2Field {
  std::string name;  // at most 10 characters
  char type = 'C';
  int width = 1;  // 1..255
  int decimals = 0;
};

}  // namespace kv::formats
