// MKI$/CVI, MKS$/CVS, MKD$/CVD in the Microsoft binary formats, and their IEEE variants.
#include "common/basic_binary.h"

#include <bit>
#include <cmath>
#include <cstddef>

#include "common/basic_errors.h"
#include "common/number_format.h"

namespace kv::common {

namespace {

// Converts numbers to little-endian byte strings and back, with store and load as the common
// byte-order step. The 4-byte Microsoft format is worked out here from exponent and mantissa, the
// 8-byte one is range-checked here and converted in place by the number_format routines, and the
// IEEE variants copy the bit pattern unchanged. Unpacking passes through load, whose length check
// comes before any byte is used.
constexpr int kMbfBias = 129;

uint64_t load(std::string_view bytes, size_t count, const char* location) {
  if (bytes.size() < count) raise_error(basic_error::kIllegalFunctionCall, location);
  uint64_t v = 0;
  // Runs from the last byte down so that byte 0 ends up lowest. The cast to uint8_t stops a
  // character of 80h or more from being sign-extended over the bytes already gathered.
  for (size_t i = count; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(bytes[i]);
  return v;
}

std::string store(uint64_t v, size_t count) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(v & 0xFF);
    v >>= 8;
  }
  return bytes;
}

}  // namespace

std::string mki(int16_t value) { return store(static_cast<uint16_t>(value), 2); }

int16_t cvi(std::string_view bytes) { return static_cast<int16_t>(static_cast<uint16_t>(load(bytes, 2, "CVI"))); }

// For -2.5, frexp gives 0.625 and power 2, so the exponent is 130 (82h), the mantissa 0.25 x 2^23
// = 200000h and the sign bit 800000h. The bits 82A00000h are stored as 00 00 A0 82.
std::string mks(float value) {
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "MKS$");
  // Zero has to leave here: frexp returns fraction 0 for it, which would make the mantissa below
  // negative. Negative zero also becomes four zero bytes.
  if (value == 0) return store(0, 4);
  int power = 0;
  const double fraction = std::frexp(std::fabs(double{value}), &power);  // [0.5, 1) x 2^power
  const int exponent = power - 1 + kMbfBias;
  if (exponent > 255) raise_error(basic_error::kOverflow, "MKS$");
  if (exponent < 1) return store(0, 4);
  // A float has 24 significant bits, so the mantissa is exact.
  const auto mantissa = static_cast<uint32_t>(std::ldexp(fraction * 2 - 1, 23));
  uint32_t bits = mantissa | (uint32_t(exponent) << 24);
  if (value < 0) bits |= uint32_t{1} << 23;
  return store(bits, 4);
}

double cvs(std::string_view bytes) {
  const auto bits = static_cast<uint32_t>(load(bytes, 4, "CVS"));
  const int exponent = static_cast<int>(bits >> 24);
  // Exponent 0 means zero whatever the sign and mantissa bits hold.
  if (exponent == 0) return 0;
  const double fraction = 1 + std::ldexp(double(bits & 0x7FFFFF), -23);
  const double value = std::ldexp(fraction, exponent - kMbfBias);
  return (bits & (uint32_t{1} << 23)) ? -value : value;
}

std::string mkd(double value) {
  if (!std::isfinite(value)) raise_error(basic_error::kOverflow, "MKD$");
  // The Microsoft exponent is the IEEE one less 894 (1023 - 129). The limits 895 and 1149 thus map
  // to 1 and 255, the ends of the nonzero range; zero and subnormals have IEEE exponent 0 and fall
  // under the lower limit.
  const int ieee_exponent = static_cast<int>((std::bit_cast<uint64_t>(value) >> 52) & 0x7FF);
  if (ieee_exponent > 1149) raise_error(basic_error::kOverflow, "MKD$");
  if (ieee_exponent < 895) return store(0, 8);
  EightBytes bytes = ieee_bytes(value);
  double_to_internal(bytes);
  return std::string(bytes.begin(), bytes.end());
}

double cvd(std::string_view bytes) {
  EightBytes raw{};
  const uint64_t v = load(bytes, 8, "CVD");
  for (size_t i = 0; i < 8; ++i) raw[i] = static_cast<uint8_t>(v >> (8 * i));
  internal_to_double(raw);
  return ieee_value(raw);
}

std::string mks_ieee(float value) { return store(std::bit_cast<uint32_t>(value), 4); }

float cvs_ieee(std::string_view bytes) { return std::bit_cast<float>(static_cast<uint32_t>(load(bytes, 4, "CVS"))); }

// No range check is needed, as every double, infinities and NaN included, has a bit pattern to
// store.
std::string mkd_ieee(double value) { return store(std::bit_cast<uint64_t>(value), 8); }

double cvd_ieee(std::string_view bytes) { return std::bit_cast<double>(load(bytes, 8, "CVD")); }

}  // namespace kv::common
