// The wrapper around every engine call of the import and export programs: the call is made, the
// engine error screen looks at its status, and the call is made again while the user asks for a
// retry. The screen's exit choice runs `leave`, the program's way back to the main menu, which never
// returns; so a call that comes back has a status the caller can act on: 0, an answer that is never
// shown (8, 9, 11), or a failure the user has seen.
//
//   EngineCalls engine(console, [&] { ReturnToMainMenu(p); });
//   const int16_t status = engine([&](int16_t& s) { client::OpenDataFile(pc, s, 0, name); });
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "common/console.h"

namespace kv::common {

class EngineCalls {
 public:
  EngineCalls(Console& console, std::function<void()> leave) : console_(console), leave_(std::move(leave)) {}

  // Makes `call`, which sets the status it is given; returns the status of the last call made.
  int16_t operator()(const std::function<void(int16_t& status)>& call);

  Console& console() { return console_; }

 private:
  Console& console_;
  std::function<void()> leave_;
};

}  // namespace kv::common
