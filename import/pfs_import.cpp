// The PFS import; see pfs_import.h.
#include "import/pfs_import.h"

#include <algorithm>

#include "common/screen.h"
#include "common/transfer_report.h"
#include "import/pellmark_import.h"
#include "import/progress_screens.h"

namespace kv::import {
namespace {

// Imports a PFS file in two passes, each on a freshly opened source. open builds a chain of file,
// byte view and reader, each resting on the one before, and close takes it down. examine uses the
// chain to fill the field table and to find the record count and first_record_, from which
// transfer later walks the records. A file refused in examine gets a screen, while damage met in
// transfer ends the walk with a report line.
constexpr int16_t kDefaultDecimals = 2;

std::string source_name(const ImportProgram& p) {
  return p.state.SourceDrive + p.state.SourcePath + p.state.SourceName;
}

}  // namespace

// The source file as the reader sees it: bytes at any offset.
class PfsImport::Blocks final : public formats::RandomSource {
 public:
  // The size is read once, so read_at and size agree for the life of the object. The file is held
  // by reference and must outlive it.
  explicit Blocks(DosSource& file) : file_(file), size_(file.size()) {}
  size_t read_at(uint64_t offset, std::span<uint8_t> buffer) override {
    // Past this test the offset is below a 32-bit size, so it fits in 32 bits when it reaches the
    // file.
    if (offset >= size_) return 0;
    return file_.read_at(offset, std::span<char>(reinterpret_cast<char*>(buffer.data()), buffer.size()));
  }
  uint64_t size() override { return size_; }

 private:
  DosSource& file_;
  uint32_t size_;
};

// Both are defined here because the header only declares Blocks, and a unique_ptr cannot destroy
// an incomplete type.
PfsImport::PfsImport() = default;
PfsImport::~PfsImport() = default;

void PfsImport::set_up(ImportProgram& p) {
  p.state.SettingsCode.clear();
  p.state.SourceExtension.clear();
  p.options().DefaultDecimals = kDefaultDecimals;
}

SourceDialogText PfsImport::dialog_text() const { return {"P F S   F i l e s", "P F S   F i l e s", "PFS"}; }

void PfsImport::set_defaults(ImportProgram& p) {
  FieldTable& t = p.table();
  SetDefaultFieldTable(t, p.options().DefaultDecimals);
  // Covers all rows, not just those in use, so no default name is left in a row that examine does
  // not fill.
  for (FieldRow& r : t.rows) {
    r.FieldName.clear();
    r.FieldWidth = 1;
  }
  t.FieldCount = 0;
}

// Runs against the order of construction, so no object outlives the one it was built on. With
// nothing open it does nothing.
void PfsImport::close() {
  reader_.reset();
  blocks_.reset();
  file_.reset();
}

bool PfsImport::open(ImportProgram& p) {
  // The old chain goes first; replacing file_ alone would leave the old view with a reference to a
  // destroyed source. If opening fails, all three pointers stay empty.
  close();
  file_ = OpenSource(p);
  if (!file_) return false;
  blocks_ = std::make_unique<Blocks>(*file_);
  reader_ = std::make_unique<formats::PfsReader>(*blocks_);
  return true;
}

bool PfsImport::examine(ImportProgram& p) {
  if (!open(p)) return false;
  const formats::PfsExamination ex =
      formats::examine_pfs(*reader_, [&p](uint16_t record) { ShowProgress(p.screen(), record); });
  // A refused file is closed before its screen waits for Enter; after a success the chain stays
  // until the next open.
  if (ex.fault != formats::PfsFault::kNone || ex.records == 0) close();
  if (ex.fault != formats::PfsFault::kNone) {
    ShowNotFoundOrCorrupt(p, source_name(p), formats::pfs_fault_text(ex.fault, ex.fault_block));
    return false;
  }
  if (ex.records == 0) {
    ShowNoRecords(p, source_name(p));
    return false;
  }
  FieldTable& t = p.table();
  t.FieldCount = std::min(ex.field_count, kMaxFields);
  for (int n = 1; n <= t.FieldCount; ++n) {
    FieldRow& r = t.row(n);
    r.FieldWidth = static_cast<int16_t>(ex.widths[static_cast<size_t>(n - 1)]);
    r.FieldName = ex.names[static_cast<size_t>(n - 1)];
  }
  first_record_ = ex.first_record;
  // Limited before the cast, as a larger count would wrap round in 16 bits.
  p.shared.record_count = static_cast<uint16_t>(std::min<uint32_t>(ex.records, kLastRecordNumber));
  return true;
}

bool PfsImport::open_for_transfer(ImportProgram& p) { return open(p); }

void PfsImport::transfer(ImportProgram& p) {
  FieldTable& t = p.table();
  const int year = year_of_today(p);
  formats::PfsRecordWalk walk(*reader_, first_record_);
  formats::PfsGroup group;
  uint32_t written = 0;
  while (written < kLastRecordNumber && walk.next(group)) {
    for (int n = 1; n <= t.FieldCount; ++n) {
      FieldRow& r = t.row(n);
      if (r.ImportFlag != 1) continue;
      const auto i = static_cast<size_t>(n - 1);
      // A record with fewer items than the table has fields gives empty texts for the rest, so
      // values of the record before are not carried over.
      set_fixed_value(r, i < group.texts.size() ? std::string_view(group.texts[i]) : std::string_view(), year,
                      &p.target.losses());
    }
    const uint32_t own = group.record_number;
    // With 5 rows written, an own number of 6 or 3 is kept, while 0 or 9 becomes 6, so the numbers
    // never leave a gap.
    const auto number = static_cast<uint16_t>(own >= 1 && own <= written + 1 ? own : written + 1);
    ShowProgress(p.screen(), number);
    p.target.WriteRow(number);
    ++written;
  }
  // The loop also stops at the normal end and at the record limit; the fault tells damage apart
  // from these.
  if (walk.fault() != formats::PfsFault::kNone) {
    p.report.note("The file is damaged after record " + common::count_text(written) + ": " +
                  formats::pfs_fault_text(walk.fault(), walk.fault_block()));
  }
  close();
}

}  // namespace kv::import
