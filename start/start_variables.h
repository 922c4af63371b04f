// The variables of KVSTART that live longer than one routine: what the start-up found before the
// configuration touched it, the drive and path to fall back on, and the answers of the set-up screen.
// They belong to one run of the program and go with it; only the shared block outlives it.
#pragma once

#include <cstdint>
#include <string>

namespace kv::start {

struct StartVariables {
  int16_t detected_adapter = 0;   // `adapter` as found at start (0 or 2), before the configuration file
  std::string saved_data_drive;   // data drive and path after the configuration file was read: what a
  std::string saved_data_path;    // set-up entry that cannot be used falls back to
  int16_t use_last_database = 1;  // 1: the main menu starts with the database of the site file
  std::string last_database;      // database name read from the site file
  int16_t setup_field = 1;        // field of the set-up screen with the focus, 1..5
};

}  // namespace kv::start
