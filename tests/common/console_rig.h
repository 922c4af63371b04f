// A program's console on a fresh PC for the screen and prompt tests: the screen cleared to blanks in
// 07h, the shared block at its start values.
//
//   ConsoleRig rig("ab{Enter}");          // keys as a key script
//   field_entry(rig.console);
//   rig.row(5)                             // the 80 characters of screen row 5 (from 1), as bytes
//   rig.tones_at(kErrorHz)                 // how often the error tone started
//
// Every wait for a key records the BIOS cursor (position and shape word), the page's bytes and the
// snapshot text; the quit action counts its calls and returns, so a prompt goes on waiting after it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/shared_block.h"
#include "platform/bios_data.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/frontend/screen_text.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

namespace kv::test {

// Speaker frequencies of the three tones (1193180 / (1331000 / value)).
inline constexpr unsigned kShortHz = 1193180 / (1331000 / 100);
inline constexpr unsigned kErrorHz = 1193180 / (1331000 / 1000);
inline constexpr unsigned kFullHz = 1193180 / (1331000 / 4000);

struct CursorAtWait {
  uint16_t position = 0;  // BIOS: row in the high byte, column in the low byte, from 0
  uint16_t shape = 0;     // BIOS: start line in the high byte, end line in the low byte
  int row() const { return (position >> 8) + 1; }
  int col() const { return (position & 0xFF) + 1; }
  bool hidden() const { return (shape & 0x2000) != 0; }
};

class RecordingFrontEnd final : public pc::FrontEnd {
 public:
  explicit RecordingFrontEnd(std::string_view keys) : inner_(pc::parse_key_script(keys)) {}

  pc::BiosKey wait_key(pc::Machine& pc) override {
    cursors.push_back(
        CursorAtWait{pc.memory().read16(pc::bios::kCursorPosition), pc.memory().read16(pc::bios::kCursorShape)});
    const uint16_t segment = pc.video_segment();
    screens.push_back(pc.memory().read_text(pc::linear(segment, 0), 4000));
    snapshots.push_back(pc::snapshot_text(pc));
    return inner_.wait_key(pc);
  }
  std::optional<pc::BiosKey> poll_key(pc::Machine& pc) override { return inner_.poll_key(pc); }
  bool headless() const override { return true; }

  size_t keys_left() const { return inner_.keys_left(); }

  std::vector<CursorAtWait> cursors;
  std::vector<std::string> screens;    // the 4000 bytes of the page at each wait
  std::vector<std::string> snapshots;  // the snapshot text at each wait (screen_text.h)

 private:
  pc::HeadlessFrontEnd inner_;
};

struct RigOptions {
  bool monochrome = false;
  std::vector<char> drives = {'C'};
  std::vector<char> read_only = {};
};

class ConsoleRig {
  // Declared first: everything below is built on them.
  RecordingFrontEnd front_;
  TempPc pc_;

 public:
  explicit ConsoleRig(std::string_view keys = "", RigOptions options = {})
      : front_(keys),
        pc_(TempPcOptions{options.drives, options.read_only, 640, options.monochrome, &front_, {}}),
        shared(common::shared_block(pc_.machine())),
        console(pc_.machine(), shared, [this] { ++quits; }) {
    common::StartValues found;
    found.monochrome = options.monochrome;
    common::set_start_values(shared, found);
    console.screen.clear_screen();  // video memory starts as zeros; programs start on a clear screen
    pc_.machine().ports().set_speaker([this](unsigned hz) {
      if (hz != 0) tones.push_back(hz);
    });
  }

  pc::Machine& pc() { return pc_.machine(); }
  TempPc& temp() { return pc_; }
  RecordingFrontEnd& front() { return front_; }

  std::string row(int r) const {
    std::string line(80, ' ');
    for (int c = 0; c < 80; ++c) line[static_cast<size_t>(c)] = static_cast<char>(byte_at(r, c + 1, 0));
    return line;
  }
  uint8_t attr(int r, int c) const { return byte_at(r, c, 1); }
  // The attribute of (r, c) while the program waited for key `wait` (from 0).
  uint8_t attr_at_wait(size_t wait, int r, int c) const {
    return static_cast<uint8_t>(front_.screens.at(wait).at(static_cast<size_t>(((r - 1) * 80 + (c - 1)) * 2 + 1)));
  }
  // Screen row r (from 1) while the program waited for key `wait`, as bytes.
  std::string row_at_wait(size_t wait, int r) const {
    std::string line;
    for (int c = 0; c < 80; ++c) line += front_.screens.at(wait).at(static_cast<size_t>(((r - 1) * 80 + c) * 2));
    return line;
  }
  int tones_at(unsigned hz) const { return static_cast<int>(std::count(tones.begin(), tones.end(), hz)); }

  common::SharedBlock& shared;
  common::Console console;
  std::vector<unsigned> tones;
  int quits = 0;

 private:
  uint8_t byte_at(int r, int c, int part) const {
    const pc::Machine& m = const_cast<TempPc&>(pc_).machine();  // TempPc has no const access
    uint16_t offset = static_cast<uint16_t>(((r - 1) * 80 + (c - 1)) * 2 + part);
    return m.memory().read8(pc::linear(shared.video_segment, offset));
  }
};

}  // namespace kv::test
