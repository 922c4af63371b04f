// The BIOS keyboard: the 16-word ring buffer in the BIOS data area and INT 16h.
//
// Keys reach the buffer only from the front end, at the moments a program asks for one:
//   INT 16h AH=00h/10h  read: with an empty buffer the front end is asked to wait for a key;
//   INT 16h AH=01h/11h  status: with an empty buffer the front end is asked whether a key has come;
//                       ZF set = none; otherwise AX is the key and it stays in the buffer;
//   INT 16h AH=02h      shift flags: always 0 (no shift key held).
// A status check that finds nothing lets one BIOS tick (55 ms) pass on a virtual clock, so loops that
// poll the keyboard while waiting for the clock end in headless runs as they do in a terminal.
#pragma once

#include <optional>

#include "platform/front_end.h"
#include "platform/memory.h"

namespace kv::pc {

class Machine;

class BiosKeyboard {
 public:
  explicit BiosKeyboard(Machine& pc);

  bool push(BiosKey key);  // false when the buffer is full (15 keys)
  std::optional<BiosKey> pop();
  std::optional<BiosKey> peek() const;
  bool empty() const;
  void clear();

  BiosKey wait_and_pop();          // INT 16h AH=00h
  std::optional<BiosKey> check();  // INT 16h AH=01h

 private:
  Machine& pc_;
};

void install_bios_keyboard(Machine& pc);

}  // namespace kv::pc
