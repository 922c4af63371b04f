// Repainting: incremental repaints leave exactly the cells and cursor a full redraw leaves, and send
// only what changed.
#include "platform/frontend/screen_painter.h"

#include <gtest/gtest.h>

#include <random>

namespace kv::pc {
namespace {

// An output that remembers its cells like a terminal; writing a cell moves its cursor on, as a
// terminal's does.
class FakeOutput final : public CellOutput {
 public:
  void clear_all() override {
    cells.fill(ScreenCell{});
    ++clears;
  }
  void put(int row, int column, ScreenCell cell) override {
    cells[static_cast<size_t>(row * kTextColumns + column)] = cell;
    cursor.row = row;
    cursor.column = column + 1;
    ++puts;
  }
  void place_cursor(const CursorState& placed) override { cursor = placed; }
  void flush() override { ++flushes; }

  ScreenCells cells{};
  CursorState cursor{};
  int clears = 0;
  int puts = 0;
  int flushes = 0;
};

TEST(ScreenPainter, IncrementalRepaintsEqualAFullRedraw) {
  std::mt19937 random(437);
  ScreenCells screen{};
  CursorState cursor{};
  ScreenPainter incremental;
  FakeOutput terminal;
  for (int step = 0; step < 300; ++step) {
    ScreenCells before = screen;
    int changes = static_cast<int>(random() % 40);
    if (step % 50 == 0) changes = kTextCells;  // now and then a whole new screen
    for (int i = 0; i < changes; ++i) {
      ScreenCell& cell = screen[random() % kTextCells];
      cell = ScreenCell{static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
    }
    if (random() % 3 == 0) cursor = CursorState{int(random() % 25), int(random() % 80), random() % 4 != 0, false};
    int expected_sent = 0;
    for (size_t i = 0; i < screen.size(); ++i) expected_sent += screen[i] == before[i] ? 0 : 1;

    int sent = incremental.paint(screen, cursor, terminal);
    EXPECT_EQ(sent, step == 0 ? kTextCells : expected_sent) << "step " << step;

    ScreenPainter fresh;
    FakeOutput redrawn;
    for (ScreenCell& cell : redrawn.cells) cell = ScreenCell{'#', 0x4E};  // stale junk a full redraw must cover
    EXPECT_EQ(fresh.paint(screen, cursor, redrawn), kTextCells);
    ASSERT_EQ(terminal.cells, redrawn.cells) << "step " << step;
    ASSERT_EQ(terminal.cursor, redrawn.cursor) << "step " << step;
    ASSERT_EQ(terminal.cursor, cursor) << "step " << step;
  }
}

TEST(ScreenPainter, NothingIsSentForAnUnchangedScreen) {
  ScreenCells screen{};
  ScreenPainter painter;
  FakeOutput terminal;
  painter.paint(screen, CursorState{}, terminal);
  const int flushes = terminal.flushes;
  EXPECT_EQ(painter.paint(screen, CursorState{}, terminal), 0);
  EXPECT_EQ(terminal.flushes, flushes);

  CursorState moved{3, 4, true, false};
  EXPECT_EQ(painter.paint(screen, moved, terminal), 0);  // only the cursor moved
  EXPECT_EQ(terminal.cursor, moved);
  EXPECT_EQ(terminal.flushes, flushes + 1);
}

TEST(ScreenPainter, InvalidateClearsAndSendsEveryCell) {
  ScreenCells screen{};
  screen[5] = ScreenCell{'x', 0x1F};
  ScreenPainter painter;
  FakeOutput terminal;
  painter.paint(screen, CursorState{}, terminal);
  terminal.cells[7] = ScreenCell{'?', 0x70};  // the terminal lost its contents (a resize, a notice)
  painter.invalidate();
  EXPECT_EQ(painter.paint(screen, CursorState{}, terminal), kTextCells);
  EXPECT_EQ(terminal.clears, 2);
  EXPECT_EQ(terminal.cells, screen);
}

}  // namespace
}  // namespace kv::pc
