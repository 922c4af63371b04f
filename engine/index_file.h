// Open index files: the `IndexControl` block, its pool, the page cache of level buffers, and create,
// open, flush, close and info. The layout of the file is in index_page.h.
//
// The page cache is the stack of levels: level 0 holds the root, level k the page at depth k of the
// current path, each in its own DOS-allocated buffer that is kept until the levels are released.
//
// Invariants:
//   1. A page number is held by at most one level, and levels 0..deepest hold the pages of one path
//      from the root (each held page is a child of the entry at its parent level's position, except
//      while an add or delete is rebuilding the path).
//   2. A level whose `flags` have a kPageChanged bit holds an image newer than the file; it goes to
//      the page cache when the level is given another page (load_page), and reaches the file by
//      flush_index, by close_index, or when the cache is full (index_cache.h).
//   3. In memory, an interior page's count includes its rightmost entry (see index_page.h).
//   4. Every page number read from the file is checked before it is used: page 0, a page at or
//      beyond `page_limit`, or a page already on the path above (a cycle) ends the request with an
//      error status; no request ever descends deeper than kMaxDepth levels.
//   5. After a status of 1 or 4 from an add, delete, find or movement, the levels are released
//      without being written (release_levels) and the position is before the first key.
//
// Level states and the functions that move between them:
//
//   empty --load_page--> read, unchanged --(add/delete edit the image)--> changed
//     ^                       ^    |                                          |
//     |                       |    +--load_page (another page) ---------------+-- writes first
//     |                       +-------- flush_index / close_index -----------+
//     +---- release_levels (after a failure, on close) / drop_levels_below ---+
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/engine_state.h"
#include "engine/index_cache.h"
#include "engine/index_page.h"
#include "platform/memory.h"

namespace kv::engine {

inline constexpr int kLevels = 32;
// The deepest level a page may be loaded into; the last level stays free so that a root split can
// always push the path one level down.
inline constexpr int kMaxDepth = kLevels - 2;
// Page numbers stay below this so that 512 x page fits a signed 32-bit seek offset.
inline constexpr uint32_t kMaxPages = 1u << 22;

// PageLevel flags.
inline constexpr uint8_t kPageRead = 0x01;
inline constexpr uint8_t kPageChanged = 0x1E;
inline constexpr uint8_t kAfterLast = 0x40;    // level 0 only
inline constexpr uint8_t kBeforeFirst = 0x80;  // level 0 only
inline constexpr uint8_t kPositionFlags = kAfterLast | kBeforeFirst;

struct PageLevel {
  uint32_t page = 0;     // page held, 0 when none
  uint8_t position = 0;  // 1-based entry number of the current entry
  pc::FarPtr buffer{};   // kPageBufferBytes from DOS, kept once allocated until released
  uint8_t flags = 0;

  bool changed() const { return (flags & kPageChanged) != 0; }
  void mark_changed() { flags = static_cast<uint8_t>(flags | kPageChanged); }
};

struct IndexControl {
  uint16_t handle = 0;
  bool in_use = false;
  uint32_t root_as_read = 0;
  uint32_t next_page_as_read = 0;
  uint32_t root = 0;
  uint32_t next_page = 0;
  uint8_t key_length = 0;
  uint8_t entry_size = 0;
  uint8_t entries_per_page = 0;
  uint8_t key_type = 0;
  std::array<PageLevel, kLevels> levels{};
  int current = 0;                       // the level the running operation works at
  int deepest = -1;                      // deepest level holding a page; -1 when none does
  uint32_t page_limit = 0;               // pages the file has: at open, and as splits hand out new ones
  PageCache cache;                       // images between the levels and the file (index_cache.h)
  uint32_t file_pages = 0;               // pages the file really holds: at open, and as splits write new ones
  uint32_t walk_keys = 0;                // keys a walk delivered since it left the root (index_navigation.h)
  std::array<uint8_t, 256> walk_last{};  // the last of them

