// KVEXPORT on a fresh PC, started as the main menu would start it: the engine resident, the
// database open in data slot 0 with its record buffer, its indexes open with a key buffer, and the
// shared block describing them (the index table holding key expressions compiled as the main menu
// compiles them). KVMAIN is a stand-in that notes that it started.
//
//   ExportRig rig("C{Enter}{F10}{F3}{F10}{F10}");
//   rig.Build("PEOPLE", {{"NAME", 'C', 10}, {"AGE", 'N', 3}}, {{"Ann", "41"}, {"Bob", "7"}});
//   rig.AddIndex("PEOPLE", "BYNAME", "UPPER(NAME)");
//   rig.Open("PEOPLE", {"BYNAME"}, 1);
//   rig.Run();
//   rig.Output("PEOPLE.ASC")                           // the bytes of C:\DATA\PEOPLE.ASC
//
// The database lives in the folder DATA of drive C:, which is also where the output dialog starts
// (`data_drive` + `data_path`) unless a test points it elsewhere. Keys come from a key script; every wait for a key
// keeps a snapshot.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "expression/expression_compiler.h"
#include "expression/expression_evaluator.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

struct FieldSpec {
  std::string name;
  char type = 'C';
  int width = 10;
  int decimals = 0;
};

using Row = std::vector<std::string>;

struct ExportRigOptions {
  std::vector<char> drives = {'C'};
  std::vector<char> read_only = {};
  std::optional<uint64_t> d_capacity;  // size limit of drive D: (added to the drives when set)
};

class ExportRig {
  pc::HeadlessFrontEnd front_;
  TempPc pc_;

 public:
  explicit ExportRig(std::string_view keys, ExportRigOptions o = {})
      : front_(pc::parse_key_script(keys), pc::HeadlessOptions{std::nullopt, true}),
        pc_(Options(o, front_)),
        shared(common::shared_block(pc_.machine())) {
    engine::register_engine(pc_.programs());
    exporter::register_kvexport(pc_.programs());
    pc_.programs().add(pc::ProgramInfo{"KVMAIN", 0x100, [this](pc::ProgramContext&) { ++main_menu_starts; }});
    std::filesystem::create_directories(pc_.folder('C') / "KORVAN");
    std::filesystem::create_directories(pc_.folder('C') / "DATA");
    for (const char* program : {"KVRTI", "KVMAIN", "KVEXPORT"}) {
      std::ofstream(pc_.folder('C') / "KORVAN" / (std::string(program) + ".EXE")) << pc::program_file_text(program);
    }
    common::set_start_values(shared, common::StartValues{});
    shared.data_drive = "C:";
    shared.data_path = "\\DATA\\";
    pc::dos::change_directory(pc(), "C:\\KORVAN");
    pc().loader().exec("C:\\KORVAN\\KVRTI.EXE", "");
    if (client::engine_installed(pc()) != 1) throw std::runtime_error("KVRTI did not go resident");
    client::far_allocate(pc(), shared.buffer_segment, 4096);
    client::far_allocate(pc(), key_buffer_, 256);
  }

  pc::Machine& pc() { return pc_.machine(); }
  std::filesystem::path folder(char drive) const { return pc_.folder(drive); }
  std::filesystem::path data_file(const std::string& name) const { return pc_.folder('C') / "DATA" / name; }
  const std::vector<std::string>& snapshots() const { return front_.snapshots(); }
  std::vector<std::string> lines() { return pc::screen_lines(pc()); }
  std::string screen() { return pc::snapshot_text(pc()); }

