// A fresh PC for one test: a temporary folder per drive letter, a fixed clock, no keys unless given.
//
//   kv::test::TempPc pc;                       // C: only, in a new temporary folder
//   kv::test::TempPc pc({'A', 'C'});           // A: and C:
//   pc.folder('C') / "KORVAN"                  // the host side of C:\KORVAN
//   pc.machine().int86(0x21, regs);
// Everything is removed when the object goes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "platform/machine.h"

namespace kv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct TempPcOptions {
  std::vector<char> drives = {'C'};
  std::vector<char> read_only = {};
  uint32_t conventional_kb = 640;
  bool monochrome = false;
  pc::FrontEnd* front_end = nullptr;  // default: no keys at all
  // Last word on the configuration before the machine is built (capacity limits, diskettes, ...).
  std::function<void(pc::MachineConfig&)> configure = nullptr;
};

class TempPc {
 public:
  explicit TempPc(TempPcOptions options = {});
  explicit TempPc(std::vector<char> drives) : TempPc(TempPcOptions{std::move(drives)}) {}
  ~TempPc();

  pc::Machine& machine() { return *machine_; }
  pc::ProgramRegistry& programs() { return programs_; }
  std::filesystem::path folder(char drive) const { return root_.path() / std::string(1, drive); }
  const std::filesystem::path& root() const { return root_.path(); }

 private:
  TempDir root_;
  pc::NoKeys no_keys_;
  pc::ProgramRegistry programs_;
  std::unique_ptr<pc::Machine> machine_;
};

}  // namespace kv::test
