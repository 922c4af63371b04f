// The letter pick list over the settings files KVIMPORT.S2A ...: pages, letters, F9, the creating form.
#include <gtest/gtest.h>

#include <fstream>

#include "common/pick_list.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// A console whose data directory C:\DATA\ holds KVIMPORT.S2 + each of `letters`, first line
// "Settings " + letter.
std::unique_ptr<ConsoleRig> with_files(const std::string& keys, const std::string& letters) {
  auto rig = std::make_unique<ConsoleRig>(keys);
  std::filesystem::path data = rig->temp().folder('C') / "DATA";
  std::filesystem::create_directories(data);
  for (char letter : letters) {
    // The second line, "more", is there to show that the list takes its description from the first
    // line only.
    std::ofstream(data / (std::string("KVIMPORT.S2") + letter)) << "Settings " << letter << "\r\nmore\r\n";
  }
  // Drive and path must be set before the list is called, since it looks for the files there.
  rig->shared.data_drive = "C:";
  rig->shared.data_path = "\\DATA\\";
  return rig;
}

// The last two flags are F9 and the creating form. This request never creates; the next one
// creates and does not offer F9.
LetterPickRequest select_request(bool allow_f9 = false) {
  return LetterPickRequest{"KVIMPORT", "S2", "Select", "settings file", "S e t t i n g s", allow_f9, false};
}

LetterPickRequest create_request() {
  return LetterPickRequest{"KVIMPORT", "S2", "Create", "settings file", "S e t t i n g s", false, true};
}

TEST(LetterPickList, ChoosesAnExistingFileByLetter) {
  struct Case {
    const char* keys;
    int result;
    char letter;
    int slot;
    int beeps;
  } cases[] = {
      {"c", kLetterPickExisting, 'C', 2, 0},
      {"B", kLetterPickExisting, 'B', 0, 1},  // not there: refused, then Esc below
      {"{Down}{Enter}", kLetterPickExisting, 'C', 2, 0},
      {"{Esc}", kLetterPickCancelled, 0, 0, 0},
      {"{F9}{Esc}", kLetterPickCancelled, 0, 0, 0},  // F9 is not offered
  };
  for (const Case& c : cases) {
    // The added Esc ends the list when the key under test was refused or ignored. Where that key
    // already ended it, the Esc stays unread. With B missing from "ACD", C is slot 2: slots count
    // the files found, not the letters.
    auto rig = with_files(std::string(c.keys) + "{Esc}", "ACD");
    LetterPickResult r = letter_pick_list(rig->console, select_request());
    // After a refused letter the list stays open until the Esc, so the result, letter and slot of
    // that table row are not compared; the beep count below is.
    if (c.beeps > 0) {
      EXPECT_EQ(r.result, kLetterPickCancelled) << c.keys;
    } else {
      EXPECT_EQ(r.result, c.result) << c.keys;
      EXPECT_EQ(r.letter, c.letter) << c.keys;
      EXPECT_EQ(r.slot, c.slot) << c.keys;
    }
    EXPECT_EQ(rig->tones_at(test::kErrorHz), c.beeps) << c.keys;
  }
}

TEST(LetterPickList, ShowsOneLinePerFileWithItsFirstLine) {
  auto rig = with_files("{Esc}", "ACD");
  letter_pick_list(rig->console, select_request(true));
  // Rows are numbered from 1 but substr counts from 0, so position 32 is column 33, which centres
  // the 15 characters of the title.
  EXPECT_EQ(rig->row_at_wait(0, 1).substr(32, 15), "S e t t i n g s");
  // Files take one row each from row 4 without gaps for unused letters, so D, the third file, is
  // on row 6 and row 7 is blank.
  EXPECT_EQ(rig->row_at_wait(0, 4).substr(9, 20), "A..       Settings A");
  EXPECT_EQ(rig->row_at_wait(0, 6).substr(9, 20), "D..       Settings D");
  EXPECT_EQ(rig->row_at_wait(0, 7), std::string(80, ' '));
  EXPECT_EQ(rig->row_at_wait(0, 21).substr(9, 31), " Select settings file  [A-Z]   ");
  EXPECT_EQ(rig->row_at_wait(0, 24).substr(0, 40), "Press the letter of the settings file to");
  EXPECT_EQ(rig->row_at_wait(0, 25).substr(0, 23), "F9Select Default Form  ");
  EXPECT_EQ(rig->attr_at_wait(0, 4, 10), 0x70);  // the bar on the first slot
}

