// The character set of a text file: code page 437, the package's own, or UTF-8, what today's
// programs write. Texts inside the package are always code page 437; these pieces turn a UTF-8 file
// into 437 bytes on reading and 437 bytes into UTF-8 on writing, so that every text codec works on
// 437 bytes alone.
//
// Reading (`is_utf8_text`, `Utf8Source`):
//   1. A source is UTF-8 when it starts with the byte-order mark EF BB BF, or when all of it is valid
//      UTF-8 and it holds at least one sequence of two or more bytes. Any other source is 437 as it
//      stands (plain ASCII is the same either way).
//   2. A UTF-8 source is handed on as 437 bytes: ASCII as it is, a character 437 has as its code,
//      every other character (and every malformed byte) as "?", which `replaced` counts. The mark
//      is passed over. A sequence cut by a read continues in the next one.
// Writing (`Utf8Sink`): bytes below 80h as they are, every other 437 byte as the UTF-8 of the
// character the screen shows for it; the mark in front of the first byte when asked for.
#pragma once

#include <cstdint>
#include <string>

#include "formats/delimited_writer.h"
#include "formats/text_lines.h"

namespace kv::formats {

// Reads the whole source (then rewinds it): whether it is UTF-8 text by rule 1.
bool is_utf8_text(ByteSource& source);

class Utf8Source final : public ByteSource {
 public:
  explicit Utf8Source(ByteSource& inner) : inner_(inner) {}
  size_t read(std::span<char> buffer) override;
  void rewind() override;
  // Characters given as "?" since the last rewind.
  int64_t replaced() const { return replaced_; }

 private:
  // Turns the complete sequences of `pending_` into `out_`; an incomplete one at its end stays.
  void decode(bool at_end);

  ByteSource& inner_;
  std::string pending_;  // UTF-8 bytes read, not yet decoded
  std::string out_;      // 437 bytes decoded, not yet handed on
  size_t out_at_ = 0;
  bool started_ = false;  // the mark at the start has been looked for
  bool inner_done_ = false;
  int64_t replaced_ = 0;
};

// A sink that writes 437 bytes as UTF-8 into `inner`.
ByteSink Utf8Sink(ByteSink inner, bool byte_order_mark);

// The UTF-8 of a 437 text (controls below 20h and 7Fh as they are).
std::string cp437_text_to_utf8(std::string_view bytes);

}  // namespace kv::formats
