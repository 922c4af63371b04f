// The first steps of KVSTART: what the machine is, and whether the package can run on it.
//
//   step         finds                                         refusal
//   adapter      monochrome (equipment bits 4-5 both set)      -
//                or colour; the cursor shape to match
//   engine       the signature in front of INT F5h             "Korvane Run Time Interface Not
//                                                              Installed. " at the cursor
//   work buffer  256 paragraphs from DOS, owned by the          "Not enough memory to allocate
//                program that started KVSTART, so that the     buffers!" at the cursor
//                chains leave it in place
//   DOS          current drive (19h), major version (30h)      "DOS 2.00 or above required for
//                                                              Korvane" on row 10
//   directory    the program drive's current directory (47h)   "Subdirectory error" on row 10
//
// The messages are printed through DOS, as text that DOS continues below, and the cursor is left on
// the line after the empty line that follows them. A DOS whose version call gives a major version
// below 2 (DOS 1 does not know the call and leaves 0) is refused. The checks change nothing but
// the cursor, the work buffer they take and the block of what they found.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::start {

enum class CheckEnd {
  kPassed,
  kNoEngine,     // nothing else was changed
  kNoMemory,     // the engine stays resident
  kOldDos,       // the caller removes the engine
  kNoDirectory,  // the caller removes the engine
};

// Equipment byte bits 4-5 both set: a monochrome adapter. Also sets the cursor to scan lines 0-13
// (monochrome) or 0-7 (colour).
bool detect_monochrome(pc::Machine& pc);

// Runs the checks in table order and fills `found` (the adapter is `found.monochrome`, already
// known). Prints the refusal and stops at the first that fails.
CheckEnd run_start_checks(pc::Machine& pc, common::StartValues& found);

// Prints `text` through DOS at the cursor, then a line end.
void print_line(pc::Machine& pc, std::string_view text);

}  // namespace kv::start
