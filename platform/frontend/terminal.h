// The terminal front end: the PC's screen and keyboard on a real terminal, through ncursesw.
//
// Guarantees:
//   1. Video memory is the only truth: at wait_key, poll_key and idle the cells that changed since the
//      last repaint are drawn (wait_key at once, the others at most about 30 times a second), and the
//      terminal's cursor follows the BIOS cursor, hidden when the BIOS hides it.
//   2. A terminal smaller than 80 x 25 shows a notice instead of the screen, and the screen comes back
//      when the terminal is made large enough; keys typed meanwhile are dropped.
//   3. Keys arrive as the BIOS gives them (terminal_keys.h); a lone Esc is told from a key sequence
//      within 25 ms. F12 and F11 put the next diskette in A: and B: ({swap A} of a key script).
//   4. The terminal is given back on every way out: the destructor, finish, exit(), a crash signal.
//      SIGHUP, SIGTERM and SIGINT make the next wait_key, poll_key, idle or safe_point give the terminal back and
//      throw TerminalClosed, so the host can close its files first (terminal_signals.h).
//   5. finish leaves the last screen in the terminal, printed as plain lines with its colours.
#pragma once

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/front_end.h"
#include "platform/frontend/screen_painter.h"

namespace kv::pc {

// The terminal went away (SIGHUP), or the package was asked to stop (SIGTERM, SIGINT).
class TerminalClosed : public std::runtime_error {
 public:
  explicit TerminalClosed(int signal_number);
  int signal_number() const { return signal_number_; }

 private:
  int signal_number_ = 0;
};

class TerminalFrontEnd final : public FrontEnd {
 public:
  // Takes over the terminal on standard input and output; throws std::runtime_error when there is none.
  TerminalFrontEnd();
  ~TerminalFrontEnd() override;
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  BiosKey wait_key(Machine& pc) override;
  std::optional<BiosKey> poll_key(Machine& pc) override;
  void idle(Machine& pc) override;
  void safe_point(Machine& pc) override;
  void tone(unsigned hz) override;
  void finish(Machine& pc) override;
  bool headless() const override { return false; }

 private:
  struct Session;

  void check_signals();
  void repaint(Machine& pc, bool now);
  void show_too_small();
  void swap_diskette(Machine& pc, char drive);
  void leave();

  std::unique_ptr<Session> session_;
  ScreenPainter painter_;
  std::chrono::steady_clock::time_point last_paint_{};
  std::chrono::steady_clock::time_point last_beep_{};
  bool too_small_ = false;
  int closed_by_ = 0;  // the signal that ended the session, once it has ended that way
};

}  // namespace kv::pc
