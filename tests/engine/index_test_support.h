// Helpers for the index tests: keys through the slot's KeyBuffer, walks in both directions, and a
// host-side reader that checks the tree an index file holds.
//
//   IndexTest::make("C:\\NAMES.NDX", 10)          // create + open in slot 0
//   add("SMITH", 7); walk();                     // {{"SMITH", 7}}
//   TreeCheck check = check_tree(host_bytes);    // entries in key order and what is wrong
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/index_page.h"
#include "engine/key_compare.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {

struct KeyResult {
  int16_t status = -1;
  std::string key;
  uint16_t record = 0;
};

using Walk = std::vector<std::pair<std::string, uint16_t>>;

// The 8 bytes of a numeric key.
inline std::string number_key(double value) {
  std::string bytes(8, '\0');
  std::memcpy(bytes.data(), &value, 8);
  return bytes;
}
inline double key_number(const std::string& bytes) {
  double value = 0;
  std::memcpy(&value, bytes.data(), 8);
  return value;
}

class IndexTest : public EngineTest {
 protected:
  int16_t create(const std::string& name, int key_length, char type = 'C', const std::string& expression = "NAME") {
    int16_t s = -1;
    client::CreateIndex(pc, s, name, expression, static_cast<int16_t>(key_length), type);
    return s;
  }
  int16_t open(const std::string& name, int16_t slot = 0) {
    int16_t s = -1;
    client::OpenIndex(pc, s, slot, name);
    if (s == 0) read_geometry(name, slot);
    return s;
  }
  // Creates and opens in slot 0.
  void make(const std::string& name, int key_length, char type = 'C') {
    ASSERT_EQ(create(name, key_length, type), 0) << engine.error_location();
    ASSERT_EQ(open(name), 0) << engine.error_location();
  }
  int16_t close(int16_t slot = 0) { return on_slot(client::CloseIndex, slot); }
  int16_t flush(int16_t slot = 0) { return on_slot(client::FlushIndex, slot); }
  int16_t top(int16_t slot = 0) { return on_slot(client::IndexTop, slot); }
  int16_t bottom(int16_t slot = 0) { return on_slot(client::IndexBottom, slot); }
  void exact(bool on, int16_t slot = 0) { client::SetExactCompare(pc, slot, on ? 1 : 0); }

  // The key as the client puts it in the KeyBuffer: blank-padded text, or the 8 bytes of a number.
  void put_key(const std::string& key, int16_t slot = 0) {
    std::string bytes = key;
    bytes.resize(key_length(slot), ' ');
    engine.put(engine.key_buffer(slot), bytes);
  }
  std::string key_buffer(int16_t slot = 0) { return engine.get(engine.key_buffer(slot), key_length(slot)); }

  int16_t add(const std::string& key, uint16_t record, int16_t slot = 0) {
    return with_key(client::AddKey, key, record, slot);
  }
  int16_t remove(const std::string& key, uint16_t record, int16_t slot = 0) {
    return with_key(client::DeleteKey, key, record, slot);
  }
  KeyResult step(void (*call)(pc::Machine&, int16_t&, int16_t, uint16_t&), int16_t slot = 0) {
    KeyResult r;
    call(pc, r.status, slot, r.record);
    if (r.status == 0) r.key = trim(key_buffer(slot), slot);
    return r;
  }
  KeyResult next(int16_t slot = 0) { return step(client::NextKey, slot); }
  KeyResult previous(int16_t slot = 0) { return step(client::PreviousKey, slot); }
  KeyResult current(int16_t slot = 0) { return step(client::GetCurrentKey, slot); }
  KeyResult find(const std::string& key, int16_t slot = 0) {
    put_key(key, slot);
    KeyResult r;
    client::FindKey(pc, r.status, slot, r.record);
    return r;
  }
  int16_t find_entry(const std::string& key, uint16_t record, int16_t slot = 0) {
    return with_key(client::FindKeyEntry, key, record, slot);
  }

  // Every key from the top (or the bottom) in order; stops at the first status other than 0.
  Walk walk(int16_t slot = 0, int16_t* end_status = nullptr) {
    top(slot);
    return collect([&] { return next(slot); }, end_status);
  }
  Walk walk_back(int16_t slot = 0, int16_t* end_status = nullptr) {
    bottom(slot);
    return collect([&] { return previous(slot); }, end_status);
  }

  uint16_t location() { return engine.error_location(); }
  uint16_t code() { return engine.error_code(); }

  size_t key_length(int16_t slot) const { return key_length_[static_cast<size_t>(slot)]; }
  static std::string trim(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

 private:
  int16_t on_slot(void (*call)(pc::Machine&, int16_t&, int16_t), int16_t slot) {
    int16_t s = -1;
    call(pc, s, slot);
    return s;
  }
  // AddKey, DeleteKey, FindKeyEntry: the key in the KeyBuffer, the record number as the argument.
  int16_t with_key(void (*call)(pc::Machine&, int16_t&, int16_t, uint16_t), const std::string& key, uint16_t record,
                   int16_t slot) {
    put_key(key, slot);
    int16_t s = -1;
    call(pc, s, slot, record);
    return s;
  }
  Walk collect(const std::function<KeyResult()>& move, int16_t* end_status) {
    Walk keys;
    for (;;) {
      KeyResult r = move();
      if (r.status != 0) {
        if (end_status != nullptr) *end_status = r.status;
        return keys;
      }
      keys.emplace_back(r.key, r.record);
    }
  }
  std::string trim(std::string key, int16_t slot) const { return is_numeric(slot) ? key : trim(std::move(key)); }
  bool is_numeric(int16_t slot) const { return numeric_[static_cast<size_t>(slot)]; }
  // Key length and type from the header of the file just opened.
  void read_geometry(const std::string& dos_name, int16_t slot) {
    std::string bytes = engine.host_bytes(dos_name[0], dos_name.substr(dos_name.find_last_of('\\') + 1));
    key_length_[static_cast<size_t>(slot)] = bytes.size() >= 24 ? static_cast<uint8_t>(bytes[12]) : 0;
    numeric_[static_cast<size_t>(slot)] = bytes.size() >= 24 && bytes[16] == 1;
  }

  std::array<size_t, engine::kIndexSlots> key_length_{};
  std::array<bool, engine::kIndexSlots> numeric_{};
};

// What an index file holds, read straight from its bytes by a walk of the tree from the root.
struct TreeCheck {
  Walk entries;  // leaf entries in tree order (keys as stored, untrimmed)
  std::vector<std::string> faults;
  uint32_t root = 0;
  uint32_t next_page = 0;
  int depth = 0;  // levels from the root to the deepest leaf
};

// Walks the tree, checking: page numbers inside the file and below the next-page counter, every
// page reached once, keys in order (by the index's comparison, folded unless `exact`), each interior
// key not smaller than its subtree's keys and not greater than the next subtree's, record numbers 0
// in interior entries, the 4 bytes after a leaf's last entry 0.
TreeCheck check_tree(const std::string& file, bool exact = false);

}  // namespace kv::test

#include "tests/engine/index_tree_check.h"
