// The INT 21h service table against the list of the functions the package's DOS serves: each listed
// function is defined, no other is, an undefined one only clears AL, and the handle functions report
// a bad handle the DOS way (carry set, AX = error 6) without touching anything else, and the name
// functions a path through a missing directory with error 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>

#include "platform/dos/kernel.h"
#include "platform/dos_calls.h"
#include "platform/dos_layouts.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

struct ServiceRow {
  uint8_t function;
  const char* name;
};
constexpr ServiceRow kServices[] = {
    {0x00, "terminate"},
    {0x01, "character input with echo"},
    {0x02, "display character"},
    {0x06, "direct console input and output"},
    {0x07, "direct character input without echo"},
    {0x08, "character input without echo"},
    {0x09, "display string"},
    {0x0B, "input status"},
    {0x0C, "flush the buffer, then input"},
    {0x0E, "select drive"},
    {0x11, "find first entry (FCB)"},
    {0x12, "find next entry (FCB)"},
    {0x19, "current drive"},
    {0x1A, "set disk transfer address"},
    {0x25, "set interrupt vector"},
    {0x29, "parse file name into an FCB"},
    {0x2A, "get date"},
    {0x2B, "set date"},
    {0x2C, "get time"},
    {0x2D, "set time"},
    {0x2F, "get disk transfer address"},
    {0x30, "DOS version"},
    {0x31, "keep process"},
    {0x33, "Ctrl-Break check"},
    {0x35, "get interrupt vector"},
    {0x36, "free disk space"},
    {0x39, "make directory"},
    {0x3A, "remove directory"},
    {0x3B, "change directory"},
    {0x3C, "create file"},
    {0x3D, "open file"},
    {0x3E, "close handle"},
    {0x3F, "read"},
    {0x40, "write"},
    {0x41, "delete file"},
    {0x42, "move file pointer"},
    {0x43, "file attributes"},
    {0x47, "current directory"},
    {0x48, "allocate memory"},
    {0x49, "free memory"},
    {0x4A, "resize memory block"},
    {0x4B, "execute program"},
    {0x4C, "terminate with return code"},
    {0x4D, "return code of the last child"},
    {0x4E, "find first file"},
    {0x4F, "find next file"},
    {0x50, "set PSP"},
    {0x51, "get PSP"},
    {0x56, "rename file"},
    {0x57, "file date and time"},
    {0x62, "get PSP"},
};

bool listed(int function) {
  return std::any_of(std::begin(kServices), std::end(kServices),
                     [&](const ServiceRow& row) { return row.function == function; });
}

TEST(DosServiceTable, HoldsExactlyTheListedFunctions) {
  TempPc pc;
  for (const ServiceRow& row : kServices) {
    EXPECT_TRUE(pc.machine().dos().defined(row.function)) << std::hex << int{row.function} << " " << row.name;
  }
  for (int function = 0; function < 256; ++function) {
    if (listed(function)) continue;
    EXPECT_FALSE(pc.machine().dos().defined(static_cast<uint8_t>(function))) << std::hex << function;
  }
}

// DOS answers a function it does not know with AL = 0 and leaves every other register as it was.
TEST(DosServiceTable, AnUndefinedFunctionClearsAlAndNothingElse) {
  TempPc pc;
  for (int function = 0; function < 256; ++function) {
    if (listed(function)) continue;
    SCOPED_TRACE(function);
    pc::Regs r;
    r.ax = static_cast<uint16_t>(function << 8 | 0x5A);
    r.bx = 0x1111, r.cx = 0x2222, r.dx = 0x3333, r.si = 0x4444, r.di = 0x5555, r.ds = 0x6666, r.es = 0x7777;
    r.carry = true;
    pc.machine().int86(0x21, r);
    EXPECT_EQ(r.ax, function << 8);
    EXPECT_EQ(r.bx, 0x1111);
    EXPECT_EQ(r.cx, 0x2222);
    EXPECT_EQ(r.dx, 0x3333);
    EXPECT_EQ(r.si, 0x4444);
    EXPECT_EQ(r.di, 0x5555);
    EXPECT_EQ(r.ds, 0x6666);
    EXPECT_EQ(r.es, 0x7777);
    EXPECT_TRUE(r.carry);
  }
}

// Every function that takes a handle in BX refuses one that is not open with carry and error 6.
TEST(DosServiceTable, HandleFunctionsRefuseAHandleThatIsNotOpen) {
  TempPc pc;
  struct Case {
    uint8_t function;
    uint8_t al;
  };
  const Case cases[] = {{0x3E, 0}, {0x3F, 0}, {0x40, 0}, {0x42, 0}, {0x57, 0}, {0x57, 1}};
  for (const uint16_t handle : {uint16_t{19}, uint16_t{0xFFFF}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << int{c.function} << " AL " << int{c.al} << " handle " << handle);
      pc::Regs r;
      r.set_ah(c.function);
      r.set_al(c.al);
      r.bx = handle;
      r.cx = 1;
      r.dx = 0;
      r.ds = 0x9000;
      pc.machine().int86(0x21, r);
      EXPECT_TRUE(r.carry);
      EXPECT_EQ(r.ax, pc::dos_error::kInvalidHandle);
      EXPECT_EQ(r.bx, handle);
    }
  }
}

// Every function that takes a path refuses one through a directory that is not there with error 3
// (path not found), and the handle and file it would have made are not made.
TEST(DosServiceTable, NameFunctionsRefuseAMissingDirectoryWithError3) {
  TempPc pc;
  pc::Machine& m = pc.machine();
  struct Case {
    const char* function;
    std::function<pc::dos::Result()> call;
  };
  const Case cases[] = {
      {"3Ch create", [&] { return pc::dos::create(m, "C:\\NOPE\\NEW.TXT"); }},
      {"3Dh open", [&] { return pc::dos::open(m, "C:\\NOPE\\OLD.TXT", pc::dos::kReadOnly); }},
      {"41h delete", [&] { return pc::dos::remove(m, "C:\\NOPE\\OLD.TXT"); }},
      {"43h attributes", [&] { return pc::dos::get_attributes(m, "C:\\NOPE\\OLD.TXT"); }},
      {"56h rename", [&] { return pc::dos::rename(m, "C:\\NOPE\\OLD.TXT", "C:\\NOPE\\NEW.TXT"); }},
      {"39h make directory", [&] { return pc::dos::make_directory(m, "C:\\NOPE\\SUB"); }},
      {"3Ah remove directory", [&] { return pc::dos::remove_directory(m, "C:\\NOPE\\SUB"); }},
      {"3Bh change directory", [&] { return pc::dos::change_directory(m, "C:\\NOPE\\SUB"); }},
  };
  for (const Case& c : cases) {
    const pc::dos::Result r = c.call();
    EXPECT_FALSE(r.ok()) << c.function;
    EXPECT_EQ(r.error, pc::dos_error::kPathNotFound) << c.function;
  }
  EXPECT_TRUE(std::filesystem::is_empty(pc.folder('C')));
}

}  // namespace
}  // namespace kv::test
