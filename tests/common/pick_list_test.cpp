// The highlight-bar pick list: moves, typed numbers, letters, flag bits and the bar colours.
#include "common/pick_list.h"

#include <gtest/gtest.h>

#include "common/prompts.h"
#include "platform/frontend/key_script.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// An attribute byte is background * 16 + foreground, so 0x70 is 0 on 7, 0x0F is 15 on 0 and 0x07
// is 7 on 0.
constexpr uint8_t kSelect = 0x70;  // 0 on colour_select 7
constexpr uint8_t kBright = 0x0F;
constexpr uint8_t kNormal = 0x07;

// A list of `count` entries at column 10 from row 2, one row apart.
PickList list_of(int count, int16_t flags = 0) {
  // Entry k (from 0) has its bar on row 2 + k from column 10, and the tests read attributes there.
  // What is not set here keeps the defaults of PickList, so a test sets the current entry, prompt
  // or letters afterwards.
  PickList p;
  p.pk_flags = flags;
  p.pk_count = static_cast<int16_t>(count);
  p.pk_first_row = 2;
  p.pk_first_col = 10;
  p.pk_row_step = 1;
  return p;
}

// Takes the first key of the script only. A key without a character, such as F1, is passed on as
// its scan code times 256, which keeps it apart from plain characters.
std::string key_of(const char* script) {
  pc::BiosKey k = pc::parse_key_script(script).at(0).key;
  return key_text(k.character != 0 ? k.character : k.scan * 256);
}

// `start` counts from 0 like pk_current, while `number` counts from 1 like pk_number: start 8 is
// entry number 9.
struct MoveCase {
  int count;
  int16_t start;
  const char* keys;  // ends with the key that chooses
  int number;
};

// Tab and BackTab move five entries and stop at an end before they wrap: from 2 to 7 (number 8),
// from 8 to 11 because 13 is past the list, and only from 11 round to 0. Up and Down wrap at once,
// Space moves like Down, and Home, End and Left do nothing in a list without columns.
TEST(PickList, MovesWrapAndStop) {
  const MoveCase cases[] = {
      {12, 8, "{Tab}{Enter}", 12},     {12, 11, "{Tab}{Enter}", 1},    {12, 2, "{Tab}{Enter}", 8},
      {12, 0, "{BackTab}{Enter}", 12}, {12, 3, "{BackTab}{Enter}", 1}, {12, 9, "{BackTab}{Enter}", 5},
      {5, 0, "{Up}{Enter}", 5},        {5, 4, "{Down}{Enter}", 1},     {5, 1, "{Space}{Space}{Enter}", 4},
      {9, 4, "{Ctrl-Home}{Enter}", 1}, {9, 4, "{Ctrl-End}{F10}", 9},   {9, 4, "{Home}{End}{Left}{Enter}", 5},
  };
  for (const MoveCase& c : cases) {
    ConsoleRig rig(c.keys);
    // Without kKeepCurrent the pick would begin on entry 0 and ignore the start of the case.
    PickList p = list_of(c.count, pick::kKeepCurrent);
    p.pk_current = c.start;
    pick_list(rig.console, p);
    EXPECT_EQ(p.pk_number, c.number) << c.keys << " from " << c.start;
    // A choice made with the bar gives its number with a leading space, " 12"; a typed one gives
    // the bare digits.
    EXPECT_EQ(p.pk_text, " " + std::to_string(c.number)) << c.keys;
    EXPECT_EQ(p.pk_current, c.number - 1) << c.keys;
    // F10 chooses too, as in the Ctrl-End case, and is reported as Enter.
    EXPECT_EQ(rig.console.key, "\r") << c.keys;
  }
}

TEST(PickList, StartsOnTheFirstEntryUnlessKept) {
  ConsoleRig rig("{Enter}");
  PickList p = list_of(5);
  // This is ignored because kKeepCurrent is not set, so Enter chooses number 1 and not 4.
  p.pk_current = 3;
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_number, 1);
}

