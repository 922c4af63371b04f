// The memo editor's text; see memo_text.h.
#include "kvmain/memo_text.h"

#include <algorithm>

namespace kv::kvmain {

// Splits a stored memo into lines of at most 76 characters and edits them by key. CR LF, a lone CR
// and a lone LF each end a line, and `text` joins the lines with CR LF again. Both this and the
// breaking of long lines can lengthen the text (80 characters become 82), so the limit is applied
// once more, from the end. `type` and `press` then test it before they add anything.
MemoText::MemoText(std::string_view initial) {
  std::string line;
  for (size_t i = 0; i < initial.size(); ++i) {
    const char ch = initial[i];
    if (ch == '\r' || ch == '\n') {
      lines_.push_back(line);
      line.clear();
      if (ch == '\r' && i + 1 < initial.size() && initial[i + 1] == '\n') ++i;
      continue;
    }
    if (line.size() == kMemoLineWidth) {
      lines_.push_back(line);
      line.clear();
    }
    line += ch;
  }
  // Pushed even when empty: an empty memo still has one line, and a line break at the very end is
  // kept.
  lines_.push_back(line);
  while (text().size() > kMemoLimit) {
    std::string& last = lines_.back();
    if (last.empty() && lines_.size() > 1) {
      lines_.pop_back();
    } else {
      last.pop_back();
    }
  }
}

std::string MemoText::text() const {
  std::string joined;
  for (size_t i = 0; i < lines_.size(); ++i) joined += (i > 0 ? "\r\n" : "") + lines_[i];
  return joined;
}

size_t MemoText::size() const {
  // Two characters for each break between lines; "ab" and "c" give 2 + 3 = 5, the length of `text`
  // without building it.
  size_t n = 2 * (lines_.size() - 1);
  for (const std::string& l : lines_) n += l.size();
  return n;
}

bool MemoText::type(char ch) {
  std::string& l = lines_[line_];
  const bool over = !insert_ && column_ < l.size();
  if (!over && size() + 1 > kMemoLimit) return false;
  if (!over && l.size() >= kMemoLineWidth) {
    // Going on to a new line costs three characters: CR, LF and the one typed.
    if (size() + 3 > kMemoLimit) return false;
    if (column_ < l.size()) return false;  // a full line takes no character inside it
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_ + 1), std::string());
    ++line_;
    column_ = 0;
  }
  // Looked up again because the insertion above may have moved the lines in memory, which leaves
  // `l` invalid.
  std::string& target = lines_[line_];
  if (over) {
    target[column_] = ch;
  } else {
    target.insert(column_, 1, ch);
  }
  ++column_;
  return true;
}

void MemoText::break_line() {
  std::string rest = lines_[line_].substr(column_);
  lines_[line_].resize(column_);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(line_ + 1), rest);
  ++line_;
  column_ = 0;
}

// Pulls up only what fits: with 70 characters here and 10 below, 6 move up and 4 stay on their own
// line. The line below goes away once it is empty.
void MemoText::join_next() {
  if (line_ + 1 >= lines_.size()) return;
  const size_t room = kMemoLineWidth - std::min(kMemoLineWidth, lines_[line_].size());
  std::string& next = lines_[line_ + 1];
  lines_[line_] += next.substr(0, room);
  next.erase(0, room);
  if (next.empty()) lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(line_ + 1));
}

bool MemoText::press(MemoKey key) {
  const size_t length = lines_[line_].size();
  switch (key) {
    case MemoKey::kLeft:
      if (column_ > 0) --column_;
      break;
    case MemoKey::kRight:
      if (column_ < length) ++column_;
      break;
    case MemoKey::kUp:
      if (line_ > 0) --line_;
      break;
    case MemoKey::kDown:
      if (line_ + 1 < lines_.size()) ++line_;
      break;
    case MemoKey::kHome:
      column_ = 0;
      break;
    case MemoKey::kEnd:
      column_ = length;
      break;
    case MemoKey::kInsert:
      insert_ = !insert_;
      break;
    case MemoKey::kEnter:
      if (size() + 2 > kMemoLimit) return false;
      break_line();
      break;
    case MemoKey::kBackspace:
      if (column_ > 0) {
        lines_[line_].erase(--column_, 1);
      } else if (line_ > 0) {
        --line_;
        // Set before the join, so that the cursor stands at the seam.
        column_ = lines_[line_].size();
        join_next();
      }
      break;
    case MemoKey::kDelete:
      if (column_ < length) {
        lines_[line_].erase(column_, 1);
      } else {
        join_next();
      }
      break;
  }
  // Up and Down may reach a shorter line; the column must not stay beyond its end.
  column_ = std::min(column_, lines_[line_].size());
  return true;
}

}  // namespace kv::kvmain
