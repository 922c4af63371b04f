// The general error handler and its messages; see error_handler.h.
#include "common/error_handler.h"

#include "common/basic_numbers.h"
#include "common/prompts.h"

namespace kv::common {
namespace {

// Turns a run-time error number into one line of text and ends the running program by way of the
// main menu. error_handler closes the files, gets its line from general_error_message, waits for
// the user and chains away, so control does not come back to the failed code. The table search
// stops at the first match, and a number without an entry still yields a message that carries the
// number and its location.
struct HandlerMessage {
  int number;
  std::string_view text;
};

// Checked in this order; a number that is not here is an internal error.
constexpr HandlerMessage kMessages[] = {
    {basic_error::kOutOfMemory, "Memory Full"},
    {basic_error::kOutOfStringSpace, "Memory Full"},
    {basic_error::kDeviceTimeout, "Disk/Printer Error"},
    {basic_error::kDeviceFault, "Disk/Printer Error"},
    {basic_error::kDeviceIoError, "Disk/Printer Error"},
    {basic_error::kDiskNotReady, "Disk/Printer Error"},
    {basic_error::kOutOfPaper, "Out of Paper"},
    {basic_error::kDiskFull, "Disk Full"},
    {basic_error::kInputPastEnd, "Incompatible File"},
    {basic_error::kTooManyFiles, "Disk Directory Full"},
    {basic_error::kPermissionDenied, "Disk write-protected"},
    {basic_error::kDiskMediaError, "Disk media error"},
    {basic_error::kPathFileAccessError, "Path error "},
    {basic_error::kPathNotFound, "Path error "},
    {basic_error::kOverflow, "Number too big"},
    // Only a create whose name a host link outside the drive has taken gives this error.
    {basic_error::kFileAlreadyExists, "Path error: the name is taken by a link the package will not follow"},
};

constexpr int kMessageRow = 24;
constexpr int kPromptRow = 25;
constexpr int kMessageCells = 160;  // rows 24 and 25

}  // namespace

std::string general_error_message(int number, std::string_view location) {
  for (const HandlerMessage& m : kMessages) {
    if (m.number == number) return std::string(m.text);
  }
  return "Internal Error: " + number_text(number) + "   [in line: " + std::string(location) + " ]";
}

bool is_path_error(int number) {
  return number == basic_error::kPathFileAccessError || number == basic_error::kPathNotFound;
}

// Throws like any other run-time error, so a local trap expecting 75 can catch it before the
// general handler does.
void raise_path_error(std::string location) { raise_error(basic_error::kPathFileAccessError, std::move(location)); }

// Files are closed before anything is shown, so they do not stay open while the user is reading.
void error_handler(ProgramExits& exits, const RuntimeError& error) {
  close_all_files(exits);
  Console& c = exits.console;
  Screen& s = c.screen;
  const ColourPair saved{s.scr_fg, s.scr_bg};
  s.use(Colour::kBright, 3);
  // The path is emptied in the shared block before the chain, since nothing after
  // chain_to_main_menu runs.
  if (is_path_error(error.number())) c.shared.data_path.clear();
  s.at(kMessageRow, 1);
  s.scr_count = kMessageCells;
  // Blanking 160 cells from the start of row 24 covers two rows of 80, which also clears old text
  // where the prompt will go.
  s.blank_at();
  s.scr_text = general_error_message(error.number(), error.location());
  s.print_at();
  s.use(saved);
  s.at(kPromptRow, 1);
  press_enter(c);
  chain_to_main_menu(exits);
}

}  // namespace kv::common
