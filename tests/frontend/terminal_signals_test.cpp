// Giving the terminal back: close signals only take note; a crash, or a second Ctrl-C, restores the
// terminal's settings, writes the reset bytes and ends the process with its own signal. The terminal
// is a pseudo-terminal, so the test sees what a user's terminal would get.
#include "platform/frontend/terminal_signals.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace kv::pc::term {
namespace {

class PseudoTerminal {
 public:
  PseudoTerminal() { ok_ = openpty(&master_, &slave_, nullptr, nullptr, nullptr) == 0; }
  ~PseudoTerminal() {
    if (ok_) {
      close(master_);
      close(slave_);
    }
  }
  bool ok() const { return ok_; }
  int slave() const { return slave_; }
  termios settings() const {
    termios t{};
    tcgetattr(slave_, &t);
    return t;
  }
  // What the process wrote to the terminal, as far as it has arrived.
  std::string output() const {
    std::string text;
    pollfd p{master_, POLLIN, 0};
    char buffer[256];
    while (poll(&p, 1, 200) > 0 && (p.revents & POLLIN) != 0) {
      ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

 private:
  bool ok_ = false;
  int master_ = -1;
  int slave_ = -1;
};

// Runs `body` in a child process that took over the terminal (raw mode, restore armed); returns the
// signal the child died of, or -1 when it exited (after `body`, or by calling exit() in it).
template <class Body>
int run_child(PseudoTerminal& terminal, Body body) {
  pid_t child = fork();
  if (child == 0) {
    termios saved = terminal.settings();
    arm_terminal_restore(terminal.slave(), terminal.slave(), saved, "<reset>");
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(terminal.slave(), TCSANOW, &raw);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? WTERMSIG(status) : -1;
}

TEST(TerminalSignals, CloseSignalsOnlyTakeNote) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  arm_terminal_restore(terminal.slave(), terminal.slave(), terminal.settings(), "<reset>");
  EXPECT_EQ(close_signal(), 0);
  raise(SIGTERM);
  EXPECT_EQ(close_signal(), SIGTERM);
  raise(SIGHUP);
  EXPECT_EQ(close_signal(), SIGHUP);
  disarm_terminal_restore();
  struct sigaction now {};
  sigaction(SIGTERM, nullptr, &now);
  EXPECT_EQ(now.sa_handler, before.sa_handler);  // the handlers from before are back
  EXPECT_EQ(terminal.output(), "");              // nothing was written to the terminal
}

TEST(TerminalSignals, ACrashRestoresTheTerminalAndDiesOfItsSignal) {
  for (int crash : {SIGSEGV, SIGABRT}) {
    PseudoTerminal terminal;
    ASSERT_TRUE(terminal.ok());
    const termios before = terminal.settings();
    EXPECT_EQ(run_child(terminal, [crash] { raise(crash); }), crash);
    EXPECT_NE(terminal.output().find("<reset>"), std::string::npos);
    const termios after = terminal.settings();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
  }
}

TEST(TerminalSignals, ASecondCtrlCEndsAProcessThatDidNotLeave) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  EXPECT_EQ(run_child(terminal,
                      [] {
                        raise(SIGINT);
                        if (close_signal() != SIGINT) _exit(3);
                        raise(SIGINT);
                      }),
            SIGINT);
  EXPECT_NE(terminal.output().find("<reset>"), std::string::npos);
  EXPECT_EQ(terminal.settings().c_lflag, before.c_lflag);
}

TEST(TerminalSignals, ExitRestoresTheTerminal) {
  PseudoTerminal terminal;
  ASSERT_TRUE(terminal.ok());
  const termios before = terminal.settings();
  EXPECT_EQ(run_child(terminal, [] { std::exit(0); }), -1);
  EXPECT_NE(terminal.output().find("<reset>"), std::string::npos);
  EXPECT_EQ(terminal.settings().c_lflag, before.c_lflag);
}

}  // namespace
}  // namespace kv::pc::term
