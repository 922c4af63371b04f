// What the main menu's steps report back to its screens: nothing when a step worked, otherwise the
// one-line message the menu shows on row 24. Also the file names of a database's files and the
// engine's reason for a failed call in the words of the shared block's error texts.
#pragma once

#include <string>
#include <string_view>

#include "common/shared_block.h"

namespace kv::pc {
class Machine;
}

namespace kv::kvmain {

struct Outcome {
  std::string message;  // empty when the step worked
  bool ok() const { return message.empty(); }
  static Outcome failed(std::string text) { return Outcome{std::move(text)}; }
};

// data_drive + data_path + `name` + `extension` (".DBF", ".NDX", ".SLT" ...).
std::string data_file_name(const common::SharedBlock& shared, std::string_view name, std::string_view extension);

// True when DOS finds the file (43h); a drive that is not ready counts as no file.
bool file_exists(pc::Machine& pc, std::string_view dos_name);

// The engine's error code of its last failed call as a text ("Data File: Invalid"), or "Database"
// when the error texts have nothing for it.
std::string engine_reason(pc::Machine& pc, const common::SharedBlock& shared);

// A run-time error number in words: the general handler's message ("Disk Full", "Disk
// write-protected") where it has one, otherwise the run time's own ("File not found").
std::string runtime_reason(int number);

}  // namespace kv::kvmain
