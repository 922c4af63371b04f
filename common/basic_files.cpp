// Opening, closing and looking up the files of a program; EOF and LOF.
#include "common/basic_files.h"

#include <optional>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "platform/dos_calls.h"

namespace kv::common {

namespace {

// Upper limit both for `open` and for the search in `free_file`.
constexpr int kHighestFileNumber = 255;
// Stays below the 32768-byte piece of `file_io::write`, so a record goes out in a single DOS
// write.
constexpr int kLongestRecord = 32767;
constexpr uint8_t kEndOfFileByte = 0x1A;

// The cast to unsigned matters where char is signed: bytes from 80h up would otherwise be
// negative, count as control characters and be refused.
bool bad_name(std::string_view name) {
  if (name.empty()) return true;
  for (char c : name) {
    if (c == '*' || c == '?' || static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

// Opens for reading and writing, creating a missing file; falls back to reading only when DOS
// refuses writing to an existing file.
uint16_t open_random(pc::Machine& pc, std::string_view name, const std::string& location) {
  // Only "file not found" leads to creating. Any other failure gets one read-only attempt, and if
  // that fails too, the error of the first attempt is raised.
  file_io::Attempt a = file_io::try_open(pc, name, pc::dos::kReadWrite);
  if (a.error == basic_error::kFileNotFound) return file_io::create(pc, name, location);
  if (a.error != 0) {
    const file_io::Attempt read_only = file_io::try_open(pc, name, pc::dos::kReadOnly);
    if (read_only.error != 0) raise_error(a.error, location);
    a = read_only;
  }
  return a.handle;
}

// Moves to the end of the file, onto its final 1Ah when it has one, so that new text replaces it.
void seek_append_position(pc::Machine& pc, uint16_t handle, const std::string& location) {
  const uint32_t size = file_io::seek(pc, handle, 0, pc::dos::kFromEnd, location);
  // An empty file has no last byte, and a seek to one before its end would fail.
  if (size == 0) return;
  file_io::seek(pc, handle, -1, pc::dos::kFromEnd, location);
  uint8_t last = 0;
  file_io::read(pc, handle, std::span<uint8_t>(&last, 1), location);
  // The one-byte read has moved the position to the end, so it is set again. A 5-byte file ending
  // in 1Ah is continued at offset 4, over that byte; without it, at offset 5.
  file_io::seek(pc, handle, last == kEndOfFileByte ? -1 : 0, pc::dos::kFromEnd, location);
}

uint16_t open_append(pc::Machine& pc, std::string_view name, const std::string& location) {
  const file_io::Attempt a = file_io::try_open(pc, name, pc::dos::kReadWrite);
  if (a.error == basic_error::kFileNotFound) return file_io::create(pc, name, location);
  if (a.error != 0) raise_error(a.error, location);
  // No OpenFile owns the handle yet, so it has to be closed here or it would stay open. The result
  // of that close is ignored, so the seek or read error is the one passed on.
  try {
    seek_append_position(pc, a.handle, location);
  } catch (const RuntimeError&) {
    pc::dos::close(pc, a.handle);
    throw;
  }
  return a.handle;
}

}  // namespace

BasicFiles::BasicFiles(pc::Machine& pc) : pc_(pc) {}

BasicFiles::~BasicFiles() {
  // An exception leaving a destructor would end the program, so run-time errors stop here.
  try {
    close_all();
  } catch (const RuntimeError&) {
    // A program that ends has no one left to tell; DOS closes what is still open.
  }
}

// The arguments are all checked before the first DOS call, so a bad number, name or record length
// touches no file.
void BasicFiles::open(int number, std::string_view name, FileMode mode, int record_length) {
  const std::string location = file_io::location("OPEN", number);
  if (number < 1 || number > kHighestFileNumber) raise_error(basic_error::kBadFileNumber, location);
  if (files_.contains(number)) raise_error(basic_error::kFileAlreadyOpen, location);
  if (bad_name(name)) raise_error(basic_error::kBadFileName, location);
  if (mode == FileMode::random && (record_length < 1 || record_length > kLongestRecord)) {
    raise_error(basic_error::kIllegalFunctionCall, location);
  }
  uint16_t handle = 0;
  switch (mode) {
    case FileMode::input:
      handle = file_io::open(pc_, name, pc::dos::kReadOnly, location);
      break;
    case FileMode::output:
      handle = file_io::create(pc_, name, location);
      break;
    case FileMode::append:
      handle = open_append(pc_, name, location);
      break;
    case FileMode::random:
      handle = open_random(pc_, name, location);
      break;
  }
  auto file = std::make_unique<OpenFile>(pc_, mode, handle, number);
  // For the other modes `record_length` is ignored; the file keeps length 0 and an empty record.
  if (mode == FileMode::random) {
    file->record_length = record_length;
    file->record.assign(static_cast<size_t>(record_length), '\0');
  }
  // Entered last, so a failed open leaves the number free.
  files_[number] = std::move(file);
}

void BasicFiles::close(int number) {
  auto found = files_.find(number);
  if (found == files_.end()) return;
  // Taken out of the map before anything can fail. The number is free afterwards even when an
  // error is raised, and the loop in `close_all` depends on this to come to an end.
  std::unique_ptr<OpenFile> file = std::move(found->second);
  files_.erase(found);
  const std::string location = file_io::location("CLOSE", number);
  try {
    file->flush(location);
  } catch (const RuntimeError&) {
    // When the waiting output cannot be written, the DOS handle is still given back before the
    // error goes on.
    file_io::close(pc_, file->handle, location);
    throw;
  }
  file_io::close(pc_, file->handle, location);
}

void BasicFiles::close_all() {
  std::optional<RuntimeError> first;
  while (!files_.empty()) {
    try {
      close(files_.begin()->first);
    } catch (const RuntimeError& e) {
      // Later errors are dropped; the loop goes on until the map is empty.
      if (!first) first = e;
    }
  }
  if (first) throw *first;
}

bool BasicFiles::is_open(int number) const { return files_.contains(number); }

int BasicFiles::free_file() const {
  for (int n = 1; n <= kHighestFileNumber; ++n) {
    if (!files_.contains(n)) return n;
  }
  return 0;
}

// An input file may be read from DOS here, because `peek` fetches the next piece when its buffer
// is used up. Files open for output or append are always at their end.
bool BasicFiles::eof(int number) {
  OpenFile& f = file(number, "EOF");
  if (f.mode == FileMode::random) return f.past_end;
  if (f.mode != FileMode::input) return true;
  return f.peek(file_io::location("EOF", number)) < 0;
}

uint32_t BasicFiles::lof(int number) {
  OpenFile& f = file(number, "LOF");
  const std::string location = file_io::location("LOF", number);
  // Waiting output has to reach DOS first, or the size would leave it out.
  f.flush(location);
  const uint32_t here = file_io::seek(pc_, f.handle, 0, pc::dos::kFromCurrent, location);
  const uint32_t size = file_io::seek(pc_, f.handle, 0, pc::dos::kFromEnd, location);
  // The DOS position must return to where it was: for an input file it lies behind the bytes
  // already buffered, and the next read continues from there.
  file_io::seek(pc_, f.handle, here, pc::dos::kFromStart, location);
  return size;
}

int BasicFiles::record_length(int number) const { return file(number, "LEN").record_length; }

// The map holds pointers, so the reference stays valid while other files are opened and closed,
// until this one is closed.
BasicFiles::OpenFile& BasicFiles::file(int number, const char* statement) {
  auto found = files_.find(number);
  if (found == files_.end()) raise_error(basic_error::kBadFileNumber, file_io::location(statement, number));
  return *found->second;
}

const BasicFiles::OpenFile& BasicFiles::file(int number, const char* statement) const {
  auto found = files_.find(number);
  if (found == files_.end()) raise_error(basic_error::kBadFileNumber, file_io::location(statement, number));
  return *found->second;
}

// Callers that allow a single mode pass it twice.
BasicFiles::OpenFile& BasicFiles::file_in_mode(int number, const char* statement, FileMode mode, FileMode other_mode) {
  OpenFile& f = file(number, statement);
  if (f.mode != mode && f.mode != other_mode) {
    raise_error(basic_error::kBadFileMode, file_io::location(statement, number));
  }
  return f;
}

}  // namespace kv::common
