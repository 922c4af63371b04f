// Signal handlers that give the terminal back; see terminal_signals.h.
#include "platform/frontend/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace kv::pc::term {
namespace {

// Gives the terminal back when the process crashes or exits, and turns requests to close into a
// note that normal code polls. Arming fills the globals with what a handler needs, installs the
// handlers and keeps the previous actions, which disarming puts back. The g_armed flag lets the
// restore run at most once per arming, whichever path reaches it first. Headless runs use a
// separate pair of calls with its own saved actions.
constexpr std::array<int, 3> kCloseSignals{SIGHUP, SIGTERM, SIGINT};
constexpr std::array<int, 5> kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kResetLimit = 512;

// State the handlers read; written only while the handlers are not installed.
volatile sig_atomic_t g_armed = 0;
volatile sig_atomic_t g_close_signal = 0;
int g_input_fd = -1;
int g_output_fd = -1;
termios g_line_settings{};
char g_reset[kResetLimit] = {};
size_t g_reset_length = 0;
struct sigaction g_previous[kCloseSignals.size() + kCrashSignals.size()] = {};
bool g_exit_hook = false;
bool g_close_only = false;
struct sigaction g_close_previous[kCloseSignals.size()] = {};

void restore_now() {
  if (!g_armed) return;
  // Cleared before the work, so a crash signal during the restore, or exit() after it, does not
  // start it again.
  g_armed = 0;
  tcsetattr(g_input_fd, TCSANOW, &g_line_settings);
  size_t done = 0;
  while (done < g_reset_length) {
    ssize_t n = write(g_output_fd, g_reset + done, g_reset_length - done);
    // A partial write goes on from where it stopped; an error or a zero result ends the loop, so a
    // closed terminal does not keep it spinning.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

void die_with(int signal_number) {
  restore_now();
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);  // delivered with the default action once this handler returns
}

void on_close_signal(int signal_number) {
  // Only a SIGINT that finds SIGINT noted ends the process: SIGINT, SIGTERM, SIGINT leaves just a
  // note, because SIGTERM replaced the first one.
  if (signal_number == SIGINT && g_close_signal == SIGINT) return die_with(signal_number);
  g_close_signal = signal_number;
}

void on_crash_signal(int signal_number) { die_with(signal_number); }

void install(int signal_number, void (*handler)(int), struct sigaction* previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal_number, &action, previous);
}

}  // namespace

void arm_terminal_restore(int input_fd, int output_fd, const termios& line_settings, const std::string& reset) {
  disarm_terminal_restore();
  g_input_fd = input_fd;
  g_output_fd = output_fd;
  g_line_settings = line_settings;
  g_reset_length = std::min(reset.size(), kResetLimit);
  std::memcpy(g_reset, reset.data(), g_reset_length);
  g_close_signal = 0;
  size_t slot = 0;
  // Slots 0 to 2 keep the close signals' old actions and 3 to 7 the crash signals'; disarming must
  // walk them in the same order.
  for (int s : kCloseSignals) install(s, on_close_signal, &g_previous[slot++]);
  for (int s : kCrashSignals) install(s, on_crash_signal, &g_previous[slot++]);
  if (!g_exit_hook) {
    // An atexit entry cannot be withdrawn, so it is registered once and does nothing while
    // disarmed.
    std::atexit(restore_now);
    g_exit_hook = true;
  }
  g_armed = 1;
}

void disarm_terminal_restore() {
  if (!g_armed) return;
  g_armed = 0;
  size_t slot = 0;
  for (int s : kCloseSignals) sigaction(s, &g_previous[slot++], nullptr);
  for (int s : kCrashSignals) sigaction(s, &g_previous[slot++], nullptr);
}

void arm_close_signals() {
  disarm_close_signals();
  g_close_signal = 0;
  size_t slot = 0;
  for (int s : kCloseSignals) install(s, on_close_signal, &g_close_previous[slot++]);
  g_close_only = true;
}

void disarm_close_signals() {
  if (!g_close_only) return;
  g_close_only = false;
  size_t slot = 0;
  for (int s : kCloseSignals) sigaction(s, &g_close_previous[slot++], nullptr);
}

int close_signal() { return g_close_signal; }

}  // namespace kv::pc::term
