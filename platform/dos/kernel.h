// The DOS kernel: INT 21h and its companions INT 20h and INT 27h, and the default INT 24h handler.
//
// INT 21h looks up AH in one table of services; each service is a small function that reads its
// arguments from the registers and reports through `succeed` / `fail` (carry flag and AX = DOS error
// code), as DOS 2+ does. An undefined function sets AL = 0 and nothing else, as DOS does for functions
// it does not know.
//
// This file serves the process, memory, vector, clock, version and console functions. The file,
// directory, drive and search functions belong to `FileSystem` (file_system.h), which adds its own
// services to the table when the kernel is built.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/drive_spec.h"
#include "platform/regs.h"

namespace kv::pc {

class Machine;
class FileSystem;

class DosKernel {
 public:
  using Service = std::function<void(Regs&)>;

  DosKernel(Machine& pc, const std::vector<DriveSpec>& drives);
  ~DosKernel();

  void define(uint8_t function, Service service);
  bool defined(uint8_t function) const { return static_cast<bool>(services_[function]); }

  static void succeed(Regs& r) { r.carry = false; }
  static void fail(Regs& r, uint8_t error) {
    r.carry = true;
    r.ax = error;
  }

  FileSystem& files() { return *files_; }
  uint16_t kernel_psp() const { return kernel_psp_; }

 private:
  void dispatch(Regs& r);
  void define_process_services();
  void define_memory_services();
  void define_clock_services();
  void define_console_services();
  uint8_t read_console_key();  // DOS 07h: an extended key gives 0, then its code on the next call

  Machine& pc_;
  std::array<Service, 256> services_{};
  std::unique_ptr<FileSystem> files_;
  uint16_t kernel_psp_ = 0;
  int pending_scan_ = -1;
};

}  // namespace kv::pc
