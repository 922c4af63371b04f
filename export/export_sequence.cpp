// The per-format sequence, the count pass and the transfer loop; see export_sequence.h.
#include "export/export_sequence.h"

#include "common/directory_dialog.h"
#include "export/export_screens.h"
#include "export/memo_texts.h"
#include "export/range_screen.h"
#include "formats/text_charset.h"

namespace kv::exporter {
namespace {

// Leads the user from the choice of output file to the finished transfer, one step at a time.
// `RunExportSequence` holds the current `Step`, and a screen's result moves it forward, back or
// leaves it as it is, which shows the same screen again. The steps share `ExportSession`: the
// dialog fills in the output name and the need for an exact count, the range step the record
// count, the field step the selection. `TransferRecords` then uses them all, so it must run last.
enum class Step { kKind, kFileDialog, kRange, kFields, kOptions };

// The file dialog step and the Get Ready prompt: the output file; false when the user went back to
// the menu.
bool ChooseOutputFile(ExportSession& x, ExportFormat& format) {
  const FormatTexts texts = format.texts();
  common::DirectoryDialog d;
  d.dlg_mask = texts.mask;
  d.dlg_name = format.proposed_name(x.console.shared);
  d.dlg_kind = texts.kind;
  d.dlg_kind_title = texts.kind_title;
  d.dlg_strip_dr = texts.strip_dr ? 1 : 0;
  // An empty name counts as going back. The state is written only after this test, so a cancelled
  // dialog leaves the previous output name in place.
  if (common::directory_dialog(x.console, d) != common::ScreenEnd::kContinue || d.dlg_name.empty()) return false;
  x.state.OutDrive = d.dlg_drive;
  x.state.OutPath = d.dlg_path;
  x.state.OutName = d.dlg_name;
  ShowGetReady(x.console, x.state.OutDrive, texts.ready_word);
  // Must be set before the range step, because `CountChosenRange` reads it to decide on a count
  // pass.
  x.state.NeedExactCount = format.needs_exact_count();
  return true;
}

}  // namespace

ScreenEnd CountRecords(ExportSession& x) {
  if (RangeScreen(x.console, x.walk) == ScreenEnd::kBack) return ScreenEnd::kBack;
  CountChosenRange(x);
  // Zero records still gives `kContinue`; the sequence sees the zero in `RecordCount` and shows
  // the Range screen again.
  if (x.state.RecordCount == 0) ShowNoRecordsInRange(x.console);
  return ScreenEnd::kContinue;
}

void CountChosenRange(ExportSession& x) {
  const RangeState& r = x.walk.range;
  ExportState& state = x.state;
  // This total stands when a search list is in use, or when no exact count is needed and the range
  // is not all records by number.
  state.RecordCount = r.RangeTotal;
  if (!x.walk.SearchListInUse()) {
    if (r.RecordMode == kModeAll && r.WalkOrder == kWalkRecordNumbers) {
      const double start = r.StartRecord, end = r.EndRecord;
      // Both ends are included: 10 to 20 forward gives 11, and so does 20 to 10 backward. Ends
      // that run against the direction give a negative count, such as 20 to 10 forward: -9. The
      // sequence takes that as a way back to the file dialog.
      state.RecordCount = r.WalkDirection > 0 ? end - start + 1 : start - end + 1;
    } else if (state.NeedExactCount) {
      ShowCountScreen(x.console);
      state.RecordCount = x.walk.CountRange([&](int32_t count) { ShowCount(x.console, count); });
    }
  }
}

int32_t TransferRecords(ExportSession& x, ExportFormat& format) {
  common::Console& c = x.console;
  ShowTransferScreen(c);
  const std::string base = x.state.OutDrive + x.state.OutPath + x.state.OutName;
  if (!format.writes_own_files())
    x.files.open(kOutputFileNumber, base + format.texts().extension, common::FileMode::output);
  common::BasicFiles& files = x.files;
  x.report.clear();
  formats::ByteSink sink = [&files](std::string_view bytes) { files.print(kOutputFileNumber, bytes); };
  const int16_t charset = c.shared.text_charset;
  // The UTF-8 sink wraps the file sink and takes it over, so the format writes the same way in
  // either case.
  if (format.writes_text() && (charset == common::kTextUtf8 || charset == common::kTextUtf8WithMark)) {
    sink = formats::Utf8Sink(std::move(sink), charset == common::kTextUtf8WithMark);
  }
  // `values` refers to the walk's own vector, so the writer sees each new record without a copy.
  // `deleted` is a copy and has to be set again for every record.
  TransferRecord record{.shared = c.shared,
                        .selection = x.selection,
                        .values = x.walk.FieldValues,
                        .deleted = false,
                        .RecordCount = x.state.RecordCount,
                        .sink = std::move(sink),
                        .report = x.report,
                        .files = &x.files,
                        .output_name = base};
  MemoTexts memos(c);
  memos.open(x.selection);
  format.write_header(record);
  x.state.ExportedCount = 0;
  // The flag is tested first, so once it is set the walk is not asked for another record.
  while (!x.walk.LastRecordReached && x.walk.NextRecord()) {
    ++x.state.ExportedCount;
    ShowExported(c, x.state.ExportedCount);
    record.deleted = x.walk.Deleted;
    // Must come before `write_record`, which reads the same vector and would otherwise write memo
    // block numbers instead of texts.
    memos.replace_block_numbers(x.walk.FieldValues);
    format.write_record(record);
  }
  format.write_trailer(record);
  x.files.close(kOutputFileNumber);
  memos.note(x.report);
  memos.close();
  x.report.records_written = x.state.ExportedCount;
  return x.state.ExportedCount;
}

void RunExportSequence(ExportSession& x, ExportFormat& format) {
  Step step = Step::kKind;
  for (;;) {
    switch (step) {
      case Step::kKind:
        if (format.has_kind_menu() && format.kind_menu(x.console) == ScreenEnd::kBack) return;
        step = Step::kFileDialog;
        break;
      case Step::kFileDialog:
        if (!ChooseOutputFile(x, format)) {
          if (!format.has_kind_menu()) return;
          step = Step::kKind;
          break;
        }
        step = Step::kRange;
        break;
      case Step::kRange:
        // A count of 0 matches neither branch, so the step stays `kRange`.
        if (CountRecords(x) == ScreenEnd::kBack || x.state.RecordCount < 0) {
          step = Step::kFileDialog;
        } else if (x.state.RecordCount > 0) {
          step = Step::kFields;
        }
        break;
      case Step::kFields:
        if (SelectFields(x.console, x.selection, x.state.SelectedFieldCount) == ScreenEnd::kBack) {
          step = Step::kRange;
        } else if (x.state.SelectedFieldCount == 0) {
          ShowNoFieldsSelected(x.console);
        } else {
          step = Step::kOptions;
        }
        break;
      case Step::kOptions:
        // `refuses` is asked first, so a refused export never reaches the options screen. Either
        // way the user returns to field selection, and no output file has been opened yet.
        if (format.refuses(x.console, x.state.RecordCount, x.selection) ||
            format.options(x.console) == ScreenEnd::kBack) {
          step = Step::kFields;
          break;
        }
        TransferRecords(x, format);
        ShowTransferReport(x.console, x.report);
        x.leave();
        return;
    }
  }
}

}  // namespace kv::exporter
