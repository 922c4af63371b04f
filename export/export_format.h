// What a format brings to the export: the texts of its output file dialog, whether it needs the
// exact record count, its options screen and its writer. Each format is one class derived from
// `ExportFormat`, made afresh for every export through the program's format table
// (export_formats.cpp), so its settings start at their defaults each time.
//
// The sequence (export_sequence.cpp) calls, for one export:
//   [kind_menu] -> texts / proposed_name -> [Range, count, field selection] -> options -> write_header ->
//   write_record once per record delivered -> write_trailer
// A writer sees the record only through `TransferRecord` and writes only through its sink, which
// ends in the output file; a failure to write is a run-time error that reaches the program's error
// handler, and whatever was written before it stays in the file. What a writer has to leave out or
// cut goes into the report, which the program shows when the transfer is complete.
#pragma once

#include <string>
#include <vector>

#include "common/basic_files.h"
#include "common/console.h"
#include "common/shared_block.h"
#include "common/transfer_report.h"
#include "export/export_state.h"
#include "export/field_selection.h"
#include "formats/delimited_writer.h"

namespace kv::exporter {

struct FormatTexts {
  std::string title;       // the menu entry, e.g. "Character Separated ASCII File"
  std::string kind_title;  // letter-spaced kind for the dialog title, e.g. " A S C I I "
  std::string kind;        // the kind in words, e.g. "ASCII"
  std::string mask;        // the dialog's file mask, e.g. "*.ASC"
  std::string ready_word;  // the word of the Get Ready prompt, e.g. "ASC"
  std::string extension;   // added to the chosen name, e.g. ".ASC"
  // The dialog lists only names ending in "DR", shown without it, and takes names of at most 6
  // characters (a database of several files named by their role, as Pellmark II keeps them).
  bool strip_dr = false;
};

// What the writer of a format sees of the export.
struct TransferRecord {
  const common::SharedBlock& shared;
  const FieldSelection& selection;
  std::vector<std::string>& values;  // the current record, one text per field, field 1 first
  bool deleted = false;
  double RecordCount = 0;          // records the range was counted to deliver
  formats::ByteSink sink;          // the output file
  common::TransferReport& report;  // what was left out or cut, for the complete screen
  // For a format that writes its files itself (`writes_own_files`): the program's files and the
  // output's drive, path and name, without extension.
  common::BasicFiles* files = nullptr;
  std::string output_name;
};

class ExportFormat {
 public:
  virtual ~ExportFormat() = default;
  virtual FormatTexts texts() const = 0;
  virtual bool needs_exact_count() const = 0;
  // True for a format that creates and closes its output files itself (several files, or a file
  // written at chosen offsets); the sequence then opens none and `sink` is not used.
  virtual bool writes_own_files() const { return false; }
  // A text format (delimited, table, SYLK, DIF): CONFIG.KV may have its bytes written as UTF-8.
  virtual bool writes_text() const { return false; }
  // A format written in several kinds (the worksheet versions) asks for the kind first, before the
  // output file dialog; Esc there (kBack) returns to the export menu, Esc in the dialog to this menu.
  virtual bool has_kind_menu() const { return false; }
  virtual ScreenEnd kind_menu(common::Console&) { return ScreenEnd::kContinue; }
  // The name proposed in the output file dialog.
  virtual std::string proposed_name(const common::SharedBlock& shared) const { return shared.database_name; }
  // After field selection: a format whose file cannot describe what the range and the selection
  // would give says why on the screen and returns true, before any file is made; the sequence goes
  // back to field selection.
  virtual bool refuses(common::Console&, double /*record_count*/, const FieldSelection&) { return false; }
  // The format's options screen, after field selection; formats without one continue at once.
  virtual ScreenEnd options(common::Console&) { return ScreenEnd::kContinue; }
  virtual void write_header(TransferRecord&) {}
  virtual void write_record(TransferRecord& record) = 0;
  virtual void write_trailer(TransferRecord&) {}
};

}  // namespace kv::exporter
