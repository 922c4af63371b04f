// The headless front end: keys from a key script, the screen written out as snapshots.
//
// Guarantees:
//   1. Every wait for a key (`wait_key`) first takes a snapshot of the screen: written as NNNN.txt
//      (from 0001) into the snapshot folder when there is one, kept in memory when asked for.
//   2. `wait_key` hands over the next key of the script, marked {Poll} or not; when the script is used
//      up it takes the snapshot and throws KeysExhausted.
//   3. `poll_key` hands over the next key only when it is marked {Poll}; otherwise nothing arrives.
//   4. A {swap X} step runs when the script reaches it: before the key after it is handed over, or
//      when the script runs out. A swap of a drive with a single folder is a KeyScriptError.
//   5. `finish` writes final.txt (and keeps it in memory).
//   6. With `stop_on_signals`, SIGHUP, SIGTERM and SIGINT are noted while the front end lives, and
//      the next wait_key, poll_key, idle or safe_point throws TerminalClosed, so that the host closes
//      the engine's files before the run ends, as in the terminal.
// The machine runs on a virtual clock with this front end; tones are not played.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/front_end.h"
#include "platform/frontend/key_script.h"

namespace kv::pc {

struct HeadlessOptions {
  std::optional<std::filesystem::path> snapshot_folder;  // created when missing
  bool keep_snapshots = false;                           // keep every snapshot text in memory
  bool stop_on_signals = false;                          // SIGHUP, SIGTERM and SIGINT end the run as in the terminal
};

class HeadlessFrontEnd final : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(KeyScript script, HeadlessOptions options = {});
  ~HeadlessFrontEnd() override;
  HeadlessFrontEnd(const HeadlessFrontEnd&) = delete;
  HeadlessFrontEnd& operator=(const HeadlessFrontEnd&) = delete;

  BiosKey wait_key(Machine& pc) override;
  std::optional<BiosKey> poll_key(Machine& pc) override;
  void idle(Machine& pc) override;
  void safe_point(Machine& pc) override;
  void finish(Machine& pc) override;
  bool headless() const override { return true; }

  int waits() const { return waits_; }  // snapshots taken so far
  size_t keys_left() const;
  const std::vector<std::string>& snapshots() const { return snapshots_; }  // with keep_snapshots
  const std::optional<std::string>& final_snapshot() const { return final_; }

 private:
  void run_swaps(Machine& pc);
  void check_signals() const;
  void take_snapshot(Machine& pc);
  void write_file(const std::string& name, const std::string& text) const;

  KeyScript script_;
  size_t next_ = 0;
  HeadlessOptions options_;
  int waits_ = 0;
  std::vector<std::string> snapshots_;
  std::optional<std::string> final_;
};

}  // namespace kv::pc
