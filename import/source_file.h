// The source file of an import, opened through DOS for reading and handed to a codec as its byte
// source.
//
// Guarantees:
//   1. The DOS handle is closed when the source goes, also when a chain or a run-time error
//      unwinds the program.
//   2. A read that DOS refuses (a diskette taken out, a drive that is no longer ready) is a
//      run-time error for the program's error handler, never a short or empty read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "formats/text_lines.h"
#include "import/import_program.h"

namespace kv::import {

class DosSource final : public formats::ByteSource {
 public:
  DosSource(pc::Machine& pc, uint16_t handle) : pc_(pc), handle_(handle) {}
  ~DosSource() override;
  DosSource(const DosSource&) = delete;
  DosSource& operator=(const DosSource&) = delete;

  size_t read(std::span<char> buffer) override;
  void rewind() override;

 private:
  pc::Machine& pc_;
  uint16_t handle_ = 0;
};

// OpenSource: SourceDrive + SourcePath + SourceName opened for reading. When it is not there (run-
// time errors 52, 53 and 75), the " not found !!!" screen and nothing; when DOS cannot open it for
// its size (DOS error 13), the " is too large for DOS !!!" screen and nothing; other errors go to
// the program's error handler.
std::unique_ptr<DosSource> OpenSource(ImportProgram& p);

}  // namespace kv::import
