// The new database and the row collector; see target_database.h.
#include "import/target_database.h"

#include <algorithm>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "import/record_text.h"

namespace kv::import {
namespace {

// Creates the database file from the imported rows of the field table and writes its records
// through one buffer shared with the engine. Whole rows can be written by number, or single cells
// can be handed in and are collected until a cell of another row arrives. CreateTargetDatabase
// must succeed first, since it provides the buffers and resets the counters, and FinishRows must
// follow the last cell to write the row still held. The write mode in the shared block decides
// whether a record is inserted or replaced.
constexpr int kFieldEntryBytes = 14;
constexpr size_t kNameBytes = 11;

// Packs one field into 14 bytes: the name in bytes 0 to 9, a zero in byte 10, then type, width and
// decimals in one byte each. A longer name is cut, so CUSTOMER_NAME is stored as CUSTOMER_N. The
// replacement covers as many bytes as it inserts, which keeps the later positions fixed.
std::string field_entry(const FieldRow& r) {
  std::string entry(kFieldEntryBytes, '\0');
  entry.replace(0, std::min(r.FieldName.size(), kNameBytes - 1), r.FieldName, 0, kNameBytes - 1);
  entry[11] = static_cast<char>(r.FieldType);
  entry[12] = static_cast<char>(r.FieldWidth);
  entry[13] = static_cast<char>(r.Decimals);
  return entry;
}

}  // namespace

TargetDatabase::~TargetDatabase() { free_buffers(); }

bool TargetDatabase::CreateTargetDatabase() {
  shared_.import_write_mode = kInsertMode;
  std::string block;
  int field_count = 0;
  for (int n = 1; n <= table_.FieldCount; ++n) {
    // Fields that are not imported get no entry, so field numbers in the database can be lower
    // than row numbers in the table.
    if (table_.row(n).ImportFlag != 1) continue;
    block += field_entry(table_.row(n));
    ++field_count;
  }
  shared_.field_count = static_cast<int16_t>(field_count);
  shared_.record_length = static_cast<int16_t>(record_length_of(table_));
  describe_in_shared_block();
  const std::string name = shared_.data_drive + shared_.data_path + shared_.database_name + ".DBF";
  if (!allocate_field_block(field_count)) return false;
  client::copy_to_far(pc_, field_block_, 0, block);
  shared_.slot_buffer_a[kImportDataSlot] = field_block_;
  engine_([&](int16_t& s) {
    client::CreateDataFile(pc_, s, kImportDataSlot, name, field_block_, static_cast<int16_t>(field_count));
  });
  // open_ records whether the engine reported success; Flush does nothing without it, and close
  // skips the engine call.
  open_ = engine_([&](int16_t& s) { client::OpenDataFile(pc_, s, kImportDataSlot, name); }) == 0;
  // At least one byte is requested, so a record length of 0 does not ask for an empty block.
  client::far_allocate(pc_, record_buffer_, static_cast<uint32_t>(std::max<int>(shared_.record_length, 1)));
  if (record_buffer_ == 0) return false;
  shared_.record_buffer_segment[kImportDataSlot] = record_buffer_;
  engine_([&](int16_t& s) { client::SetRecordBuffer(pc_, s, kImportDataSlot, record_buffer_); });
  current_row_ = 1;
  last_written_ = 0;
  losses_ = ValueLosses{};
  row_pending_ = false;
  ClearRow();
  return true;
}

bool TargetDatabase::allocate_field_block(int field_count) {
  client::far_allocate(pc_, field_block_, static_cast<uint32_t>(std::max(field_count, 1) * kFieldEntryBytes));
  return field_block_ != 0;
}

// The shared field arrays describe the new database, field 1 first, the rest emptied.
void TargetDatabase::describe_in_shared_block() {
  // The shared arrays are filled from index 1, and index 0 is left untouched. Entries after the
  // last field are cleared so that nothing remains of an earlier database.
  size_t at = 1;
  for (int n = 1; n <= table_.FieldCount; ++n) {
    const FieldRow& r = table_.row(n);
    if (r.ImportFlag != 1) continue;
    shared_.field_name[at] = r.FieldName;
    shared_.field_type[at] = r.FieldType;
    shared_.field_length[at] = r.FieldWidth;
    shared_.field_decimals[at] = r.Decimals;
    ++at;
  }
  for (; at < shared_.field_name.size(); ++at) {
    shared_.field_name[at].clear();
    shared_.field_type[at] = shared_.field_length[at] = shared_.field_decimals[at] = 0;
  }
  shared_.record_count = 0;
  shared_.record_number = 0;
}

void TargetDatabase::ClearRow() {
  for (int n = 1; n <= table_.FieldCount; ++n) table_.row(n).ValueText.clear();
}

void TargetDatabase::write_record(uint16_t n, const std::string& record) {
  client::copy_to_far(pc_, record_buffer_, 0, record);
  const bool overwrite = shared_.import_write_mode == kOverwriteMode;
  engine_([&](int16_t& s) {
    if (overwrite) {
      client::WriteRecord(pc_, s, kImportDataSlot, n);
    } else {
      client::InsertRecord(pc_, s, kImportDataSlot, n);
    }
  });
  // last_written_ is the highest record inserted. Replacing a record adds none, so it leaves the
  // number alone.
  if (!overwrite) last_written_ = std::max(last_written_, n);
}

void TargetDatabase::WriteRow(uint16_t n) { write_record(n, record_text(table_, &losses_)); }

void TargetDatabase::WriteBlankRecord(uint16_t n) {
  write_record(n, std::string(static_cast<size_t>(std::max<int>(shared_.record_length, 0)), ' '));
}

// Loads a stored record into the value texts of the table, so that one cell can be changed without
// losing the others. It overwrites whatever row is being collected, which must therefore be
// written first.
void TargetDatabase::ReadRowBack(uint16_t n) {
  int16_t deleted = 0;
  engine_([&](int16_t& s) { client::ReadRecord(pc_, s, kImportDataSlot, n, deleted); });
  std::string record(static_cast<size_t>(std::max<int>(shared_.record_length, 0)), ' ');
  client::copy_from_far(pc_, record_buffer_, 0, record);
  split_record(table_, record);
}

void TargetDatabase::write_current_row() {
  if (current_row_ > last_written_) {
    WriteRow(current_row_);
  } else {
    // A row that already has a record must replace it, since an insertion would add a second one.
    // Insert mode is restored afterwards because the later writes expect it.
    shared_.import_write_mode = kOverwriteMode;
    WriteRow(current_row_);
    shared_.import_write_mode = kInsertMode;
  }
}

// Collects cells into rows that may arrive in any order. After row 1, a cell in row 4 writes row
// 1, adds blank records 2 and 3 and starts row 4. A cell in row 2 then writes row 4, reads record
// 2 back and changes that one field. Cells outside the table are ignored.
void TargetDatabase::PutCell(uint16_t r, int c, std::string_view value) {
  if (r < 1 || c < 1 || c > table_.FieldCount) return;
  if (r != current_row_) {
    // The held row is written before the gap is filled. Otherwise the loop below would insert a
    // blank record under its number.
    if (row_pending_) write_current_row();
    row_pending_ = false;
    ClearRow();
  }
  // Counts in 32 bits, so that the step after record 65,535 gives 65,536 and ends the loop instead
  // of wrapping to 0.
  for (uint32_t n = last_written_ + 1u; n < r; ++n) WriteBlankRecord(static_cast<uint16_t>(n));
  // Needed when a stored row is reopened, including the current one after FinishRows. While a row
  // is held, its texts are newer than the record and must not be replaced.
  if (!row_pending_ && r <= last_written_) ReadRowBack(r);
  current_row_ = r;
  table_.row(c).ValueText.assign(value);
  row_pending_ = true;
}

void TargetDatabase::FinishRows() {
  if (row_pending_) write_current_row();
  row_pending_ = false;
}

void TargetDatabase::Flush() {
  if (!open_) return;
  engine_([&](int16_t& s) { client::FlushDataFile(pc_, s, kImportDataSlot); });
}

// With checked false the closing status is dropped instead of going through engine_. The file is
// closed before its buffers are released.
void TargetDatabase::close(bool checked) {
  if (open_) {
    if (checked) {
      engine_([&](int16_t& s) { client::CloseDataFile(pc_, s, kImportDataSlot); });
    } else {
      int16_t status = 0;
      client::CloseDataFile(pc_, status, kImportDataSlot);
    }
    open_ = false;
  }
  free_buffers();
}

// Setting each segment to 0 makes a second call harmless, as when the destructor runs after close.
// The shared block's copies are cleared too, so they do not refer to released memory.
void TargetDatabase::free_buffers() {
  for (uint16_t* segment : {&field_block_, &record_buffer_}) {
    if (*segment != 0) client::far_free(pc_, *segment);
    *segment = 0;
  }
  shared_.slot_buffer_a[kImportDataSlot] = 0;
  shared_.record_buffer_segment[kImportDataSlot] = 0;
}

}  // namespace kv::import
