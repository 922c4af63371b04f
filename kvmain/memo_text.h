// A memo text as its editor holds it: lines without their line breaks, a cursor, insert or overwrite,
// and the size limit of a memo.
//
// Invariants:
//   1. The stored form (`text()`) is the lines joined with CR LF and is never longer than
//      `kMemoLimit` characters: a key that would make it longer changes nothing and reports false.
//   2. No line is longer than `kMemoLineWidth`: a text read in has its longer lines broken at that
//      width, and typing at the end of a full line goes on at the start of a new line.
//   3. 0 <= line < lines().size() (there is always at least one line) and 0 <= column <= the
//      length of the cursor's line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::kvmain {

// What a memo buffer of 4096 bytes can carry: the text, its two end marks and the NUL.
inline constexpr size_t kMemoLimit = 4093;
inline constexpr size_t kMemoLineWidth = 76;

enum class MemoKey { kLeft, kRight, kUp, kDown, kHome, kEnd, kEnter, kBackspace, kDelete, kInsert };

class MemoText {
 public:
  explicit MemoText(std::string_view initial);

  // The memo as stored: lines joined with CR LF.
  std::string text() const;
  size_t size() const;
  const std::vector<std::string>& lines() const { return lines_; }
  size_t line() const { return line_; }
  size_t column() const { return column_; }
  bool inserting() const { return insert_; }

  // A printable character at the cursor; false when the limit leaves no room for it.
  bool type(char ch);
  // A moving or editing key; false when it would pass the limit.
  bool press(MemoKey key);

 private:
  void break_line();
  void join_next();

  std::vector<std::string> lines_;
  size_t line_ = 0;
  size_t column_ = 0;
  bool insert_ = true;
};

}  // namespace kv::kvmain
