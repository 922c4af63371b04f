// An index slot as the request handlers use it: its open control block and its KeyBuffer, with the
// key copied into an engine work area on the way in and out.
//
// A slot without an open index fails with "File not open" (1590, 214h, status 1), the location the
// clients' error routine passes over silently. A slot whose KeyBuffer was never set fails with "Bad
// parameter" (location 2, 224h, status 1) rather than reading or writing a key at 0000:0000.
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine_state.h"
#include "engine/index_file.h"

namespace kv::engine {

inline constexpr uint16_t kIndexNotOpenLocation = 1590;

// The open index of slot 0..7, or null after recording "File not open".
IndexControl* index_or_fail(EngineState& e, int slot);

class KeySlot {
 public:
  // `need_buffer` false: the key stays inside the engine (the combined record requests).
  KeySlot(EngineState& e, int slot, bool need_buffer = true);

  bool ready() const { return ready_; }
  IndexControl* index() const { return index_; }
  uint8_t* key() { return key_.data(); }
  void load_key();   // KeyBuffer -> work area
  void store_key();  // work area -> KeyBuffer

 private:
  EngineState& e_;
  IndexControl* index_ = nullptr;
  pc::FarPtr buffer_{};
  bool ready_ = false;
  std::array<uint8_t, 256> key_{};
};

}  // namespace kv::engine
