// What the main menu finds when it starts: the engine files and far buffers that the program before
// it left behind (the main menu itself before a chain, the export program, the start-up program).
//
// Guarantees:
//   1. Afterwards data slot 0, memo slot 0 and index slots 0..4 are closed, whatever they held.
//   2. The far blocks named by the shared block's buffer fields are freed when they were handed
//      over to the parent process (client/far_blocks.h) and left alone otherwise; the fields are zero.
#pragma once

#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

void close_what_was_left(pc::Machine& pc, common::SharedBlock& shared);

}  // namespace kv::kvmain
