// The progress line; see convert_progress.h.
#include "host/convert_progress.h"

#include <algorithm>

namespace kv::host {
namespace {

// Draws a one-line progress display by overwriting the same terminal line. Each show starts with a
// carriage return and pads over what the previous text left behind; width_ carries the text length
// from one call to the next, so clear knows how much to blank.
constexpr size_t kBarWidth = 30;
constexpr size_t kNameWidth = 30;

}  // namespace

void ProgressLine::show(const std::string& file, const std::string& doing, uint32_t done, uint32_t total) {
  if (!terminal_) return;
  // Keeps the end of a long name: of 40 characters the last 27 stay, which with the three dots
  // makes 30.
  std::string name = file.size() > kNameWidth ? "..." + file.substr(file.size() - kNameWidth + 3) : file;
  std::string line = name + ": " + doing;
  if (total > 0) {
    // Multiplied in 64 bits so that a large count cannot wrap, and capped at the full bar; 50 of
    // 200 gives 30 * 50 / 200 = 7 marks.
    const size_t filled = static_cast<size_t>(std::min<uint64_t>(kBarWidth, uint64_t{done} * kBarWidth / total));
    line += " [" + std::string(filled, '#') + std::string(kBarWidth - filled, '.') + "] " + std::to_string(done) + "/" +
            std::to_string(total);
  }
  // Taken before the padding, because the blanks added next need no erasing later.
  const size_t shown = line.size();
  if (line.size() < width_) line += std::string(width_ - line.size(), ' ');
  err_ << '\r' << line << std::flush;
  width_ = shown;
}

void ProgressLine::clear() {
  if (!terminal_ || width_ == 0) return;
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}

}  // namespace kv::host
