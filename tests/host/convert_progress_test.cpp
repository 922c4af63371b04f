// The progress line: nothing off a terminal; on one, a bar that never runs past its end, a shorter
// line that blanks the rest of a longer one, and a clear that leaves an empty line.
#include <gtest/gtest.h>

#include <sstream>

#include "host/convert_progress.h"

namespace kv::host {
namespace {

TEST(ConvertProgress, TheLineOnATerminalOnly) {
  std::ostringstream off;
  {
    ProgressLine line(off, false);
    line.show("a.csv", "writing", 5, 10);
  }
  EXPECT_EQ(off.str(), "");

  std::ostringstream on;
  ProgressLine line(on, true);
  line.show("a.csv", "writing", 15, 10);  // more than the total: a full bar
  EXPECT_EQ(on.str(), "\ra.csv: writing [" + std::string(30, '#') + "] 15/10");
  on.str("");
  line.show("a.csv", "reading", 0, 0);
  const std::string shorter = "a.csv: reading";
  EXPECT_EQ(on.str(),
            "\r" + shorter + std::string(std::string("a.csv: writing [] 15/10").size() + 30 - shorter.size(), ' '));
  on.str("");
  line.clear();
  EXPECT_EQ(on.str(), "\r" + std::string(shorter.size(), ' ') + "\r");
}

}  // namespace
}  // namespace kv::host
