// PFS item texts; see pfs_text.h.
#include "formats/pfs_text.h"

namespace kv::formats {
namespace {

// Turns text into the byte form of a PFS item and back. Writing sets the high bit on each nonzero
// character, which leaves the plain values 1 and 4 free as run code and fill byte, and reading
// strips that bit again. Both directions append to the caller's string and keep what it already
// holds.
constexpr uint8_t kHighBit = 0x80;

uint8_t character_byte(unsigned char c) { return c == 0 ? 0 : static_cast<uint8_t>(c | kHighBit); }

}  // namespace

bool encode_pfs_text(std::string_view text, std::string& out) {
  bool replaced = false;
  const size_t start = out.size();
  const size_t w = text.size();
  size_t i = 0;
  while (i < w) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= kHighBit) {
      c = static_cast<unsigned char>(kPfsUnwritable);
      replaced = true;
    }
    size_t run = 1;
    // The raw bytes are compared, not their replacements, so four different codes from 128 up give
    // four single "?" bytes and no run.
    while (i + run < w && static_cast<unsigned char>(text[i + run]) == static_cast<unsigned char>(text[i]) &&
           run < kPfsLongestRun) {
      ++run;
    }
    if (run >= kPfsShortestRun) {
      out += static_cast<char>(kPfsRunCode);
      out += static_cast<char>(run);
      out += static_cast<char>(character_byte(c));
      i += run;
    } else {
      out += static_cast<char>(character_byte(c));
      ++i;
    }
  }
  // Only the bytes added by this call count: "ab" gives 2 and takes the fill byte and the 0, "abc"
  // gives 3 and takes just the 0; both end up 4 long.
  if ((out.size() - start) % 2 == 0) out += static_cast<char>(kPfsFillByte);
  out += '\0';
  return replaced;
}

PfsFault decode_pfs_text(std::span<const uint8_t> bytes, std::string& text) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t b = bytes[i];
    if (b == 0 || b == kPfsFillByte) continue;
    if (b != kPfsRunCode) {
      text += static_cast<char>(b & ~kHighBit);
      continue;
    }
    if (i + 2 >= bytes.size()) return PfsFault::kRunPastItem;
    const uint8_t count = bytes[i + 1];
    if (count == 0) return PfsFault::kRunCount;
    text.append(count, static_cast<char>(bytes[i + 2] & ~kHighBit));
    i += 2;
  }
  return PfsFault::kNone;
}

}  // namespace kv::formats
