// Golden files for screen tests: a snapshot compared with tests/fixtures/screens/NAME.txt.
//
//   EXPECT_TRUE(kv::test::matches_golden(kv::pc::snapshot_text(pc.machine()), "kvcheck/start"));
//
// With the environment variable KV_UPDATE_GOLDEN=1 the golden file is written instead (and the check
// passes); otherwise a missing file fails with the actual text, and a difference fails with the first
// line that differs and the whole actual text, so the change can be read in the test output.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kv::test {

std::filesystem::path golden_path(const std::string& name);

::testing::AssertionResult matches_golden(const std::string& actual, const std::string& name);

}  // namespace kv::test
