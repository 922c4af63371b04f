// Conversion between IEEE doubles and the internal 8-byte format, on little-endian bytes.
#include "common/number_format.h"

#include <bit>
#include <cstddef>

namespace kv::common {

namespace {

// Rebuilds the 8 bytes in place through one 64-bit integer: load, move mantissa, sign and exponent
// to their new bits, store. ieee_bytes and ieee_value connect the byte arrays with real doubles.
// Nothing in an array tells which format it holds, so the caller must keep track and not convert
// twice in the same direction.
constexpr uint64_t kIeeeMantissa = (uint64_t{1} << 52) - 1;
constexpr int kIeeeExponentShift = 52;
constexpr uint64_t kIeeeSign = uint64_t{1} << 63;
constexpr uint64_t kInternalMantissa = (uint64_t{1} << 55) - 1;
constexpr uint64_t kInternalSign = uint64_t{1} << 55;
constexpr int kInternalExponentShift = 56;
constexpr int kRebase = 1023 - 129;  // 894
constexpr int kLargestInternalExponent = 255;

// Builds the value by shifts from byte 7 down, so the result does not depend on the machine's byte
// order.
uint64_t load(const EightBytes& bytes) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[static_cast<size_t>(i)];
  return v;
}

void store(EightBytes& bytes, uint64_t v) {
  for (size_t i = 0; i < 8; ++i) {
    bytes[i] = static_cast<uint8_t>(v);
    v >>= 8;
  }
}

}  // namespace

void double_to_internal(EightBytes& bytes) {
  const uint64_t ieee = load(bytes);
  if ((ieee & ~kIeeeSign) == 0) {
    store(bytes, 0);
    return;
  }
  // 1.0 has exponent 1023 and gets 129; 2^-900 has 123, which gives -771 and is clamped to 0
  // below.
  int exponent = static_cast<int>((ieee >> kIeeeExponentShift) & 0x7FF) - kRebase;
  if (exponent > kLargestInternalExponent) exponent = kLargestInternalExponent;
  if (exponent < 0) exponent = 0;
  uint64_t internal = (ieee & kIeeeMantissa) << 3;
  if (ieee & kIeeeSign) internal |= kInternalSign;
  internal |= uint64_t(exponent) << kInternalExponentShift;
  store(bytes, internal);
}

void internal_to_double(EightBytes& bytes) {
  const uint64_t internal = load(bytes);
  const int exponent = static_cast<int>(internal >> kInternalExponentShift);
  // Tested before rebasing, which would turn exponent 0 into the ordinary exponent 894 instead of
  // zero.
  if (exponent == 0) {
    store(bytes, 0);
    return;
  }
  uint64_t ieee = (internal & kInternalMantissa) >> 3;
  ieee |= uint64_t(exponent + kRebase) << kIeeeExponentShift;
  if (internal & kInternalSign) ieee |= kIeeeSign;
  store(bytes, ieee);
}

EightBytes ieee_bytes(double value) {
  EightBytes bytes{};
  store(bytes, std::bit_cast<uint64_t>(value));
  return bytes;
}

double ieee_value(const EightBytes& bytes) { return std::bit_cast<double>(load(bytes)); }

}  // namespace kv::common
