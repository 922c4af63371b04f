// The row counter of the examining and transfer screens.
#include <gtest/gtest.h>

#include "import/progress_screens.h"

namespace kv::import {
namespace {

TEST(ProgressCounter, RightAlignedInFiveColumnsAndCutToTheLastFive) {
  EXPECT_EQ(progress_text(0), "    0");
  EXPECT_EQ(progress_text(42), "   42");
  EXPECT_EQ(progress_text(9999), " 9999");
  EXPECT_EQ(progress_text(65535), "65535");
  EXPECT_EQ(progress_text(123456), "23456");
}

}  // namespace
}  // namespace kv::import
