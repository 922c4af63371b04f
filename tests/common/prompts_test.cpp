// Prompts on a program's console: Enter pause, Y/N, input fields and the quit key.
#include "common/prompts.h"

#include <gtest/gtest.h>

#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// Esc comes back as itself, but F10 is turned into Enter. The number of cursors recorded is the
// number of keys waited for, so it shows that "x" and Up were read and passed over.
TEST(PressEnter, WaitsForEnterEscOrF10AndIgnoresTheRest) {
  struct Case {
    const char* keys;
    std::string key;  // the key it returns with
    int keys_read;
  } cases[] = {{"x{Up}{Enter}", "\r", 3}, {"{Esc}", "\x1b", 1}, {"y{F10}", "\r", 2}};
  for (const Case& c : cases) {
    // The extra Enter lets a case end even if its own last key is not accepted; keys_read then
    // comes out too high and the test fails on the count.
    ConsoleRig rig(std::string(c.keys) + "{Enter}");
    rig.console.screen.at(8, 10);
    press_enter(rig.console);
    EXPECT_EQ(rig.console.key, c.key) << c.keys;
    EXPECT_EQ(static_cast<int>(rig.front().cursors.size()), c.keys_read) << c.keys;
    EXPECT_EQ(rig.row(8).substr(9, 23), "Press Enter to Continue");
    EXPECT_EQ(rig.attr(8, 10), 0x0F);
    EXPECT_TRUE(rig.front().cursors[0].hidden());
  }
}

// Once the quit action returns, the prompt waits again, so it is the Enter that ends it.
TEST(PressEnter, QuitKeyCallsQuitActionAndWaitsAgain) {
  ConsoleRig rig("{Alt-F10}{Enter}");
  press_enter(rig.console);
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(rig.console.key, "\r");
}

// An empty default_answer means that there is no default, and Enter is then refused with a beep
// like a wrong key.
struct YesNoCase {
  const char* default_answer;
  const char* keys;
  std::string answer;
  int beeps;
};

// Each refused key beeps once: "x", "7" and Up make three before N is accepted. Letters are taken
// in either case and returned as capitals, F10 takes the default like Enter, and the quit key
// makes no beep.
TEST(AskYesNo, AnswersDefaultsAndRefusals) {
  const YesNoCase cases[] = {
      {"Y", "{Enter}", "Y", 0}, {"N", "{F10}", "N", 0},    {"", "{Enter}n", "N", 1},   {"N", "y", "Y", 0},
      {"Y", "x7{Up}N", "N", 3}, {"Y", "{Esc}", "\x1b", 0}, {"", "{Alt-F10}y", "Y", 0},
  };
  for (const YesNoCase& c : cases) {
    ConsoleRig rig(c.keys);
    Console& con = rig.console;
    // The 8 characters of "[Y/N] : " fill columns 30 to 37, so the answer stands in column 38,
    // which is index 37 of the row text.
    con.screen.at(24, 30);
    con.screen.use(Colour::kBright, 3);
    con.fld_init = c.default_answer;
    ask_yes_no(con);
    EXPECT_EQ(con.answer, c.answer) << c.keys;
    EXPECT_EQ(rig.tones_at(test::kErrorHz), c.beeps) << c.keys;
    EXPECT_EQ(rig.row(24).substr(29, 8), "[Y/N] : ");
    // The cursor waited visibly on the default; the answer replaced it there.
    EXPECT_EQ(rig.front().cursors[0].col(), 38);
    EXPECT_FALSE(rig.front().cursors[0].hidden());
    // Esc gives an answer that is not a letter to be shown, so the cell is left unchecked.
    if (c.answer != "\x1b") {
      EXPECT_EQ(rig.row(24)[37], c.answer[0]) << c.keys;
    }
    // Bit 0x2000 of the BIOS cursor shape hides the cursor, which must be off again after the
    // answer.
    EXPECT_TRUE(rig.pc().memory().read16(pc::bios::kCursorShape) & 0x2000);
    EXPECT_EQ(con.screen.scr_col, 30);
  }
}

