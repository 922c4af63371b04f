// The option screen the formats share: one labelled row per option on rows 6, 8, 10, ..., F9 to
// load a settings file, F10 to go on, Esc to go back.
//
// Answers: Y/N values are upper-cased, "Y" gives 1 and "N" 0; numbers are the text's numeric value
// and must lie in the option's range; separators are read in the separator notation. An empty
// answer keeps the value (for a separator, an emptied entry means "no separator"). A refused answer
// beeps and the same option is asked again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/import_program.h"
#include "import/option_rows.h"

namespace kv::import {

enum class OptionKind { kYesNo, kNumber, kSeparator };

struct OptionRow {
  std::string label;
  std::string help;
  OptionKind kind = OptionKind::kYesNo;
  int16_t* value = nullptr;          // kYesNo, kNumber
  std::string* separator = nullptr;  // kSeparator
  int digits = 2;                    // kNumber: positions of the entry
  int minimum = 0, maximum = 0;      // kNumber
};

// The shown value of an option.
std::string option_text(const OptionRow& option);

// How an answer changes the option: false when it is refused.
bool accept_option_answer(const OptionRow& option, const std::string& answer);

// The screen; its result is kContinue (F10), kBack (Esc) or kSettingsLoaded (F9 loaded a file).
ScreenEnd ShowOptionsScreen(ImportProgram& p, const std::string& title, const std::vector<OptionRow>& options);

}  // namespace kv::import
