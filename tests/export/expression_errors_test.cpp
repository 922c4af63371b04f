// The evaluator's error texts and what `ShowEvalError` hands to the screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/keyboard.h"
#include "common/screen.h"
#include "export/expression_error_screen.h"
#include "expression/expression_errors.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::expr {
namespace {

// Codes 0 and 1 both map to an empty text, and numbers outside 0 to 10, here 11 and -1, fall back
// to "Unknown error". The trailing blank on some texts is part of what is compared.
TEST(EvalErrorText, EveryCodeHasItsText) {
  const std::pair<int, const char*> texts[] = {
      {0, ""},
      {1, ""},
      {2, "Illegal op code "},
      {3, "Type mismatch "},
      {4, "Stack overflow "},
      {5, "Stack empty"},
      {6, "Illegal arguments"},
      {7, "Bad field fetch"},
      {8, "Overflow "},
      {9, "Extra operands "},
      {10, "Out of memory"},
      {11, "Unknown error"},
      {-1, "Unknown error"},
  };
  for (const auto& [code, text] : texts) EXPECT_EQ(EvalErrorText(code), text) << code;
}

// Four codes go in and two messages come out: 0 and 1 have empty texts and hand nothing on, while
// 42 has no text of its own and still shows as unknown.
TEST(ShowEvalError, ShowsErrorAndTheTextAndNothingForNoError) {
  std::vector<std::string> shown;
  EvalErrorScreen screen{[&](std::string_view message) { shown.emplace_back(message); }};
  ShowEvalError(0, screen);
  ShowEvalError(1, screen);
  ShowEvalError(3, screen);
  ShowEvalError(42, screen);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Error : Type mismatch ");
  EXPECT_EQ(shown[1], "Error : Unknown error");
  ShowEvalError(5, EvalErrorScreen{});  // no screen attached: nothing happens
}

// Row 24 of the colour screen as text.
std::string Row24(pc::Machine& pc) {
  std::string row;
  // Row 24 starts 23 * 160 bytes into video memory, since a row is 80 cells of a character and an
  // attribute byte; col * 2 steps over the attributes.
  for (int col = 0; col < 80; ++col)
    row += static_cast<char>(pc.memory().read8(static_cast<uint32_t>(0xB8000 + 23 * 160 + col * 2)));
  return row;
}

TEST(ShowEvalError, WritesRow24AndPutsTheCursorBack) {
  kv::test::TempPc pc;
  common::SharedBlock block;
  common::set_start_values(block, common::StartValues{});
  block.adapter = 2;
  block.video_segment = 0xB800;
  block.sound_on = 0;
  common::Screen screen(pc.machine(), block);
  screen.at(24, 1);
  // Fills the row first, so that a message not padded to the full width would leave # signs
  // behind.
  screen.scr_text = std::string(80, '#');
  screen.print_at();
  common::set_cursor_position(pc.machine(), 5, 10);

  ShowEvalError(kStackOverflow, EvalErrorsOn(screen));

  // The message is 23 characters long, so 57 blanks complete the 80 columns.
  EXPECT_EQ(Row24(pc.machine()), "Error : Stack overflow " + std::string(57, ' '));
  pc::Regs cursor;
  // Function 03h of int 10h returns the cursor row and column counted from 0, hence the + 1 below.
  cursor.set_ah(0x03);
  pc.machine().int86(0x10, cursor);
  EXPECT_EQ(cursor.dh() + 1, 5);
  EXPECT_EQ(cursor.dl() + 1, 10);

  std::string before = Row24(pc.machine());
  ShowEvalError(kEmptyExpression, EvalErrorsOn(screen));
  EXPECT_EQ(Row24(pc.machine()), before);
}

}  // namespace
}  // namespace kv::expr
