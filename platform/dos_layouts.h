// The layouts DOS shares with the programs: its error codes, and the offsets of the structures that
// live in the PC's memory, where programs read them as DOS programs do.
//
// Memory control block (MCB), the paragraph just below the block it describes:
//   offset  size  meaning
//   0       1     'M' (4Dh) for a block that has a successor, 'Z' (5Ah) for the last block
//   1       2     owner: the PSP segment of the program that owns the block; 0 = free
//   3       2     size of the block in paragraphs, the MCB itself not counted
//   5       11    unused (DOS 4 keeps the owner's name at 8; we leave the bytes alone)
//
// Program segment prefix (PSP), the first 256 bytes of a program's memory block:
//   offset  size  meaning
//   02h     2     the segment just above the program's memory
//   0Ah     12    the INT 22h, 23h and 24h vectors at the program's start, four bytes each
//   16h     2     the PSP of the parent, the program that started this one
//   2Ch     2     the segment of the program's environment block
//   80h     128   command tail: length byte, the text, a carriage return
#pragma once

#include <cstdint>

namespace kv::pc {

namespace dos_error {
inline constexpr uint8_t kInvalidFunction = 1;
inline constexpr uint8_t kFileNotFound = 2;
inline constexpr uint8_t kPathNotFound = 3;
inline constexpr uint8_t kTooManyOpenFiles = 4;
inline constexpr uint8_t kAccessDenied = 5;
inline constexpr uint8_t kInvalidHandle = 6;
inline constexpr uint8_t kArenaDestroyed = 7;
inline constexpr uint8_t kInsufficientMemory = 8;
inline constexpr uint8_t kInvalidBlock = 9;
inline constexpr uint8_t kInvalidEnvironment = 10;
inline constexpr uint8_t kInvalidFormat = 11;
inline constexpr uint8_t kInvalidAccess = 12;
inline constexpr uint8_t kInvalidData = 13;  // also: a host file too large for a DOS file position
inline constexpr uint8_t kInvalidDrive = 15;
inline constexpr uint8_t kCurrentDirectory = 16;
inline constexpr uint8_t kNotSameDevice = 17;
inline constexpr uint8_t kNoMoreFiles = 18;
inline constexpr uint8_t kWriteProtect = 19;
inline constexpr uint8_t kNotReady = 21;
inline constexpr uint8_t kGeneralFailure = 31;
inline constexpr uint8_t kFileExists = 80;  // also: the name is taken by a host link DOS does not follow
inline constexpr uint8_t kFailOnInt24 = 83;  // INT 24h answered "fail"
}  // namespace dos_error

namespace mcb {
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kOwner = 1;
inline constexpr uint32_t kSize = 3;
inline constexpr uint32_t kBytes = 16;
inline constexpr uint8_t kMiddle = 'M';
inline constexpr uint8_t kLast = 'Z';
}  // namespace mcb

namespace psp {
inline constexpr uint16_t kParagraphs = 16;
inline constexpr uint32_t kTop = 0x02;
inline constexpr uint32_t kVectors = 0x0A;
inline constexpr uint32_t kParent = 0x16;
inline constexpr uint32_t kEnvironment = 0x2C;
inline constexpr uint32_t kTail = 0x80;
}  // namespace psp

}  // namespace kv::pc
