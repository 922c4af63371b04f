// The sequence of screens that every format of the export follows, as a loop over its steps:
//
//   output file dialog --> Get Ready --> Range and count --> field selection --> options --> transfer
//         ^   Esc: menu         |  Esc / negative count   |  Esc: Range      |  Esc: fields
//         +---------------------+                          ^  no fields: again; no records: Range again
//
// Esc goes back exactly one step; the dialog's Esc returns to the export menu. A transfer always
// ends in `leave`, the program's way back to the main menu, and never returns.
#pragma once

#include <functional>

#include "common/basic_files.h"
#include "common/console.h"
#include "common/transfer_report.h"
#include "export/export_format.h"
#include "export/export_state.h"
#include "export/field_selection.h"
#include "export/record_walk.h"

namespace kv::exporter {

inline constexpr int kOutputFileNumber = 1;

// The parts of the export program the sequence works with.
struct ExportSession {
  common::Console& console;
  common::BasicFiles& files;
  ExportState& state;
  RecordWalk& walk;
  FieldSelection& selection;
  std::function<void()> leave;      // the way back to the main menu; never returns
  common::TransferReport report{};  // what the last transfer wrote and left out
};

// Runs the sequence for one format; returns when the user is back at the export menu.
void RunExportSequence(ExportSession& x, ExportFormat& format);

// The Range screen and the count pass; kBack after Esc on the Range screen. Sets `RecordCount`.
ScreenEnd CountRecords(ExportSession& x);

// The count of the range the walk is positioned at (`RecordCount`): the range's own count, or the
// count pass when the format needs the exact count and the range is not all the records by number.
void CountChosenRange(ExportSession& x);

// Creates the output file, writes header, records and trailer, and closes the file; returns the
// number of records written (also after Esc), which the report holds too.
int32_t TransferRecords(ExportSession& x, ExportFormat& format);

}  // namespace kv::exporter
