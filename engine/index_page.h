// The byte layout of index files: the header page and the tree pages, and small accessors for them.
//
// An index file is a sequence of 512-byte pages; page p starts at file offset 512 x p. Page 0 is the
// header (all numbers little-endian):
//
//   offset  size  meaning
//   0       4     root page number
//   4       4     next free page number (= number of pages in the file)
//   8       4     zero
//   12      2     key length in bytes (1..100 for character keys, 8 for numeric and date keys)
//   14      2     maximum entries per page = 504 / (key length + 8)
//   16      2     key type: 0 = character, 1 = numeric (also used for dates)
//   18      2     entry size = key length + 8 (other programs may round it up; it is the stride)
//   20      4     zero
//   24      <450  key expression text, NUL-terminated
// Only the low byte of the four 2-byte fields is read.
//
// Tree page:
//
//   offset  size                       meaning
//   0       4                          number of keys in the page (only the low byte is used)
//   4       entry size x (count + 1)   entries
//
// Entry: child page number (4 bytes; 0 in a leaf), record number (4), key (key length bytes, no
// terminator). A leaf holds `count` entries and the 4 bytes after its last entry are 0. An interior
// page holds `count` keyed entries and one more entry whose child is the rightmost subtree; each
// key is the largest key of its child's subtree. Record numbers of interior entries are written 0.
//
// In memory (while a page sits in a level buffer) the count of an interior page includes the
// rightmost entry: one is added when an interior page is loaded and taken off again when it is
// written. A page is interior when its file count is not 0 and the child of its first entry is not 0.
//
// Level buffers are `kPageBufferBytes` long: the page image and room for one more entry behind it,
// so that the in-memory rightmost entry of a full interior page, whose key lies beyond byte 512, can
// be read and written without bounds arithmetic at every access. Only the first 512 bytes ever reach
// the file; the slack is zeroed whenever a page is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kv::engine {

inline constexpr uint32_t kPageBytes = 512;
inline constexpr uint32_t kMaxEntryBytes = 128;  // entry sizes are kept below this by the open checks
inline constexpr uint32_t kPageBufferBytes = kPageBytes + kMaxEntryBytes;
inline constexpr uint32_t kEntryAreaBytes = kPageBytes - 8;  // 504: entries plus the trailing child
inline constexpr uint32_t kEntryHeaderBytes = 8;             // child and record number

namespace header {
inline constexpr size_t kRoot = 0;
inline constexpr size_t kNextPage = 4;
inline constexpr size_t kKeyLength = 12;
inline constexpr size_t kEntriesPerPage = 14;
inline constexpr size_t kKeyType = 16;
inline constexpr size_t kEntrySize = 18;
inline constexpr size_t kExpression = 24;
inline constexpr size_t kExpressionLimit = 450;  // the expression and its NUL stay below this
}  // namespace header

// Little-endian fields.
inline uint32_t get32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline void put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Most entries a page of this entry size can hold with the trailing child still inside 512 bytes.
inline constexpr int page_capacity(uint32_t entry_size) { return static_cast<int>(kEntryAreaBytes / entry_size); }

// A tree page image in a buffer of at least kPageBufferBytes; entries are numbered from 1.
class PageImage {
 public:
  PageImage(uint8_t* bytes, uint32_t entry_size) : bytes_(bytes), entry_size_(entry_size) {}

  int count() const { return bytes_[0]; }
  void set_count(int count) { put32(bytes_, static_cast<uint32_t>(count)); }
  uint8_t* entry(int i) const { return bytes_ + 4 + static_cast<size_t>(i - 1) * entry_size_; }
  uint32_t child(int i) const { return get32(entry(i)); }
  void set_child(int i, uint32_t page) { put32(entry(i), page); }
  uint32_t record(int i) const { return get32(entry(i) + 4); }
  const uint8_t* key(int i) const { return entry(i) + kEntryHeaderBytes; }
  void put_entry(int i, const uint8_t* entry_bytes) { std::memcpy(entry(i), entry_bytes, entry_size_); }

  // Shifts entries i..count and the 4 bytes after them one entry right (a gap at i) or, for `close_gap`,
  // entries i+1..count and the 4 bytes after them one entry left over entry i. The count is not changed.
  void open_gap(int i) { std::memmove(entry(i + 1), entry(i), tail_bytes(i)); }
  void close_gap(int i) { std::memmove(entry(i), entry(i + 1), tail_bytes(i + 1)); }

  uint8_t* bytes() const { return bytes_; }
  uint32_t entry_size() const { return entry_size_; }

 private:
  size_t tail_bytes(int from) const { return static_cast<size_t>(count() - from + 1) * entry_size_ + 4; }

  uint8_t* bytes_;
  uint32_t entry_size_;
};

// A whole entry kept outside a page (the entries a split or a deletion passes up to the parent).
struct Entry {
  uint8_t bytes[kMaxEntryBytes] = {};

  uint32_t child() const { return get32(bytes); }
  void set_child(uint32_t page) { put32(bytes, page); }
  void set_record(uint32_t record) { put32(bytes + 4, record); }
  const uint8_t* key() const { return bytes + kEntryHeaderBytes; }
  void copy_from(const uint8_t* entry_bytes, uint32_t entry_size) { std::memcpy(bytes, entry_bytes, entry_size); }
};

// The entry a parent keeps for a page: the key of the page's entry j, `child`, and record number 0
// (interior record numbers carry no meaning, and other programs read a nonzero one as a key).
inline Entry parent_entry(const PageImage& page, int j, uint32_t child) {
  Entry entry;
  entry.copy_from(page.entry(j), page.entry_size());
  entry.set_child(child);
  entry.set_record(0);
  return entry;
}

}  // namespace kv::engine
