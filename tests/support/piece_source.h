// A byte source for codec tests that hands out at most `piece` bytes a call, to show that what a
// reader makes of a file does not depend on how its reads are cut.
#pragma once

#include <algorithm>
#include <string>

#include "formats/text_lines.h"

namespace kv::test {

class PieceSource final : public formats::ByteSource {
 public:
  PieceSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  size_t read(std::span<char> buffer) override {
    const size_t n = std::min({buffer.size(), piece_, bytes_.size() - at_});
    bytes_.copy(buffer.data(), n, at_);
    at_ += n;
    return n;
  }
  void rewind() override { at_ = 0; }

 private:
  std::string bytes_;
  size_t piece_;
  size_t at_ = 0;
};

}  // namespace kv::test
