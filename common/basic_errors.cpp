// Error numbers, their messages and the translation of DOS failures into them.
#include "common/basic_errors.h"

#include <array>
#include <utility>

namespace kv::common {

namespace {

// Looks up error texts and translates DOS codes through three constant tables, and builds the
// exception that carries the result. The message and DOS tables are searched by number, while the
// critical-error table is indexed directly by its code. A number with no entry is not a failure:
// it yields a general message or the device I/O error. Raising an error composes the full text
// once, in the exception's constructor, from the message table and the location.
struct Message {
  int number;
  std::string_view text;
};

// Entries are found by number, so their order is free, but the array size must equal the number of
// entries. A larger size would add blank entries with number 0, and a lookup of 0 would then
// return an empty text.
constexpr std::array<Message, 28> kMessages = {{
    {5, "Illegal function call"},   {6, "Overflow"},
    {7, "Out of memory"},           {9, "Subscript out of range"},
    {11, "Division by zero"},       {13, "Type mismatch"},
    {14, "Out of string space"},    {24, "Device timeout"},
    {25, "Device fault"},           {27, "Out of paper"},
    {50, "FIELD overflow"},         {52, "Bad file number"},
    {53, "File not found"},         {54, "Bad file mode"},
    {55, "File already open"},      {57, "Device I/O error"},
    {58, "File already exists"},    {61, "Disk full"},
    {62, "Input past end"},         {63, "Bad record number"},
    {64, "Bad file name"},          {67, "Too many files"},
    {68, "Device unavailable"},     {70, "Permission denied"},
    {71, "Disk not ready"},         {72, "Disk media error"},
    {75, "Path/File access error"}, {76, "Path not found"},
}};

// Pairs a DOS code with a run-time error number. Several codes may share one error, as 2 and 18
// both give 53, so the DOS code cannot be recovered from the result.
struct Translation {
  uint8_t code;
  int error;
};

// DOS error codes (INT 21h, AX) that have a closer meaning than "device I/O error".
constexpr std::array<Translation, 22> kDosErrors = {{
    {2, basic_error::kFileNotFound},         {3, basic_error::kPathNotFound},
    {4, basic_error::kTooManyFiles},         {5, basic_error::kPathFileAccessError},
    {6, basic_error::kBadFileNumber},        {8, basic_error::kOutOfMemory},
    {12, basic_error::kBadFileMode},         {15, basic_error::kDeviceUnavailable},
    {18, basic_error::kFileNotFound},        {19, basic_error::kPermissionDenied},
    {20, basic_error::kDeviceUnavailable},   {21, basic_error::kDiskNotReady},
    {23, basic_error::kDiskMediaError},      {25, basic_error::kDiskMediaError},
    {26, basic_error::kDiskMediaError},      {27, basic_error::kDiskMediaError},
    {28, basic_error::kOutOfPaper},          {32, basic_error::kPermissionDenied},
    {33, basic_error::kPermissionDenied},    {80, basic_error::kFileAlreadyExists},
    {82, basic_error::kPathFileAccessError}, {83, basic_error::kDeviceIoError},
}};

// Critical-error codes 0..12 as DOS passes them to INT 24h.
constexpr std::array<int, 13> kCriticalErrors = {
    basic_error::kPermissionDenied,   // 0 write-protected disk
    basic_error::kDeviceUnavailable,  // 1 unknown unit
    basic_error::kDiskNotReady,       // 2 drive not ready
    basic_error::kDeviceIoError,      // 3 unknown command
    basic_error::kDiskMediaError,     // 4 data error (CRC)
    basic_error::kDeviceIoError,      // 5 bad request structure length
    basic_error::kDiskMediaError,     // 6 seek error
    basic_error::kDiskMediaError,     // 7 unknown media type
    basic_error::kDiskMediaError,     // 8 sector not found
    basic_error::kOutOfPaper,         // 9 printer out of paper
    basic_error::kDeviceFault,        // 10 write fault
    basic_error::kDeviceIoError,      // 11 read fault
    basic_error::kDeviceIoError,      // 12 general failure
};

// Error 53 at "OPEN" gives "File not found (error 53 in OPEN)"; with an empty location the " in
// ..." part is dropped.
std::string describe(int number, const std::string& location) {
  std::string text(basic_error_message(number));
  text += " (error " + std::to_string(number);
  if (!location.empty()) text += " in " + location;
  return text + ")";
}

}  // namespace

// The returned view points at string literals, so it stays valid for the life of the program.
std::string_view basic_error_message(int number) {
  for (const Message& m : kMessages) {
    if (m.number == number) return m.text;
  }
  return "Unprintable error";
}

// The base class is initialised before the members, so describe reads the location before it is
// moved into location_. Moving it earlier would lose the place from the message.
RuntimeError::RuntimeError(int number, std::string location)
    : std::runtime_error(describe(number, location)), number_(number), location_(std::move(location)) {}

// Never returns, which lets callers such as mks test a value and carry on below without an else
// branch.
void raise_error(int number, std::string location) { throw RuntimeError(number, std::move(location)); }

// These codes are numbered differently from the critical-error codes and must not be mixed with
// them: 2 here is a missing file (53), while critical code 2 is a drive that is not ready (71).
int error_from_dos(uint8_t dos_error) {
  for (const Translation& t : kDosErrors) {
    if (t.code == dos_error) return t.error;
  }
  return basic_error::kDeviceIoError;
}

int error_from_critical(uint8_t critical_code) {
  // The code is the table index, so the entries must stay in code order. Codes from 13 up fail the
  // size test and get the general error instead of reading past the end.
  if (critical_code < kCriticalErrors.size()) return kCriticalErrors[critical_code];
  return basic_error::kDeviceIoError;
}

}  // namespace kv::common
