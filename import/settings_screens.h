// The screens of the settings files: F9 on an option screen loads one (LoadSettings), F9 in the
// field table editor saves one (SaveSettings). Both choose the file by its letter in the data
// directory.
#pragma once

#include "import/import_program.h"

namespace kv::import {

// True when a file was read: the options, the field table and the description are the file's, the
// delimited field separator is the character of P5, ExamineFile is 0 and SettingsLoaded is set.
// No file of the format, or a file that cannot be read: a beep and false, nothing changed.
bool LoadSettings(ImportProgram& p);

// Writes the current options and field table under a letter the user chooses, with a description;
// returns to the caller (the editor) in every case, after a beep when writing failed.
void SaveSettings(ImportProgram& p);

}  // namespace kv::import
