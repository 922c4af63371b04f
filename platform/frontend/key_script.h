// Key scripts: the keys of a headless run, written as text.
//
// Grammar (the script is UTF-8 text):
//   every character is one key: a character of code page 437 arrives as its code with the scan code
//     of its key on a US keyboard ("A" = 65/1Eh, "é" = 130/0);
//   line ends (LF, CR LF, CR) are ignored;
//   {Name}     a special key: Enter Esc Tab BackTab Bksp Space Up Down Left Right Home End PgUp PgDn
//              Ins Del F1..F10 Alt-F10 Alt-E Ctrl-Home Ctrl-End Ctrl-Left Ctrl-Right Ctrl-PgUp
//              Ctrl-PgDn (case does not matter);
//   {#N}       the character of code N, 0-255, in decimal;
//   {{         the character "{";
//   {swap X}   diskette drive X: moves on to its next folder ("{swap X:}" also);
//   {Poll}     the next key arrives at the next keyboard status check instead of waiting for the
//              next read, so a key can be pressed while a program pauses or runs a transfer.
// Keys without {Poll} arrive only when a program waits for a key. A swap takes effect when the
// script reaches it: just before the key that follows it is handed over, or when the script ends.
// Faults (an unknown name, a brace that is not closed on its line, a code above 255, a bad drive
// letter, {Poll} with no key after it, bytes that are not UTF-8, a character outside code page 437)
// raise KeyScriptError with the line and column (from 1) where the fault starts.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/front_end.h"

namespace kv::pc {

struct ScriptStep {
  enum class Kind { Key, Swap };
  Kind kind = Kind::Key;
  BiosKey key;        // Kind::Key
  bool poll = false;  // Kind::Key: arrives at a status check
  char drive = 0;     // Kind::Swap: 'A'..'Z'
  int line = 1;       // where the step was written, from 1
  int column = 1;
  friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

using KeyScript = std::vector<ScriptStep>;

class KeyScriptError : public std::runtime_error {
 public:
  KeyScriptError(int line, int column, const std::string& what);
  int line() const { return line_; }
  int column() const { return column_; }
  // The fault without its place ("unknown key name {Foo}").
  const std::string& reason() const { return reason_; }

 private:
  int line_ = 0;
  int column_ = 0;
  std::string reason_;
};

KeyScript parse_key_script(std::string_view text);

}  // namespace kv::pc
