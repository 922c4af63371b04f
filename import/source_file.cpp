// The source file through DOS; see source_file.h.
#include "import/source_file.h"

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/prompts.h"

namespace kv::import {
namespace {

constexpr int kMessageRow = 10;
constexpr int kMessageCol = 15;
const std::string kLocation = "INPUT #2";

bool is_missing_file(int error) {
  using namespace common::basic_error;
  return error == kBadFileNumber || error == kFileNotFound || error == kPathFileAccessError;
}

}  // namespace

// A destructor must not let an exception out: the program would be terminated, above all when the
// handle is closed while another error is unwinding.
DosSource::~DosSource() {
  try {
    common::file_io::close(pc_, handle_, kLocation);
  } catch (const common::RuntimeError&) {
    // A file only read from loses nothing when its close fails.
  }
}

size_t DosSource::read(std::span<char> buffer) {
  const std::span<uint8_t> bytes(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size());
  return common::file_io::read(pc_, handle_, bytes, kLocation);
}

void DosSource::rewind() { common::file_io::seek(pc_, handle_, 0, common::file_io::kFromStart, kLocation); }

size_t DosSource::read_at(uint64_t offset, std::span<char> buffer) {
  common::file_io::seek(pc_, handle_, static_cast<int64_t>(offset), common::file_io::kFromStart, kLocation);
  return read(buffer);
}

uint32_t DosSource::size() {
  // A seek of 0 bytes from the current position moves nothing and returns that position, which the
  // third seek restores after the second has gone to the end for the length. If the second or
  // third seek throws, the position is not restored.
  const uint32_t here = common::file_io::seek(pc_, handle_, 0, common::file_io::kFromCurrent, kLocation);
  const uint32_t end = common::file_io::seek(pc_, handle_, 0, common::file_io::kFromEnd, kLocation);
  common::file_io::seek(pc_, handle_, here, common::file_io::kFromStart, kLocation);
  return end;
}

std::unique_ptr<DosSource> OpenSource(ImportProgram& p) {
  const ImportState& st = p.state;
  // The parts are joined without a separator, so SourcePath must end in a backslash: "C:",
  // "\DATA\" and "A.SLK" give "C:\DATA\A.SLK".
  const std::string name = st.SourceDrive + st.SourcePath + st.SourceName;
  const common::file_io::Attempt opened = common::file_io::try_open(p.pc, name, common::file_io::kReadOnly);
  if (opened.error == 0) return std::make_unique<DosSource>(p.pc, opened.handle);
  // The size refusal is recognised by its DOS error before the run-time error is judged, so that
  // it gets its own message and is not raised.
  const bool too_large = opened.dos_error == common::file_io::kTooLargeForDos;
  if (!too_large && !is_missing_file(opened.error)) common::raise_error(opened.error, "OPEN #2");
  common::Screen& s = p.screen();
  s.clear_screen();
  s.at(kMessageRow, kMessageCol);
  s.print_in(common::Colour::kNormal, 1, name + (too_large ? " is too large for DOS !!!" : " not found !!!"));
  s.at(kMessageRow + 2, kMessageCol);
  common::press_enter(p.console);
  return nullptr;
}

TextSource::TextSource(std::unique_ptr<DosSource> file, bool utf8) : file_(std::move(file)) {
  // The converter reads from *file_, so the file must be in place first and must outlive it;
  // declaring file_ before utf8_ in the class secures both.
  if (utf8) utf8_ = std::make_unique<formats::Utf8Source>(*file_);
}

size_t TextSource::read(std::span<char> buffer) { return utf8_ ? utf8_->read(buffer) : file_->read(buffer); }

void TextSource::rewind() {
  if (utf8_) {
    // Rewinding goes through the converter, not straight to the file, because the converter's
    // count of replaced characters must start again as well.
    utf8_->rewind();
  } else {
    file_->rewind();
  }
}

std::unique_ptr<TextSource> OpenTextSource(ImportProgram& p) {
  std::unique_ptr<DosSource> file = OpenSource(p);
  if (!file) return nullptr;
  // With text files set to be always 437, the test on the left settles it and the file's contents
  // are not examined.
  const bool utf8 = p.shared.text_charset != common::kTextAlways437 && formats::is_utf8_text(*file);
  return std::make_unique<TextSource>(std::move(file), utf8);
}

void note_replaced_characters(common::TransferReport& report, int64_t replaced) {
  // Without replacements the report gets no line; otherwise the count is added to what the report
  // already holds.
  if (replaced == 0) return;
  report.characters_replaced += replaced;
  report.note(common::count_text(replaced) + (replaced == 1 ? " character" : " characters") +
              " of the UTF-8 file that code page 437 lacks stored as \"?\"");
}

}  // namespace kv::import
