// Far memory blocks that must outlive the main menu: the record, field-table and key buffers the
// engine keeps registered for the files the main menu leaves open when it chains to the import or
// export program.
//
// DOS frees every block a program owns when it ends, and a chain ends the main menu. Before it
// chains, the main menu therefore writes its parent's PSP into the owner word of each such block's
// memory control block (layout in platform/dos_layouts.h): the blocks then belong to the process
// that runs the chain of programs and stay where they are.
//
// Guarantees:
//   1. `hand_over_block` changes only the owner word, and only of a block whose control block
//      carries 'M' or 'Z' and is owned by the running program.
//   2. `reclaim_handed_over` frees a block only when its control block carries 'M' or 'Z' and names
//      the parent as its owner (and it is not the parent's own PSP), so a stale segment left in the
//      shared block (a buffer another program has freed since, a block the running program got back
//      from DOS) is never freed.
#pragma once

#include <cstdint>

namespace kv::pc {
class Machine;
}

namespace kv::client {

// The PSP of the running program (DOS 62h) and of its parent (the word at PSP:16h).
uint16_t own_psp(pc::Machine& pc);
uint16_t parent_psp(pc::Machine& pc);

// Gives the block at `segment` to the parent process. False when the block is not one of ours.
bool hand_over_block(pc::Machine& pc, uint16_t segment);

// Frees the block at `segment` when it was handed over to the parent (DOS 49h); true when freed.
bool reclaim_handed_over(pc::Machine& pc, uint16_t segment);

}  // namespace kv::client
