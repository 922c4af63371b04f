// What stands in front of the PC: a real terminal or a headless key script.
//
// The machine calls its front end only at these moments: a program waits for a key and the BIOS buffer
// is empty (`wait_key`), a program checks for a key and the buffer is empty (`poll_key`), time passes
// without either (`idle`: busy waits, clock reads), the engine is about to serve a request
// (`safe_point`), the speaker starts or stops (`tone`), and the
// package ends (`finish`). Video memory is the only truth about the screen: a front end reads it at
// these moments and never keeps a second copy that programs could see.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace kv::pc {

class Machine;

struct BiosKey {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;       // the key's scan code (or extended code)
  friend bool operator==(BiosKey, BiosKey) = default;
};

// No key will ever come: the key script ran out while a program waited for one.
class KeysExhausted : public std::runtime_error {
 public:
  KeysExhausted() : std::runtime_error("the key script ran out while a program waited for a key") {}
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Shows the screen and returns the next key; throws KeysExhausted when there will be none.
  virtual BiosKey wait_key(Machine& pc) = 0;
  // A key that has arrived since the last call, if any.
  virtual std::optional<BiosKey> poll_key(Machine& pc) = 0;
  virtual void idle(Machine& pc) { (void)pc; }
  // A moment at which the package may be stopped without harm (the engine calls it before each
  // request): a front end that was asked to stop throws here as at a wait.
  virtual void safe_point(Machine& pc) { (void)pc; }
  virtual void tone(unsigned hz) { (void)hz; }
  // The package ends: the last screen stays where the user can see it.
  virtual void finish(Machine& pc) { (void)pc; }
  // Headless front ends run the machine on a virtual clock.
  virtual bool headless() const = 0;
};

// A front end that has no keys at all: for programs that never read the keyboard (the engine used
// from a plain C++ program, tests of non-interactive parts).
class NoKeys final : public FrontEnd {
 public:
  BiosKey wait_key(Machine&) override { throw KeysExhausted(); }
  std::optional<BiosKey> poll_key(Machine&) override { return std::nullopt; }
  bool headless() const override { return true; }
};

}  // namespace kv::pc
