// Code page 437 and UTF-8 text files; see text_charset.h.
#include "formats/text_charset.h"

#include <array>
#include <memory>
#include <optional>

#include "charset/cp437.h"

namespace kv::formats {
namespace {

constexpr std::string_view kMark = "\xEF\xBB\xBF";
constexpr size_t kPiece = 4096;

// The length of the UTF-8 sequence that starts with `lead`, 0 for a byte no sequence starts with.
size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

bool is_utf8_text(ByteSource& source) {
  source.rewind();
  std::array<char, kPiece> piece{};
  std::string pending;
  bool first = true, multibyte = false, valid = true;
  for (size_t n = source.read(piece); n > 0 && valid; n = source.read(piece)) {
    pending.append(piece.data(), n);
    if (first && pending.size() >= kMark.size()) {
      if (pending.compare(0, kMark.size(), kMark) == 0) {
        source.rewind();
        return true;
      }
      first = false;
    }
    size_t at = 0;
    while (at < pending.size()) {
      if (static_cast<unsigned char>(pending[at]) < 0x80) {  // ASCII, the most of every text file
        ++at;
        continue;
      }
      const size_t length = sequence_length(static_cast<unsigned char>(pending[at]));
      if (length == 0) {
        valid = false;
        break;
      }
      if (at + length > pending.size()) break;  // the rest comes with the next piece
      size_t pos = at;
      if (!charset::next_utf8(pending, pos) || pos != at + length) {
        valid = false;
        break;
      }
      multibyte = multibyte || length > 1;
      at += length;
    }
    pending.erase(0, at);
  }
  source.rewind();
  return valid && pending.empty() && multibyte;
}

void Utf8Source::rewind() {
  inner_.rewind();
  pending_.clear();
  out_.clear();
  out_at_ = 0;
  started_ = false;
  inner_done_ = false;
  replaced_ = 0;
}

void Utf8Source::decode(bool at_end) {
  size_t at = 0;
  while (at < pending_.size()) {
    const auto lead = static_cast<unsigned char>(pending_[at]);
    if (lead < 0x80) {
      out_ += pending_[at++];
      continue;
    }
    const size_t length = sequence_length(lead);
    if (length != 0 && at + length > pending_.size() && !at_end) break;
    size_t pos = at;
    const std::optional<char32_t> c = charset::next_utf8(pending_, pos);
    const std::optional<uint8_t> code = c ? charset::to_cp437(*c) : std::nullopt;
    if (code && *code >= 0x80) {
      out_ += static_cast<char>(*code);
    } else {
      out_ += '?';
      ++replaced_;
    }
    at = pos;
  }
  pending_.erase(0, at);
}

size_t Utf8Source::read(std::span<char> buffer) {
  while (out_at_ >= out_.size() && !(inner_done_ && pending_.empty())) {
    out_.clear();
    out_at_ = 0;
    std::array<char, kPiece> piece{};
    const size_t n = inner_.read(piece);
    if (n == 0) inner_done_ = true;
    pending_.append(piece.data(), n);
    if (!started_ && (pending_.size() >= kMark.size() || inner_done_)) {
      if (pending_.compare(0, kMark.size(), kMark) == 0) pending_.erase(0, kMark.size());
      started_ = true;
    }
    if (started_) decode(inner_done_);
  }
  const size_t n = std::min(buffer.size(), out_.size() - out_at_);
  std::copy_n(out_.begin() + static_cast<std::ptrdiff_t>(out_at_), n, buffer.begin());
  out_at_ += n;
  return n;
}

std::string cp437_text_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char b : bytes) {
    const auto code = static_cast<uint8_t>(b);
    if (code < 0x80) {
      out += b;
    } else {
      charset::append_utf8(out, charset::from_cp437(code));
    }
  }
  return out;
}

ByteSink Utf8Sink(ByteSink inner, bool byte_order_mark) {
  auto first = std::make_shared<bool>(true);
  return [inner = std::move(inner), byte_order_mark, first](std::string_view bytes) {
    if (*first && byte_order_mark) inner(kMark);
    *first = false;
    inner(cp437_text_to_utf8(bytes));
  };
}

}  // namespace kv::formats
