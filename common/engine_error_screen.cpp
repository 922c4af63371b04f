// The engine error screen and its texts; see engine_error_screen.h.
#include "common/engine_error_screen.h"

#include <array>

#include "client/engine_client.h"
#include "common/disk_prompts.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "platform/machine.h"

namespace kv::common {
namespace {

// Engine statuses that are answers rather than failures: done, found but not exact, past the end,
// before the beginning.
constexpr std::array<int16_t, 4> kQuietStatuses = {0, 8, 9, 11};
// Closing a record file or an index that is not open, and opening an index that is not there.
constexpr std::array<uint16_t, 3> kQuietLocations = {390, 1590, 1402};
// The file kind of an error code (bits 8-15).
constexpr int kRecordFileKind = 1;
constexpr int kIndexFileKind = 2;
constexpr size_t kCountByte = 10;  // the 11th character: how many item texts the group has
constexpr int kMessageRow = 24;
constexpr int kChoiceRow = 25;
constexpr int kSavedCells = 160;

// Where the cursor was, through INT 10h function 03h.
struct CursorPlace {
  uint16_t position = 0;  // row in the high byte, column in the low, from 0
  uint16_t shape = 0;
};

CursorPlace read_cursor_place(pc::Machine& pc) {
  pc::Regs r;
  r.set_ah(0x03);
  r.set_bh(0);
  pc.int86(0x10, r);
  return {r.dx, r.cx};
}

void put_cursor_back(pc::Machine& pc, const CursorPlace& place) {
  set_cursor_position(pc, (place.position >> 8) + 1, (place.position & 0xFF) + 1);
  set_cursor_shape(pc, CursorShape{static_cast<uint8_t>(place.shape >> 8), static_cast<uint8_t>(place.shape)});
}

void discard_waiting_keys(pc::Machine& pc) {
  while (key_waiting(pc) != 0) read_key(pc);
}

void show_error_rows(Console& c, const EngineErrorText& text) {
  Screen& s = c.screen;
  s.use(Colour::kBright, 3);
  s.at(kMessageRow, 1);
  s.scr_count = kSavedCells;
  s.blank_at();
  s.scr_text = text.message;
  s.print_at();
  s.at(kChoiceRow, 1);
  if (text.retry) show_caption(s, "R", "e-try  ");
  show_caption(s, "E", "xit to Main Menu");
  hide_cursor(c.pc);
}

// Reads keys until one of the choices; true for "R".
bool wants_retry(Console& c, bool retry_offered) {
  for (;;) {
    get_key(c);
    if (c.key == c.shared.key_quit) {
      c.quit();
      continue;
    }
    const char k = c.key.size() == 1 ? upper_char(c.key[0]) : '\0';
    if (k == 'R' && retry_offered) return true;
    if (k == 'E' || c.key == kEscKey || c.key == kEnterKey) return false;
  }
}

}  // namespace

EngineErrorText engine_error_text(const SharedBlock& shared, uint16_t code) {
  const int group = code & 0x0F;
  const int item = (code >> 4) & 0x0F;
  const int kind = code >> 8;
  EngineErrorText out{"Database", group == 1 && kind != kIndexFileKind};
  if (group < 1 || group > kErrorGroups) return out;
  const std::string& packed = shared.engine_error_group[static_cast<size_t>(group)];
  if (packed.size() <= kCountByte) return out;
  std::string message = error_group_label(packed);
  const int items = static_cast<unsigned char>(packed[kCountByte]);
  if (item >= 1 && item <= items) {
    const std::string detail = error_group_text(packed, item);
    if (!message.empty() && !detail.empty()) message += ' ';
    message += detail;
    if (kind == kRecordFileKind) message.insert(0, "Data File: ");
    if (kind == kIndexFileKind) message.insert(0, "Index File: ");
  }
  if (!message.empty()) out.message = message;
  return out;
}

bool is_quiet_engine_status(int16_t status) {
  for (int16_t quiet : kQuietStatuses) {
    if (status == quiet) return true;
  }
  return false;
}

bool is_quiet_engine_location(uint16_t location) {
  for (uint16_t quiet : kQuietLocations) {
    if (location == quiet) return true;
  }
  return false;
}

client::AfterError engine_error_screen(Console& c, int16_t status, const std::function<void()>& leave) {
  if (is_quiet_engine_status(status)) return client::AfterError::kGoOn;
  discard_waiting_keys(c.pc);
  uint16_t location = 0;
  client::GetErrorLocation(c.pc, location);
  if (is_quiet_engine_location(location)) return client::AfterError::kGoOn;

  Screen& s = c.screen;
  const ColourPair colours{s.scr_fg, s.scr_bg};
  const CursorPlace cursor = read_cursor_place(c.pc);
  s.at(kMessageRow, 1);
  s.scr_count = kSavedCells;
  s.save_screen();
  const std::string saved_rows = s.scr_text;

  uint16_t code = 0;
  client::GetErrorCode(c.pc, code);
  const EngineErrorText text = engine_error_text(c.shared, code);
  show_error_rows(c, text);
  const bool retry = wants_retry(c, text.retry);

  s.at(kMessageRow, 1);
  s.scr_text = saved_rows;
  s.restore_screen();
  s.use(colours);
  if (retry) {
    put_cursor_back(c.pc, cursor);
    return client::AfterError::kRetry;
  }
  leave();
  return client::AfterError::kGoOn;
}

}  // namespace kv::common
