// Helpers the DOS tests share: host files, raw INT 21h calls with a scratch block, scripted keys.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/dos_calls.h"
#include "platform/front_end.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

inline void write_host_file(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string read_host_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Keys typed one after another; no more keys ends the run as a key script does.
class ScriptedKeys final : public pc::FrontEnd {
 public:
  explicit ScriptedKeys(std::string keys = "") { type(keys); }
  void type(const std::string& keys) {
    for (char c : keys) keys_.push_back(pc::BiosKey{static_cast<uint8_t>(c), 0});
  }
  pc::BiosKey wait_key(pc::Machine&) override {
    if (keys_.empty()) throw pc::KeysExhausted();
    pc::BiosKey key = keys_.front();
    keys_.pop_front();
    return key;
  }
  std::optional<pc::BiosKey> poll_key(pc::Machine&) override { return std::nullopt; }
  bool headless() const override { return true; }
  size_t left() const { return keys_.size(); }

 private:
  std::deque<pc::BiosKey> keys_;
};

// A paragraph-aligned scratch block in conventional memory for raw calls (names, DTA, FCB, buffers).
class Scratch {
 public:
  explicit Scratch(pc::Machine& machine, uint16_t paragraphs = 0x100) : pc_(machine) {
    pc::ArenaResult block = pc_.arena().allocate(paragraphs, pc_.loader().current_psp());
    segment_ = block.segment;
  }
  ~Scratch() { pc_.arena().release(segment_); }
  uint16_t segment() const { return segment_; }
  uint32_t at(uint16_t offset) const { return pc::linear(segment_, offset); }
  void put(uint16_t offset, const std::string& text) { pc_.memory().write_asciiz(at(offset), text); }

 private:
  pc::Machine& pc_;
  uint16_t segment_ = 0;
};

inline pc::Regs call21(pc::Machine& machine, pc::Regs r) {
  machine.int86(0x21, r);
  return r;
}

// The whole content of a DOS file, read through DOS.
inline std::string dos_file_text(pc::Machine& machine, const std::string& name) {
  pc::dos::Result opened = pc::dos::open(machine, name, pc::dos::kReadOnly);
  if (!opened.ok()) return "<error " + std::to_string(opened.error) + ">";
  std::string text;
  uint8_t buffer[256];
  for (;;) {
    pc::dos::Result got = pc::dos::read(machine, opened.value, std::span<uint8_t>(buffer, sizeof buffer));
    if (!got.ok() || got.value == 0) break;
    text.append(reinterpret_cast<char*>(buffer), got.value);
  }
  pc::dos::close(machine, opened.value);
  return text;
}

inline pc::dos::Result dos_write_text(pc::Machine& machine, uint16_t handle, const std::string& text) {
  return pc::dos::write(machine, handle,
                        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// What the screen shows on `row` (0-based), trailing blanks removed.
inline std::string screen_row(pc::Machine& machine, int row) {
  std::string text;
  for (int column = 0; column < 80; ++column) {
    char c = static_cast<char>(
        machine.memory().read8(pc::linear(machine.video_segment(), static_cast<uint16_t>((row * 80 + column) * 2))));
    text.push_back(c == 0 ? ' ' : c);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace kv::test
