// Keys through DOS and the BIOS buffer, the three tones on timer channel 2 and the speaker gate.
#include "common/keyboard.h"

#include <gtest/gtest.h>

#include "platform/bios_keyboard.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// Ordinary codes stay below 256 and extended keys start at 256, so one integer tells them apart:
// F10 has scan code 68 and gives 17408. Code 225 checks that a character above 127 does not come
// back negative.
TEST(Keyboard, OrdinaryKeysGiveTheirCodeExtendedKeysTheirScanCodeTimes256) {
  ConsoleRig rig("a{Enter}{F10}{Alt-F10}{Ctrl-PgUp}{#225}");
  EXPECT_EQ(read_key(rig.pc()), 'a');
  EXPECT_EQ(read_key(rig.pc()), 13);
  EXPECT_EQ(read_key(rig.pc()), 68 * 256);
  EXPECT_EQ(read_key(rig.pc()), 113 * 256);
  EXPECT_EQ(read_key(rig.pc()), 132 * 256);
  EXPECT_EQ(read_key(rig.pc()), 225);
}

TEST(Keyboard, KeyWaitingLeavesTheKeyInTheBuffer) {
  ConsoleRig rig;
  EXPECT_EQ(key_waiting(rig.pc()), 0);
  rig.pc().keyboard().push(pc::BiosKey{'x', 0x2D});
  // Asked twice on purpose: a check that took the key out of the buffer would give 0 the second
  // time and leave nothing for read_key.
  EXPECT_EQ(key_waiting(rig.pc()), 1);
  EXPECT_EQ(key_waiting(rig.pc()), 1);
  EXPECT_EQ(read_key(rig.pc()), 'x');
  EXPECT_EQ(key_waiting(rig.pc()), 0);
}

TEST(Keyboard, TonesLoadTheDivisorOpenTheGateAndPutPort61Back) {
  struct Case {
    void (*tone)(pc::Machine&);
    uint16_t divisor;
    int units;
  } cases[] = {{short_tone, 13310, 15}, {error_tone, 1331, 30}, {full_tone, 332, 5}};
  for (const Case& c : cases) {
    ConsoleRig rig;
    pc::Machine& pc = rig.pc();
    // Bits 0 and 1 of port 61h, the timer gate and the speaker data, are clear in 30h. The tone
    // has to set them to be heard, and reading 30h afterwards shows that it restored the old
    // value.
    pc.ports().out(0x61, 0x30);
    std::vector<unsigned> heard;
    pc.ports().set_speaker([&heard](unsigned hz) { heard.push_back(hz); });
    const pc::DateTime before = pc.clock().now();
    c.tone(pc);
    const pc::DateTime after = pc.clock().now();
    EXPECT_EQ(pc.ports().timer2_divisor(), c.divisor);
    EXPECT_EQ(pc.ports().in(0x61), 0x30);
    // One call comes when the speaker starts and one with 0 when it stops. The pitch is a
    // whole-number division: 1193180 / 1331 gives 896 Hz for the error tone.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], 1193180u / c.divisor);
    EXPECT_EQ(heard[1], 0u);
    // The virtual clock moves on by the units of 10 ms instead of the test sleeping.
    const int elapsed_cs = (after.second - before.second) * 100 + (after.hundredths - before.hundredths);
    EXPECT_GE(elapsed_cs, c.units);
    EXPECT_LE(elapsed_cs, c.units + 2);
  }
}

TEST(Keyboard, CursorCanBeHiddenAndShownAsALine) {
  ConsoleRig rig;
  pc::Machine& pc = rig.pc();
  show_cursor(pc, Adapter{2, 0xB800, 0x3DA}, 12, 40);
  // The caller counts rows and columns from 1, the BIOS from 0 with the row in the high byte, so
  // 12,40 is stored as 0B27h.
  EXPECT_EQ(pc.memory().read16(pc::bios::kCursorPosition), (11 << 8) | 39);
  EXPECT_EQ(pc.memory().read16(pc::bios::kCursorShape), 0x0607);
  hide_cursor(pc);
  // Hiding sets bit 5 of the start line (06h becomes 26h) and keeps the rest of the shape.
  EXPECT_EQ(pc.memory().read16(pc::bios::kCursorShape), 0x2607);
  show_cursor(pc, Adapter{0, 0xB000, 0}, 1, 1);
  EXPECT_EQ(pc.memory().read16(pc::bios::kCursorShape), 0x0C0D);
}

}  // namespace
}  // namespace kv::common
