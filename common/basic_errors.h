// Run-time errors of the interactive programs, numbered as the BASIC run time numbers them.
//
// A failing statement throws `RuntimeError`, which carries the error number and a text naming where it
// happened. A local error trap is a `try` around the guarded statements that catches the numbers it
// expects and rethrows the rest; whatever is not caught reaches the program's general handler.
//
// DOS reports failures in two ways, both turned into run-time errors here: a DOS error code in AX
// (`error_from_dos`) and, for disk and device faults, the code DOS hands its critical-error handler
// on INT 24h (`error_from_critical`). A critical error is the better description of the two and is
// preferred when a call reports both.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kv::common {

namespace basic_error {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kTypeMismatch = 13;
inline constexpr int kOutOfStringSpace = 14;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kFieldOverflow = 50;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace basic_error

// The run time's own message for an error number ("Overflow", "Input past end" ...), or
// "Unprintable error" for a number it does not know.
std::string_view basic_error_message(int number);

class RuntimeError : public std::runtime_error {
 public:
  RuntimeError(int number, std::string location);
  int number() const { return number_; }
  // Where the error happened: the statement and file number, or the routine that raised it.
  const std::string& location() const { return location_; }

 private:
  int number_ = 0;
  std::string location_;
};

[[noreturn]] void raise_error(int number, std::string location);

// The run-time error for a DOS error code (AX after a failed INT 21h call). Codes without a closer
// meaning give 57, device I/O error.
int error_from_dos(uint8_t dos_error);

// The run-time error for a critical-error code (the low byte of DI in an INT 24h handler).
int error_from_critical(uint8_t critical_code);

}  // namespace kv::common
