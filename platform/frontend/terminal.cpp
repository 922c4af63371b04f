// The terminal front end over ncursesw; see terminal.h.
#include "platform/frontend/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "platform/frontend/curses_output.h"
#include "platform/frontend/screen_text.h"
#include "platform/frontend/terminal_keys.h"
#include "platform/frontend/terminal_signals.h"
#include "platform/frontend/terminal_text.h"
#include "platform/machine.h"

namespace kv::pc {
namespace {

// Runs the PC's screen and keyboard on a real terminal through ncurses. The constructor takes the
// terminal over, and leave gives it back exactly once, whether called from the destructor, finish
// or check_signals. In between, wait_key, poll_key and idle first look for a closing signal, then
// repaint from video memory; the two key calls also handle resizes and diskette swaps. The
// session's active flag tells them all whether curses may still be used.
constexpr auto kRepaintInterval = std::chrono::milliseconds(33);
constexpr auto kBeepInterval = std::chrono::milliseconds(150);
constexpr int kWaitSliceMs = 100;  // how often a waiting read looks at the signal notes

// Box drawing and the other glyphs need a UTF-8 locale; the C locale is replaced by C.UTF-8.
void use_utf8_locale() {
  // This has to run before newterm, because ncurses takes its character encoding from the locale.
  // Only LC_CTYPE changes, so number and date formats stay as they were.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string capability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr returns null for an absent capability and -1 for a name that is not a string
  // capability; both become empty so that the results can be joined.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return "";
  return value;
}

std::string closed_message(int signal_number) {
  switch (signal_number) {
    case SIGHUP:
      return "the terminal was closed";
    case SIGTERM:
      return "the package was told to stop (SIGTERM)";
    case SIGINT:
      return "the package was interrupted (Ctrl-C)";
    // Also covers 0, which wait_key passes when the session ended without a signal.
    default:
      return "the terminal session has ended";
  }
}

term::PlainColours plain_colours(term::ColourPairs::Scheme scheme) {
  switch (scheme) {
    case term::ColourPairs::Scheme::Sixteen:
      return term::PlainColours::Sixteen;
    case term::ColourPairs::Scheme::Eight:
      return term::PlainColours::Eight;
    case term::ColourPairs::Scheme::None:
      break;
  }
  return term::PlainColours::None;
}

}  // namespace

TerminalClosed::TerminalClosed(int signal_number)
    : std::runtime_error(closed_message(signal_number)), signal_number_(signal_number) {}

// The curses side of the front end. The screen outlives the active flag: leave ends curses mode,
// but only the destructor frees the screen.
struct TerminalFrontEnd::Session {
  SCREEN* screen = nullptr;
  term::CursesKeys keys;
  std::unique_ptr<term::CursesOutput> output;
  bool active = false;
};

TerminalFrontEnd::TerminalFrontEnd() : session_(std::make_unique<Session>()) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("the terminal front end needs a terminal on standard input and output");
  }
  use_utf8_locale();
  termios line_settings{};
  // Read before newterm and cbreak change the line settings, so the restore gets the original
  // ones.
  tcgetattr(STDIN_FILENO, &line_settings);
  session_->screen = newterm(nullptr, stdout, stdin);
  if (session_->screen == nullptr) throw std::runtime_error("this terminal's type is unknown (check TERM)");
  set_term(session_->screen);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  session_->keys.setup();
  session_->output = std::make_unique<term::CursesOutput>();
  session_->active = true;
  // Armed last, since tigetstr can look up capabilities only once newterm has loaded the
  // terminal's description.
  term::arm_terminal_restore(STDIN_FILENO, STDOUT_FILENO, line_settings,
                             capability("rmcup") + capability("sgr0") + capability("cnorm") + capability("rmkx"));
}

TerminalFrontEnd::~TerminalFrontEnd() {
  // Curses mode must end before delscreen frees its screen; after finish this call does nothing.
  leave();
  if (session_->screen != nullptr) delscreen(session_->screen);
}

void TerminalFrontEnd::leave() {
  if (!session_->active) return;
  // Cleared first, so a second call returns at once. The restore stays armed until endwin is done.
  session_->active = false;
  endwin();
  term::disarm_terminal_restore();
}

