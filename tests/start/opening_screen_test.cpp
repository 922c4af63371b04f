// The opening screen, the pause that keeps it up, and the key pressed during it: Esc leaves for DOS
// with the closing reminder, F10 skips the set-up screen, any other key shows it.
#include <gtest/gtest.h>

#include "start/opening_screen.h"
#include "tests/start/start_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// Checks the opening screen, the pause that holds it and the way a key leads on from it. Most
// tests run the whole start with a key script and compare what the rig's front end kept at its
// keyboard polls and waits. The picture and the pause are also tested on their own, the pause with
// a front end that moves the clock.
TEST(OpeningScreen, ShowsThePictureTitleRuleAndBannerInTheirColours) {
  StartRig rig("{Poll}{F10}");
  rig.write_program_file("CONFIG.KV", "A=4\r\n");  // colour_bar 4: the frame colours are 4 on 0
  rig.run();
  ASSERT_TRUE(rig.front().poll_screen.has_value());
  EXPECT_TRUE(matches_golden(*rig.front().poll_screen, "start/opening_screen"));
  const pc::ScreenCells& cells = *rig.front().poll_cells;
  for (int row = start::kPictureTop; row < start::kPictureTop + start::kPictureRows; ++row) {
    for (int col = start::kPictureLeft; col < start::kPictureLeft + start::kPictureColumns; ++col) {
      // An attribute byte holds the background in its high half and the foreground in its low
      // half: 0x04 is colour 4 on 0, and 0x40 is colour 0 on 4.
      ASSERT_EQ(attribute_at(cells, row, col), 0x04) << "row " << row << ", column " << col;
    }
  }
  EXPECT_EQ(attribute_at(cells, 1, 1), 0x40) << "title bar: 0 on colour_bar";
  EXPECT_EQ(attribute_at(cells, 23, 1), 0x04) << "rule: colour_bar on the normal background";
  EXPECT_EQ(attribute_at(cells, 24, 1), 0x0F) << "banner: bright";
  EXPECT_EQ(attribute_at(cells, 24, 80), 0x0F);
}

TEST(OpeningScreen, PictureIsABoxOfLinesOnly) {
  const auto picture = start::opening_picture();
  for (const std::string& row : picture) {
    ASSERT_EQ(row.size(), static_cast<size_t>(start::kPictureColumns));
    // Two characters at either end are left out: the frame with its blank, or the corner with its
    // neighbour.
    for (char c : row.substr(2, row.size() - 4)) {
      // Where char is signed, code 205 would otherwise compare as -51.
      const auto code = static_cast<uint8_t>(c);
      // Compares addresses, not contents, which works because the loop variable is a reference
      // into the picture.
      if (&row == &picture.front() || &row == &picture.back()) {
        // In code page 437, 205 is the double horizontal line and 196 the single one.
        EXPECT_EQ(code, 205);
      } else {
        EXPECT_TRUE(code == 196 || code == 205 || code == ' ') << "code " << int{code};
      }
    }
  }
  EXPECT_EQ(picture[1].substr(0, 2), "\xba ");
  EXPECT_EQ(picture[1].substr(36, 2), " \xba");
  EXPECT_EQ(picture[0].substr(0, 1) + picture[0].substr(37, 1), "\xc9\xbb");
  EXPECT_EQ(picture[14].substr(0, 1) + picture[14].substr(37, 1), "\xc8\xbc");
}

TEST(TimedPause, WithoutAKeyTheOpeningScreenStaysAboutFiveSeconds) {
  StartRig rig;  // no key at all: the set-up screen's first wait ends the run
  rig.run();
  ASSERT_FALSE(rig.front().wait_clock.empty());
  const long shown = rig.front().wait_clock[0] - rig.front().poll_clock;
  // The clock values are in hundredths, so the pause may last from 4.0 to 5.2 seconds. It waits
  // for a clock second and may begin in the middle of one, so it can fall short of five.
  EXPECT_GE(shown, 400);
  EXPECT_LE(shown, 520);
  EXPECT_NE(rig.snapshots()[0].find("D r i v e  /  P a t h   S e t u p"), std::string::npos);
}

TEST(TimedPause, AKeyEndsThePauseAtOnceAndOnlyChoosesTheNextScreen) {
  StartRig rig("{Poll}x");
  rig.run();
  ASSERT_FALSE(rig.front().wait_clock.empty());
  EXPECT_LT(rig.front().wait_clock[0] - rig.front().poll_clock, 50);
  EXPECT_EQ(rig.lines()[5].substr(0, 20), "Enter data drive : C") << "the key is not typed into the set-up";
}

// A clock that jumps 7 seconds at the first keyboard check, as after a suspended terminal.
class JumpingClock final : public pc::FrontEnd {
 public:
  pc::BiosKey wait_key(pc::Machine&) override { throw pc::KeysExhausted(); }
  std::optional<pc::BiosKey> poll_key(pc::Machine& pc) override {
    // The clock jumps only once and no poll returns a key, so the pause can end only by the time.
    if (polls_++ == 0) {
      const pc::DateTime t = pc.clock().now();
      pc.clock().set_time(t.hour, t.minute, t.second + 7, t.hundredths);
    }
    return std::nullopt;
  }
  bool headless() const override { return true; }

 private:
  int polls_ = 0;
};

TEST(TimedPause, EndsWhenTheClockSkipsTheSecondItWaitsFor) {
  JumpingClock front;
  // The machine gets a pointer to the front end, so the front end is declared first and destroyed
  // last.
  TempPc pc(TempPcOptions{{'C'}, {}, 640, false, &front});
  const long before = clock_hundredths(pc.machine());
  start::timed_pause(pc.machine());
  // The jump itself takes 700 hundredths, which leaves less than one second. A pause that waited
  // for exactly its target second would have missed it and gone on until that second came round
  // again.
  EXPECT_LT(clock_hundredths(pc.machine()) - before, 800) << "the pause did not wait for the next minute";
}

TEST(OpeningScreen, EscLeavesThePackageWithTheClosingReminder) {
  StartRig rig("{Poll}{Esc}");
  rig.run();
  EXPECT_FALSE(rig.main_menu.has_value());
  EXPECT_FALSE(rig.engine_resident());
  // No snapshot means that the program never stopped to wait for a key, so the set-up screen was
  // not reached.
  EXPECT_TRUE(rig.snapshots().empty());
  // The program ended by itself, not because the script had no more keys.
  EXPECT_FALSE(rig.keys_ran_out);
  EXPECT_TRUE(matches_golden(rig.screen(), "common/closing_reminder"));
}

}  // namespace
}  // namespace kv::test
