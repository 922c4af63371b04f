// Key script in, snapshots out; see headless.h.
#include "platform/frontend/headless.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "platform/frontend/screen_text.h"
#include "platform/frontend/terminal.h"
#include "platform/frontend/terminal_signals.h"
#include "platform/machine.h"

namespace kv::pc {

HeadlessFrontEnd::HeadlessFrontEnd(KeyScript script, HeadlessOptions options)
    : script_(std::move(script)), options_(std::move(options)) {
  if (options_.stop_on_signals) term::arm_close_signals();
}

HeadlessFrontEnd::~HeadlessFrontEnd() {
  if (options_.stop_on_signals) term::disarm_close_signals();
}

void HeadlessFrontEnd::check_signals() const {
  if (!options_.stop_on_signals) return;
  if (int signal_number = term::close_signal(); signal_number != 0) throw TerminalClosed(signal_number);
}

void HeadlessFrontEnd::idle(Machine&) { check_signals(); }

void HeadlessFrontEnd::safe_point(Machine&) { check_signals(); }

size_t HeadlessFrontEnd::keys_left() const {
  return static_cast<size_t>(std::count_if(script_.begin() + static_cast<std::ptrdiff_t>(next_), script_.end(),
                                           [](const ScriptStep& s) { return s.kind == ScriptStep::Kind::Key; }));
}

void HeadlessFrontEnd::run_swaps(Machine& pc) {
  while (next_ < script_.size() && script_[next_].kind == ScriptStep::Kind::Swap) {
    const ScriptStep& swap = script_[next_++];
    if (!pc.dos().files().swap_diskette(swap.drive)) {
      throw KeyScriptError(swap.line, swap.column,
                           std::string("drive ") + swap.drive + ": has no other diskette to swap to");
    }
  }
}

BiosKey HeadlessFrontEnd::wait_key(Machine& pc) {
  check_signals();
  take_snapshot(pc);
  run_swaps(pc);
  if (next_ == script_.size()) throw KeysExhausted();
  return script_[next_++].key;
}

std::optional<BiosKey> HeadlessFrontEnd::poll_key(Machine& pc) {
  check_signals();
  size_t key = next_;
  while (key < script_.size() && script_[key].kind == ScriptStep::Kind::Swap) ++key;
  if (key == script_.size() || !script_[key].poll) return std::nullopt;
  run_swaps(pc);
  return script_[next_++].key;
}

void HeadlessFrontEnd::finish(Machine& pc) {
  final_ = snapshot_text(pc);
  if (options_.snapshot_folder) write_file("final.txt", *final_);
}

void HeadlessFrontEnd::take_snapshot(Machine& pc) {
  ++waits_;
  if (!options_.snapshot_folder && !options_.keep_snapshots) return;
  std::string text = snapshot_text(pc);
  if (options_.snapshot_folder) {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.txt", waits_);
    write_file(name, text);
  }
  if (options_.keep_snapshots) snapshots_.push_back(std::move(text));
}

void HeadlessFrontEnd::write_file(const std::string& name, const std::string& text) const {
  std::error_code error;
  std::filesystem::create_directories(*options_.snapshot_folder, error);
  std::filesystem::path path = *options_.snapshot_folder / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (!out) throw std::runtime_error("cannot write the screen snapshot " + path.string());
}

}  // namespace kv::pc
