// The export program's own variables that more than one of its screens reads, and how a screen ends.
//
// Everything here starts at zero or empty when KVEXPORT starts and is gone when it chains back to the
// main menu. Record numbers are unsigned 16-bit values; arithmetic on them is done in `int32_t` and
// stored back through `SaturateRecord`, so a result below 1 becomes 0 and one above 65535 becomes
// 65535.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "common/screen_end.h"

namespace kv::exporter {

using common::ScreenEnd;

// How the record walk visits the records of the range.
enum WalkOrderValue : int16_t {
  kWalkSearchList = 0,
  kWalkRecordNumbers = 1,
  kWalkIndexForward = 2,
  kWalkIndexBackward = 3,
};

// Which records pass the deleted-record filter.
enum RecordModeValue : int16_t {
  kModeAll = 1,
  kModeNotDeleted = 2,
  kModeDeleted = 3,
};

inline uint16_t SaturateRecord(int64_t value) { return static_cast<uint16_t>(std::clamp<int64_t>(value, 0, 65535)); }

// The program state of one export, as the per-format sequence fills it in.
struct ExportState {
  std::string OutDrive;         // "X:" of the output file; empty until a file dialog was completed
  std::string OutPath;          // its directory in normal form
  std::string OutName;          // its name without extension, at most 8 characters
  double RecordCount = 0;       // records the range will deliver (may exceed 32767, may be negative)
  bool NeedExactCount = false;  // the format writes the record count into its header
  int32_t ExportedCount = 0;    // records written so far
  int16_t SelectedFieldCount = 0;
};

}  // namespace kv::exporter
