// Run-time error numbers, their messages, and the errors DOS failures turn into.
#include "common/basic_errors.h"

#include <gtest/gtest.h>

namespace kv::common {
namespace {

// Pins the error module to literal values: the message for a number, the run-time number for a DOS
// code or a critical-error code, and the exception that raise_error throws. The table tests walk a
// local array and stream the input into the failure output, so a broken row is named. The tests
// share no state and can run in any order.
TEST(BasicErrors, MessagesOfTheRunTime) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {7, "Out of memory"},
      {9, "Subscript out of range"},
      {11, "Division by zero"},
      {13, "Type mismatch"},
      {14, "Out of string space"},
      {52, "Bad file number"},
      {53, "File not found"},
      {54, "Bad file mode"},
      {55, "File already open"},
      {57, "Device I/O error"},
      {61, "Disk full"},
      {62, "Input past end"},
      {63, "Bad record number"},
      {64, "Bad file name"},
      {67, "Too many files"},
      {68, "Device unavailable"},
      {70, "Permission denied"},
      {71, "Disk not ready"},
      {72, "Disk media error"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {0, "Unprintable error"},
      {99, "Unprintable error"},
  };
  for (const Case& c : cases) EXPECT_EQ(basic_error_message(c.number), c.message) << c.number;
}

TEST(BasicErrors, TheExceptionCarriesNumberAndLocation) {
  try {
    // Must throw: the FAIL below is reached only if the call returns.
    raise_error(62, "LINE INPUT #2");
    FAIL() << "raise_error returned";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 62);
    EXPECT_EQ(e.location(), "LINE INPUT #2");
    EXPECT_STREQ(e.what(), "Input past end (error 62 in LINE INPUT #2)");
  }
}

TEST(BasicErrors, DosErrorCodes) {
  struct Case {
    uint8_t dos;
    int error;
  };
  const Case cases[] = {
      {2, 53},  {3, 76},  {4, 67},  {5, 75},  {6, 52},  {8, 7},   {15, 68}, {18, 53}, {19, 70},  {21, 71},
      {23, 72}, {27, 72}, {28, 27}, {31, 57}, {32, 70}, {80, 58}, {83, 57}, {1, 57},  {200, 57},
  };
  // The cast to int makes a failure print the code as a number; a uint8_t would be streamed as a
  // character.
  for (const Case& c : cases) EXPECT_EQ(error_from_dos(c.dos), c.error) << int{c.dos};
}

TEST(BasicErrors, CriticalErrorCodes) {
  // Indexed by critical code: 0 gives 70, 2 gives 71, 9 gives 27. Codes 13 and 255 lie past the
  // table and must give 57.
  const int expected[] = {70, 68, 71, 57, 72, 57, 72, 72, 72, 27, 25, 57, 57};
  for (uint8_t code = 0; code < 13; ++code) EXPECT_EQ(error_from_critical(code), expected[code]) << int{code};
  EXPECT_EQ(error_from_critical(13), 57);
  EXPECT_EQ(error_from_critical(255), 57);
}

}  // namespace
}  // namespace kv::common
