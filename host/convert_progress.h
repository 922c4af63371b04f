// The progress line of `korvane convert` on standard error: the file, what is being done and, while
// a database is written out in record-number order, a bar of the records passed. Only on a
// terminal; elsewhere nothing is written.
//
// Invariant: when `clear` returns, the line is gone and the cursor stands at the start of an empty
// line, so that the summary and error lines are never mixed with it.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace kv::host {

class ProgressLine {
 public:
  ProgressLine(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
  ~ProgressLine() { clear(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  bool shown() const { return terminal_; }
  // `done` of `total` records (a total of 0: no bar, only the words).
  void show(const std::string& file, const std::string& doing, uint32_t done, uint32_t total);
  void clear();

 private:
  std::ostream& err_;
  bool terminal_;
  size_t width_ = 0;  // characters of the line on the terminal now
};

}  // namespace kv::host
