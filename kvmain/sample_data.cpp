// The sample databases and the delimited file for a new user; see sample_data.h.
#include "kvmain/sample_data.h"

#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_errors.h"
#include "common/basic_files.h"
#include "common/date_number.h"
#include "common/description_file.h"
#include "kvmain/current_database.h"
#include "kvmain/description_names.h"
#include "kvmain/index_set.h"

namespace kv::kvmain {
namespace {

// Builds two small databases and a delimited order file from constant tables. For each database it
// creates the empty files, opens them through the current database, inserts the rows, closes and
// reopens, then writes the description and creates the indexes. Drive and path must be in the
// shared block before any of this, because the data file names are formed from it. Field tables,
// records and memo texts reach the engine through far memory, so they are copied there before the
// call that uses them.
constexpr int kFieldEntryBytes = 14;
constexpr uint32_t kMemoBufferBytes = 4096;
constexpr int16_t kMemoSlot = 0;
// A memo text ends with two end-of-file marks, as readers of memo files expect, then the NUL that
// ends it for the engine.
const std::string kMemoEnd = std::string("\x1a\x1a") + '\0';

struct SampleField {
  const char* name;
  char type;
  int length;
  int decimals;
};

struct SampleIndex {
  const char* name;
  const char* expression;
};

// Each inner list of `rows` is one record with its values in the order of `fields`, as insert_rows
// uses one position for both. `deleted` holds record numbers counted from 1.
struct SampleDatabase {
  const char* name;
  std::vector<SampleField> fields;
  std::vector<std::vector<std::string>> rows;  // per field: C text, N number, D YYYYMMDD, L T/F, M memo text
  std::vector<uint16_t> deleted;
  std::vector<SampleIndex> indexes;
};

const SampleDatabase& customers() {
  // Built on the first call and kept for the whole run, which lets write_sample_data hold a plain
  // pointer to it. The date of eight blanks is a date that is not known.
  static const SampleDatabase db{
      "CUSTOMER",
      {{"NAME", 'C', 20, 0},
       {"CITY", 'C', 14, 0},
       {"BALANCE", 'N', 9, 2},
       {"JOINED", 'D', 8, 0},
       {"ACTIVE", 'L', 1, 0},
       {"NOTES", 'M', 10, 0}},
      {{"Ortega, Lucia", "Boston", "1250.75", "19850312", "T", "Pays by the tenth of each month."},
       {"Abbott, Grace", "Chicago", "310.00", "19860704", "T", ""},
       {"Nakamura, Ken", "Seattle", "0", "19840121", "F", "Moved away; account kept for the records."},
       {"Brandt, Oskar", "Boston", "87.20", "19870915", "T", ""},
       {"Murphy, Sean", "Denver", "4420.10", "19831130", "T", "Large orders in spring and autumn."},
       {"Okafor, Ada", "Atlanta", "15.95", "19880229", "T", ""},
       {"Lindqvist, Eva", "Chicago", "999.99", "19860101", "F", ""},
       {"Costa, Paulo", "Miami", "-42.50", "19890610", "T", "Owes a credit note from June."},
       {"Dubois, Claire", "Boston", "2600.00", "19851224", "T", ""},
       {"Singh, Arjun", "Houston", "735.40", "19870402", "T", ""},
       {"Keller, Anna", "Denver", "128.00", "        ", "F", "Joining date not known."},
       {"Ward, Thomas", "Atlanta", "56.75", "19880818", "T", ""}},
      {4, 9},
      {{"CUSTNAME", "UPPER(NAME)"}, {"JOINED", "JOINED"}},
  };
  return db;
}

const SampleDatabase& parts() {
  static const SampleDatabase db{
      "PARTS",
      {{"PARTNO", 'C', 6, 0},
       {"DESCRIPT", 'C', 24, 0},
       {"PRICE", 'N', 8, 2},
       {"ONHAND", 'N', 5, 0},
       {"REORDER", 'L', 1, 0}},
      {{"A-100", "Hinge, brass", "12.25", "140", "F"},
       {"B-220", "Door handle, steel", "8.90", "35", "T"},
       {"A-105", "Hinge, steel", "6.40", "410", "F"},
       {"C-310", "Lock cylinder", "24.00", "12", "T"},
       {"B-225", "Door handle, brass", "14.75", "60", "F"},
       {"D-400", "Screws, box of 100", "3.15", "980", "F"},
       {"C-305", "Padlock, small", "9.50", "0", "T"},
       {"D-410", "Wall plugs, box of 50", "2.20", "455", "F"},
       {"E-500", "Letter box", "31.80", "7", "T"},
       {"A-110", "Hinge, concealed", "18.60", "88", "F"}},
      {7},
      {{"PARTNO", "PARTNO"}},
  };
  return db;
}

// Customer names and part numbers repeat those of the two databases, and each amount is quantity
// times the part's price (2 x 12.25 = 24.50), so a change in one table needs the same change here.
// The quotes keep the comma inside a name from splitting it.
constexpr const char* kOrderLines[] = {
    "\"ORDERNO\",\"CUSTOMER\",\"PARTNO\",\"QTY\",\"AMOUNT\",\"ORDERED\"",
    "1001,\"Abbott, Grace\",\"A-100\",2,24.50,03/14/1988",
    "1002,\"Murphy, Sean\",\"D-400\",20,63.00,03/15/1988",
    "1003,\"Ortega, Lucia\",\"C-310\",1,24.00,03/15/1988",
    "1004,\"Singh, Arjun\",\"B-225\",4,59.00,03/21/1988",
    "1005,\"Dubois, Claire\",\"E-500\",1,31.80,04/02/1988",
    "1006,\"Ward, Thomas\",\"A-110\",6,111.60,04/02/1988",
    "1007,\"Costa, Paulo\",\"D-410\",3,6.60,04/09/1988",
    "1008,\"Okafor, Ada\",\"B-220\",2,17.80,04/11/1988",
};

Outcome engine_failed(pc::Machine& pc, const std::string& what) {
  return Outcome::failed(what + ": " + engine_reason(pc, common::shared_block(pc)));
}

Outcome create_record_file(pc::Machine& pc, const common::SharedBlock& shared, const SampleDatabase& db) {
  uint16_t table = 0;
  client::far_allocate(pc, table, static_cast<uint32_t>(db.fields.size() * kFieldEntryBytes));
  if (table == 0) return Outcome::failed("Not enough memory for the sample data");
  bool memo = false;
  for (size_t i = 0; i < db.fields.size(); ++i) {
    const SampleField& f = db.fields[i];
    // An entry is 11 bytes of name padded with NULs, then one byte each for type, length and
    // decimals. The third field starts at 2 x 14 = 28 and has its type at 39.
    const auto at = static_cast<uint16_t>(i * kFieldEntryBytes);
    client::copy_padded_to_far(pc, table, at, f.name, 11, '\0');
    client::copy_to_far(pc, table, static_cast<uint16_t>(at + 11),
                        std::string{f.type, static_cast<char>(f.length), static_cast<char>(f.decimals)});
    memo = memo || f.type == 'M';
  }
  int16_t status = 0;
  client::CreateDataFile(pc, status, kDataSlot, data_file_name(shared, db.name, ".DBF"), table,
                         static_cast<int16_t>(db.fields.size()));
  // Freed before the status is looked at, so that the table is released on failure too.
  client::far_free(pc, table);
  if (status != 0) return engine_failed(pc, std::string("Cannot create ") + db.name + ".DBF");
  if (memo) client::CreateMemoFile(pc, status, data_file_name(shared, db.name, ".DBT"));
  // Without a memo field the status is still 0 from the check above, so this passes.
  if (status != 0) return engine_failed(pc, std::string("Cannot create ") + db.name + ".DBT");
  return {};
}

// The stored text of one value; a memo text goes into the memo file and its block number is stored.
Outcome stored_value(pc::Machine& pc, const SampleField& f, const std::string& value, uint16_t memo_buffer,
                     std::string& stored) {
  switch (f.type) {
    case 'N':
      stored = common::format_number(std::stod(value), f.length, f.decimals);
      return {};
    case 'M': {
      // An empty memo leaves these ten blanks in the record and writes nothing to the memo file.
      stored = std::string(10, ' ');
      if (value.empty()) return {};
      // The text and its three closing bytes have to fit in the kMemoBufferBytes that fill_records
      // allocates.
      client::copy_to_far(pc, memo_buffer, 0, value + kMemoEnd);
      int16_t status = 0;
      client::WriteMemo(pc, status, kMemoSlot, stored);
      return status == 0 ? Outcome{} : engine_failed(pc, "Cannot write a memo");
    }
    default:
      stored = common::fit_text(value, f.length);
      return {};
  }
}

Outcome insert_rows(pc::Machine& pc, const common::SharedBlock& shared, const SampleDatabase& db,
                    uint16_t memo_buffer) {
  const uint16_t record_buffer = shared.record_buffer_segment[kDataSlot];
  for (size_t r = 0; r < db.rows.size(); ++r) {
    std::string record;
    for (size_t i = 0; i < db.fields.size(); ++i) {
      std::string stored;
      Outcome made = stored_value(pc, db.fields[i], db.rows[r][i], memo_buffer, stored);
      if (!made.ok()) return made;
      // Values are joined without separators, so each stored text must have the full width of its
      // field or the ones after it would shift.
      record += stored;
    }
    // InsertRecord is given only a slot and a record number, so the record has to be in that
    // slot's buffer before the call.
    client::copy_to_far(pc, record_buffer, 0, record);
    int16_t status = 0;
    // Rows count from 0 and records from 1: the first row becomes record 1, which is the numbering
    // `deleted` uses.
    client::InsertRecord(pc, status, kDataSlot, static_cast<uint16_t>(r + 1));
    if (status != 0) return engine_failed(pc, std::string("Cannot add a record to ") + db.name);
  }
  // Marking waits until all rows are in, so every number in the list names an existing record.
  for (uint16_t record : db.deleted) {
    int16_t status = 0;
    client::DeleteRecord(pc, status, kDataSlot, record);
    if (status != 0) return engine_failed(pc, std::string("Cannot mark a record of ") + db.name);
  }
  return {};
}

Outcome fill_records(pc::Machine& pc, common::SharedBlock& shared, const SampleDatabase& db,
                     CurrentDatabase& database) {
  Outcome opened = database.open(db.name);
  if (!opened.ok()) return opened;
  uint16_t memo_buffer = 0;
  client::far_allocate(pc, memo_buffer, kMemoBufferBytes);
  if (memo_buffer == 0) {
    // The database was opened above, so this early return has to close it.
    database.close();
    return Outcome::failed("Not enough memory for the sample data");
  }
  int16_t status = 0;
  const std::string memo_file = data_file_name(shared, db.name, ".DBT");
  const bool memo = file_exists(pc, memo_file);
  if (memo) client::OpenMemoFile(pc, status, kMemoSlot, memo_file);
  // The buffer is attached before the rows go in, because WriteMemo is passed only the slot and
  // the block text.
  client::SetMemoBuffer(pc, status, kMemoSlot, memo_buffer);
  // The outcome is held back until the memo file, the buffer and the database have been released,
  // so a failed insert goes through the same clean-up.
  Outcome filled = insert_rows(pc, shared, db, memo_buffer);
  if (memo) client::CloseMemoFile(pc, status, kMemoSlot);
  client::far_free(pc, memo_buffer);
  database.close();  // writes the buffered records and the count
  if (!filled.ok()) return filled;
  // Leaves the database open on success, for make_database to index and then close.
  return database.open(db.name);
}

Outcome make_database(pc::Machine& pc, common::SharedBlock& shared, common::BasicFiles& files,
                      const SampleDatabase& db) {
  Outcome created = create_record_file(pc, shared, db);
  if (!created.ok()) return created;
  CurrentDatabase database(pc, shared);
  Outcome filled = fill_records(pc, shared, db, database);
  // Nothing needs closing here: on failure fill_records has closed the database or could not open
  // it.
  if (!filled.ok()) return filled;
  common::write_default_description(pc, shared, files, db.name);
  IndexSet indexes(pc, shared);
  Outcome done;
  for (const SampleIndex& index : db.indexes) {
    IndexPlan plan{index.name, index.expression, CompileExpression(index.expression, shared)};
    done = indexes.create(database, plan, {});
    // The name is added to the description only once the index exists, so a failed creation leaves
    // no entry behind.
    if (done.ok()) done = add_index_name(pc, shared, files, db.name, index.name);
    // Leaves the loop instead of returning, so that the indexes and the database are still closed
    // below.
    if (!done.ok()) break;
  }
  indexes.close_all();
  database.close();
  return done;
}

void write_orders(common::BasicFiles& files, const std::string& folder) {
  const int number = files.free_file();
  files.open(number, folder + "ORDERS.ASC", common::FileMode::output);
  for (const char* line : kOrderLines) files.print_line(number, line);
  files.close(number);
}

}  // namespace

Outcome write_sample_data(pc::Machine& pc, const std::string& folder) {
  common::SharedBlock& shared = common::shared_block(pc);
  // A block that already has its function names keeps its present values; only one without them
  // gets the start values.
  if (shared.function_names.empty()) common::set_start_values(shared, common::StartValues{});
  // "C:\KORVAN\SAMPLE\" splits into "C:" and "\KORVAN\SAMPLE\". The final backslash matters, as
  // write_orders appends its file name directly to the folder.
  shared.data_drive = folder.substr(0, 2);
  shared.data_path = folder.substr(2);
  common::BasicFiles files(pc);
  try {
    for (const SampleDatabase* db : {&customers(), &parts()}) {
      Outcome made = make_database(pc, shared, files, *db);
      if (!made.ok()) return made;
    }
    write_orders(files, folder);
  } catch (const common::RuntimeError& error) {
    return Outcome::failed("Cannot write the sample files: " + runtime_reason(error.number()));
  }
  return {};
}

}  // namespace kv::kvmain
