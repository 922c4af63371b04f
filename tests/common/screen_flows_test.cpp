// Screen flows of the editor, the pick list and the letter pick list, checked on golden snapshots
// under tests/fixtures/screens/common/ (KV_UPDATE_GOLDEN=1 rewrites them).
#include <gtest/gtest.h>

#include <fstream>

#include "common/line_editor.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "tests/common/console_rig.h"
#include "tests/support/golden.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// The title must be in scr_title before show_title, which draws from there.
void frame(Screen& s, const char* title) {
  s.scr_title = title;
  s.show_title();
  s.draw_rule();
}

// Screen n is taken at the wait for key n, so the 12 keys give 12 screens. Screen 6 follows 1225
// typed over the old digits, where the cursor skips the slashes: 07/04/86 becomes 12/25/86. Screen
// 9 follows the two Dels that remove 86, and 90 then fills the gap.
TEST(ScreenFlows, DateFieldWithTemplate) {
  ConsoleRig rig("{Home}{Ins}1225{Ins}{Del}{Del}90{Enter}");
  Screen& s = rig.console.screen;
  frame(s, "E d i t o r");
  s.at(6, 1);
  s.print_in(Colour::kNormal, 1, "Date of sale : ");
  FieldEdit edit;
  edit.row = 6;
  // Printing moved scr_col past the 15 characters of the label, so the field begins in column 16.
  edit.col = s.scr_col;
  edit.max_length = 8;
  edit.width = 8;
  edit.field_template = "  /  /  ";
  edit.initial = "07/04/86";
  edit_field(rig.pc(), s.adapter(), edit);
  const auto& shots = rig.front().snapshots;
  ASSERT_EQ(shots.size(), 12u);
  EXPECT_TRUE(test::matches_golden(shots[0], "common/date_field_start"));
  EXPECT_TRUE(test::matches_golden(shots[6], "common/date_field_overwritten"));
  EXPECT_TRUE(test::matches_golden(shots[9], "common/date_field_deleted"));
  EXPECT_EQ(edit.result, "12/25/90");
  EXPECT_EQ(edit.key, 13);
}

// The two Tabs take the bar from entry 0 to 5 and then to 10, which screen 2 shows. Screen 5 is
// taken when the answer holds only the first 1 typed after Bksp; the second 1 makes it 11.
TEST(ScreenFlows, NumberedMenuWithTypedAnswer) {
  ConsoleRig rig("{Tab}{Tab}1{Bksp}11{Enter}");
  Screen& s = rig.console.screen;
  frame(s, "M e n u");
  for (int i = 0; i < 12; ++i) {
    // The space before a single digit lines the numbers up with the two-digit ones from 10 on.
    s.at(3 + i, 20);
    s.print_in(Colour::kNormal, 1, (i < 9 ? " " : "") + std::to_string(i + 1) + ". Entry " + std::to_string(i + 1));
  }
  PickList p;
  p.pk_flags = pick::kKeepPrompt;
  p.pk_count = 12;
  p.pk_first_row = 3;
  p.pk_first_col = 20;
  p.pk_prompt = "Choose a number : ";
  for (int i = 0; i < 12; ++i) p.pk_help.push_back("Help for entry " + std::to_string(i + 1));
  pick_list(rig.console, p);
  const auto& shots = rig.front().snapshots;
  ASSERT_EQ(shots.size(), 7u);
  EXPECT_TRUE(test::matches_golden(shots[2], "common/menu_after_two_tabs"));
  EXPECT_TRUE(test::matches_golden(shots[5], "common/menu_typed_answer"));
  EXPECT_EQ(p.pk_number, 11);
}

// Twenty files, A to T, are more than one page holds, so PgDn has a second page to show. They must
// exist before the list is opened, in the directory that data_drive and data_path name.
TEST(ScreenFlows, LetterPickListSecondPage) {
  ConsoleRig rig("{PgDn}{Esc}");
  std::filesystem::path data = rig.temp().folder('C') / "DATA";
  std::filesystem::create_directories(data);
  for (char letter = 'A'; letter <= 'T'; ++letter) {
    std::ofstream(data / (std::string("KVIMPORT.S2") + letter)) << "Delimited settings " << letter << "\r\n";
  }
  rig.shared.data_drive = "C:";
  rig.shared.data_path = "\\DATA\\";
  LetterPickRequest request{"KVIMPORT", "S2", "Select", "settings file", "A S C I I   S e t t i n g s", true, false};
  EXPECT_EQ(letter_pick_list(rig.console, request).result, kLetterPickCancelled);
  const auto& shots = rig.front().snapshots;
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_TRUE(test::matches_golden(shots[0], "common/letter_pick_first_page"));
  EXPECT_TRUE(test::matches_golden(shots[1], "common/letter_pick_second_page"));
}

}  // namespace
}  // namespace kv::common
