// Writing and reading the search-list file; see search_list.h.
#include "kvmain/search_list.h"

#include "common/basic_errors.h"
#include "common/basic_file_io.h"

namespace kv::kvmain {
namespace {

// Stores a list of record numbers as 16-bit words and loads it back. Writing builds the whole
// image in memory, creates the file and reports the first failure among create, write and close.
// Reading collects the file piece by piece, closes it, and only then compares the leading count
// with the length. Both sides build the same file name and share one byte order.
constexpr size_t kLargestFile = 2 * 65536;  // the count and 65,535 entries
constexpr size_t kReadPiece = 0x8000;

void put_word(std::string& bytes, uint16_t value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>(value >> 8));
}

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

Outcome write_search_list(pc::Machine& pc, const common::SharedBlock& shared, std::string_view database,
                          const std::vector<uint16_t>& records) {
  std::string bytes;
  put_word(bytes, static_cast<uint16_t>(records.size()));
  for (uint16_t record : records) put_word(bytes, record);
  const std::string name = data_file_name(shared, database, ".SLT");
  common::file_io::Attempt created = common::file_io::try_create(pc, name);
  int error = created.error;
  if (error == 0) {
    try {
      common::file_io::write(pc, created.handle, bytes, "write_search_list");
    } catch (const common::RuntimeError& failed) {
      error = failed.number();
    }
    const int closed = common::file_io::try_close(pc, created.handle);
    // The handle is closed even after a failed write, and a close error counts only when no
    // earlier error is held.
    if (error == 0) error = closed;
  }
  if (error == 0) return {};
  return Outcome::failed("Cannot write the search list: " + runtime_reason(error));
}

std::optional<std::vector<uint16_t>> read_search_list(pc::Machine& pc, const common::SharedBlock& shared,
                                                      std::string_view database) {
  common::file_io::Attempt opened =
      common::file_io::try_open(pc, data_file_name(shared, database, ".SLT"), common::file_io::kReadOnly);
  if (opened.error != 0) return std::nullopt;
  // The extra piece leaves room for a full read that starts exactly at the size limit.
  std::vector<uint8_t> bytes(kLargestFile + kReadPiece);
  size_t got = 0;
  try {
    // The starting value 1 only lets the loop begin; a read of 0 bytes ends it, as does passing
    // the limit.
    for (size_t piece = 1; piece > 0 && got <= kLargestFile; got += piece) {
      piece = common::file_io::read(pc, opened.handle, std::span<uint8_t>(bytes).subspan(got, kReadPiece),
                                    "read_search_list");
    }
  } catch (const common::RuntimeError&) {
    got = 0;
  }
  common::file_io::try_close(pc, opened.handle);
  if (got < 2) return std::nullopt;
  const size_t count = word_at(bytes, 0);
  // Three entries need exactly 2 * (3 + 1) = 8 bytes; a shorter or longer file is refused.
  if (got != 2 * (count + 1)) return std::nullopt;
  std::vector<uint16_t> records;
  for (size_t i = 1; i <= count; ++i) records.push_back(word_at(bytes, 2 * i));
  return records;
}

}  // namespace kv::kvmain
