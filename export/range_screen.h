// The Range screen, where the user fixes which records are exported and in which order, and the
// Select Primary Index screen behind its F9.
#pragma once

#include "common/console.h"
#include "export/export_engine.h"
#include "export/export_state.h"
#include "export/record_walk.h"

namespace kv::exporter {

// Starts from the defaults of the primary index and runs the screen. F10 returns kContinue with the
// walk positioned before the first record of the range; Esc returns kBack with `RangeTotal` = -1.
// A bad or missing search list shows its message and leaves through the program's quit action.
ScreenEnd RangeScreen(common::Console& c, RecordWalk& walk);

// The Select Primary Index screen: record numbers, one of the indexes, or the search list when one
// exists. Esc changes nothing.
void SelectPrimaryIndex(common::Console& c, ExportEngine& engine);

}  // namespace kv::exporter
