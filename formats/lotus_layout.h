// The layout of Lotus worksheet files (1-2-3 WKS and WK1, Symphony WRK and WR1) that both the reader
// and the writer follow.
//
// A worksheet is a stream of records; every 16-bit value is little-endian, signed where it holds a
// number:
//
//   offset  size  meaning
//   0       2     record type
//   2       2     data length n (unsigned)
//   4       n     data
//
// Records that this package reads or writes:
//
//   type  name          data
//   0     BOF           version word
//   1     EOF           nothing; ends the worksheet
//   6     DIMENSIONS    first column, first row, last column, last row (signed words, 0-based)
//   8     COLUMN WIDTH  column (word), width in characters (byte)
//   13    INTEGER       cell header, value (signed word)
//   14    NUMBER        cell header, value (IEEE 754 double)
//   15    LABEL         cell header, prefix character, text, byte 0
//   16    FORMULA       cell header, value (IEEE 754 double), formula length (word), formula bytes
//   51    STRING        cell header, text, byte 0: the text result of the FORMULA just before it
//
// Cell header (5 bytes): format byte, column (word), row (word), both 0-based positions. Format
// byte: bit 7 protection, bits 4-6 the kind, bits 0-3 the decimals or the sub-kind.
//
// Dates are day counts: 1 is 31 December 1899 and 61 is 1 March 1900, so a day number of the
// date routines is the count + `kLotusDayOffset`.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv::formats {

inline constexpr uint16_t kLotusBof = 0;
inline constexpr uint16_t kLotusEof = 1;
inline constexpr uint16_t kLotusDimensions = 6;
inline constexpr uint16_t kLotusColumnWidth = 8;
inline constexpr uint16_t kLotusInteger = 13;
inline constexpr uint16_t kLotusNumber = 14;
inline constexpr uint16_t kLotusLabel = 15;
inline constexpr uint16_t kLotusFormula = 16;
inline constexpr uint16_t kLotusString = 51;

inline constexpr size_t kLotusRecordHeaderBytes = 4;
inline constexpr size_t kLotusCellHeaderBytes = 5;
inline constexpr size_t kLotusDimensionsBytes = 8;
inline constexpr size_t kLotusIntegerBytes = kLotusCellHeaderBytes + 2;
inline constexpr size_t kLotusNumberBytes = kLotusCellHeaderBytes + 8;
// A label's data beyond its text: cell header, prefix character, final byte 0.
inline constexpr size_t kLotusLabelOverheadBytes = kLotusCellHeaderBytes + 2;

// Both sides move the file through blocks of this size; a written file is a whole number of them.
inline constexpr size_t kLotusBlockBytes = 512;

// Format bytes of the cells written: protected fixed-point with the decimals added, protected date
// (special kind 7, sub-kind 2: day-month-year), protected label.
inline constexpr uint8_t kLotusFixedFormat = 0x80;
inline constexpr uint8_t kLotusDateFormat = 0xF2;
inline constexpr uint8_t kLotusLabelFormat = 0xFF;
inline constexpr int kLotusMaxDecimals = 15;
// The prefix of the labels written: left-aligned.
inline constexpr char kLotusLabelPrefix = '\'';

// Worksheet rows below the name row that the writer fills at most.
inline constexpr uint32_t kLotusMaxDataRows = 2048;

inline constexpr double kLotusDayOffset = 2415019;

// The byte after the EOF record of a written file, the text end mark of DOS.
inline constexpr uint8_t kLotusEndMark = 0x1A;

// The four kinds of worksheet, in the order of the version menus.
struct LotusVersion {
  char letter;
  std::string_view menu_line;
  std::string_view extension;  // without the point
  uint16_t version_word;       // of the BOF record written
  std::string_view product;    // the word of the export prompts
  std::string_view kind_title;
};

inline constexpr std::array<LotusVersion, 4> kLotusVersions{{
    {'A', "A.. 1-2-3   Version 1 / 1A", "WKS", 0x0404, "1-2-3", " 1 - 2 - 3 "},
    {'B', "B.. 1-2-3   Version 2", "WK1", 0x0406, "1-2-3", " 1 - 2 - 3 "},
    {'C', "C.. Symphony   Version 1.01", "WRK", 0x0405, "Symphony", " S Y M P H O N Y "},
    {'D', "D.. Symphony   Version 1.1", "WR1", 0x0406, "Symphony", " S Y M P H O N Y "},
}};

}  // namespace kv::formats