  // A record file C:\DATA\NAME.DBF with the rows (one text per field, padded as the type wants);
  // the records in `deleted` (1-based) are marked deleted.
  void Build(const std::string& name, const std::vector<FieldSpec>& fields, const std::vector<Row>& rows,
             const std::set<int>& deleted = {}) {
    uint16_t table = 0;
    client::far_allocate(pc(), table, static_cast<uint32_t>(14 * fields.size()));
    for (size_t i = 0; i < fields.size(); ++i) {
      const FieldSpec& f = fields[i];
      client::copy_padded_to_far(pc(), table, static_cast<uint16_t>(14 * i), f.name, 11, '\0');
      client::copy_to_far(pc(), table, static_cast<uint16_t>(14 * i + 11),
                          std::string{f.type, static_cast<char>(f.width), static_cast<char>(f.decimals)});
    }
    int16_t s = -1;
    client::CreateDataFile(pc(), s, 0, Dos(name + ".DBF"), table, static_cast<int16_t>(fields.size()));
    ASSERT_EQ(s, 0) << "CreateDataFile " << name;
    client::far_free(pc(), table);
    Describe(fields, 0);
    OpenRecords(name);
    for (size_t r = 0; r < rows.size(); ++r) {
      client::copy_to_far(pc(), shared.record_buffer_segment[0], 0, RecordText(rows[r]));
      client::InsertRecord(pc(), s, 0, static_cast<uint16_t>(r + 1));
      ASSERT_EQ(s, 0) << "InsertRecord " << r + 1;
      if (deleted.count(static_cast<int>(r + 1)) != 0) client::DeleteRecord(pc(), s, 0, static_cast<uint16_t>(r + 1));
    }
    CloseAll();
  }

  // An index C:\DATA\INDEX.NDX on `expression`, with the key of every record of the database, as
  // the main menu computes it (the compiled expression evaluated in key mode). With `exact` the
  // keys are ordered byte by byte, as other programs write their indexes.
  void AddIndex(const std::string& database, const std::string& index, const std::string& expression,
                bool exact = false) {
    OpenRecords(database);
    const expr::CompiledExpression compiled = expr::CompileExpression(expression, shared);
    ASSERT_TRUE(compiled.ok()) << compiled.message();
    int16_t s = -1;
    client::CreateIndex(pc(), s, Dos(index + ".NDX"), expression, static_cast<int16_t>(compiled.key_length),
                        compiled.key_type);
    ASSERT_EQ(s, 0) << "CreateIndex " << index;
    client::OpenIndex(pc(), s, 0, Dos(index + ".NDX"));
    client::SetKeyBuffer(pc(), s, 0, key_buffer_);
    client::SetExactCompare(pc(), 0, exact ? 1 : 0);
    for (uint16_t r = 1; r <= shared.record_count; ++r) {
      int16_t deleted = 0;
      client::ReadRecord(pc(), s, 0, r, deleted);
      std::string key = Key(compiled, r, deleted != 0);
      client::copy_to_far(pc(), key_buffer_, 0, key);
      client::AddKey(pc(), s, 0, r);
      ASSERT_EQ(s, 0) << "AddKey " << r;
    }
    CloseAll();
  }

  // Opens the database and its indexes (index k in slot k - 1) and fills the shared block as the
  // main menu leaves it; `primary` is the primary index (0 = record numbers).
  void Open(const std::string& database, const std::vector<std::string>& indexes = {}, int primary = 0,
            int16_t search_state = 0) {
    OpenRecords(database);
    int16_t s = -1;
    for (size_t k = 0; k < indexes.size(); ++k) {
      const auto slot = static_cast<int16_t>(k);
      client::OpenIndex(pc(), s, slot, Dos(indexes[k] + ".NDX"));
      ASSERT_EQ(s, 0) << "OpenIndex " << indexes[k];
      client::SetKeyBuffer(pc(), s, slot, key_buffer_);
      int16_t key_type = 0, key_length = 0;
      client::GetIndexInfo(pc(), s, slot, shared.buffer_segment, key_type, key_length);
      std::string text(256, '\0');
      client::copy_from_far(pc(), shared.buffer_segment, 0, text);
      text.resize(text.find('\0'));
      const expr::CompiledExpression compiled = expr::CompileExpression(text, shared);
      ASSERT_TRUE(compiled.ok()) << text << ": " << compiled.message();
      shared.index_names[k] = indexes[k];
      shared.index_expressions[k] = compiled.code;
      shared.index_key_types[k] = std::string(1, compiled.key_type);
    }
    shared.key_buffer_segment.fill(key_buffer_);
    shared.index_count = static_cast<int16_t>(indexes.size());
    shared.index_number = static_cast<int16_t>(primary);
    shared.export_search_state = search_state;
    shared.database_name = database;
    shared.record_number = 1;
  }

