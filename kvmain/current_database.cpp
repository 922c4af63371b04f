// Opening, reading and closing the current database; see current_database.h.
#include "kvmain/current_database.h"

#include <algorithm>

#include "client/engine_client.h"
#include "client/far_blocks.h"
#include "client/far_memory.h"
#include "platform/invariant.h"

namespace kv::kvmain {
namespace {

// Opens a record file through the engine, copies its description into the shared block and hands
// out records cut into field values. The engine works with two far buffers, one for the field
// table and one for the current record, whose segments are kept both in the object and in the
// shared block. Opening allocates the table buffer, opens the file, reads its structure, and only
// then allocates the record buffer, whose size comes from that structure. Reading relies on the
// field lengths and record length stored in the shared block by opening, and closing clears both.
constexpr int kFieldEntryBytes = 14;
constexpr int kMaxFields = 128;         // the most fields a record file can describe
constexpr uint16_t kCountTooLarge = 1;  // location of a count that does not fit 16 bits

// FieldEntry row `i` (0-based): name (11 bytes, NUL-terminated), type, length, decimals.
struct FieldRow {
  std::string name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

FieldRow read_field_row(pc::Machine& pc, uint16_t segment, int i) {
  std::string bytes(kFieldEntryBytes, '\0');
  // Rows lie end to end, so row 2 starts at byte 28.
  client::copy_from_far(pc, segment, static_cast<uint16_t>(i * kFieldEntryBytes), bytes);
  FieldRow row;
  // Without a NUL, `find` gives the largest `size_t` and the limit of 10 applies, so the
  // terminator's place is never taken into the name.
  row.name = bytes.substr(0, std::min(bytes.find('\0'), size_t{10}));
  row.type = bytes[11];
  // The length is a byte from 0 to 255; taken through a plain `char`, which may be signed, 200
  // could become -56.
  row.length = static_cast<unsigned char>(bytes[12]);
  row.decimals = static_cast<unsigned char>(bytes[13]);
  return row;
}

}  // namespace

Outcome CurrentDatabase::open(const std::string& name) {
  // Releases the database opened before, so the slot and both segments start out empty and a
  // failure below leaves no database open.
  close();
  if (client::engine_installed(pc_) != 1) return Outcome::failed("The database engine KVRTI is not loaded");
  // The field count is not known before the file is open, so the buffer is made for the full 128
  // rows: 1792 bytes.
  client::far_allocate(pc_, field_table_segment_, kMaxFields * kFieldEntryBytes);
  if (field_table_segment_ == 0) return Outcome::failed("Not enough memory to open " + name);
  Outcome opened = open_file(name);
  if (!opened.ok()) {
    int16_t status = 0;
    // The file may already be open when a later step failed, so the slot is closed in each case.
    // The close status is ignored; the message in `opened` was made before this call and still
    // tells the first cause.
    client::CloseDataFile(pc_, status, kDataSlot);
    free_buffers();
    clear_shared_fields();
    check_state();
    return opened;
  }
  open_ = true;
  name_ = name;
  check_state();
  return {};
}

Outcome CurrentDatabase::open_file(const std::string& name) {
  const std::string file = name + ".DBF";
  int16_t status = 0;
  client::OpenDataFile(pc_, status, kDataSlot, data_file_name(shared_, name, ".DBF"));
  if (status != 0) return Outcome::failed("Cannot open " + file + ": " + engine_reason(pc_, shared_));
  int16_t record_length = 0;
  int16_t field_count = 0;
  client::GetFileStructure(pc_, status, kDataSlot, field_table_segment_, record_length, field_count);
  // A length or count below 1 is refused here, which also keeps the size of the record buffer
  // below from being zero or a wrapped negative.
  if (status != 0 || field_count < 1 || record_length < 1) {
    return Outcome::failed(file + " has no usable field table: " + engine_reason(pc_, shared_));
  }
  client::far_allocate(pc_, record_segment_, static_cast<uint32_t>(record_length));
  if (record_segment_ == 0) return Outcome::failed("Not enough memory to open " + name);
  client::SetRecordBuffer(pc_, status, kDataSlot, record_segment_);
  uint16_t count = 0;
  client::GetRecordCount(pc_, status, kDataSlot, count);
  if (status != 0) {
    uint16_t location = 0;
    client::GetErrorLocation(pc_, location);
    // The error location tells a count too large for the 16-bit interface from other errors, so
    // the user gets the actual limit.
    if (location == kCountTooLarge) return Outcome::failed(file + " has more than 65,535 records");
    return Outcome::failed("Cannot count the records of " + file + ": " + engine_reason(pc_, shared_));
  }
  // The shared block is filled only after the last step that can fail.
  load_field_table(field_count);
  shared_.record_length = record_length;
  shared_.record_count = count;
  // Record 1 is the current one at first, 0 when the file is empty. Nothing has been read into the
  // record buffer yet.
  shared_.record_number = count > 0 ? 1 : 0;
  shared_.slot_buffer_a[kDataSlot] = field_table_segment_;
  shared_.record_buffer_segment[kDataSlot] = record_segment_;
  return {};
}

void CurrentDatabase::load_field_table(int16_t field_count) {
  // Empties the whole table first, so a database with fewer fields than the last one leaves no old
  // names behind its own. It also zeroes the record counts, so `open_file` sets those after this
  // call.
  clear_shared_fields();
  const int count = std::min<int>(field_count, kMaxFields);
  for (int i = 1; i <= count; ++i) {
    // Rows count from 0 and the shared tables from 1: row 0 becomes field 1.
    const FieldRow row = read_field_row(pc_, field_table_segment_, i - 1);
    const auto at = static_cast<size_t>(i);
    shared_.field_name[at] = row.name;
    shared_.field_type[at] = static_cast<int16_t>(static_cast<unsigned char>(row.type));
    shared_.field_length[at] = static_cast<int16_t>(row.length);
    shared_.field_decimals[at] = static_cast<int16_t>(row.decimals);
  }
  shared_.field_count = static_cast<int16_t>(count);
}

void CurrentDatabase::clear_shared_fields() {
  for (size_t i = 0; i < shared_.field_name.size(); ++i) {
    shared_.field_name[i].clear();
    shared_.field_type[i] = 0;
    shared_.field_length[i] = 0;
    shared_.field_decimals[i] = 0;
  }
  shared_.field_count = 0;
  shared_.record_count = 0;
  shared_.record_length = 0;
  shared_.record_number = 0;
}

void CurrentDatabase::close() {
  // When nothing is open the shared fields are left as they are; the buffers are released in both
  // cases.
  if (open_) {
    int16_t status = 0;
    client::CloseDataFile(pc_, status, kDataSlot);
    open_ = false;
    clear_shared_fields();
  }
  free_buffers();
  name_.clear();
  check_state();
}

// Open: both buffers allocated and registered in the shared block; closed: none of them.
void CurrentDatabase::check_state() const {
  const auto slot = static_cast<size_t>(kDataSlot);
  KV_INVARIANT(1, !open_ || (field_table_segment_ != 0 && record_segment_ != 0 &&
                             shared_.slot_buffer_a[slot] == field_table_segment_ &&
                             shared_.record_buffer_segment[slot] == record_segment_ && shared_.field_count > 0));
  KV_INVARIANT(2, open_ || (field_table_segment_ == 0 && record_segment_ == 0 && shared_.slot_buffer_a[slot] == 0 &&
                            shared_.record_buffer_segment[slot] == 0));
}

void CurrentDatabase::free_buffers() {
  // Goes through pointers so that the members themselves become 0; a second call then finds
  // nothing to free.
  for (uint16_t* segment : {&field_table_segment_, &record_segment_}) {
    if (*segment != 0) client::far_free(pc_, *segment);
    *segment = 0;
  }
  shared_.slot_buffer_a[kDataSlot] = 0;
  shared_.record_buffer_segment[kDataSlot] = 0;
}

Outcome CurrentDatabase::read(uint16_t record, RecordView& view) {
  int16_t status = 0;
  int16_t deleted = 0;
  client::ReadRecord(pc_, status, kDataSlot, record, deleted);
  if (status != 0) {
    return Outcome::failed("Cannot read record " + std::to_string(record) + ": " + engine_reason(pc_, shared_));
  }
  // The string's size sets how many bytes are copied from the far buffer.
  std::string bytes(static_cast<size_t>(shared_.record_length), ' ');
  client::copy_from_far(pc_, record_segment_, 0, bytes);
  view.values.clear();
  size_t at = 0;
  for (int i = 1; i <= shared_.field_count; ++i) {
    const auto width = static_cast<size_t>(shared_.field_length[static_cast<size_t>(i)]);
    // The fields lie end to end from byte 0, so lengths 10, 5 and 8 start at 0, 10 and 15. The
    // deleted mark is not among them; the engine returns it separately. A field beyond the
    // record's end becomes blanks, and one cut by it is filled up to its width.
    view.values.push_back(at < bytes.size() ? bytes.substr(at, width) : std::string());
    view.values.back().resize(width, ' ');
    at += width;
  }
  view.deleted = deleted != 0;
  // Set only after a successful read; after a failed one both this number and `view` are as they
  // were.
  shared_.record_number = record;
  return {};
}

void CurrentDatabase::hand_over() {
  client::hand_over_block(pc_, field_table_segment_);
  client::hand_over_block(pc_, record_segment_);
}

}  // namespace kv::kvmain
