// The PC a conversion runs on: a machine nobody sees, whose drive C: is a private folder of its own
// with the engine KVRTI resident, and a program of the package's kind (KVCONV) that runs the
// conversion steps the way KVIMPORT and KVEXPORT run them, through the same format classes, the same
// engine and the same shared block.
//
// Folders of drive C: (removed with the object):
//   \KORVAN\  the program files: KVRTI.EXE, KVCONV.EXE and a stand-in KVMAIN.EXE
//   \IN\      the input file, copied in under an 8.3 name (the user's file is never opened)
//   \DATA\    the database between the two sides of a conversion
//   \OUT\     the output, written under an 8.3 name and moved to its place by the caller
//
// Guarantees:
//   1. `run` returns an empty text when the steps ran to their end, otherwise the reason: the
//      package's own message as the hidden screen shows it when a step waited for a key (a file
//      that is not of its format, an engine error, a run-time error), or the text of an exception.
//   2. Nothing outside C: is written.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/shared_block.h"
#include "platform/clock.h"
#include "platform/machine.h"

namespace kv::host {

class ConvertPc {
 public:
  // `today`: the clock's start (none: the host's local time).
  explicit ConvertPc(std::optional<pc::DateTime> today = std::nullopt);
  ~ConvertPc();
  ConvertPc(const ConvertPc&) = delete;
  ConvertPc& operator=(const ConvertPc&) = delete;

  pc::Machine& machine() { return *machine_; }
  common::SharedBlock& shared() { return common::shared_block(*machine_); }
  // The host folder of C:\NAME ("IN", "DATA", "OUT").
  std::filesystem::path folder(const std::string& name) const { return root_ / name; }

  // Runs `steps` as the program KVCONV; see guarantee 1. Steps that return false have stopped
  // after the package said why on the screen; a thrown std::exception's text is the reason too.
  std::string run(const std::function<bool(pc::Machine&)>& steps);

 private:
  std::filesystem::path root_;
  pc::NoKeys no_keys_;
  pc::ProgramRegistry programs_;
  std::unique_ptr<pc::Machine> machine_;
  std::function<bool(pc::Machine&)> steps_;
  bool left_for_main_menu_ = false;
  bool steps_done_ = false;
};

}  // namespace kv::host
