// KVIMPORT on a fresh PC with the engine resident, started the way the main menu starts it: a
// stand-in program fills the shared block (the current database, its open file) and chains to it.
//
//   ImportRig rig("C{F10}{Enter}...");        // keys as a key script
//   rig.write_data("SALES.ASC", "a,b\r\n");   // a file in the data directory C:\DATA
//   rig.run();                                // until KVIMPORT chained to the stand-in main menu
//   rig.snapshots(), rig.shared.database_name, rig.records("SALES")
//
// The data directory is C:\DATA\ and the current database at the start is OLD, open in data slot 0
// with its buffers as the main menu leaves it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "import/kvimport.h"
#include "tests/common/program_rig.h"

namespace kv::test {

// A record file read back through the engine: field names and the records as text.
struct DatabaseDump {
  int16_t status = -1;
  std::vector<std::string> fields;  // "NAME C 10.0"
  std::vector<std::string> records;
};

class ImportRig {
 public:
  explicit ImportRig(std::string_view keys, ProgramRigOptions options = with_engine())
      : rig(keys, options), shared(rig.shared) {
    import::register_kvimport(rig.temp().programs());
    ProgramRig::write_program_file(rig.program_folder(), "KVIMPORT", "KVIMPORT");
    std::filesystem::create_directories(data_folder());
    shared.data_drive = "C:";
    shared.data_path = "\\DATA\\";
  }

  static ProgramRigOptions with_engine() {
    ProgramRigOptions o;
    o.engine = true;
    return o;
  }

  std::filesystem::path data_folder() const { return rig.folder('C') / "DATA"; }
  void write_data(const std::string& name, std::string_view bytes) const {
    std::ofstream(data_folder() / name, std::ios::binary) << bytes;
  }
  std::string read_data(const std::string& name) const {
    std::ifstream in(data_folder() / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Starts KVIMPORT from a stand-in main menu that has `current` open as its current database.
  void run(const std::string& current = "OLD") {
    rig.run([this, current](common::ProgramExits&) {
      if (!current.empty()) open_current_database(current);
      std::string folder = rig.shared.program_drive + rig.shared.program_path;
      if (folder.back() != '\\') folder += '\\';
      rig.pc().loader().chain(folder + "KVIMPORT.EXE");
      ADD_FAILURE() << "KVIMPORT did not start";
    });
    if (std::getenv("KV_PRINT_SCREENS"))
      for (const auto& x : snapshots()) std::cout << x;
  }

  // Reads `name` of the data directory through the engine, in data slot 1.
  DatabaseDump records(const std::string& name) {
    DatabaseDump dump;
    pc::Machine& pc = rig.pc();
    const std::string file = "C:\\DATA\\" + name + ".DBF";
    client::OpenDataFile(pc, dump.status, 1, file);
    if (dump.status != 0) return dump;
    uint16_t table = 0;
    client::far_allocate(pc, table, 128 * 14);
    int16_t length = 0, count = 0;
    client::GetFileStructure(pc, dump.status, 1, table, length, count);
    for (int i = 0; i < count; ++i) {
      std::string entry(14, '\0');
      client::copy_from_far(pc, table, static_cast<uint16_t>(i * 14), entry);
      dump.fields.push_back(entry.substr(0, entry.find('\0')) + " " + entry[11] + " " +
                            std::to_string(static_cast<uint8_t>(entry[12])) + "." +
                            std::to_string(static_cast<uint8_t>(entry[13])));
    }
    uint16_t buffer = 0;
    client::far_allocate(pc, buffer, static_cast<uint32_t>(length + 1));
    client::SetRecordBuffer(pc, dump.status, 1, buffer);
    uint16_t records = 0;
    client::GetRecordCount(pc, dump.status, 1, records);
    for (uint32_t n = 1; n <= records && dump.status == 0; ++n) {
      int16_t deleted = 0;
      client::ReadRecord(pc, dump.status, 1, static_cast<uint16_t>(n), deleted);
      std::string record(static_cast<size_t>(length), ' ');
      client::copy_from_far(pc, buffer, 0, record);
      dump.records.push_back(record);
    }
    int16_t closed = 0;
    client::CloseDataFile(pc, closed, 1);
    client::far_free(pc, buffer);
    client::far_free(pc, table);
    return dump;
  }

  const std::vector<std::string>& snapshots() const { return rig.snapshots(); }
  // The first snapshot whose screen shows `text`, or -1.
  int first_showing(const std::string& text, size_t from = 0) const {
    for (size_t i = from; i < snapshots().size(); ++i) {
      if (snapshots()[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  std::string final_screen() { return rig.screen(); }

  ProgramRig rig;
  common::SharedBlock& shared;

 private:
  // What the main menu leaves behind: a database open in data slot 0 with its buffers registered.
  void open_current_database(const std::string& name) {
    pc::Machine& pc = rig.pc();
    const std::string file = "C:\\DATA\\" + name + ".DBF";
    uint16_t table = 0;
    client::far_allocate(pc, table, 14);
    std::string entry(14, '\0');
    entry.replace(0, 4, "CODE");
    entry[11] = 'C';
    entry[12] = 4;
    client::copy_to_far(pc, table, 0, entry);
    int16_t status = 0;
    client::CreateDataFile(pc, status, 0, file, table, 1);
    client::OpenDataFile(pc, status, 0, file);
    uint16_t record = 0;
    client::far_allocate(pc, record, 4);
    client::SetRecordBuffer(pc, status, 0, record);
    shared.database_name = name;
    shared.slot_buffer_a[0] = table;
    shared.record_buffer_segment[0] = record;
  }
};

}  // namespace kv::test
