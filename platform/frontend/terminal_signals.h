// Giving the terminal back, whatever ends the process.
//
// While armed:
//   1. SIGHUP, SIGTERM and SIGINT only take note of the signal (`close_signal`); the terminal front
//      end turns the note into a TerminalClosed exception at its next call, so the host can close the
//      engine's files before it leaves. A second SIGINT while the first is pending ends the process at
//      once (the terminal restored first), for a program that no longer calls its front end.
//   2. SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT restore the terminal (its saved line settings and a
//      reset sequence), then end the process with the same signal as it would have without us.
//   3. A process that calls exit() restores the terminal the same way.
// Everything a handler does is async-signal-safe: tcsetattr and write of bytes prepared when armed.
#pragma once

#include <termios.h>

#include <string>

namespace kv::pc::term {

// `line_settings`: the terminal's settings from before curses took it; `reset`: the bytes that leave
// curses' modes (alternate screen, keypad mode, colours, hidden cursor).
void arm_terminal_restore(int input_fd, int output_fd, const termios& line_settings, const std::string& reset);
void disarm_terminal_restore();

// Headless runs: SIGHUP, SIGTERM and SIGINT are noted as in 1, with no terminal to give back; the
// headless front end turns the note into TerminalClosed the same way.
void arm_close_signals();
void disarm_close_signals();

// The signal that asked the package to close, or 0.
int close_signal();

}  // namespace kv::pc::term