// 13 is above the count of 12, so Enter beeps once and the pick goes on with an empty answer. If
// the old digits stayed, the 12 typed next would be refused, as an answer here holds two digits.
TEST(PickList, TypedNumbersOutsideTheListBeepAndAreDropped) {
  ConsoleRig rig("13{Enter}12{Enter}");
  PickList p = list_of(12);
  pick_list(rig.console, p);
  EXPECT_EQ(rig.tones_at(test::kShortHz), 1);
  EXPECT_EQ(p.pk_number, 12);
  EXPECT_EQ(p.pk_text, "12");
  EXPECT_EQ(p.pk_current, 11);
}

// The digits stand on row 21 behind the prompt. The prompt's 9 characters fill columns 25 to 33,
// so the mark is in column 34, which is index 33 of the row text, and the digits follow it.
TEST(PickList, TypingEditsTheAnswerShownAfterThePrompt) {
  // Waits: 0 before "1", 1 before "2", 2 before "3", 3 before Bksp, ... 7 before "7", 8 before Up.
  ConsoleRig rig("123{Bksp}{Bksp}4{#127}7{Up}{Up}{Enter}");
  PickList p = list_of(12, pick::kKeepPrompt);
  p.pk_prompt = "Choice : ";
  pick_list(rig.console, p);
  // Character 221 stands before the typed digits and disappears with the last of them.
  const std::string mark(1, static_cast<char>(221));
  EXPECT_EQ(rig.row_at_wait(3, 21).substr(24, 14), "Choice : " + mark + "12  ");  // a third digit is refused
  EXPECT_EQ(rig.attr_at_wait(3, 21, 34), kSelect);
  EXPECT_EQ(rig.row_at_wait(4, 21).substr(33, 4), mark + "1  ");
  EXPECT_EQ(rig.row_at_wait(7, 21).substr(33, 4), "    ");  // 127 cleared "4"
  EXPECT_EQ(rig.row_at_wait(9, 21).substr(33, 4), "    ");  // Up dropped "7" without moving
  EXPECT_EQ(p.pk_number, 12);                               // the second Up moved from entry 1 to 12
}

// After the call the bar is no longer highlighted, so the highlighted state has to be read from
// the screen kept at a wait. With three entries the bar covers columns 10 to 12.
TEST(PickList, EscEndsWithoutAChoiceAndTheBarLosesItsHighlight) {
  ConsoleRig rig("{Down}{Esc}");
  PickList p = list_of(3);
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_number, 0);
  EXPECT_EQ(p.pk_text, "");
  EXPECT_EQ(rig.console.key, "\x1b");
  EXPECT_EQ(rig.attr_at_wait(0, 2, 10), kSelect);
  EXPECT_EQ(rig.attr_at_wait(1, 2, 10), kBright);  // entry 1 took the bar from entry 0
  EXPECT_EQ(rig.attr_at_wait(1, 3, 12), kSelect);
  EXPECT_EQ(rig.attr_at_wait(1, 3, 13), kNormal);  // bar width 3
  EXPECT_EQ(rig.attr(3, 10), kBright);             // and lost it at the end
}

// Both picks share one rig, and its waits count on: wait 0 belongs to the first list and wait 1 to
// the second. Four columns from 10 end at 13, and 39 columns end at 48.
TEST(PickList, BarIsFourWideFromTenEntriesOrAsGiven) {
  ConsoleRig rig("{Enter}{Enter}");
  PickList p = list_of(10);
  pick_list(rig.console, p);
  EXPECT_EQ(rig.attr_at_wait(0, 2, 13), kSelect);
  EXPECT_EQ(rig.attr_at_wait(0, 2, 14), kNormal);
  p = list_of(3, pick::kBarWidth);
  p.pk_bar_width = 39;
  pick_list(rig.console, p);
  EXPECT_EQ(rig.attr_at_wait(1, 2, 48), kSelect);
  EXPECT_EQ(rig.attr_at_wait(1, 2, 49), kNormal);
}

