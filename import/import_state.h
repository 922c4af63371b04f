// The import program's own state: what one run of KVIMPORT keeps between its screens, and how a
// screen ends.
//
// Everything here starts fresh when the program starts and is gone when it chains back to the main
// menu. `SourceDrive`, `SourcePath` and `SourceExtension` keep their values from one import to the
// next within a run; the rest is set up again by each import's format.
#pragma once

#include <cstdint>
#include <string>

#include "common/screen_end.h"
#include "import/field_table.h"

namespace kv::import {

using common::ScreenEnd;

// The option values of a format, as the settings files keep them (P1..P9), and the separators of the
// delimited reader.
// A format sets the values it uses in its set-up; the others stay 0 and are written as they stand.
struct ImportOptionValues {
  int16_t HasFieldNames = 0;         // P1
  int16_t DefaultDecimals = 0;       // P2: 0..14
  int16_t HasLineEnds = 0;           // P3: 1 sequential, 0 random
  int16_t FieldsPerRecord = 0;       // P4
  int16_t DefaultTypeCode = 0;       // P6
  int16_t DefaultWidth = 0;          // P7
  int16_t DefaultSpacing = 0;        // P8
  int16_t RecordLength = 0;          // P9
  int16_t ExamineFile = 0;           // not kept in settings files
  std::string FieldSeparator = ",";  // zero or one character; P5 is its code
  std::string RecordSeparator;       // zero or one character
};

struct ImportState {
  std::string SourceDrive;      // "X:"
  std::string SourcePath;       // "\" or "\DIR\...\"
  std::string SourceName;       // name and extension of the chosen file
  std::string SourceExtension;  // up to 3 characters, may be empty
  std::string EntryDatabaseName;
  // The data directory at the start: the current database lives there, so a way back to the main
  // menu that puts its name back puts its directory back too.
  std::string EntryDataDrive;
  std::string EntryDataPath;
  std::string SettingsCode;   // "S6" ...; empty for formats without settings files
  std::string SettingsTitle;  // title of the settings list
  bool SettingsLoaded = false;
  std::string SettingsDescription;  // of the settings file loaded, preset when saving
  ImportOptionValues ImportOptions;
  import::FieldTable FieldTable;
};

}  // namespace kv::import
