// KVRTI, the resident database engine, as a built-in program of the PC.
//
// Run, it checks the DOS version, shrinks its block, makes its state, puts its INT F5h handler (with
// "GJ58" in the four bytes in front) and its INT 24h handler inside its own block, frees its
// environment and stays resident. Each INT F5h is one request: the caller's INT 24h is saved and the
// engine's put in its place, and DOS's current PSP is the engine's own while the request runs, so
// that the files and memory it takes belong to the engine and outlive the client that asked. Both
// are put back before the request returns.
//
//   not installed --(program run)--> resident --(INT F5h: request)--> resident
//                                       |
//                                       +--(function 0, RemoveEngine)--> removed
#pragma once

#include <memory>

#include "engine/engine_state.h"
#include "platform/programs.h"

namespace kv::pc {
class Machine;
}

namespace kv::engine {

inline constexpr const char* kEngineProgram = "KVRTI";

void register_engine(pc::ProgramRegistry& programs);

// The frame around one request: the caller's INT 24h saved and the engine's in its place, the
// critical-error flag clear and the engine's PSP current; everything put back when it goes. Every
// request runs inside one; the host's shutdown path and white-box tests use it to call engine
// routines directly.
class RequestScope {
 public:
  explicit RequestScope(EngineState& e);
  ~RequestScope();
  RequestScope(const RequestScope&) = delete;
  RequestScope& operator=(const RequestScope&) = delete;

 private:
  EngineState& e_;
};

// The state of the engine resident in `pc`, or null when none is (never run, or removed).
std::shared_ptr<EngineState> resident_engine(pc::Machine& pc);

// Writes buffered records, dirty index pages and memo headers and closes every file the engine has
// open, as a request would (the host's way out when the terminal goes or SIGTERM arrives). True when
// nothing failed, also when no engine is resident.
bool close_all_engine_files(pc::Machine& pc);

}  // namespace kv::engine
