// Shadow-and-diff repainting; see screen_painter.h.
#include "platform/frontend/screen_painter.h"

namespace kv::pc {

int ScreenPainter::paint(const ScreenCells& cells, const CursorState& cursor, CellOutput& out) {
  const bool full = !valid_;
  if (full) out.clear_all();
  int sent = 0;
  for (int i = 0; i < kTextCells; ++i) {
    const auto index = static_cast<size_t>(i);
    if (!full && cells[index] == shadow_[index]) continue;
    out.put(i / kTextColumns, i % kTextColumns, cells[index]);
    shadow_[index] = cells[index];
    ++sent;
  }
  // Writing cells moves the output's own cursor, so the PC's cursor is placed after every paint.
  const bool changed = full || sent > 0 || !(cursor == cursor_);
  if (changed) out.place_cursor(cursor);
  cursor_ = cursor;
  valid_ = true;
  if (changed) out.flush();
  return sent;
}

}  // namespace kv::pc
