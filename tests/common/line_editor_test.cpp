// The line editor: its key rules on text, template and cursor, and edit_field on the screen.
#include "common/line_editor.h"

#include <gtest/gtest.h>

#include "common/keyboard.h"
#include "common/line_editor_state.h"
#include "platform/frontend/key_script.h"
#include "tests/common/console_rig.h"

namespace kv::common {
namespace {

using test::ConsoleRig;

// The same coding as read_key: the character if there is one, otherwise the scan code times 256.
// The editor state can so be driven without a keyboard.
int code_of(pc::BiosKey key) { return key.character != 0 ? key.character : key.scan * 256; }

struct Outcome {
  std::string result;
  int cursor = 0;
  int key = 0;    // the key that ended the edit, 0 when none did
  int fulls = 0;  // keys that asked for the full tone
};

// Feeds the keys of a key script to the editor state as edit_field does (normalise, key, ...).
Outcome feed(LineEditorState& state, std::string_view keys) {
  Outcome run;
  for (const pc::ScriptStep& step : pc::parse_key_script(keys)) {
    // Normalising comes before each key and not after the last one. A test that looks at the view
    // after feeding must therefore call normalise itself.
    state.normalise();
    EditStep result = state.apply(code_of(step.key));
    run.fulls += result.full ? 1 : 0;
    if (result.ended) {
      run.key = code_of(step.key);
      // Keys after the ending one stay unread. The state belongs to the caller, so a later call
      // carries on from where this one stopped.
      break;
    }
  }
  run.result = state.result();
  run.cursor = state.cursor();
  return run;
}

struct Case {
  const char* what;
  // Cursor positions count from 0, so the last position of a field is max - 1.
  int max, cursor;
  const char* initial;
  const char* field_template;
  const char* keys;
  const char* result;
  int end_cursor;
  int fulls;
};

constexpr int kEnter = 13;

TEST(LineEditor, KeysAndTemplates) {
  // In the date rows only the digits move and the slashes stay put. Inserting x at position 1 of
  // 12/25/86 makes the digits 1x22586, of which six fit: 1x/22/58, with the cursor moved past the
  // slash to 3. Deleting there instead pulls the later digits left across both slashes and gives
  // 12/58/6.
  const Case cases[] = {
      {"typing at cursor 0 replaces the text", 10, 0, "Smith", "", "J{Enter}", "J", 1, 0},
      {"typing elsewhere keeps the text", 10, 5, "Smith", "", "J{Enter}", "SmithJ", 6, 0},
      {"Del first keeps the rest", 10, 0, "Smith", "", "{Del}J{Enter}", "Jmith", 1, 0},
      {"Home first keeps the text", 10, 0, "Smith", "", "{Home}J{Enter}", "JSmith", 1, 0},
      {"Alt-E keeps the text", 10, 0, "Smith", "", "{Alt-E}J{Enter}", "JSmith", 1, 0},
      {"an ignored key keeps replacing", 10, 0, "Smith", "", "{#1}J{Enter}", "J", 1, 0},
      {"insert in a full field loses the last character", 5, 1, "abcde", "", "x{Enter}", "axbcd", 2, 0},
      {"overwrite replaces", 5, 1, "abcde", "", "{Ins}xy{Enter}", "axyde", 3, 0},
      {"overwrite at the end lengthens", 5, 3, "abc", "", "{Ins}xy{Enter}", "abcxy", 4, 0},
      {"typing on the full last position stays and sounds", 3, 2, "abc", "", "xy{Enter}", "aby", 2, 2},
      {"typing over a blank last position is quiet", 3, 2, "ab", "", "x{Enter}", "abx", 2, 0},
      {"a one-position field is quiet", 1, 0, "a", "", "{Home}b{Enter}", "b", 0, 0},
      {"date template skips the slashes", 8, 0, "", "  /  /  ", "122586{Enter}", "12/25/86", 7, 0},
      {"date template keeps the slashes on insert", 8, 1, "12/25/86", "  /  /  ", "x{Enter}", "1x/22/58", 3, 0},
      {"date template moves over the slash", 8, 1, "12/25/86", "  /  /  ", "{Right}{Ins}9{Enter}", "12/95/86", 4, 0},
      {"date template deletes across the slash", 8, 1, "12/25/86", "  /  /  ", "{Del}{Enter}", "12/58/6", 1, 0},
      {"a fixed blank is skipped", 5, 0, "", "_|__", "abc{Enter}", "a bc", 4, 0},
      {"code 127 empties the text", 10, 3, "abc", "", "{#127}x{Enter}", "x", 1, 0},
      {"Backspace deletes before the cursor", 10, 3, "abc", "", "{Bksp}{Bksp}{Enter}", "a", 1, 0},
      {"Backspace at 0 does nothing", 10, 0, "abc", "", "{Bksp}{Enter}", "abc", 0, 0},
      {"Ctrl-Right goes to the next word", 20, 1, "one two three", "", "{Ctrl-Right}X{Enter}", "one Xtwo three", 5, 0},
      {"Ctrl-Left goes to the previous word", 20, 13, "one two three", "", "{Ctrl-Left}{Ctrl-Left}X{Enter}",
       "one Xtwo three", 5, 0},
      {"End then typing appends", 10, 0, "ab", "", "{End}c{Enter}", "abc", 3, 0},
      {"blanks at the end are dropped", 10, 2, "ab", "", "  {Enter}", "ab", 4, 0},
      {"a lone blank stays", 10, 0, "", "", "   {Enter}", " ", 3, 0},
      {"initial text is cut to the field", 3, 0, "abcdef", "", "{Home}{Enter}", "abc", 0, 0},
  };
  for (const Case& c : cases) {
    // Length and visible width are the same and scrolling is off, so these cases test the editing
    // rules alone.
    LineEditorState state(c.max, c.max, false, c.cursor, c.initial, c.field_template);
    Outcome run = feed(state, c.keys);
    EXPECT_EQ(run.result, c.result) << c.what;
    EXPECT_EQ(run.cursor, c.end_cursor) << c.what;
    // The full tone is asked for when a character on the last position is typed over. With "abc"
    // at cursor 2, x replaces c and y replaces x, which makes two; with "ab" the x fills a blank
    // and makes none.
    EXPECT_EQ(run.fulls, c.fulls) << c.what;
    // Every script ends with Enter, so any other key here means that an earlier key ended the edit
    // too soon.
    EXPECT_EQ(run.key, kEnter) << c.what;
  }
}

// The cursor may stand one place behind the text, at 3 for "abc". From 1, two rights reach that
// place and the third ends the edit; from 2, two lefts reach 0 and the third ends it. The ending
// key does not move the cursor.
TEST(LineEditor, CursorLeftAtZeroAndRightAtTheEndEndTheEdit) {
  struct EndCase {
    int cursor;
    const char* keys;
    int key;
    int end_cursor;
  } cases[] = {
      {0, "{Left}", extended_key(scan::kLeft), 0},
      {2, "{Left}{Left}{Left}", extended_key(scan::kLeft), 0},
      {3, "{Right}", extended_key(scan::kRight), 3},
      {1, "{Right}{Right}{Right}", extended_key(scan::kRight), 3},
  };
  for (const EndCase& c : cases) {
    LineEditorState state(10, 10, false, c.cursor, "abc", "");
    Outcome run = feed(state, c.keys);
    EXPECT_EQ(run.key, c.key) << c.keys;
    EXPECT_EQ(run.cursor, c.end_cursor) << c.keys;
    EXPECT_EQ(run.result, "abc") << c.keys;
  }
  // On the last position of a full field cursor right ends the edit too.
  LineEditorState full(3, 3, false, 2, "abc", "");
  // Here position 2 is the last one and there is no place behind the text, so the first Right
  // already ends the edit.
  EXPECT_EQ(feed(full, "{Right}").key, extended_key(scan::kRight));
}

TEST(LineEditor, EndingKeys) {
  const char* keys[] = {"{Esc}",  "{Enter}", "{Tab}",      "{BackTab}",   "{Up}",        "{Down}",
                        "{PgUp}", "{PgDn}",  "{Ctrl-End}", "{Ctrl-Home}", "{Ctrl-PgUp}", "{Ctrl-PgDn}",
                        "{F1}",   "{F5}",    "{F10}",      "{Alt-F10}"};
  for (const char* key : keys) {
    LineEditorState state(10, 10, false, 1, "abc", "");
    // The x is a tell-tale: if the key did not end the edit, x would be inserted at cursor 1 and
    // the text would become "axbc".
    Outcome run = feed(state, std::string(key) + "x");
    EXPECT_EQ(run.key, code_of(pc::parse_key_script(key)[0].key)) << key;
    EXPECT_EQ(run.result, "abc") << key;
  }
}

TEST(LineEditor, ScrollingFieldKeepsTheCursorInView) {
  LineEditorState state(20, 5, true, 0, "", "");
  feed(state, "abcdefg");
  state.normalise();
  // After seven letters the cursor is at 7. The view moves only as far as needed to show it in the
  // last of its 5 columns: 7 - 5 + 1 = 3.
  EXPECT_EQ(state.first(), 3);
  EXPECT_EQ(state.shown(), "defg_");
  feed(state, "{Home}");
  state.normalise();
  EXPECT_EQ(state.first(), 0);
  EXPECT_EQ(state.shown(), "abcde");
  // On the last position the view shows the end of the field.
  LineEditorState full(8, 5, true, 7, "abcdefgh", "");
  full.normalise();
  // The cursor is on the last position, 7, and no empty place follows, so the view covers
  // positions 3 to 7.
  EXPECT_EQ(full.first(), 3);
  EXPECT_EQ(full.shown(), "defgh");
}

TEST(LineEditor, ShowsUnfilledPositionsFromTheTemplate) {
  LineEditorState state(8, 8, false, 0, "12", "  /  /  ");
  // Unfilled positions show as underscores, while the slashes appear before anything is typed
  // there.
  EXPECT_EQ(state.shown(), "12/__/__");
  LineEditorState fixed_blank(4, 4, false, 0, "", "_|_");
  // The bar in the template stands for a fixed blank. The template has three characters for four
  // positions, and the one beyond it behaves as an ordinary unfilled position.
  EXPECT_EQ(fixed_blank.shown(), "_ __");
}

// Typing at cursor 0 drops the initial date. After 1225 the cursor has jumped over the second
// slash to position 6, and that slash is part of the result.
TEST(EditField, ShowsTheFieldAndReturnsTheResult) {
  ConsoleRig rig("1225{Enter}");
  FieldEdit edit;
  edit.row = 5;
  edit.col = 10;
  edit.fg = 15;
  edit.bg = 1;
  edit.max_length = 8;
  edit.width = 8;
  edit.field_template = "  /  /  ";
  edit.initial = "07/04/86";
  edit_field(rig.pc(), rig.console.screen.adapter(), edit);
  EXPECT_EQ(edit.result, "12/25/");
  // max_length is changed by the call: it comes back as the length of the result, 6 instead of 8.
  // A caller that uses the same FieldEdit again must set it anew.
  EXPECT_EQ(edit.max_length, 6);
  EXPECT_EQ(edit.cursor, 6);
  EXPECT_EQ(edit.key, 13);
  EXPECT_EQ(rig.row(5).substr(9, 8), "12/25/__");
  // The background goes in the high four bits and the foreground in the low four: 1 and 15 make
  // 1Fh.
  EXPECT_EQ(rig.attr(5, 10), 0x1F);
  // The cursor followed the typing and skipped the slashes: columns 10, 11, 13, 14, 16.
  ASSERT_EQ(rig.front().cursors.size(), 5u);
  const int cols[] = {10, 11, 13, 14, 16};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(rig.front().cursors[i].row(), 5);
    EXPECT_EQ(rig.front().cursors[i].col(), cols[i]);
  }
}

TEST(EditField, CursorShapeFollowsModeAndAdapterAndHidesAfterEachKey) {
  struct ShapeCase {
    bool monochrome;
    uint16_t insert, overwrite;
  } cases[] = {{false, 0x0007, 0x0607}, {true, 0x000D, 0x0C0D}};
  for (const ShapeCase& c : cases) {
    ConsoleRig rig("a{Ins}b{Enter}", test::RigOptions{c.monochrome});
    FieldEdit edit;
    edit.max_length = 5;
    edit.width = 5;
    edit_field(rig.pc(), rig.console.screen.adapter(), edit);
    const auto& cursors = rig.front().cursors;
    // One cursor is recorded per key wait. Ins takes effect after the second wait, so the
    // overwrite shape first appears at the third.
    ASSERT_EQ(cursors.size(), 4u);
    EXPECT_EQ(cursors[0].shape, c.insert);
    EXPECT_EQ(cursors[1].shape, c.insert);
    EXPECT_EQ(cursors[2].shape, c.overwrite);
    // Bit 13 of the shape word hides the cursor. It is still set after the last key, so a caller
    // that wants a cursor has to show it again.
    EXPECT_TRUE(rig.pc().memory().read16(pc::bios::kCursorShape) & 0x2000);
    EXPECT_EQ(edit.result, "ab");
  }
}

TEST(EditField, FullToneOnlyWhenTypingOverACharacter) {
  // End comes first because typing at cursor 0 would replace the text. It puts the cursor on the
  // blank third position, the last of the field.
  ConsoleRig rig("{End}xy{Enter}");
  FieldEdit edit;
  edit.max_length = 3;
  edit.width = 3;
  edit.initial = "ab";
  edit_field(rig.pc(), rig.console.screen.adapter(), edit);
  EXPECT_EQ(edit.result, "aby");
  EXPECT_EQ(rig.tones_at(test::kFullHz), 1);  // "x" filled a blank, "y" replaced the "x"
}

TEST(EditField, LongOneLineFieldRunsOnPastColumn80) {
  ConsoleRig rig("{End}{Enter}");
  FieldEdit edit;
  edit.row = 3;
  edit.col = 75;
  edit.max_length = 10;
  edit.width = 10;
  edit.initial = "abcdefgh";
  edit_field(rig.pc(), rig.console.screen.adapter(), edit);
  // Columns 75 to 80 take the first six characters, and the remaining four positions go on at
  // column 1 of the next row.
  EXPECT_EQ(rig.row(3).substr(74), "abcdef");
  EXPECT_EQ(rig.row(4).substr(0, 4), "gh__");
  EXPECT_EQ(rig.front().cursors[1].row(), 4);
  // After End the cursor is 8 places into the field: column 75 + 8 = 83, which is column 3 of row
  // 4.
  EXPECT_EQ(rig.front().cursors[1].col(), 3);
}

TEST(EditField, MultiLineFieldWrapsAtItsWidth) {
  ConsoleRig rig("{End}{Enter}");
  FieldEdit edit;
  edit.row = 10;
  edit.col = 5;
  edit.max_length = 12;
  // A width smaller than the length makes the field a block: 12 positions in lines of 5, 5 and 2.
  edit.width = 5;
  edit.initial = "abcdefg";
  edit_field(rig.pc(), rig.console.screen.adapter(), edit);
  // The sixth character compared lies outside the block and must stay blank.
  EXPECT_EQ(rig.row(10).substr(4, 6), "abcde ");
  EXPECT_EQ(rig.row(11).substr(4, 6), "fg___ ");
  EXPECT_EQ(rig.row(12).substr(4, 6), "__    ");
  EXPECT_EQ(rig.front().cursors[1].row(), 11);
  // Position 7 is one full line of 5 and 2 more, so the cursor is on row 11 at column 5 + 2 = 7.
  EXPECT_EQ(rig.front().cursors[1].col(), 7);
}

}  // namespace
}  // namespace kv::common
