// Numbers packed into the bytes of a record, as the run time's MKI$/CVI, MKS$/CVS and MKD$/CVD do.
//
//   function   bytes  layout (little-endian)
//   mki/cvi    2      16-bit two's complement integer
//   mks/cvs    4      4-byte Microsoft binary format: bits 0-22 mantissa, 23 sign, 24-31 exponent
//                     (bias 129, value 1.mantissa x 2^(exponent - 129), exponent 0 = zero)
//   mkd/cvd    8      8-byte Microsoft binary format: the internal format of number_format.h
//   *_ieee     4 / 8  IEEE single / double
//
// The packing functions return the bytes as a string (one character per byte), ready to be put into
// a record field. A value too large for the Microsoft formats (2^127 or more) is error 6; one too
// small for them becomes zero. The unpacking functions read the first bytes of their argument; a
// text shorter than the format is error 5 (illegal function call).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv::common {

std::string mki(int16_t value);
int16_t cvi(std::string_view bytes);

std::string mks(float value);
double cvs(std::string_view bytes);  // exactly the value the 4 bytes hold

std::string mkd(double value);
double cvd(std::string_view bytes);

std::string mks_ieee(float value);
float cvs_ieee(std::string_view bytes);
std::string mkd_ieee(double value);
double cvd_ieee(std::string_view bytes);

}  // namespace kv::common
