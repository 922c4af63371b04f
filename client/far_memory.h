// Far memory for the engine's buffers: allocated from DOS by the client, registered with the
// engine per slot, and filled or read with these copies. Segments are paragraph addresses; every
// copy works on the PC's memory, byte for byte.
#pragma once

#include <cstdint>
#include <string>

namespace kv::pc {
class Machine;
}

namespace kv::client {

// DOS 48h for (bytes + 15) / 16 paragraphs; segment = 0 when DOS refuses.
void far_allocate(pc::Machine& pc, uint16_t& segment, uint32_t bytes);
// DOS 49h.
void far_free(pc::Machine& pc, uint16_t segment);
// DOS 4Ah to (bytes + 15) / 16 paragraphs; failed = 0 or 1.
void far_resize(pc::Machine& pc, int16_t& failed, uint16_t segment, uint32_t bytes);
// The paragraphs DOS reports as the largest free block.
void far_largest_block(pc::Machine& pc, uint16_t& paragraphs);

// Fills the existing characters of `text` from segment:offset.
void copy_from_far(pc::Machine& pc, uint16_t segment, uint16_t offset, std::string& text);
void copy_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, const std::string& text);
// The 8 bytes of a double, as the PC keeps them (little-endian IEEE).
void copy_double_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, double number);
// The text, then (width - length) fill characters when width exceeds the length.
void copy_padded_to_far(pc::Machine& pc, uint16_t segment, uint16_t offset, const std::string& text, int width,
                        char fill);
void copy_far_to_far(pc::Machine& pc, uint16_t source_segment, uint16_t source_offset, uint16_t destination_offset,
                     uint16_t destination_segment, uint16_t count);

}  // namespace kv::client
