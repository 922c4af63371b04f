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

#include "formats/text_charset.h"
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
  // Reads from `offset` on (the next read goes on after it); fewer bytes only at the end of the file.
  size_t read_at(uint64_t offset, std::span<char> buffer);
  // The length of the file; the position stays where it was.
  uint32_t size();

 private:
  pc::Machine& pc_;
  uint16_t handle_ = 0;
};

// OpenSource: SourceDrive + SourcePath + SourceName opened for reading. When it is not there (run-
// time errors 52, 53 and 75), the " not found !!!" screen and nothing; when DOS cannot open it for
// its size (DOS error 13), the " is too large for DOS !!!" screen and nothing; other errors go to
// the program's error handler.
std::unique_ptr<DosSource> OpenSource(ImportProgram& p);

// The source of a text format (delimited, table, SYLK, DIF), handed to its codec as code page 437
// bytes: a UTF-8 file (a byte-order mark, or valid UTF-8 with a character beyond ASCII; see
// formats/text_charset.h) is turned into 437 on the way, unless CONFIG.KV says that text files are
// always 437 ("TEXT=437"). Every other file is handed on as it stands.
class TextSource final : public formats::ByteSource {
 public:
  TextSource(std::unique_ptr<DosSource> file, bool utf8);
  size_t read(std::span<char> buffer) override;
  void rewind() override;
  bool utf8() const { return utf8_ != nullptr; }
  // Characters 437 lacks, given as "?" since the last rewind.
  int64_t replaced() const { return utf8_ ? utf8_->replaced() : 0; }

 private:
  std::unique_ptr<DosSource> file_;
  std::unique_ptr<formats::Utf8Source> utf8_;
};

// OpenSource for a text format.
std::unique_ptr<TextSource> OpenTextSource(ImportProgram& p);

// The report's line for the characters a transfer stored as "?", when there were any.
void note_replaced_characters(common::TransferReport& report, int64_t replaced);

}  // namespace kv::import