// Only a letter typed as the very first key clears the preset. Del first removes the D, and X is
// then inserted before "ATA"; Home first keeps "DATA" whole behind the X.
TEST(FieldEntry, FirstLetterReplacesThePresetTextDelAndHomeKeepIt) {
  struct Case {
    const char* keys;
    const char* result;
  } cases[] = {{"X{Enter}", "X"}, {"{Del}X{Enter}", "XATA"}, {"{Home}X{Enter}", "XDATA"}, {"{Enter}", "DATA"}};
  for (const Case& c : cases) {
    ConsoleRig rig(c.keys);
    Console& con = rig.console;
    con.screen.at(8, 20);
    con.screen.use(Colour::kBright, 2);
    con.fld_max = 10;
    con.fld_init = "DATA";
    field_entry(con);
    EXPECT_EQ(con.fld_result, c.result) << c.keys;
    EXPECT_EQ(con.key, "\r");
    EXPECT_EQ(rig.attr(8, 20), 0x07) << "the field is edited in the normal colours of set 1";
    EXPECT_EQ(con.screen.scr_fg, 15) << "the caller's colours come back";
  }
}

// The text goes from "ab " to "Xab " after the second Left ran against the start, and to "Xab c"
// after Right ran against the end.
TEST(FieldEntry, CursorKeysAtTheEndsResumeTheEditWithoutLosingText) {
  // Home, then cursor left at position 0: the edit resumes, and the next letter must not replace
  // what was typed.
  ConsoleRig rig("ab {Home}{Left}{Left}X{End}{Right}c{Enter}");
  Console& con = rig.console;
  con.fld_max = 10;
  field_entry(con);
  EXPECT_EQ(con.fld_result, "Xab c");
  EXPECT_EQ(con.key, "\r");
}

// The restart drops "abc" and brings back the preset "init", which "z" replaces as the first key.
TEST(FieldEntry, QuitKeyCallsQuitActionAndStartsAgain) {
  ConsoleRig rig("abc{Alt-F10}z{Enter}");
  Console& con = rig.console;
  con.fld_max = 5;
  con.fld_init = "init";
  field_entry(con);
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(con.fld_result, "z");
}

// Up and PgDn each end an edit, which beeps and starts again with the text so far as its preset.
// F10 is accepted and, unlike in press_enter, stays F10 in key.
TEST(EntryUntilDone, OtherEndingKeysBeepAndTheTextStays) {
  ConsoleRig rig("ab{Up}{PgDn}c{F10}");
  Console& con = rig.console;
  con.fld_max = 5;
  con.fld_init = "old";
  entry_until_done(con, true);
  EXPECT_EQ(rig.tones_at(test::kErrorHz), 2);
  EXPECT_EQ(con.fld_result, "c");  // each new edit starts with its cursor at 0, so "c" replaces "ab"
  EXPECT_EQ(con.key, con.shared.key_f10);
  // The unused part of the five-character field is shown as underscores.
  EXPECT_EQ(rig.row(1).substr(0, 5), "c____");
}

// Esc ends the entry without a beep or a retry, and what was typed remains in fld_result.
TEST(EntryUntilDone, EscEnds) {
  ConsoleRig rig("x{Esc}");
  Console& con = rig.console;
  con.fld_max = 3;
  entry_until_done(con);
  EXPECT_EQ(con.key, "\x1b");
  EXPECT_EQ(con.fld_result, "x");
}

// answer_upper cuts the answer to its first character, "yes" to "Y". A two-character key that
// begins with a zero byte is kept whole, as its second byte is a code and not a letter.
TEST(TextRoutines, AnswerAndWorkVariable) {
  ConsoleRig rig;
  Console& con = rig.console;
  struct Case {
    std::string answer, upper;
  } cases[] = {{"yes", "Y"}, {"n", "N"},      {"", ""}, {std::string("\0H", 2), std::string("\0H", 2)},
               {"7", "7"},   {"\x82", "\x82"}};
  for (const Case& c : cases) {
    con.answer = c.answer;
    answer_upper(con);
    EXPECT_EQ(con.answer, c.upper);
  }
  // The calls below work on con.work in turn, each on what the one before left. Trimming takes
  // tabs and line ends as well as spaces, and capitalise starts a new word after a space or hyphen
  // but not after an apostrophe or digit.
  con.work = std::string("\t  o'neil 2nd-rate \r\n", 21);
  trim_right(con);
  EXPECT_EQ(con.work, "\t  o'neil 2nd-rate");
  trim_left(con);
  EXPECT_EQ(con.work, "o'neil 2nd-rate");
  capitalise(con);
  EXPECT_EQ(con.work, "O'neil 2nd-Rate");
  to_upper(con);
  EXPECT_EQ(con.work, "O'NEIL 2ND-RATE");
  to_lower(con);
  EXPECT_EQ(con.work, "o'neil 2nd-rate");
}

}  // namespace
}  // namespace kv::common
