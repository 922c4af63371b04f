// The main menu on a fresh PC with the engine resident and the sample files in C:\KORVAN\SAMPLE,
// driven by a key script.
//
//   MenuRig rig("B{Esc}Q", {.database = "CUSTOMER"});
//   rig.run();                       // KVMAIN from C:\KORVAN until it leaves for DOS
//   rig.snapshots()[n]               // the screen at each wait for a key
//   rig.exports                      // what the stand-in KVEXPORT found each time it was started
//
// With `real_programs` the package's own KVIMPORT and KVEXPORT run instead.
// The shared block starts as KVSTART leaves it, with the data drive and path on the sample folder and
// `database_name` as given. KVIMPORT and KVEXPORT are stand-ins: the export stand-in notes what the
// main menu handed it (fields of the block, the buffers' owners, record 1 through the record
// buffer, the primary index walked through its slot and key buffer) and returns with
// `export_menu_request`; the import stand-in closes what the menu left open as the import program
// does, makes the database NEWDB (ITEM C10, QTY N4, three records) and returns with it current.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "import/kvimport.h"
#include "kvmain/kvmain.h"
#include "kvmain/sample_data.h"
#include "platform/dos/kernel.h"
#include "platform/dos_calls.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/common/program_rig.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ExportVisit {
  std::string database_name;
  std::string data_path;
  uint16_t record_count = 0;
  int16_t field_count = 0;
  int16_t record_length = 0;
  int16_t index_count = 0;
  int16_t index_number = 0;
  std::vector<std::string> index_names;
  std::vector<std::string> key_types;
  bool expressions_compiled = false;  // every index has byte code
  int16_t search_state = 0;
  bool buffers_allocated = false;      // no buffer the engine uses is a free block
  std::string first_record;            // record 1 through the record buffer
  std::vector<uint16_t> primary_walk;  // the primary index through its slot
};

struct MenuRigOptions {
  std::string database;  // database_name when KVMAIN starts
  int16_t export_menu_request = 0;
  bool real_programs = false;                       // the package's KVIMPORT and KVEXPORT instead of the stand-ins
  std::optional<uint64_t> capacity = std::nullopt;  // drive C: is a disk of that size
};

class MenuRig {
  ActionFrontEnd front_;
  TempPc pc_;

 public:
  explicit MenuRig(std::string_view keys, MenuRigOptions options = {})
      : front_(keys),
        pc_(TempPcOptions{
            {'C'},
            {},
            640,
            false,
            &front_,
            [capacity = options.capacity](pc::MachineConfig& c) { c.drives[0].capacity_bytes = capacity; }}),
        shared(common::shared_block(pc_.machine())),
        options_(std::move(options)) {
    engine::register_engine(pc_.programs());
    kvmain::register_main_menu(pc_.programs());
    if (options_.real_programs) {
      exporter::register_kvexport(pc_.programs());
      import::register_kvimport(pc_.programs());
    } else {
      pc_.programs().add(pc::ProgramInfo{"KVEXPORT", 0x400, [this](pc::ProgramContext&) { export_stand_in(); }});
      pc_.programs().add(pc::ProgramInfo{"KVIMPORT", 0x400, [this](pc::ProgramContext&) { import_stand_in(); }});
    }
    const std::filesystem::path korvan = pc_.folder('C') / "KORVAN";
    std::filesystem::create_directories(korvan / "SAMPLE");
    for (const char* name : {"KVRTI", "KVMAIN", "KVEXPORT", "KVIMPORT"})
      ProgramRig::write_program_file(korvan, name, name);
    common::set_start_values(shared, common::StartValues{});
    if (pc().loader().exec("C:\\KORVAN\\KVRTI.EXE", "") != 0) throw std::runtime_error("KVRTI did not start");
    kvmain::Outcome made = kvmain::write_sample_data(pc(), "C:\\KORVAN\\SAMPLE\\");
    if (!made.ok()) throw std::runtime_error(made.message);
    shared.database_name = options_.database;
    pc::dos::select_drive(pc(), 2);
    pc::dos::change_directory(pc(), "C:\\KORVAN");
  }

