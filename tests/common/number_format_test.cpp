// The internal 8-byte number format and the record packings MKI$/MKS$/MKD$ with their readers.
#include "common/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/basic_binary.h"
#include "common/basic_errors.h"
#include "tests/common/runtime_error_probe.h"

namespace kv::common {
namespace {

using kv::test::error_of;

EightBytes internal_of(double value) {
  EightBytes bytes = ieee_bytes(value);
  double_to_internal(bytes);
  return bytes;
}

double value_of_internal(EightBytes bytes) {
  internal_to_double(bytes);
  return ieee_value(bytes);
}

std::string bytes_text(std::initializer_list<int> bytes) {
  std::string text;
  for (int b : bytes) text += static_cast<char>(b);
  return text;
}

TEST(NumberFormat, KnownInternalBytes) {
  // 1.0 is 1.0 x 2^0: exponent byte 129, mantissa and sign 0.
  EXPECT_EQ(internal_of(1.0), (EightBytes{0, 0, 0, 0, 0, 0, 0, 129}));
  // -1.0: the sign at the top of the mantissa (bit 7 of byte 6).
  EXPECT_EQ(internal_of(-1.0), (EightBytes{0, 0, 0, 0, 0, 0, 0x80, 129}));
  // 10 = 1.25 x 2^3: mantissa .01 binary, top bits of byte 6 = 0x20.
  EXPECT_EQ(internal_of(10.0), (EightBytes{0, 0, 0, 0, 0, 0, 0x20, 132}));
  // 0.5 = 1.0 x 2^-1.
  EXPECT_EQ(internal_of(0.5), (EightBytes{0, 0, 0, 0, 0, 0, 0, 128}));
}

TEST(NumberFormat, ZeroStaysZero) {
  EXPECT_EQ(internal_of(0.0), EightBytes{});
  EXPECT_EQ(internal_of(-0.0), EightBytes{});
  EXPECT_EQ(value_of_internal(EightBytes{}), 0.0);
  // An exponent byte of 0 is zero whatever the mantissa holds.
  EXPECT_EQ(value_of_internal(EightBytes{1, 2, 3, 4, 5, 6, 7, 0}), 0.0);
}

TEST(NumberFormat, RoundTripInsideTheRange) {
  const double values[] = {1.0,
                           -1.0,
                           3.141592653589793,
                           -2.5e-30,
                           1e38,
                           -1.7e38,
                           12345.678,
                           std::ldexp(1.0, -128),
                           std::ldexp(1.9999, 126),
                           1.0 / 3};
  for (double v : values) {
    EXPECT_EQ(value_of_internal(internal_of(v)), v) << v;
  }
}

TEST(NumberFormat, OutOfRangeExponentsAreClamped) {
  // 2^200: exponent above the range becomes the largest; mantissa and sign are kept.
  const EightBytes big = internal_of(-std::ldexp(1.5, 200));
  EXPECT_EQ(big[7], 255);
  EXPECT_EQ(big[6], 0x80 | 0x40);
  EXPECT_EQ(value_of_internal(big), -std::ldexp(1.5, 126));
  // 2^-200: below the range becomes the smallest, which reads back as zero.
  const EightBytes small = internal_of(std::ldexp(1.0, -200));
  EXPECT_EQ(small[7], 0);
  EXPECT_EQ(value_of_internal(small), 0.0);
  // Infinity has the largest IEEE exponent and gets the largest internal one.
  EXPECT_EQ(internal_of(std::numeric_limits<double>::infinity())[7], 255);
}

TEST(BasicBinary, IntegersArePackedLittleEndian) {
  EXPECT_EQ(mki(1), bytes_text({1, 0}));
  EXPECT_EQ(mki(-1), bytes_text({0xFF, 0xFF}));
  EXPECT_EQ(mki(0x1234), bytes_text({0x34, 0x12}));
  for (int16_t v : {int16_t{0}, int16_t{-32768}, int16_t{32767}, int16_t{-2}}) EXPECT_EQ(cvi(mki(v)), v);
  EXPECT_EQ(cvi(bytes_text({0x34, 0x12, 0x99})), 0x1234);  // extra bytes are not read
}

TEST(BasicBinary, MicrosoftSingle) {
  EXPECT_EQ(mks(1.0f), bytes_text({0, 0, 0, 129}));
  EXPECT_EQ(mks(-1.0f), bytes_text({0, 0, 0x80, 129}));
  EXPECT_EQ(mks(10.0f), bytes_text({0, 0, 0x20, 132}));
  EXPECT_EQ(mks(0.0f), bytes_text({0, 0, 0, 0}));
  for (float v : {1.0f, -0.1f, 3.14159f, 1e30f, -1e-30f, 65535.0f}) EXPECT_EQ(cvs(mks(v)), double{v}) << v;
  EXPECT_EQ(cvs(bytes_text({9, 9, 9, 0})), 0.0);
  EXPECT_EQ(error_of([] { mks(std::ldexp(1.0f, 127)); }), 6);
  EXPECT_EQ(mks(std::ldexp(1.0f, -140)), bytes_text({0, 0, 0, 0}));  // below the range: zero
}

TEST(BasicBinary, MicrosoftDoubleMatchesTheInternalFormat) {
  for (double v : {1.0, -2.75, 1e-30, 6.02e23}) {
    const EightBytes internal = internal_of(v);
    EXPECT_EQ(mkd(v), std::string(internal.begin(), internal.end())) << v;
    EXPECT_EQ(cvd(mkd(v)), v) << v;
  }
  EXPECT_EQ(error_of([] { mkd(1e39); }), 6);
  EXPECT_EQ(mkd(1e-40), std::string(8, '\0'));
}

TEST(BasicBinary, IeeeVariants) {
  EXPECT_EQ(mks_ieee(1.0f), bytes_text({0, 0, 0x80, 0x3F}));
  EXPECT_EQ(mkd_ieee(1.0), bytes_text({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(cvs_ieee(mks_ieee(-2.5f)), -2.5f);
  EXPECT_EQ(cvd_ieee(mkd_ieee(1e300)), 1e300);
}

TEST(BasicBinary, ShortTextsAreIllegalFunctionCalls) {
  EXPECT_EQ(error_of([] { cvi("x"); }), 5);
  EXPECT_EQ(error_of([] { cvs("abc"); }), 5);
  EXPECT_EQ(error_of([] { cvd("abcdefg"); }), 5);
  EXPECT_EQ(error_of([] { cvd_ieee(""); }), 5);
}

}  // namespace
}  // namespace kv::common
