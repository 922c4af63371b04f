// The drive/path set-up screen: its fields and their answers, the focus moving between them, a new
// drive bringing its own path, and the drive or path that cannot be used.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/start/start_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// The set-up screen follows a key pressed during the pause that is neither Esc nor F10.
constexpr std::string_view kToSetup = "{Poll}x";

// Plays key scripts into the set-up screen and judges it by the snapshot taken at each key wait
// and by the values that reach the main menu. keys puts the way to the screen before a test's own
// keys. A script that just ends leaves the last snapshot as the state to check; one that ends with
// an accepted F10 fills main_menu, and leaving by Esc or the quit key keeps it empty. Snapshot row
// 26, below the 25 screen rows, tells the cursor position.
std::string keys(std::string_view after) { return std::string(kToSetup) + std::string(after); }

// "cursor ROW,COL on" of a snapshot.
std::string cursor_line(const std::string& snapshot) { return snapshot_row(snapshot, 26); }

TEST(SetupScreen, ShowsEveryFieldWithTheFirstBeingEdited) {
  StartRig rig(kToSetup);
  rig.run();
  // The x was used up by the pause, so the screen has waited just once, with nothing typed.
  ASSERT_EQ(rig.snapshots().size(), 1u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "start/setup_screen"));
  const pc::ScreenCells& cells = rig.front().wait_cells[0];
  // The reversed label covers columns 1 to 18, column 19 is normal again, and the value starts at
  // 20.
  EXPECT_EQ(attribute_at(cells, 6, 1), 0x70) << "the focused label in reverse";
  EXPECT_EQ(attribute_at(cells, 6, 18), 0x70);
  EXPECT_EQ(attribute_at(cells, 6, 19), 0x07);
  EXPECT_EQ(attribute_at(cells, 8, 1), 0x07) << "other labels normal";
  EXPECT_EQ(attribute_at(cells, 8, 20), 0x0F) << "values bright";
  EXPECT_EQ(attribute_at(cells, 25, 1), 0x70) << "F10 in the bar colours";
  EXPECT_EQ(attribute_at(cells, 25, 4), 0x0F) << "its caption bright";
}

TEST(SetupScreen, OnAMonochromeAdapterTheRetraceFieldIsLeftOut) {
  StartRig rig(kToSetup, StartRigOptions{{'C'}, 'C', "KORVAN", true});
  rig.run();
  ASSERT_EQ(rig.snapshots().size(), 1u);
  EXPECT_TRUE(matches_golden(rig.snapshots()[0], "start/setup_screen_mono"));
}

TEST(SetupScreen, FocusMovesUpDownAndWrapsAtBothEnds) {
  struct Case {
    const char* keys;
    bool monochrome;
    const char* cursor;  // where the field with the focus is edited
  };
  // The fields lie on rows 6, 8, 10, 12 and 14. On a monochrome adapter row 14 is missing, so Up
  // from the first field wraps to row 12 instead.
  const Case cases[] = {
      {"{Enter}", false, "cursor 8,20 on"},    {"{Down}{Down}", false, "cursor 10,34 on"},
      {"{Up}", false, "cursor 14,37 on"},      {"{Up}{Down}", false, "cursor 6,20 on"},
      {"{Up}", true, "cursor 12,39 on"},       {"{Up}{Down}", true, "cursor 6,20 on"},
      {"{Tab}", false, "cursor 6,20 on"},  // any other key edits the same field again
      {"{Down}{Up}", false, "cursor 6,20 on"},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(std::string(t.keys) + (t.monochrome ? " (monochrome)" : ""));
    StartRig rig(keys(t.keys), StartRigOptions{{'C'}, 'C', "KORVAN", t.monochrome});
    rig.run();
    ASSERT_FALSE(rig.snapshots().empty());
    // The last snapshot belongs to the wait that found no more keys, so it shows the effect of the
    // whole script.
    EXPECT_EQ(cursor_line(rig.snapshots().back()), t.cursor);
  }
}

TEST(SetupScreen, ANewDriveBringsItsCurrentDirectoryAsThePath) {
  StartRig rig(keys("d{Enter}{F10}"), StartRigOptions{{'C', 'D'}});
  fs::create_directories(rig.folder('D') / "DATA");
  // Changes the current directory of D: only; the current drive stays C:.
  rig.run(true, [&] { pc::dos::change_directory(rig.pc(), "D:\\DATA"); });
  ASSERT_EQ(rig.snapshots().size(), 3u);  // one snapshot per key read
  // The third snapshot was taken before F10 was read, so the new path is already in the field when
  // the focus arrives there.
  EXPECT_EQ(snapshot_row(rig.snapshots()[2], 8).substr(0, 26), "Enter data path  : \\DATA\\_");
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->data_drive, "D:");
  EXPECT_EQ(rig.main_menu->data_path, "\\DATA\\");
  // Choosing a data drive does not move the program out of its own directory.
  EXPECT_EQ(rig.main_menu_directory, "C:\\KORVAN");
}

