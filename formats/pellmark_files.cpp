// Pellmark II file names, database list and descriptor; see pellmark_files.h.
#include "formats/pellmark_files.h"

#include <array>

namespace kv::formats {
namespace {

// Composes and recognises the file names of a database and packs its descriptor, a fixed layout in
// which each part must keep its exact width. Words are stored low byte first by `append_word`, and
// `pellmark_record_count` reverses this for the first one.
constexpr size_t kDateWidth = 10;
// The five words after the dates; what they mean is not known, the descriptor always holds them.
constexpr std::array<uint16_t, 5> kDescriptorWords = {15, 14, 12, 1, 1};
constexpr size_t kTrailingBlanks = 60;

void append_word(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

}  // namespace

std::string pellmark_file_name(std::string_view database, std::string_view role) {
  // A shorter name is taken whole; "CUSTOMERS" with "HD" gives "CUSTOMHD.DTA".
  std::string name(database.substr(0, kPellmarkNameLength));
  name += role;
  name += '.';
  name += kPellmarkExtension;
  return name;
}

std::optional<std::string> pellmark_listed_name(std::string_view base_name) {
  const size_t n = base_name.size();
  // The length test comes first so that n - 2 cannot wrap. "STOCKDR" gives "STOCK"; "DR" alone is
  // refused.
  if (n <= kPellmarkDescriptorRole.size() || base_name.substr(n - 2) != kPellmarkDescriptorRole) return std::nullopt;
  return std::string(base_name.substr(0, n - 2));
}

std::string pellmark_descriptor(uint16_t records, std::string_view date) {
  std::string out;
  out.reserve(kPellmarkDescriptorBytes);
  append_word(out, records);
  std::string day(date.substr(0, kDateWidth));
  // Padding a short date keeps the offsets behind it.
  day.resize(kDateWidth, ' ');
  out += day;
  out += day;
  out += ' ';
  for (uint16_t w : kDescriptorWords) append_word(out, w);
  // 2 + 10 + 10 + 1 + 10 + 60 = 93 bytes.
  out.append(kTrailingBlanks, ' ');
  return out;
}

std::optional<uint16_t> pellmark_record_count(std::string_view descriptor) {
  if (descriptor.size() < 2) return std::nullopt;
  // Where char is signed, a byte from 80h up would otherwise turn negative and spoil the high
  // byte.
  return static_cast<uint16_t>(static_cast<unsigned char>(descriptor[0]) |
                               (static_cast<unsigned char>(descriptor[1]) << 8));
}

}  // namespace kv::formats
