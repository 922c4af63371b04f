// What a format brings to the export sequence: the texts of its output file dialog, whether it needs
// the exact record count, its options screen and its writer.
//
// The sequence (export_sequence.cpp) calls, for one export:
//   Dialog texts -> [Range, count, field selection] -> OptionsScreen -> WriteHeader ->
//   WriteRecord once per record delivered -> WriteTrailer
// A writer sees the record only through `TransferRecord` and writes only through its sink, which
// ends in the output file; a failure to write is a run-time error that reaches the program's error
// handler, and whatever was written before it stays in the file.
#pragma once

#include <string>
#include <vector>

#include "common/console.h"
#include "common/shared_block.h"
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
};

// What the writer of a format sees of the export.
struct TransferRecord {
  const common::SharedBlock& shared;
  const FieldSelection& selection;
  std::vector<std::string>& values;  // the current record, one text per field, field 1 first
  bool deleted = false;
  double RecordCount = 0;
  formats::ByteSink sink;  // the output file
};

class ExportFormat {
 public:
  virtual ~ExportFormat() = default;
  virtual FormatTexts Texts() const = 0;
  virtual bool NeedsExactCount() const = 0;
  // The name proposed in the output file dialog.
  virtual std::string ProposedName(const common::SharedBlock& shared) const { return shared.database_name; }
  // Step 6 of the sequence; formats without options continue at once.
  virtual ScreenEnd OptionsScreen(common::Console&) { return ScreenEnd::kContinue; }
  virtual void WriteHeader(TransferRecord&) {}
  virtual void WriteRecord(TransferRecord& record) = 0;
  virtual void WriteTrailer(TransferRecord&) {}
};

}  // namespace kv::exporter