// A page holds 15 files on rows 4 to 18. The first page therefore ends with O, and the other five,
// P to T, fill rows 4 to 8 of the second.
TEST(LetterPickList, TwentyFilesMakeTwoPages) {
  auto rig = with_files("{PgDn}{PgDn}r", "ABCDEFGHIJKLMNOPQRST");
  LetterPickResult r = letter_pick_list(rig->console, select_request());
  EXPECT_EQ(r.result, kLetterPickExisting);
  EXPECT_EQ(r.letter, 'R');
  // Slots run on across the pages: R is the third line of page two but slot 18.
  EXPECT_EQ(r.slot, 18);
  EXPECT_EQ(rig->row_at_wait(0, 25).substr(0, 10), "PgDnMore  ");
  EXPECT_EQ(rig->row_at_wait(0, 18).substr(9, 3), "O..");
  // The second page: slots 16..20 from row 4, and PgUp back. A second PgDn changes nothing.
  for (size_t wait : {1u, 2u}) {
    EXPECT_EQ(rig->row_at_wait(wait, 4).substr(9, 3), "P..");
    EXPECT_EQ(rig->row_at_wait(wait, 8).substr(9, 20), "T..       Settings T");
    EXPECT_EQ(rig->row_at_wait(wait, 9), std::string(80, ' '));
    EXPECT_EQ(rig->row_at_wait(wait, 25).substr(0, 10), "PgUpMore  ");
  }
}

// The second page is showing when b is pressed. The letter is looked up among all the files, not
// just those in view.
TEST(LetterPickList, AFileOnTheOtherPageIsFoundByItsLetter) {
  auto rig = with_files("{PgDn}b", "ABCDEFGHIJKLMNOPQRST");
  LetterPickResult r = letter_pick_list(rig->console, select_request());
  EXPECT_EQ(r.letter, 'B');
  EXPECT_EQ(r.slot, 2);
}

TEST(LetterPickList, F9EndsWhenAllowed) {
  auto rig = with_files("{F9}", "A");
  EXPECT_EQ(letter_pick_list(rig->console, select_request(true)).result, kLetterPickDefault);
}

TEST(LetterPickList, CreatingFormAcceptsAnUnusedLetter) {
  // The digit is refused with a beep and the form stays open; the lower-case z is then returned as
  // a capital.
  auto rig = with_files("5z", "AC");
  LetterPickResult r = letter_pick_list(rig->console, create_request());
  EXPECT_EQ(r.result, kLetterPickNew);
  EXPECT_EQ(r.letter, 'Z');
  EXPECT_EQ(rig->tones_at(test::kErrorHz), 1);  // "5" is no letter
  EXPECT_EQ(rig->row_at_wait(0, 24).substr(0, 52), "Press an unused letter to create a new settings file");
  // An existing letter in the creating form names that file (it is replaced by the caller).
  auto again = with_files("c", "AC");
  // Slot 2 is the place of C in the list, by which the caller can tell an existing file from a new
  // letter.
  EXPECT_EQ(letter_pick_list(again->console, create_request()).slot, 2);
}

TEST(LetterPickList, NothingFound) {
  auto none = with_files("", "");
  EXPECT_EQ(letter_pick_list(none->console, select_request()).result, kLetterPickNothing);
  // With an empty script and no cursor recorded, the selecting form has returned without waiting
  // for a key.
  EXPECT_TRUE(none->front().cursors.empty());

  // The creating form asks for a letter with "A" preset; an answer that is no letter beeps.
  auto create = with_files("5{Enter}b{Enter}", "");
  LetterPickResult r = letter_pick_list(create->console, create_request());
  EXPECT_EQ(r.result, kLetterPickNew);
  EXPECT_EQ(r.letter, 'B');
  EXPECT_EQ(create->tones_at(test::kErrorHz), 1);
  EXPECT_EQ(create->row_at_wait(0, 6).substr(0, 40), "Enter settings file to create [A-Z] :  A");
  EXPECT_EQ(create->row_at_wait(0, 24).substr(0, 60), "Press a letter between A and Z to identify the settings file");

  // Enter alone accepts the preset, so an untouched form gives A.
  auto preset = with_files("{Enter}", "");
  EXPECT_EQ(letter_pick_list(preset->console, create_request()).letter, 'A');
  auto cancel = with_files("{Esc}", "");
  EXPECT_EQ(letter_pick_list(cancel->console, create_request()).result, kLetterPickCancelled);
}

}  // namespace
}  // namespace kv::common