  // Writes `texts` into C:\DATA\DATABASE.DBT; their block numbers, as a record holds them.
  std::vector<std::string> WriteMemos(const std::string& database, const std::vector<std::string>& texts) {
    int16_t s = -1;
    client::CreateMemoFile(pc(), s, Dos(database + ".DBT"));
    EXPECT_EQ(s, 0);
    client::OpenMemoFile(pc(), s, 1, Dos(database + ".DBT"));
    uint16_t buffer = 0;
    client::far_allocate(pc(), buffer, 4096);
    client::SetMemoBuffer(pc(), s, 1, buffer);
    std::vector<std::string> blocks;
    for (const std::string& text : texts) {
      client::copy_to_far(pc(), buffer, 0, text + "\x1a\x1a" + std::string(1, '\0'));
      std::string block(10, ' ');
      client::WriteMemo(pc(), s, 1, block);
      EXPECT_EQ(s, 0);
      blocks.push_back(block);
    }
    client::CloseMemoFile(pc(), s, 1);
    client::far_free(pc(), buffer);
    return blocks;
  }

  // A search list C:\DATA\DATABASE.SLT with these bytes.
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(data_file(name), std::ios::binary) << bytes;
  }
  static std::string SearchList(const std::vector<uint16_t>& entries) {
    std::string bytes;
    auto word = [&bytes](unsigned v) {
      bytes += static_cast<char>(v & 0xFF);
      bytes += static_cast<char>(v >> 8);
    };
    word(static_cast<unsigned>(entries.size()));
    for (uint16_t e : entries) word(e);
    return bytes;
  }

  // KVEXPORT, until it chains to the main menu (or the key script runs out).
  void Run() {
    try {
      exec_error = pc().loader().exec("C:\\KORVAN\\KVEXPORT.EXE", "");
    } catch (const pc::KeysExhausted&) {
      keys_ran_out = true;
    }
  }

  // A program KVTEST with `body`, run as the main menu would start KVEXPORT.
  void RunProgram(std::function<void(pc::Machine&)> body) {
    pc_.programs().add(pc::ProgramInfo{"KVTEST", 0x400, [body](pc::ProgramContext& p) { body(p.pc); }});
    std::ofstream(pc_.folder('C') / "KORVAN" / "KVTEST.EXE") << pc::program_file_text("KVTEST");
    try {
      exec_error = pc().loader().exec("C:\\KORVAN\\KVTEST.EXE", "");
    } catch (const pc::KeysExhausted&) {
      keys_ran_out = true;
    }
  }

  std::string Output(const std::string& name, char drive = 'C', const std::string& dir = "DATA") const {
    std::ifstream in(pc_.folder(drive) / dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool OutputExists(const std::string& name) const { return std::filesystem::exists(data_file(name)); }
  size_t keys_left() const { return front_.keys_left(); }

  common::SharedBlock& shared;
  int main_menu_starts = 0;
  bool keys_ran_out = false;
  uint8_t exec_error = 0;
  expr::EvalServices services;

 private:
  static TempPcOptions Options(const ExportRigOptions& o, pc::FrontEnd& front) {
    TempPcOptions t;
    t.drives = o.drives;
    t.read_only = o.read_only;
    t.front_end = &front;
    if (o.d_capacity) {
      if (std::find(t.drives.begin(), t.drives.end(), 'D') == t.drives.end()) t.drives.push_back('D');
      const uint64_t capacity = *o.d_capacity;
      t.configure = [capacity](pc::MachineConfig& config) {
        for (pc::DriveSpec& d : config.drives) {
          if (d.letter == 'D') d.capacity_bytes = capacity;
        }
      };
    }
    return t;
  }

  static std::string Dos(const std::string& file) { return "C:\\DATA\\" + file; }

  void Describe(const std::vector<FieldSpec>& fields, int record_length) {
    shared.field_count = static_cast<int16_t>(fields.size());
    for (size_t i = 0; i < fields.size(); ++i) {
      shared.field_name[i + 1] = fields[i].name;
      shared.field_type[i + 1] = fields[i].type;
      shared.field_length[i + 1] = static_cast<int16_t>(fields[i].width);
      shared.field_decimals[i + 1] = static_cast<int16_t>(fields[i].decimals);
      record_length += fields[i].width;
    }
    shared.record_length = static_cast<int16_t>(record_length);
  }

  // Opens the record file in slot 0 with a record buffer and reads its structure into the block.
  void OpenRecords(const std::string& database) {
    int16_t s = -1;
    if (shared.record_buffer_segment[0] == 0) client::far_allocate(pc(), shared.record_buffer_segment[0], 4096);
    client::SetRecordBuffer(pc(), s, 0, shared.record_buffer_segment[0]);
    client::OpenDataFile(pc(), s, 0, Dos(database + ".DBF"));
    ASSERT_EQ(s, 0) << "OpenDataFile " << database;
    uint16_t table = 0;
    client::far_allocate(pc(), table, 14 * 128);
    int16_t length = 0, count = 0;
    client::GetFileStructure(pc(), s, 0, table, length, count);
    std::vector<FieldSpec> fields;
    for (int i = 0; i < count; ++i) {
      std::string row(14, '\0');
      client::copy_from_far(pc(), table, static_cast<uint16_t>(14 * i), row);
      fields.push_back(
          {row.substr(0, row.find('\0')), row[11], static_cast<uint8_t>(row[12]), static_cast<uint8_t>(row[13])});
    }
    client::far_free(pc(), table);
    Describe(fields, 0);
    shared.record_length = length;
    client::GetRecordCount(pc(), s, 0, shared.record_count);
  }

  void CloseAll() {
    int16_t s = 0;
    client::CloseDataFile(pc(), s, 0);
    for (int16_t slot = 0; slot < 8; ++slot) client::CloseIndex(pc(), s, slot);
  }

  std::string RecordText(const Row& row) const {
    std::string record;
    for (int i = 1; i <= shared.field_count; ++i) {
      const auto width = static_cast<size_t>(shared.field_length[static_cast<size_t>(i)]);
      std::string v = static_cast<size_t>(i) <= row.size() ? row[static_cast<size_t>(i - 1)] : std::string();
      v = v.substr(0, width);
      if (shared.field_type[static_cast<size_t>(i)] == 'N') v.insert(0, width - v.size(), ' ');
      v.resize(width, ' ');
      record += v;
    }
    return record;
  }

  std::vector<std::string> Values() {
    std::string record(static_cast<size_t>(shared.record_length), ' ');
    client::copy_from_far(pc(), shared.record_buffer_segment[0], 0, record);
    std::vector<std::string> values;
    size_t at = 0;
    for (int i = 1; i <= shared.field_count; ++i) {
      const auto width = static_cast<size_t>(shared.field_length[static_cast<size_t>(i)]);
      values.push_back(record.substr(at, width));
      at += width;
    }
    return values;
  }

  // The key of the record in the record buffer: blank-padded text, or the 8 bytes of a number.
  std::string Key(const expr::CompiledExpression& compiled, uint16_t record, bool deleted) {
    const std::vector<std::string> values = Values();
    shared.record_number = record;
    const expr::EvalInputs inputs{shared, expr::EvalRecord{values, deleted}, false, services};
    expr::EvalOutputs out;
    expr::EvaluateExpression(inputs, compiled.code, out);
    EXPECT_EQ(out.EvalError, 0) << "key of record " << record;
    if (compiled.key_type == 'C') {
      std::string key = out.ResultText.substr(0, static_cast<size_t>(compiled.key_length));
      key.resize(static_cast<size_t>(compiled.key_length), ' ');
      return key;
    }
    const double number = std::strtod(out.ResultText.c_str(), nullptr);
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &number, 8);
    return bytes;
  }

  uint16_t key_buffer_ = 0;
};

}  // namespace kv::test
