// Field selection: the screen on which the user marks the fields that go into the output file.
//
// The list shows fields 1..`LastListedField` (the field count less the unnamed fields at its end),
// 20 per page on rows 3..22; pages move by 19 fields, so the last field of one page is the first of
// the next. The selection (`FieldSelected`) starts clear when the program starts and is kept for the
// whole run, across Esc and later visits of the screen.
//
// Cursor invariants, after every key:
//   1. 1 <= `CurrentField` <= `LastListedField` (when any field is listed);
//   2. `CurrentField` = `PageTop` + `CursorRow`, and 0 <= `CursorRow` <= `PageLast` <= 19;
//   3. `PageLast` = min(19, `LastListedField` - `PageTop`).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "common/console.h"
#include "common/shared_block.h"
#include "export/export_state.h"

namespace kv::exporter {

struct FieldSelection {
  std::array<bool, common::kFieldSlots> FieldSelected{};  // element n for field n
  int LastListedField = 0;
  int CurrentField = 1;
  int PageTop = 1;
  int CursorRow = 0;
  int PageLast = 0;
  std::string TypedName;
};

// Fields 1..field count less the trailing fields whose names are empty.
int ListedFieldCount(const common::SharedBlock& shared);

// Selected fields among 1..`LastListedField`.
int16_t CountSelected(const FieldSelection& selection);

// The screen. F10 returns kContinue with `SelectedFieldCount` set; Esc returns kBack; the quit key
// runs the program's quit action.
ScreenEnd SelectFields(common::Console& c, FieldSelection& selection, int16_t& SelectedFieldCount);

}  // namespace kv::exporter
