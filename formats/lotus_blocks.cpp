// The block streams of worksheet files; see lotus_blocks.h.
#include "formats/lotus_blocks.h"

#include <algorithm>
#include <cstring>

namespace kv::formats {

// Moves bytes between the caller's source or sink and a fixed buffer. Reading refills the buffer
// only once it is used up, adding its length to the start offset first so that positions keep
// counting from the start of the source. A source may deliver short reads; the refill repeats
// until the buffer is full or a read gives 0. Writing passes every byte through one routine, so
// words and texts may cross a block border.
bool LotusBlockReader::NextBlock() {
  block_start_ += filled_;
  position_ = 0;
  filled_ = 0;
  while (filled_ < block_.size()) {
    const size_t n = source_.read(std::span<char>(block_.data() + filled_, block_.size() - filled_));
    if (n == 0) break;
    filled_ += n;
  }
  return filled_ > 0;
}

size_t LotusBlockReader::Read(std::span<uint8_t> out) {
  size_t done = 0;
  while (done < out.size()) {
    if (position_ >= filled_ && !NextBlock()) break;
    const size_t n = std::min(out.size() - done, filled_ - position_);
    std::memcpy(out.data() + done, block_.data() + position_, n);
    position_ += n;
    done += n;
  }
  return done;
}

size_t LotusBlockReader::Skip(size_t n) {
  size_t done = 0;
  while (done < n) {
    if (position_ >= filled_ && !NextBlock()) break;
    const size_t step = std::min(n - done, filled_ - position_);
    position_ += step;
    done += step;
  }
  return done;
}

void LotusBlockWriter::PutByte(uint8_t value) {
  // A full block waits for the next byte, so after exactly 512 bytes it is Finish that hands it
  // on, with nothing to fill.
  if (used_ == block_.size()) {
    sink_(std::string_view(block_.data(), block_.size()));
    used_ = 0;
  }
  block_[used_++] = static_cast<char>(value);
}

void LotusBlockWriter::PutWord(uint16_t value) {
  PutByte(static_cast<uint8_t>(value & 0xFF));
  PutByte(static_cast<uint8_t>(value >> 8));
}

void LotusBlockWriter::PutBytes(std::string_view bytes) {
  for (char c : bytes) PutByte(static_cast<uint8_t>(c));
}

void LotusBlockWriter::Finish() {
  if (used_ == 0) return;
  std::fill(block_.begin() + static_cast<std::ptrdiff_t>(used_), block_.end(), '\0');
  sink_(std::string_view(block_.data(), block_.size()));
  used_ = 0;
}

}  // namespace kv::formats
