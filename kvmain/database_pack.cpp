// Packing the current database; see database_pack.h.
#include "kvmain/database_pack.h"

#include "client/engine_client.h"
#include "common/basic_file_io.h"

namespace kv::kvmain {
namespace {

// Copies the records to keep into a work file through a second engine slot, then exchanges the
// files by renaming. Both slots share the record buffer of the open database, so a record just
// read is already in place to be inserted. The order is fixed: write, flush and close the work
// file, close the database, then swap. An error before the database is closed leaves it open and
// unchanged; after that point it is closed whatever the result.
constexpr int16_t kWorkSlot = 1;

// Copies every record without the deleted mark into the open work file.
Outcome copy_kept(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, uint32_t& kept,
                  const std::function<void(uint16_t)>& progress) {
  RecordView view;
  const uint16_t count = shared.record_count;
  // The counter is wider than the record number: with 65,535 records a 16-bit one would wrap to 0
  // and the loop would not end.
  for (uint32_t r = 1; r <= count; ++r) {
    const auto record = static_cast<uint16_t>(r);
    // Fills the record buffer that `InsertRecord` below writes from, so no other read may come
    // between the two.
    Outcome read = database.read(record, view);
    if (!read.ok()) return read;
    // Called for deleted records too, so the progress runs up to the full count; an empty function
    // is allowed.
    if (progress) progress(record);
    if (view.deleted) continue;
    int16_t status = 0;
    // Numbers the kept records without gaps: when record 2 of 3 is deleted, records 1 and 3 become
    // 1 and 2.
    client::InsertRecord(pc, status, kWorkSlot, static_cast<uint16_t>(kept + 1));
    if (status != 0) return Outcome::failed("Cannot write the packed file: " + engine_reason(pc, shared));
    ++kept;
  }
  return {};
}

Outcome write_work_file(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database,
                        const std::string& work, uint32_t& kept, const std::function<void(uint16_t)>& progress) {
  int16_t status = 0;
  // The new file gets its structure from the field table already in the open database's buffer.
  client::CreateDataFile(pc, status, kWorkSlot, work, shared.slot_buffer_a[kDataSlot], shared.field_count);
  if (status != 0) return Outcome::failed("Cannot make the packed file: " + engine_reason(pc, shared));
  client::OpenDataFile(pc, status, kWorkSlot, work);
  if (status != 0) return Outcome::failed("Cannot open the packed file: " + engine_reason(pc, shared));
  client::SetRecordBuffer(pc, status, kWorkSlot, shared.record_buffer_segment[kDataSlot]);
  Outcome copied = copy_kept(pc, shared, database, kept, progress);
  // Flushing brings out a write error while the old file still holds all records. After a failed
  // copy it is skipped, and the tests of `copied` keep the first message.
  if (copied.ok()) client::FlushDataFile(pc, status, kWorkSlot);
  if (copied.ok() && status != 0)
    copied = Outcome::failed("Cannot write the packed file: " + engine_reason(pc, shared));
  // Closed after a failed copy as well, so that the caller can remove the file.
  client::CloseDataFile(pc, status, kWorkSlot);
  if (copied.ok() && status != 0)
    copied = Outcome::failed("Cannot close the packed file: " + engine_reason(pc, shared));
  return copied;
}

// The new file takes the database's name, the old one kept under ".DB~" until then.
Outcome swap_files(pc::Machine& pc, const common::SharedBlock& shared, const std::string& name,
                   const std::string& work) {
  const std::string file = data_file_name(shared, name, ".DBF");
  const std::string old = data_file_name(shared, name, ".DB~");
  // A file left under this name would make the rename below fail, as DOS does not rename onto an
  // existing name.
  common::file_io::try_remove(pc, old);
  if (int error = common::file_io::try_rename(pc, file, old); error != 0) {
    common::file_io::try_remove(pc, work);
    return Outcome::failed("Cannot replace " + name + ".DBF: " + runtime_reason(error));
  }
  if (int error = common::file_io::try_rename(pc, work, file); error != 0) {
    common::file_io::try_rename(pc, old, file);
    common::file_io::try_remove(pc, work);
    return Outcome::failed("Cannot replace " + name + ".DBF: " + runtime_reason(error));
  }
  // The old records go last, once the new file bears the database's name.
  common::file_io::try_remove(pc, old);
  return {};
}

}  // namespace

// Reads through the database's own buffer, so the current record number changes with each record.
// After a failed read `deleted` holds only the count so far.
Outcome count_deleted(CurrentDatabase& database, const common::SharedBlock& shared, uint32_t& deleted) {
  deleted = 0;
  RecordView view;
  const uint16_t count = shared.record_count;
  for (uint32_t r = 1; r <= count; ++r) {
    Outcome read = database.read(static_cast<uint16_t>(r), view);
    if (!read.ok()) return read;
    if (view.deleted) ++deleted;
  }
  return {};
}

Outcome pack_database(pc::Machine& pc, common::SharedBlock& shared, CurrentDatabase& database, const std::string& name,
                      uint32_t& kept, const std::function<void(uint16_t record)>& progress) {
  kept = 0;
  const std::string work = data_file_name(shared, name, ".DB$");
  // Clears away a work file left by a pack that did not finish.
  common::file_io::try_remove(pc, work);
  Outcome written = write_work_file(pc, shared, database, work, kept, progress);
  if (!written.ok()) {
    common::file_io::try_remove(pc, work);
    // On this path the database is still open, and `kept` holds the number copied before the stop.
    return Outcome::failed("Pack stopped, " + name + ".DBF is unchanged: " + written.message);
  }
  // The engine must let go of the file before it can be renamed.
  database.close();
  return swap_files(pc, shared, name, work);
}

}  // namespace kv::kvmain
