// A PC with the engine resident and a far buffer registered for every slot, for engine tests.
//
//   kv::test::ResidentEngine e;                      // C: only
//   kv::client::OpenDataFile(e.pc(), s, 0, "C:\\PEOPLE.DBF");
//   e.put(e.record_buffer(0), "Smith     ");         // the record data the next insert takes
//   e.host_file('C', "PEOPLE.DBF")                   // the file as the host sees it
// Tests that use gtest fixtures derive from EngineTest, which holds one ResidentEngine.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "engine/engine_api.h"
#include "engine/kvrti.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

// Sets up a simulated PC with the engine resident and a buffer registered for each slot, and gives
// tests short ways to pass bytes between the host, far memory and the engine. A ResidentEngine
// starts the engine first and only then registers buffers, because registering is itself a
// request. A test places data in a slot's buffer with put, sends a request through the client
// functions, and looks at the result with get, the error readers or host_bytes. field builds one
// row for create and cuts the name so that at least its array's last byte stays free.
inline engine::FieldEntry field(std::string_view name, char type, uint8_t length, uint8_t decimals = 0) {
  engine::FieldEntry f;
  name.copy(f.name.data(), std::min(name.size(), f.name.size() - 1));
  f.type = type;
  f.length = length;
  f.decimals = decimals;
  return f;
}

// Holds the PC and the segment numbers of the buffers, which lie in that PC's memory and stay the
// same for the object's life. Slots given to the buffer functions are not range checked and must
// lie from 0 up to the number of slots of their kind, less one.
class ResidentEngine {
 public:
  static constexpr uint32_t kRecordBufferBytes = 4096;
  static constexpr uint32_t kKeyBufferBytes = 256;
  static constexpr uint32_t kFieldTableBytes = 256 * engine::kFieldEntryBytes;  // room for bad tables

  explicit ResidentEngine(TempPcOptions options = {}) : temp_(std::move(options)) {
    // The program must be registered and its file on C: before exec can start it, so the options
    // need a drive C:.
    engine::register_engine(temp_.programs());
    std::ofstream(temp_.folder('C') / "KVRTI.EXE") << pc::program_file_text(engine::kEngineProgram);
    pc().loader().exec("C:\\KVRTI.EXE", "");
    // The result of exec is not looked at; this check decides whether there is an engine to take
    // the requests that follow.
    if (client::engine_installed(pc()) != 1) throw std::runtime_error("KVRTI did not go resident");
    int16_t status = 0;
    for (size_t slot = 0; slot < engine::kDataSlots; ++slot) {
      record_[slot] = allocate(kRecordBufferBytes);
      client::SetRecordBuffer(pc(), status, static_cast<int16_t>(slot), record_[slot]);
    }
    for (size_t slot = 0; slot < engine::kIndexSlots; ++slot) {
      key_[slot] = allocate(kKeyBufferBytes);
      client::SetKeyBuffer(pc(), status, static_cast<int16_t>(slot), key_[slot]);
    }
    for (size_t slot = 0; slot < engine::kMemoSlots; ++slot) {
      memo_[slot] = allocate(engine::kMemoBufferBytes);
      client::SetMemoBuffer(pc(), status, static_cast<int16_t>(slot), memo_[slot]);
    }
    // The field table is not registered with the engine; create passes its segment along with each
    // request.
    fields_ = allocate(kFieldTableBytes);
  }

  pc::Machine& pc() { return temp_.machine(); }
  TempPc& temp() { return temp_; }
  uint16_t record_buffer(int slot) const { return record_[static_cast<size_t>(slot)]; }
  uint16_t key_buffer(int slot) const { return key_[static_cast<size_t>(slot)]; }
  uint16_t memo_buffer(int slot) const { return memo_[static_cast<size_t>(slot)]; }
  uint16_t field_table() const { return fields_; }

  // Copies just the bytes given and adds no NUL, so a memo text must bring its own. The caller
  // must keep within the size of the buffer.
  void put(uint16_t segment, std::string_view bytes, uint16_t offset = 0) {
    pc().memory().write_block(pc::linear(segment, offset), bytes.data(), bytes.size());
  }
  std::string get(uint16_t segment, size_t count, uint16_t offset = 0) {
    return pc().memory().read_text(pc::linear(segment, offset), count);
  }
  // Writes FieldEntry rows to field_table().
  void put_fields(const std::vector<engine::FieldEntry>& fields) {
    // Rows left from an earlier, longer table stay in memory behind the new ones; the count that
    // create passes keeps them out.
    for (size_t i = 0; i < fields.size(); ++i) {
      uint32_t at = pc::linear(fields_, static_cast<uint16_t>(i * engine::kFieldEntryBytes));
      pc::Memory& m = pc().memory();
      m.write_block(at, fields[i].name.data(), fields[i].name.size());
      // The type, length and decimals stand at fixed offsets after the name, which starts at 0 and
      // must end before byte 11.
      m.write8(at + 11, static_cast<uint8_t>(fields[i].type));
      m.write8(at + 12, fields[i].length);
      m.write8(at + 13, fields[i].decimals);
    }
  }
  // CreateDataFile from `fields`; returns the status.
  int16_t create(const std::string& name, const std::vector<engine::FieldEntry>& fields) {
    put_fields(fields);
    // Starting at -1 keeps a request that never set the status from looking like success, which is
    // 0.
    int16_t status = -1;
    client::CreateDataFile(pc(), status, 0, name, fields_, static_cast<int16_t>(fields.size()));
    return status;
  }

  uint16_t error_location() {
    uint16_t v = 0;
    client::GetErrorLocation(pc(), v);
    return v;
  }
  uint16_t error_code() {
    uint16_t v = 0;
    client::GetErrorCode(pc(), v);
    return v;
  }
  int16_t dos_error() {
    int16_t v = 0;
    client::GetDosError(pc(), v);
    return v;
  }

  std::filesystem::path host_file(char drive, const std::string& name) const { return temp_.folder(drive) / name; }
  // Reads in binary, so bytes such as 1Ah come through unchanged. A file that cannot be opened
  // gives an empty string, just like an empty file, and changes the engine still holds in its
  // buffers do not show here.
  std::string host_bytes(char drive, const std::string& name) const {
    std::ifstream in(host_file(drive, name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write_host_bytes(char drive, const std::string& name, std::string_view bytes) const {
    std::ofstream(host_file(drive, name), std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  uint16_t allocate(uint32_t bytes) {
    uint16_t segment = 0;
    client::far_allocate(pc(), segment, bytes);
    // Segment 0 means that no memory was given. Throwing here ends the constructor before a test
    // can write to that segment.
    if (segment == 0) throw std::runtime_error("no far memory for the engine buffers");
    // Zeroed buffers give each test the same start, whatever the memory held before.
    pc().memory().fill(pc::linear(segment, 0), 0, bytes);
    return segment;
  }

  TempPc temp_;
  std::array<uint16_t, engine::kDataSlots> record_{};
  std::array<uint16_t, engine::kIndexSlots> key_{};
  std::array<uint16_t, engine::kMemoSlots> memo_{};
  uint16_t fields_ = 0;
};

class EngineTest : public ::testing::Test {
 protected:
  // Must stay declared before pc, which is bound to this object's machine; members are built in
  // the order of their declaration. As gtest makes a new fixture object for each test, each one
  // gets its own PC and engine.
  ResidentEngine engine;
  pc::Machine& pc = engine.pc();
};

}  // namespace kv::test