void TerminalFrontEnd::check_signals() {
  // The first signal seen is kept, so every later check throws again with the same number.
  if (closed_by_ == 0) closed_by_ = term::close_signal();
  if (closed_by_ == 0) return;
  // The terminal is given back before the throw, so the handler can print normally.
  leave();
  throw TerminalClosed(closed_by_);
}

void TerminalFrontEnd::repaint(Machine& pc, bool now) {
  if (!session_->active) return;
  auto time = std::chrono::steady_clock::now();
  // Skipped paints lose nothing, since a later one compares video memory with the painter's
  // shadow.
  if (!now && time - last_paint_ < kRepaintInterval) return;
  last_paint_ = time;
  if (COLS < term::kNeededColumns || LINES < term::kNeededRows) {
    // The notice is drawn once, not on every repaint; a resize clears the flag so that it is drawn
    // again to fit.
    if (!too_small_) show_too_small();
    too_small_ = true;
    // The notice has overwritten the cells, so the painter's shadow no longer matches the
    // terminal.
    painter_.invalidate();
    return;
  }
  if (too_small_ || session_->output->set_monochrome(pc.monochrome())) painter_.invalidate();
  too_small_ = false;
  painter_.paint(read_screen(pc), read_cursor(pc), *session_->output);
}

void TerminalFrontEnd::show_too_small() {
  session_->output->show_notice(term::wrap_words(term::too_small_message(COLS, LINES), COLS));
}

BiosKey TerminalFrontEnd::wait_key(Machine& pc) {
  check_signals();
  if (!session_->active) throw TerminalClosed(0);
  repaint(pc, true);
  for (;;) {
    // Waiting in slices lets a closing signal be noticed within about 100 ms even if no key is
    // pressed.
    term::CursesKeys::Event event = session_->keys.read(kWaitSliceMs);
    check_signals();
    swap_diskette(pc, event.swap_drive);
    if (event.resized) {
      too_small_ = false;  // shows the notice again at the new size, or the screen
      painter_.invalidate();
      repaint(pc, true);
    } else if (event.key && !too_small_) {
      return *event.key;
    }
  }
}

std::optional<BiosKey> TerminalFrontEnd::poll_key(Machine& pc) {
  check_signals();
  // After the session has ended, polling reports no key, whereas wait_key throws.
  if (!session_->active) return std::nullopt;
  repaint(pc, false);
  term::CursesKeys::Event event = session_->keys.read(0);
  swap_diskette(pc, event.swap_drive);
  if (event.resized) {
    too_small_ = false;
    painter_.invalidate();
    repaint(pc, true);
  }
  // Tested after the read, so keys typed behind the notice are used up rather than delivered
  // later.
  if (too_small_) return std::nullopt;
  return event.key;
}

// F12 / F11: the next diskette in A: / B:; a drive with a single folder has none, and beeps.
void TerminalFrontEnd::swap_diskette(Machine& pc, char drive) {
  if (drive != 0 && !pc.dos().files().swap_diskette(drive)) beep();
}

void TerminalFrontEnd::idle(Machine& pc) {
  check_signals();
  repaint(pc, false);
}

void TerminalFrontEnd::safe_point(Machine& pc) { idle(pc); }

void TerminalFrontEnd::tone(unsigned hz) {
  if (hz == 0 || !session_->active) return;
  auto time = std::chrono::steady_clock::now();
  // Pitch is ignored, and a run of quick tones gives at most one beep per 150 ms.
  if (time - last_beep_ < kBeepInterval) return;
  last_beep_ = time;
  beep();
}

void TerminalFrontEnd::finish(Machine& pc) {
  if (!session_->active) return;
  repaint(pc, true);
  // Taken while the curses session is still active, for use after leave.
  const term::PlainColours colours = plain_colours(session_->output->pairs().scheme());
  leave();
  // Printed after leave, so the lines go to the ordinary terminal and remain there. A second
  // finish returns early and prints nothing.
  std::string text = term::plain_screen(read_screen(pc), pc.monochrome(), colours);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace kv::pc