// The number and text stay empty, but pk_current still tells where the bar stood, here on entry 1
// after Down. The ending key itself is left in console.key, and with this flag even F10 does not
// choose.
TEST(PickList, FunctionKeysEndWithoutAChoiceWithBitOne) {
  const char* keys[] = {"{F1}", "{F9}", "{F10}", "{PgUp}", "{PgDn}"};
  for (const char* k : keys) {
    ConsoleRig rig(std::string("{Down}") + k);
    PickList p = list_of(4, pick::kFunctionKeysEnd);
    pick_list(rig.console, p);
    EXPECT_EQ(p.pk_number, 0) << k;
    EXPECT_EQ(p.pk_text, "") << k;
    EXPECT_EQ(p.pk_current, 1) << k;
    EXPECT_EQ(rig.console.key, key_of(k)) << k;
  }
  // Without bit 1 they do not end the pick (F10 chooses).
  ConsoleRig rig("{F1}{PgDn}{F10}");
  PickList p = list_of(4);
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_number, 1);
}

TEST(PickList, HotLettersChooseAtOnceAndBarsKeepTheirHotLetter) {
  ConsoleRig rig("{Down}xd");
  const char* entries[] = {"Alpha", "Lotus", "Sylk", "Dbase"};
  for (int i = 0; i < 4; ++i) {
    // The entries are printed where list_of puts the bars, since the pick list colours cells that
    // are already on the screen.
    rig.console.screen.at(2 + i, 10);
    rig.console.screen.scr_text = entries[i];
    rig.console.screen.print_hot_at();
  }
  PickList p = list_of(4, pick::kHotLetters | pick::kBarWidth);
  p.pk_bar_width = 6;
  // The place of a letter here is the index of its entry: D is at index 3, so "d" gives number 4.
  // Case does not matter, and the text comes back as a capital.
  p.pk_letters = "ALSD";
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_number, 4);
  EXPECT_EQ(p.pk_current, 3);
  EXPECT_EQ(p.pk_text, "D");
  // One wait each for Down, "x" and "d": the hot letter ended the pick without an Enter.
  EXPECT_EQ(rig.front().cursors.size(), 3u);       // "x" was not one of the letters
  EXPECT_EQ(rig.attr_at_wait(1, 2, 10), kBright);  // "Alpha" lost the bar: its A bright again
  EXPECT_EQ(rig.attr_at_wait(1, 2, 11), kNormal);
  EXPECT_EQ(rig.attr_at_wait(1, 3, 15), kSelect);
}

// With kLetterAnswer a letter becomes the answer but Enter must still end the pick. Adding
// kHotLetters ends it at once, with the capital in pk_text and the key as typed. kLetterEnds also
// ends at once but leaves the text empty and puts the capital in the key.
TEST(PickList, LetterAnswers) {
  struct Case {
    int16_t flags;
    const char* keys;
    int number;
    std::string text;
    std::string key;
  } cases[] = {
      {pick::kLetterAnswer, "b{Enter}", 0, "B", "\r"},
      {pick::kLetterAnswer, "{Down}{Enter}", 2, " 2", "\r"},
      {pick::kLetterAnswer | pick::kHotLetters, "q", 0, "Q", "q"},
      {pick::kLetterEnds, "{Down}k", 0, "", "K"},
  };
  for (const Case& c : cases) {
    ConsoleRig rig(c.keys);
    PickList p = list_of(3, c.flags);
    pick_list(rig.console, p);
    EXPECT_EQ(p.pk_number, c.number) << c.keys;
    EXPECT_EQ(p.pk_text, c.text) << c.keys;
    EXPECT_EQ(rig.console.key, c.key) << c.keys;
  }
}

TEST(PickList, HelpLineFollowsTheBar) {
  ConsoleRig rig("{Down}{Enter}");
  // Row 25 is filled first, so that the check for a blank row proves it was cleared.
  rig.console.screen.at(25, 1);
  rig.console.screen.print_in(Colour::kNormal, 1, "F10 Continue");
  PickList p = list_of(2, pick::kLetterEnds);
  p.pk_help = {"first help", "second help"};
  pick_list(rig.console, p);
  EXPECT_EQ(rig.row_at_wait(0, 24).substr(0, 11), "first help ");
  EXPECT_EQ(rig.row_at_wait(1, 24).substr(0, 12), "second help ");
  EXPECT_EQ(rig.row_at_wait(0, 25), std::string(80, ' '));  // bit 128 clears row 25 too

  ConsoleRig quiet("{Enter}");
  // With help off the texts in pk_help are not shown and row 24 stays blank.
  quiet.shared.show_help = 0;
  PickList q = list_of(2);
  q.pk_help = {"first help", "second help"};
  pick_list(quiet.console, q);
  EXPECT_EQ(quiet.row(24), std::string(80, ' '));
}

