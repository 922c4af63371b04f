// The engine's state: all tables zero and every pool entry free when it is made.
#include "engine/engine_state.h"

#include "engine/index_file.h"
#include "engine/memo_file.h"
#include "engine/record_file.h"

namespace kv::engine {

EngineState::EngineState(pc::Machine& machine)
    : pc(machine),
      records(std::make_unique<RecordPool>()),
      indexes(std::make_unique<IndexPool>()),
      memos(std::make_unique<MemoPool>()) {}

EngineState::~EngineState() = default;

}  // namespace kv::engine
