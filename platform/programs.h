// Program loading, EXEC, chaining and terminate-and-stay-resident.
//
// A program of the package is C++ code registered under a name (`ProgramRegistry`). DOS finds it as it
// would find any program: through its program file on an emulated drive, e.g. C:\KORVAN\KVMAIN.EXE,
// whose content names the built-in program (see `program_file_text`). A missing or foreign file is a
// DOS error (2, 3, 11), which is what the chain fallbacks and diskette prompts rely on.
//
// Running a program (`exec`):
//   1. the program file is opened and read through DOS, the built-in program looked up;
//   2. an environment block and the program's block (PSP + image) are allocated from the DOS arena;
//      the PSP gets the INT 22h-24h vectors, the parent PSP, the environment and the command tail;
//   3. the program's main function runs; it ends by returning (code 0), by DOS terminate (4Ch, 00h,
//      INT 20h: `ProgramEnd`), by going resident (31h), or by a chain (`ChainRequest`);
//   4. on every end the INT 22h-24h vectors come back from the PSP; unless it stays resident, every
//      native handler inside its blocks is detached and every block it owns is released.
// A chain first checks that the named program file can be loaded (else it returns the DOS error to
// the caller, as BASIC's CHAIN raises it) and then unwinds the running program; the loader starts the
// next at the same level, so chains run as a loop, never as a growing call stack. Anything that lives
// across programs (the shared block) is kept by the machine, not by a program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace kv::pc {

class Machine;

struct ProgramContext {
  Machine& pc;
  uint16_t psp = 0;          // the program's PSP segment; its block follows
  std::string name;          // the built-in program's name, e.g. "KVSTART"
  std::string command_tail;  // what followed the program name
};

using ProgramMain = std::function<void(ProgramContext&)>;

struct ProgramInfo {
  std::string name;                    // upper case, also the program file's base name
  uint16_t image_paragraphs = 0x1000;  // size of the image behind the PSP
  ProgramMain main;
};

// Unwinds a program that terminates (DOS 00h, 31h, 4Ch, INT 20h, INT 27h).
struct ProgramEnd {
  uint8_t return_code = 0;
  bool stay_resident = false;
  uint16_t keep_paragraphs = 0;  // with stay_resident: paragraphs kept from the PSP on
  uint8_t termination_type = 0;  // as DOS 4Dh reports it: 0 normal, 2 critical-error abort (3 resident)
};

// Unwinds a program that chains to another; thrown only after the target was found loadable.
struct ChainRequest {
  std::string dos_path;
  std::string command_tail;
};

class ProgramRegistry {
 public:
  void add(ProgramInfo info);
  const ProgramInfo* find(const std::string& name) const;
  const std::map<std::string, ProgramInfo>& all() const { return programs_; }

 private:
  std::map<std::string, ProgramInfo> programs_;
};

// The text of a program file that names the built-in program `name`.
std::string program_file_text(const std::string& name);
// The built-in program named by a program file's bytes, or none for a foreign file.
std::optional<std::string> program_named_by(const std::string& file_bytes);

class ProgramLoader {
 public:
  ProgramLoader(Machine& pc, ProgramRegistry& registry) : pc_(pc), registry_(registry) {}

  // Runs `dos_path` and every program it chains to, as a child of the running program. Returns the
  // DOS error that kept the first program from loading (0 when it ran); the return code of the last
  // program that ended is `return_code()` (DOS 4Dh).
  uint8_t exec(const std::string& dos_path, const std::string& command_tail);

  // Checks that `dos_path` (".EXE" added when it has no extension) is a loadable program file; on
  // success unwinds the running program with a ChainRequest and never returns.
  uint8_t chain(const std::string& dos_path, const std::string& command_tail = "");

  uint16_t current_psp() const { return current_psp_; }
  void set_current_psp(uint16_t psp) { current_psp_ = psp; }
  uint8_t return_code() const { return return_code_; }
  uint8_t termination_type() const { return termination_type_; }  // 0 normal, 2 abort, 3 resident
  int depth() const { return depth_; }

 private:
  struct Loaded {
    const ProgramInfo* info = nullptr;
    uint8_t error = 0;
  };
  Loaded load(const std::string& dos_path);
  uint8_t run_one(const ProgramInfo& info, const std::string& tail, std::optional<ChainRequest>& next);
  void end_program(uint16_t psp, const ProgramEnd& end);

  Machine& pc_;
  ProgramRegistry& registry_;
  uint16_t current_psp_ = 0;
  uint8_t return_code_ = 0;
  uint8_t termination_type_ = 0;
  int depth_ = 0;
};

}  // namespace kv::pc