// Right adds 4 and stays put when no entry is there: 5 goes to 9, then 13 is refused. End runs
// along the row to the last column that has an entry, so 1 reaches 9, but 2 stops at 6 because 10
// is past the list. Home from 9 goes to 8, the top of its column.
TEST(PickList, ColumnsMoveInsideTheGrid) {
  // 10 entries, 4 per column: columns start at entries 0, 4 and 8, 20 columns apart.
  struct Case {
    int16_t start;
    const char* keys;
    int number;
  } cases[] = {{5, "{Right}{Enter}", 10}, {5, "{Right}{Right}{Enter}", 10}, {9, "{Home}{Enter}", 9},
               {8, "{Left}{Enter}", 5},   {2, "{End}{Enter}", 7},           {1, "{End}{Enter}", 10},
               {1, "{Left}{Enter}", 2}};
  for (const Case& c : cases) {
    ConsoleRig rig(c.keys);
    PickList p = list_of(10, pick::kColumns | pick::kKeepCurrent);
    p.pk_per_column = 4;
    p.pk_col_step = 20;
    p.pk_row_step = 2;
    p.pk_current = c.start;
    pick_list(rig.console, p);
    EXPECT_EQ(p.pk_number, c.number) << c.keys << " from " << c.start;
    const int k = c.number - 1;
    // The last wait is the one answered by Enter, when the bar is still highlighted at its final
    // place. For k = 9 that is row 2 + 1 * 2 = 4 and column 10 + 2 * 20 = 50.
    const size_t last_wait = rig.front().cursors.size() - 1;
    EXPECT_EQ(rig.attr_at_wait(last_wait, 2 + (k % 4) * 2, 10 + (k / 4) * 20), kSelect) << c.keys;
  }
}

TEST(PickList, PromptPositionAndTextAreKeptOnlyWithTheirBits) {
  ConsoleRig rig("{Enter}{Enter}{Enter}");
  PickList p = list_of(2, pick::kKeepPrompt);
  p.pk_prompt = "Pick :";
  p.pk_prompt_row = 5;
  p.pk_prompt_col = 40;
  pick_list(rig.console, p);
  EXPECT_EQ(rig.row_at_wait(0, 21).substr(24, 6), "Pick :");
  EXPECT_EQ(p.pk_prompt_row, 21);

  p.pk_flags = pick::kKeepPrompt | pick::kKeepPromptPosition;
  // The position has to be set again, because the call without kKeepPromptPosition stored its own
  // row 21 in the list.
  p.pk_prompt_row = 5;
  p.pk_prompt_col = 40;
  pick_list(rig.console, p);
  EXPECT_EQ(rig.row_at_wait(1, 5).substr(39, 6), "Pick :");

  p.pk_flags = 0;
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_prompt, "");
}

// The quit action returns here, so the pick carries on: Down still moves the bar and Enter chooses
// number 2.
TEST(PickList, QuitKeyCallsQuitActionAndGoesOn) {
  ConsoleRig rig("{Alt-F10}{Down}{Enter}");
  PickList p = list_of(3);
  pick_list(rig.console, p);
  EXPECT_EQ(rig.quits, 1);
  EXPECT_EQ(p.pk_number, 2);
}

// With no entries Enter and Down have nothing to act on and the pick keeps waiting. Once "z" has
// given an answer, the next Enter ends it.
TEST(PickList, EmptyListWaitsForALetterOrEsc) {
  ConsoleRig rig("{Enter}{Down}z{Enter}");
  PickList p = list_of(0, pick::kLetterAnswer);
  pick_list(rig.console, p);
  EXPECT_EQ(p.pk_text, "Z");
  EXPECT_EQ(p.pk_number, 0);
}

}  // namespace
}  // namespace kv::common
