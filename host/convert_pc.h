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
//   3. `progress`, when set, is called at most every 100 ms while the engine serves requests.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/shared_block.h"
#include "platform/clock.h"
#include "platform/front_end.h"
#include "platform/machine.h"

namespace kv::host {

// The PC's front end: no keys at all (a program that waits for one stops the run, guarantee 1),
// and a moment now and then for the caller's progress display.
class ConvertFrontEnd final : public pc::FrontEnd {
 public:
  pc::BiosKey wait_key(pc::Machine&) override { throw pc::KeysExhausted(); }
  std::optional<pc::BiosKey> poll_key(pc::Machine&) override { return std::nullopt; }
  void safe_point(pc::Machine& pc) override;
  bool headless() const override { return true; }

  std::function<void(pc::Machine&)> progress;

 private:
  std::chrono::steady_clock::time_point last_{};
};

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

  // Called now and then while the steps run; see guarantee 3.
  void set_progress(std::function<void(pc::Machine&)> progress) { front_.progress = std::move(progress); }

 private:
  std::filesystem::path root_;
  ConvertFrontEnd front_;
  pc::ProgramRegistry programs_;
  std::unique_ptr<pc::Machine> machine_;
  std::function<bool(pc::Machine&)> steps_;
  bool left_for_main_menu_ = false;
  bool steps_done_ = false;
};

}  // namespace kv::host