TEST(SetupScreen, ADriveThatCannotBeUsedIsRefused) {
  struct Case {
    const char* name;
    const char* keys;
    int beeps;
    bool subdirectory_error;
  };
  // There are two kinds of refusal: an unknown drive letter shows the error message without a
  // beep, while a character below A or an empty answer only beeps. In each case the run ends with
  // the drive and path it began with.
  const Case cases[] = {
      // Field 1 goes to D: (valid), then back on field 1 the unknown drive Q: restores the saved pair.
      {"a drive DOS does not know", "d{Enter}{Up}q{Enter}{Enter}{F10}", 0, true},
      {"Esc leaves the refusal, not the screen", "q{Enter}{Esc}{F10}", 0, true},
      {"below A", "1{Enter}{F10}", 1, false},
      {"an empty answer", "{Del}{Enter}{F10}", 1, false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    StartRig rig(keys(t.keys), StartRigOptions{{'C', 'D'}});
    rig.run();
    ASSERT_TRUE(rig.main_menu.has_value());
    EXPECT_EQ(rig.main_menu->data_drive, "C:");
    EXPECT_EQ(rig.main_menu->data_path, "\\KORVAN\\");
    EXPECT_EQ(rig.error_beeps(), t.beeps);
    bool shown = false;
    // The message is gone by the last snapshot, so all of them are searched.
    for (const std::string& s : rig.snapshots()) shown = shown || s.find("Subdirectory error  ") != std::string::npos;
    EXPECT_EQ(shown, t.subdirectory_error);
  }
}

TEST(SetupScreen, APathThatCannotBeEnteredComesBackWithTheSavedPath) {
  StartRig rig(keys("{Down}nowhere{F10}{Enter}{F10}"));
  rig.run();
  const std::vector<std::string>& shots = rig.snapshots();
  // Down, seven letters, F10, Enter and F10 make 11 keys. Snapshot 9 is the wait for Enter, with
  // the error on the screen, and snapshot 10 the wait after it.
  ASSERT_EQ(shots.size(), 11u);  // one snapshot per key read
  EXPECT_TRUE(matches_golden(shots[9], "start/drive_path_error"));
  EXPECT_EQ(rig.error_beeps(), 1);
  EXPECT_EQ(cursor_line(shots[10]), "cursor 6,20 on") << "back on field 1";
  EXPECT_EQ(snapshot_row(shots[10], 8).substr(0, 28), "Enter data path  : \\KORVAN\\ ");
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->data_path, "\\KORVAN\\");
}

TEST(SetupScreen, ATypedPathIsTakenInNormalForm) {
  // The blanks are dropped, the letters become capitals, and a backslash is put at both ends: "
  // data " gives \DATA\.
  StartRig rig(keys("{Down} data {F10}"));
  // The directory must exist, or the path would be refused as in the test before.
  fs::create_directories(rig.folder('C') / "DATA");
  rig.run();
  ASSERT_TRUE(rig.main_menu.has_value());
  EXPECT_EQ(rig.main_menu->data_path, "\\DATA\\");
}

TEST(SetupScreen, YesNoFieldsTakeYOrNKeepAnEmptyAnswerAndRefuseTheRest) {
  struct Case {
    const char* keys;  // from field 1
    int hard_disk;
    int adapter;
    int beeps;
  };
  // Three times Down from field 1 reaches the hard disk field, and Up wraps to the retrace field
  // after it, where y turns adapter 2 into 1. The refused x beeps once and leaves the old answer,
  // 1. In the last row both fields are answered in capitals.
  const Case cases[] = {
      {"{Down}{Down}{Down}n{F10}", 0, 2, 0},     {"{Down}{Down}{Down}x{Enter}{F10}", 1, 2, 1},
      {"{Down}{Down}{Down}{Del}{F10}", 1, 2, 0}, {"{Up}y{F10}", 1, 1, 0},
      {"{Up}{Up}N{Down}Y{F10}", 0, 1, 0},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.keys);
    StartRig rig(keys(t.keys));
    rig.run();
    ASSERT_TRUE(rig.main_menu.has_value());
    EXPECT_EQ(rig.main_menu->hard_disk, t.hard_disk);
    EXPECT_EQ(rig.main_menu->adapter, t.adapter);
    EXPECT_EQ(rig.error_beeps(), t.beeps);
  }
}

TEST(SetupScreen, EscReturnsToDosOnAClearScreenWithTheEngineRemoved) {
  // The second script presses Esc with an unusable drive typed in, which must not hold the user
  // back.
  for (const char* keys_after : {"{Esc}", "1{Esc}", "{Down}{Esc}"}) {
    SCOPED_TRACE(keys_after);
    StartRig rig(keys(keys_after));
    rig.run();
    EXPECT_FALSE(rig.main_menu.has_value());
    EXPECT_FALSE(rig.engine_resident());
    EXPECT_FALSE(rig.keys_ran_out);
    const std::string screen = rig.screen();
    // The snapshot text ends with its cursor line, so only what stands before "cursor" has to be
    // blank.
    EXPECT_EQ(screen.substr(0, screen.find("cursor")).find_first_not_of(" \n"), std::string::npos);
    EXPECT_EQ(cursor_line(screen), "cursor 1,1 on");
  }
}

TEST(SetupScreen, TheQuitKeyLeavesThePackageWithTheClosingReminder) {
  // Works from the path field too and, unlike Esc, leaves the reminder on the screen.
  StartRig rig(keys("{Down}{Alt-F10}"));
  rig.run();
  EXPECT_FALSE(rig.main_menu.has_value());
  EXPECT_FALSE(rig.engine_resident());
  EXPECT_TRUE(matches_golden(rig.screen(), "common/closing_reminder"));
}

}  // namespace
}  // namespace kv::test
