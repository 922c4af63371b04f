// The start-up checks; see start_checks.h.
#include "start/start_checks.h"

#include <algorithm>
#include <string>

#include "client/engine_client.h"
#include "client/far_blocks.h"
#include "client/far_memory.h"
#include "common/directory_dialog.h"
#include "common/dos_routines.h"
#include "common/keyboard.h"
#include "common/text_utils.h"

namespace kv::start {
namespace {

constexpr uint32_t kWorkBufferBytes = 4096;  // 256 paragraphs
constexpr uint8_t kCurrentDrive = 0x19;
constexpr uint8_t kDosVersion = 0x30;
constexpr uint8_t kPrintCharacter = 0x02;
constexpr uint8_t kSetPsp = 0x50;
constexpr int kFirstDosVersion = 2;
constexpr int kMessageRow = 10;
constexpr uint32_t kStringSpaceBytes = 65535;  // a program's strings share one 64 KiB data segment

void set_psp(pc::Machine& pc, uint16_t psp) {
  common::ByteRegisters r;
  r.ah = kSetPsp;
  r.bh = static_cast<uint8_t>(psp >> 8);
  r.bl = static_cast<uint8_t>(psp & 0xFF);
  common::dos_call(pc, r);
}

// The work buffer outlives KVSTART: a chain ends the program, and DOS frees every block it owns. So
// the buffer is taken on behalf of the program that started KVSTART (DOS's current process for the
// length of the call), which is still there when the last program of the package has ended.
uint16_t allocate_lasting_buffer(pc::Machine& pc) {
  const uint16_t psp = client::own_psp(pc);
  const uint16_t parent = client::parent_psp(pc);
  if (parent != 0) set_psp(pc, parent);  // owner 0 would mark the block free
  uint16_t segment = 0;
  client::far_allocate(pc, segment, kWorkBufferBytes);
  set_psp(pc, psp);
  return segment;
}

void print_on_row_10(pc::Machine& pc, std::string_view text) {
  common::set_cursor_position(pc, kMessageRow, 1);
  print_line(pc, text);
  print_line(pc, "");
}

// What the string space of the program could still grow to: the free DOS memory, up to the size of
// the data segment the strings live in.
float free_string_space(pc::Machine& pc) {
  uint16_t paragraphs = 0;
  client::far_largest_block(pc, paragraphs);
  return static_cast<float>(std::min(uint32_t{paragraphs} * 16, kStringSpaceBytes));
}

// The current drive and the DOS version; false for a DOS before version 2.
bool ask_dos(pc::Machine& pc, common::StartValues& found) {
  common::ByteRegisters drive;
  drive.ah = kCurrentDrive;
  common::dos_call(pc, drive);
  found.program_drive = std::string(1, static_cast<char>('A' + drive.al)) + ":";
  common::ByteRegisters version;
  version.ah = kDosVersion;
  common::dos_call(pc, version);
  found.dos_version = version.al;
  return version.al >= kFirstDosVersion;
}

// The program drive's current directory; false when DOS refuses it.
bool ask_directory(pc::Machine& pc, common::StartValues& found) {
  std::string directory;
  const auto drive_number = static_cast<uint8_t>(found.program_drive[0] - '@');  // A: is 1
  if (common::get_directory(pc, drive_number, directory) != 0) return false;
  found.program_directory = common::trim_right(directory);
  found.data_path = common::normalise_path(found.program_directory);
  return true;
}

}  // namespace

bool detect_monochrome(pc::Machine& pc) {
  const bool monochrome = common::equipment_monochrome(pc);
  common::set_cursor_shape(pc, common::CursorShape{0, static_cast<uint8_t>(monochrome ? 13 : 7)});
  return monochrome;
}

void print_line(pc::Machine& pc, std::string_view text) {
  for (char c : std::string(text) + "\r\n") {
    common::ByteRegisters r;
    r.ah = kPrintCharacter;
    r.dl = static_cast<uint8_t>(c);
    common::dos_call(pc, r);
  }
}

CheckEnd run_start_checks(pc::Machine& pc, common::StartValues& found) {
  if (client::engine_installed(pc) != 1) {
    print_line(pc, "Korvane Run Time Interface Not Installed. ");
    return CheckEnd::kNoEngine;
  }
  found.buffer_segment = allocate_lasting_buffer(pc);
  if (found.buffer_segment == 0) {
    print_line(pc, "Not enough memory to allocate buffers!");
    return CheckEnd::kNoMemory;
  }
  if (!ask_dos(pc, found)) {
    print_on_row_10(pc, "DOS 2.00 or above required for Korvane");
    return CheckEnd::kOldDos;
  }
  if (!ask_directory(pc, found)) {
    print_on_row_10(pc, "Subdirectory error");
    return CheckEnd::kNoDirectory;
  }
  found.free_string_space = free_string_space(pc);
  return CheckEnd::kPassed;
}

}  // namespace kv::start