  pc::Machine& pc() { return pc_.machine(); }
  std::filesystem::path sample() const { return pc_.folder('C') / "KORVAN" / "SAMPLE"; }
  std::filesystem::path korvan() const { return pc_.folder('C') / "KORVAN"; }
  const std::vector<std::string>& snapshots() const { return front_.snapshots(); }
  std::string screen() { return pc::snapshot_text(pc()); }
  // Row `row` (from 1) of the snapshot at wait `wait`.
  std::string row(size_t wait, int r) const {
    const std::string& shot = snapshots().at(wait);
    size_t at = 0;
    for (int i = 1; i < r; ++i) at = shot.find('\n', at) + 1;
    return shot.substr(at, shot.find('\n', at) - at);
  }
  // The first snapshot from `from` on whose text contains `text`; -1 when none.
  int find_wait(std::string_view text, size_t from = 0) const {
    for (size_t i = from; i < snapshots().size(); ++i) {
      if (snapshots()[i].find(text) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  void at_wait(int wait, std::function<void()> action) { front_.actions[wait] = std::move(action); }
  uint16_t kernel_psp() { return pc().dos().kernel_psp(); }

  struct FieldDef {
    const char* name;
    char type;
    int length;
  };
  // A database of the data directory made through the engine, `records` as whole record texts.
  void make_database(const std::string& name, const std::vector<FieldDef>& fields,
                     const std::vector<std::string>& records) {
    uint16_t table = 0, record = 0;
    client::far_allocate(pc(), table, static_cast<uint32_t>(14 * fields.size()));
    int length = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
      const auto at = static_cast<uint16_t>(14 * i);
      client::copy_padded_to_far(pc(), table, at, fields[i].name, 11, '\0');
      client::copy_to_far(pc(), table, static_cast<uint16_t>(at + 11),
                          std::string{fields[i].type, static_cast<char>(fields[i].length), 0});
      length += fields[i].length;
    }
    int16_t status = 0;
    const std::string file = shared.data_drive + shared.data_path + name + ".DBF";
    client::CreateDataFile(pc(), status, 0, file, table, static_cast<int16_t>(fields.size()));
    if (status != 0) throw std::runtime_error("cannot create " + file);
    client::far_allocate(pc(), record, static_cast<uint32_t>(length));
    client::SetRecordBuffer(pc(), status, 0, record);
    client::OpenDataFile(pc(), status, 0, file);
    for (size_t r = 0; r < records.size(); ++r) {
      client::copy_to_far(pc(), record, 0, records[r]);
      client::InsertRecord(pc(), status, 0, static_cast<uint16_t>(r + 1));
    }
    client::CloseDataFile(pc(), status, 0);
    client::far_free(pc(), record);
    client::far_free(pc(), table);
  }

  // A character index of the data directory made through the engine, as another program would
  // make it: the key expression stored, the given keys added with their record numbers.
  void make_index_file(const std::string& name, const std::string& expression, int length,
                       const std::vector<std::pair<std::string, uint16_t>>& keys) {
    int16_t status = 0;
    const std::string file = shared.data_drive + shared.data_path + name + ".NDX";
    client::CreateIndex(pc(), status, file, expression, static_cast<int16_t>(length), 'C');
    if (status != 0) throw std::runtime_error("cannot create " + file);
    uint16_t key = 0;
    client::far_allocate(pc(), key, static_cast<uint32_t>(length));
    client::OpenIndex(pc(), status, 7, file);
    client::SetKeyBuffer(pc(), status, 7, key);
    for (const auto& [text, record] : keys) {
      client::copy_padded_to_far(pc(), key, 0, text, length, ' ');
      client::AddKey(pc(), status, 7, record);
    }
    client::CloseIndex(pc(), status, 7);
    client::far_free(pc(), key);
  }

  // Runs KVMAIN and everything it chains to; fails the test when the keys run out first.
  void run() {
    try {
      exec_error = pc().loader().exec("C:\\KORVAN\\KVMAIN.EXE", "");
    } catch (const pc::KeysExhausted&) {
      ADD_FAILURE() << "the keys ran out after " << snapshots().size() << " waits; the screen:\n" << screen();
      return;
    }
    ended_at_dos = true;
  }

  common::SharedBlock& shared;
  std::vector<ExportVisit> exports;
  int imports = 0;
  uint8_t exec_error = 0;
  bool ended_at_dos = false;

 private:
  MenuRigOptions options_;

  bool allocated(uint16_t segment) { return segment != 0 && pc().arena().owner_of(segment) != 0; }

  ExportVisit note_visit() {
    ExportVisit v{shared.database_name,
                  shared.data_path,
                  shared.record_count,
                  shared.field_count,
                  shared.record_length,
                  shared.index_count,
                  shared.index_number,
                  {},
                  {},
                  true,
                  shared.export_search_state,
                  false,
                  {},
                  {}};
    v.buffers_allocated = allocated(shared.record_buffer_segment[0]) && allocated(shared.slot_buffer_a[0]);
    for (int k = 1; k <= shared.index_count; ++k) {
      const auto i = static_cast<size_t>(k - 1);
      v.index_names.push_back(shared.index_names[i]);
      v.key_types.push_back(shared.index_key_types[i]);
      v.expressions_compiled = v.expressions_compiled && !shared.index_expressions[i].empty();
      v.buffers_allocated = v.buffers_allocated && allocated(shared.key_buffer_segment[i]);
    }
    int16_t status = 0;
    int16_t deleted = 0;
    client::ReadRecord(pc(), status, 0, 1, deleted);
    v.first_record.assign(static_cast<size_t>(shared.record_length), ' ');
    if (status == 0) client::copy_from_far(pc(), shared.record_buffer_segment[0], 0, v.first_record);
    if (shared.index_number > 0) {
      const auto slot = static_cast<int16_t>(shared.index_number - 1);
      client::IndexTop(pc(), status, slot);
      for (uint16_t record = 0;; v.primary_walk.push_back(record)) {
        client::NextKey(pc(), status, slot, record);
        if (status != 0) break;
      }
    }
    return v;
  }

  void back_to_menu(int16_t menu_request) {
    common::Console console(pc(), shared);
    common::BasicFiles files(pc());
    common::ProgramExits exits(console, files);
    common::return_to_main_menu(exits, menu_request);
  }

  void export_stand_in() {
    exports.push_back(note_visit());
    back_to_menu(options_.export_menu_request);
  }

  // What the import program does first, then a new database made through the engine.
  void import_stand_in() {
    ++imports;
    int16_t status = 0;
    for (int16_t slot = 0; slot < shared.index_count; ++slot) client::CloseIndex(pc(), status, slot);
    client::CloseDataFile(pc(), status, 0);
    for (uint16_t* segment :
         {&shared.slot_buffer_a[0], &shared.record_buffer_segment[0], &shared.key_buffer_segment[0]}) {
      if (*segment != 0) client::far_free(pc(), *segment);
      *segment = 0;
    }
    make_new_database();
    shared.database_name = "NEWDB";
    back_to_menu(0);
  }

  void make_new_database() {
    make_database("NEWDB", {{"ITEM", 'C', 10}, {"QTY", 'N', 4}},
                  {"bolts       12", "nuts       400", "washers      7"});
  }
};

}  // namespace kv::test
