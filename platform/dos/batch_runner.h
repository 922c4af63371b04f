// The part of the DOS command processor the package needs: starting a program by name as typed at
// the DOS prompt, and running batch files. It has no prompt of its own and reads no keys: the host
// gives it one command, and batch files give it the rest.
//
// Commands (one line each; blanks and tabs in front are skipped, an "@" in front keeps the line from
// being echoed):
//   X:                  make drive X: current ("Invalid drive specification" when it is not mapped)
//   CD / CHDIR [path]   change the directory ("Invalid directory"); without a path, show the current
//                       one; "CD\KORVAN" and "CD.." need no blank after the command
//   ECHO [ON|OFF|text]  switch the echo of batch lines, or show the text
//   REM text, :label    nothing
//   NAME [arguments]    a program, with drive and directory as given: NAME.COM, NAME.EXE and
//                       NAME.BAT are tried in that order, or the extension given is taken as it
//                       stands; the arguments follow as the command tail, blank in front included;
//                       "Bad command or file name" when there is no such program
// Batch files:
//   1. A batch file is read whole when it starts; a line ends at LF (a CR before it is dropped) and
//      the file at its end or at the first ^Z.
//   2. In every line %0 is the batch file's name as it was typed, %1..%9 its arguments (empty when
//      missing) and %% a single %.
//   3. While ECHO is ON (as it is when a batch file starts from the host) each line is shown after the
//      prompt, the current drive letter and ">", before it runs.
//   4. A line that starts another batch file hands over to it: the rest of the first one is not run,
//      as in DOS without CALL. More than `kMaxBatchHandOvers` hand-overs in a row end the run with
//      "Batch files start each other without end", so a batch file that starts itself cannot hang.
// Output goes to standard output (handle 1) through DOS.
#pragma once

#include <cstdint>
#include <string_view>

namespace kv::pc {
class Machine;
}

namespace kv::pc::dos {

inline constexpr int kMaxBatchHandOvers = 64;

// Starts the program `name` (drive and directory as given, extension searched as above) with the
// command tail `tail`, and runs it to its end. Returns the DOS error that kept it from starting: 2
// when there is no such program; prints nothing of its own for that.
uint8_t run_program(Machine& pc, std::string_view name, std::string_view tail);

// Runs one command line as the command processor would at its prompt.
void run_command_line(Machine& pc, std::string_view line);

}  // namespace kv::pc::dos
