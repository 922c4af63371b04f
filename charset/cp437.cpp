// Code page 437 glyphs and UTF-8; see cp437.h.
#include "charset/cp437.h"

#include <algorithm>
#include <array>
#include <utility>

namespace kv::charset {
namespace {

// Glyphs of codes 0-31 (0 shows as a blank).
constexpr std::array<char32_t, 32> kLow{
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};

// Glyphs of codes 128-255.
constexpr std::array<char32_t, 128> kHigh{
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',  // 80
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',  // 90
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',  // A0
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',  // B0
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',  // C0
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',  // D0
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',  // E0
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',  // F0
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Stored apart because neither table reaches it: kLow stops at code 31 and kHigh starts at 128.
constexpr char32_t kHouse = U'\u2302';  // code 127

using ReverseEntry = std::pair<char32_t, uint8_t>;

// Glyphs of codes 1-31, 127 and 128-255, sorted by code point for the way back.
std::array<ReverseEntry, 160> build_reverse() {
  // The size is exact: 31 low glyphs, the house and 128 high glyphs make 160 entries, so no empty
  // entry is left to sort in among the real ones.
  std::array<ReverseEntry, 160> table{};
  size_t n = 0;
  // Starts at 1 because code 0 shows a blank, and a space has to map back to 32, not to 0.
  for (size_t code = 1; code < kLow.size(); ++code) table[n++] = {kLow[code], static_cast<uint8_t>(code)};
  table[n++] = {kHouse, 127};
  for (size_t i = 0; i < kHigh.size(); ++i) table[n++] = {kHigh[i], static_cast<uint8_t>(128 + i)};
  // Pairs compare by code point first, which is the order the binary search in to_cp437 depends
  // on.
  std::sort(table.begin(), table.begin() + static_cast<std::ptrdiff_t>(n));
  return table;
}

}  // namespace

// Codes 32 to 126 pass all three tests and are returned unchanged, since they equal their ASCII
// code points.
char32_t from_cp437(uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return kHouse;
  if (code > 127) return kHigh[code - 128u];
  return static_cast<char32_t>(code);
}

std::optional<uint8_t> to_cp437(char32_t character) {
  // Answers ASCII before the table is searched, so two characters can share a code: U+0001 and
  // U+263A both give 1.
  if (character < 128) return static_cast<uint8_t>(character);
  // Built on the first call that gets past ASCII, then kept for the life of the program.
  static const std::array<ReverseEntry, 160> reverse = build_reverse();
  auto last = reverse.begin() + 160;
  // The probe carries code 0, the lowest second member, so it cannot sort after the entry it looks
  // for. A missing character lands on the next larger one or on the end, hence the test that
  // follows.
  auto it = std::lower_bound(reverse.begin(), last, ReverseEntry{character, 0});
  if (it == last || it->first != character) return std::nullopt;
  return it->second;
}

// The lead byte tells the length and each later byte carries six bits: U+2592 becomes E2 96 92.
// Surrogates and values above 10FFFFh are not filtered here.
void append_utf8(std::string& out, char32_t c) {
  auto byte = [&out](uint32_t value) { out.push_back(static_cast<char>(value)); };
  if (c < 0x80) {
    byte(c);
  } else if (c < 0x800) {
    byte(0xC0 | (c >> 6));
    byte(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  } else {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
    byte(0x80 | (c & 0x3F));
  }
}

std::string cp437_to_utf8(std::string_view bytes) {
  std::string out;
  // Every glyph in the tables lies below U+10000 and takes at most three bytes, so the string does
  // not grow again in the loop.
  out.reserve(bytes.size() * 3);
  for (char b : bytes) append_utf8(out, from_cp437(static_cast<uint8_t>(b)));
  return out;
}

// The caller must make sure that pos is below text.size(), as the first read is not checked.
std::optional<char32_t> next_utf8(std::string_view text, size_t& pos) {
  // Moving on before any test means that a failed call still advances by one byte, so a decoding
  // loop cannot stall and resumes right behind the bad lead.
  auto lead = static_cast<uint8_t>(text[pos++]);
  if (lead < 0x80) return lead;
  // Stray continuation bytes and the leads C0 and C1, which could only begin overlong forms, give
  // -1. F5 and above come out as 2 here and are refused by the next test.
  int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0 || lead >= 0xF5) return std::nullopt;
  // The mask keeps the payload bits of the lead: 1Fh for one extra byte, 0Fh for two, 07h for
  // three.
  char32_t value = lead & (0x3F >> extra);
  size_t end = pos + static_cast<size_t>(extra);
  if (end > text.size()) return std::nullopt;
  for (size_t i = pos; i < end; ++i) {
    auto b = static_cast<uint8_t>(text[i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (b & 0x3F);
  }
  // Smallest value that needs each number of extra bytes. E0 81 81 decodes to 41h, which is below
  // 800h, so it is refused as overlong.
  static constexpr std::array<char32_t, 4> kSmallest{0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[static_cast<size_t>(extra)] || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
    return std::nullopt;
  }
  // Set only once the whole sequence has passed, which keeps the one-byte step for failures.
  pos = end;
  return value;
}

}  // namespace kv::charset
