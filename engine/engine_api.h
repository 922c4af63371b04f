// The contract between the engine KVRTI and its clients: function numbers, status values, the
// error-code scheme, the 14-byte field entry and the request frame that carries the arguments.
//
// A request is INT F5h with AX = function number and `Regs::frame` pointing at a RequestFrame: the
// client's variables, by reference, in the client order of the function table. Integer arguments are
// 16-bit client variables; text arguments are client strings, read up to the engine's limits and, for
// "text out" arguments, overwritten in place for a fixed number of characters (the string's length
// never changes). The engine writes the out-arguments first and the status last.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kv::engine {

inline constexpr uint8_t kEngineInterrupt = 0xF5;
// "GJ58" in the four bytes in front of the handler: the words 4A47h and 3835h.
inline constexpr uint16_t kSignatureLow = 0x4A47;
inline constexpr uint16_t kSignatureHigh = 0x3835;

inline constexpr int kDataSlots = 3;
inline constexpr int kIndexSlots = 8;
inline constexpr int kMemoSlots = 3;
inline constexpr int kMemoBufferBytes = 4096;

enum Function : uint16_t {
  RemoveEngine = 0,
  SetRecordBuffer = 1,
  OpenDataFile = 2,
  GetErrorLocation = 3,
  CloseDataFile = 4,
  GetRecordCount = 5,
  GetFileStructure = 6,
  ReadRecord = 7,
  SetKeyBuffer = 8,
  DeleteRecord = 9,
  RecallRecord = 10,
  OpenIndex = 11,
  CloseIndex = 12,
  IndexTop = 13,
  IndexBottom = 14,
  GetIndexInfo = 15,
  NextKey = 16,
  PreviousKey = 17,
  FindKey = 18,
  ReadNextRecord = 19,
  ReadPreviousRecord = 20,
  ReadFoundRecord = 21,
  GetCurrentKey = 22,
  SetExactCompare = 23,
  InsertRecord = 24,
  WriteRecordByKey = 25,
  WriteRecord = 26,
  AddKey = 27,
  DeleteKey = 28,
  CreateDataFile = 29,
  CreateIndex = 30,
  RemoveRecord = 31,
  FlushDataFile = 32,
  FlushIndex = 33,
  GetDosError = 34,
  GetErrorCode = 35,
  FindKeyEntry = 36,
  OpenMemoFile = 37,
  CloseMemoFile = 38,
  ReadMemo = 39,
  WriteMemo = 40,
  CreateMemoFile = 41,
  SetMemoBuffer = 42,
  GetFieldInfo = 43,
  GetFieldCount = 44,
  CollectKeys = 45,
  BuildFromKeys = 46,
};
inline constexpr uint16_t kFunctionCount = 47;

// Number of arguments of each function, as the client stubs push them.
inline constexpr std::array<uint8_t, kFunctionCount> kArgumentCount = {
    0, 3, 3, 1, 2, 3, 5, 4, 3, 3,  //  0- 9
    3, 3, 2, 2, 2, 5, 3, 3, 3, 4,  // 10-19
    4, 4, 3, 2, 3, 3, 3, 3, 3, 5,  // 20-29
    5, 3, 2, 2, 1, 1, 3, 3, 2, 3,  // 30-39
    3, 2, 3, 7, 3, 4, 2,           // 40-46
};

enum Status : int16_t {
  kDone = 0,
  kFailed = 1,
  kNotRecordFile = 2,
  kRecordOutOfRange = 3,
  kWriteFailed = 4,
  kInvalidIndex = 5,
  kBadKeyExpression = 6,
  kNoData = 7,
  kNotExact = 8,
  kPastEnd = 9,
  kOutOfSync = 10,
  kBeforeBeginning = 11,
};

// ErrorCode = group + 16 x item + 256 x file kind.
enum FileKind : uint16_t { kNoFile = 0, kRecordFile = 1, kIndexFile = 2, kMemoFile = 3 };
constexpr uint16_t error_code(uint16_t group, uint16_t item, uint16_t kind) {
  return static_cast<uint16_t>(group + 16 * item + 256 * kind);
}
// Group 1, file operations: the item names the operation that failed.
enum FileOperation : uint16_t {
  kOpCreate = 1,
  kOpOpen = 2,
  kOpSeek = 3,
  kOpSeekRead = 4,
  kOpRead = 5,
  kOpSeekWrite = 6,
  kOpWrite = 7,  // "Write/Disk Full"
  kOpClose = 8,  // "Close/Disk Full"
};
constexpr uint16_t file_error(FileOperation op, FileKind kind) { return error_code(1, op, kind); }
// Group 3, file contents: 1 invalid, 2 corrupt, 3 memo block number not numeric.
constexpr uint16_t kInvalidContents = 1, kCorruptContents = 2, kNotNumeric = 3;
constexpr uint16_t contents_error(uint16_t item, FileKind kind) { return error_code(3, item, kind); }
// Group 4, internal: 1 file not open, 2 bad parameter, 3 too many open.
constexpr uint16_t kNotOpenItem = 1, kBadParameterItem = 2, kTooManyOpenItem = 3;
constexpr uint16_t internal_error(uint16_t item, FileKind kind) { return error_code(4, item, kind); }
// Group 5, limits: 1 record number out of range, 2 key not found, 3 before beginning, 4 past end,
// 5 no current key, 6 no data, 7 out of sync, 8 not exact match.
constexpr uint16_t limit_error(uint16_t item, FileKind kind) { return error_code(5, item, kind); }

inline constexpr uint16_t kMemoryAllocation = error_code(2, 1, kNoFile);  // 12h
inline constexpr uint16_t kMemoryCorrupt = error_code(2, 2, kNoFile);     // 22h
inline constexpr uint16_t kBadParameter = error_code(4, 2, kNoFile);      // 24h

// The dispatcher's own error locations.
inline constexpr uint16_t kLocationRecordNumberTooLarge = 1;
inline constexpr uint16_t kLocationBadIndexSlot = 2;
inline constexpr uint16_t kLocationBadDataSlot = 3;
inline constexpr uint16_t kLocationBadMemoSlot = 4;

// The 14-byte field description exchanged with the engine.
//   offset 0  11 bytes  name, at most 10 characters, NUL-terminated
//   offset 11  1 byte   type character: C N D L M
//   offset 12  1 byte   length
//   offset 13  1 byte   decimals
inline constexpr int kFieldEntryBytes = 14;
struct FieldEntry {
  std::array<char, 11> name{};
  char type = 'C';
  uint8_t length = 0;
  uint8_t decimals = 0;
};

// One argument: a 16-bit client variable or a client string.
struct Arg {
  int16_t* word = nullptr;
  std::string* text = nullptr;
};

struct RequestFrame {
  std::array<Arg, 7> args{};
  int count = 0;
};

}  // namespace kv::engine