  PageLevel& level(int k) { return levels[static_cast<size_t>(k)]; }
  PageLevel& level0() { return levels[0]; }
};

struct IndexPool {
  std::array<IndexControl, kIndexSlots> controls{};
};

// The host address of a DOS block (blocks never wrap: they lie in conventional memory).
uint8_t* host_bytes(EngineState& e, pc::FarPtr p);
// The image of the page a level holds.
PageImage page_at(EngineState& e, IndexControl& c, int level);
bool is_interior(const PageImage& page);

int16_t create_index(EngineState& e, std::string_view name, std::string_view expression, uint8_t key_length,
                     uint8_t type_letter);
// On status 0, `out` is the new control block.
int16_t open_index(EngineState& e, std::string_view name, IndexControl*& out);
int16_t flush_index(EngineState& e, IndexControl& c);
int16_t close_index(EngineState& e, IndexControl& c);

struct IndexInfo {
  char type_letter = 'C';
  uint16_t key_length = 0;
};
// Copies the key expression (NUL-terminated, at most 350 bytes) to `destination`.
int16_t index_info(EngineState& e, IndexControl& c, pc::FarPtr destination, IndexInfo& info);

// Loads page p into level k (the current level of the running operation); see Invariant 4.
int16_t load_page(EngineState& e, IndexControl& c, int k, uint32_t page);
// Writes level k's page if it is changed; `seek_location` and the one after it are the error
// locations of the seek and the write.
int16_t write_level(EngineState& e, IndexControl& c, int k, uint16_t seek_location);
// Reads page p in file form into the 512-byte DOS block `work`, from the level holding it if one does
// (its image may be newer than the file); `seek_location` and the one after it locate failures.
int16_t peek_page(EngineState& e, IndexControl& c, uint32_t page, pc::FarPtr work, uint16_t seek_location);
// Writes `bytes` (512 or 1024) of PC memory as the pages starting at `page` (into the page cache,
// which writes back to the file when it is full, by flush_index and by close_index).
int16_t write_pages(EngineState& e, IndexControl& c, uint32_t page, pc::FarPtr from, uint16_t bytes,
                    uint16_t seek_location, uint16_t write_location);
// Writes every dirty image of the page cache to the file.
int16_t write_back_cache(EngineState& e, IndexControl& c, uint16_t seek_location, uint16_t write_location);
// Frees every level buffer without writing; the position becomes "before the first key".
void release_levels(EngineState& e, IndexControl& c);
// Writes (when changed) and empties every level deeper than k.
int16_t drop_levels_below(EngineState& e, IndexControl& c, int k);
// Allocates level k's buffer if it has none; false (with 12h recorded at `location`) when DOS refuses.
bool ensure_buffer(EngineState& e, IndexControl& c, int k, uint16_t location);

// Writes every dirty page and the header of every open index and closes it (used when the process
// is ended by a signal); true when every index was closed without an error.
bool flush_and_close_all_indexes(EngineState& e);

// Error codes of the index file kind.
namespace index_error {
inline constexpr uint16_t kCodeCreate = 0x211;
inline constexpr uint16_t kCodeOpen = 0x221;
inline constexpr uint16_t kCodeSeek = 0x231;
inline constexpr uint16_t kCodeRead = 0x251;
inline constexpr uint16_t kCodeSeekWrite = 0x261;
inline constexpr uint16_t kCodeWrite = 0x271;
inline constexpr uint16_t kCodeClose = 0x281;
inline constexpr uint16_t kCodeInvalid = 0x213;
inline constexpr uint16_t kCodeCorrupt = 0x223;
inline constexpr uint16_t kCodeNotOpen = 0x214;
inline constexpr uint16_t kCodeBadParameter = 0x224;
inline constexpr uint16_t kCodeTooManyOpen = 0x234;
inline constexpr uint16_t kCodeKeyNotFound = 0x225;
inline constexpr uint16_t kCodeBeforeBeginning = 0x235;
inline constexpr uint16_t kCodePastEnd = 0x245;
inline constexpr uint16_t kCodeNoCurrentKey = 0x255;
inline constexpr uint16_t kCodeNoData = 0x265;
inline constexpr uint16_t kCodeOutOfSync = 0x275;
inline constexpr uint16_t kCodeNotExact = 0x285;
}  // namespace index_error

}  // namespace kv::engine
