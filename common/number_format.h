// The 8-byte floating-point format the programs compute with, and its conversion from and to the
// IEEE doubles that worksheet files hold.
//
// Both formats are 8 bytes, little-endian, read as one 64-bit value:
//
//   bits    IEEE double                       internal format
//   0-51    mantissa (52 bits)                -
//   0-54    -                                 mantissa (55 bits): the IEEE mantissa shifted left 3
//   52-62   exponent, bias 1023               -
//   55      -                                 sign
//   56-63   -                                 exponent, bias 129 (= IEEE exponent - 894)
//   63      sign                              -
//
// Both hold 1.mantissa x 2^(exponent - bias). In the internal format an exponent byte of 0 stands
// for the value zero.
//
// double_to_internal: an exponent above the internal range (IEEE exponent above 1149, infinities and
// NaNs included) becomes the largest exponent, 255; one below it the smallest, 0, which reads back as
// zero; mantissa and sign are carried as they are. Zero (either sign) becomes 8 zero bytes.
// internal_to_double: the exponent + 894, the mantissa shifted right 3 (its 3 lowest bits drop);
// exponent 0 gives zero. Every value inside the internal range survives the round trip unchanged.
#pragma once

#include <array>
#include <cstdint>

namespace kv::common {

using EightBytes = std::array<uint8_t, 8>;

void double_to_internal(EightBytes& bytes);
void internal_to_double(EightBytes& bytes);

// The same on values: IEEE bytes of a double and the double of IEEE bytes (little-endian).
EightBytes ieee_bytes(double value);
double ieee_value(const EightBytes& bytes);

}  // namespace kv::common
