// The record form's value rules (typed text to stored value, and back) and the memo editor's text
// with its line breaks and size limit.
#include <gtest/gtest.h>

#include "kvmain/field_rules.h"
#include "kvmain/memo_text.h"
#include "kvmain/record_changes.h"
#include "tests/support/temp_pc.h"

namespace kv::kvmain {
namespace {

// Tests three parts of the record form: the conversion between typed and stored field values, the
// memo text with its cursor, and the check for room before a write. The conversion tests walk
// tables, so a new case is one more row. Each memo test sends keys to a single object, and what it
// expects depends on the cursor and the insert mode that earlier keys left behind, so its steps
// cannot be reordered. The last test builds temporary PCs with different data drives and compares
// the refusal texts in full.
struct TypedCase {
  const char* what;
  FieldRule rule;
  const char* typed;
  const char* stored;   // nullptr: refused
  const char* problem;  // the start of the refusal
};

TEST(FieldRules, TypedTextsAreStoredByTheFieldsRulesOrRefused) {
  const FieldRule name{"NAME", 'C', 6, 0};
  // The width counts the sign and the point, so 9 with 2 decimals leaves six positions before the
  // point. 1234567.5 would need ten as 1234567.50 and is refused.
  const FieldRule balance{"BALANCE", 'N', 9, 2};
  const FieldRule joined{"JOINED", 'D', 8, 0};
  const FieldRule active{"ACTIVE", 'L', 1, 0};
  const TypedCase cases[] = {
      {"text padded to the width", name, "Ada", "Ada   ", nullptr},
      {"text longer than the field", name, "Abcdefg", nullptr, "NAME takes at most 6 characters"},
      {"number right-aligned with its decimals", balance, "12.5", "    12.50", nullptr},
      {"negative number", balance, " -42.5 ", "   -42.50", nullptr},
      {"extra decimals rounded", balance, "1.006", "     1.01", nullptr},
      {"number too wide", balance, "1234567.5", nullptr, "1234567.5 does not fit BALANCE (9 positions, 2 decimals)"},
      {"letters in a number", balance, "12a", nullptr, "BALANCE takes a number: 12a is not one"},
      {"an exponent is no plain number", balance, "1E3", nullptr, "BALANCE takes a number"},
      {"empty number", balance, "", "         ", nullptr},
      {"date of a leap year", joined, "2/29/1988", "19880229", nullptr},
      {"two-digit year", joined, "7-4-86", "19860704", nullptr},
      {"29 February of a common year", joined, "2/29/1987", nullptr, "2/29/1987 is no calendar date"},
      {"31 April", joined, "4/31/1986", nullptr, "4/31/1986 is no calendar date"},
      {"month 13", joined, "13/1/1986", nullptr, "13/1/1986 is no calendar date"},
      {"day 0", joined, "3/0/1986", nullptr, "3/0/1986 is no calendar date"},
      {"empty date", joined, "  ", "        ", nullptr},
      {"logical in lower case", active, "y", "Y", nullptr},
      {"logical F", active, "F", "F", nullptr},
      {"logical that is no letter of the four", active, "X", nullptr, "ACTIVE takes Y, N, T or F"},
  };
  for (const TypedCase& c : cases) {
    // The year is passed as a fixed 1990, so what is expected of a two-digit year does not move
    // with the day of the run: 7-4-86 is stored as 19860704.
    const TypedValue v = stored_from_typed(c.rule, c.typed, 1990);
    if (c.stored != nullptr) {
      EXPECT_TRUE(v.ok()) << c.what << ": " << v.problem;
      EXPECT_EQ(v.stored, c.stored) << c.what;
    } else {
      EXPECT_FALSE(v.ok()) << c.what << " was stored as [" << v.stored << "]";
      // rfind from position 0 can match only at the very start, so a row may give just the opening
      // words of the refusal. A row without a stored value therefore needs a problem text, because
      // a null one would be read here.
      EXPECT_EQ(v.problem.rfind(c.problem, 0), 0u) << c.what << ": " << v.problem;
    }
  }
}

TEST(FieldRules, EditedTextsGiveBackTheStoredValue) {
  // The three arrays are parallel and the loop is bounded by this one alone, so a rule added here
  // needs an entry at the same place in the other two.
  const FieldRule rules[] = {{"NAME", 'C', 8, 0}, {"BALANCE", 'N', 9, 2}, {"JOINED", 'D', 8, 0}, {"ACTIVE", 'L', 1, 0}};
  const char* stored[] = {"Ada B   ", "  -310.00", "19860704", "T"};
  const char* shown[] = {"Ada B", "-310.00", "07/04/1986", "T"};
  for (size_t i = 0; i < std::size(rules); ++i) {
    const std::string text = editable_text(rules[i], stored[i], "/");
    EXPECT_EQ(text, shown[i]) << rules[i].name;
    // The text shown for editing goes back through the typing rules, so a field that is opened and
    // left alone must give the same stored characters, padding included.
    EXPECT_EQ(stored_from_typed(rules[i], text, 1990).stored, stored[i]) << rules[i].name;
  }
}

TEST(MemoText, LineBreaksAreStoredAsCarriageReturnLineFeed) {
  MemoText memo("Pays by the tenth.\r\nSecond");
  ASSERT_EQ(memo.lines().size(), 2u);
  // A new memo has its cursor at the start of the first line, so End puts the typed words after
  // "tenth." and not after "Second".
  memo.press(MemoKey::kEnd);
  for (char ch : std::string(" Call")) memo.type(ch);
  memo.press(MemoKey::kEnter);
  for (char ch : std::string("Third")) memo.type(ch);
  EXPECT_EQ(memo.text(), "Pays by the tenth. Call\r\nThird\r\nSecond");
  // The size includes the two characters of each line break, as the limit is kept on the text as
  // stored.
  EXPECT_EQ(memo.size(), memo.text().size());
  // Backspace at the start of a line joins it to the line above, Del at the end joins the next.
  memo.press(MemoKey::kHome);
  memo.press(MemoKey::kBackspace);
  EXPECT_EQ(memo.text(), "Pays by the tenth. CallThird\r\nSecond");
  // The cursor has to be at the end of the joined line again, or Del would take a character
  // instead of the break.
  memo.press(MemoKey::kEnd);
  memo.press(MemoKey::kDelete);
  EXPECT_EQ(memo.text(), "Pays by the tenth. CallThirdSecond");
}

TEST(MemoText, OverwriteReplacesAndInsertPushesOn) {
  MemoText memo("abc");
  // A new memo starts in insert mode and this key toggles it, so the first press switches to
  // overwriting and the second one below switches back.
  memo.press(MemoKey::kInsert);
  EXPECT_FALSE(memo.inserting());
  memo.type('X');
  memo.press(MemoKey::kEnd);
  memo.type('d');  // past the end, overwrite adds
  EXPECT_EQ(memo.text(), "Xbcd");
  memo.press(MemoKey::kInsert);
  memo.press(MemoKey::kHome);
  memo.type('_');
  EXPECT_EQ(memo.text(), "_Xbcd");
}

TEST(MemoText, TheLimitIsKeptAndLongLinesAreBroken) {
  MemoText full(std::string(kMemoLimit + 50, 'a'));
  EXPECT_EQ(full.size(), kMemoLimit) << "a longer text read in is cut to the limit";
  // A full line with its CR LF takes kMemoLineWidth + 2 characters, so the first break after a
  // full line leaves the remainder kMemoLineWidth.
  EXPECT_EQ(full.text().find('\r') % (kMemoLineWidth + 2), kMemoLineWidth) << "lines are broken at the width";
  full.press(MemoKey::kEnd);
  EXPECT_FALSE(full.type('b'));
  EXPECT_FALSE(full.press(MemoKey::kEnter));
  EXPECT_EQ(full.size(), kMemoLimit);
  // The cursor is at the end of the full first line. Removing one character makes both the line
  // and the memo one short, so the b fits without a new line break, which would need two more
  // characters.
  full.press(MemoKey::kBackspace);
  EXPECT_TRUE(full.type('b'));
  EXPECT_EQ(full.size(), kMemoLimit);

  MemoText line(std::string(kMemoLineWidth, 'x'));
  line.press(MemoKey::kEnd);
  EXPECT_TRUE(line.type('y')) << "typing at the end of a full line goes on in a new line";
  EXPECT_EQ(line.text(), std::string(kMemoLineWidth, 'x') + "\r\ny");
}

// The check before a change that makes files longer: a write-protected disk and a full one are
// found out before the engine takes anything into its buffers.
TEST(RoomToWrite, AProtectedOrFullDataDriveRefusesTheChange) {
  common::SharedBlock shared;
  shared.data_drive = "C:";
  shared.data_path = "\\";
  test::TempPc writable;
  EXPECT_TRUE(room_for(writable.machine(), shared, 1000, "Cannot add a record").ok());
  // Whatever the check does to try the drive, it must not leave this file behind.
  EXPECT_FALSE(std::filesystem::exists(writable.folder('C') / "KV.TST"));
  test::TempPc protected_pc(test::TempPcOptions{{'C'}, {'C'}});
  EXPECT_EQ(room_for(protected_pc.machine(), shared, 1000, "Cannot add a record").message,
            "Cannot add a record: Disk write-protected");
  test::TempPcOptions small;
  // With a capacity of 8192 bytes, a request for 8192 still passes and one for 8193 is refused,
  // which pins the limit to the exact byte.
  small.configure = [](pc::MachineConfig& m) { m.drives[0].capacity_bytes = 8192; };
  test::TempPc full(small);
  EXPECT_TRUE(room_for(full.machine(), shared, 8192, "Cannot add a record").ok());
  EXPECT_EQ(room_for(full.machine(), shared, 8193, "Cannot add a record").message,
            "Cannot add a record: C: has 8192 bytes free, 8193 are needed");
}

}  // namespace
}  // namespace kv::kvmain
