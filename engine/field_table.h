// Field descriptors of a record file header and the 14-byte FieldEntry rows clients exchange.
//
//   descriptor (32 bytes)                 FieldEntry (14 bytes)
//   0   11  name, NUL-terminated          0   11  name, NUL-terminated (at most 10 characters)
//   11  1   type letter                   11  1   type letter
//   12  4   zero                          12  1   length
//   16  1   length                        13  1   decimals
//   17  1   decimals
//   18  14  zero
// All functions work on far memory and never read past the limits they are given.
#pragma once

#include <cstdint>
#include <string>

#include "engine/engine_state.h"
#include "platform/memory.h"

namespace kv::engine {

inline constexpr uint32_t kDescriptorBytes = 32;
inline constexpr uint32_t kFirstDescriptor = 32;

// Offset just past the 0Dh that ends `fields` descriptors.
inline uint32_t descriptor_area_end(int fields) {
  return kFirstDescriptor + kDescriptorBytes * static_cast<uint32_t>(fields) + 1;
}

// Descriptors of the header at `header` (`available` bytes of it read): counted until one starts
// with 0Dh, until 128, or until the next one would not fit in what was read.
int count_descriptors(const pc::Memory& m, uint32_t header, uint32_t available);
// Copies `fields` descriptors into FieldEntry rows at `entries`; returns the sum of the lengths.
uint32_t descriptors_to_entries(pc::Memory& m, uint32_t header, int fields, uint32_t entries);

struct HeaderBuild {
  uint16_t header_length = 0;
  uint16_t record_length = 0;
};
// Builds a new file's header (and the 1Ah after it) in `work` from `field_count` FieldEntry rows
// at `fields`: the checks of CreateDataFile, locations 101-106.
int16_t build_header(EngineState& e, pc::FarPtr work, int field_count, pc::FarPtr fields, HeaderBuild& built);

// The name of FieldEntry row `index` of a table, blank-padded to 10 characters.
std::string padded_field_name(const pc::Memory& m, uint32_t entries, int index);

}  // namespace kv::engine
