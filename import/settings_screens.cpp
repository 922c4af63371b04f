// Loading and saving settings files; see settings_screens.h.
#include "import/settings_screens.h"

#include "common/basic_errors.h"
#include "common/disk_prompts.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "import/settings_file.h"

namespace kv::import {
namespace {

using common::Colour;

constexpr int kDescriptionRow = 6;
constexpr int kDescriptionCol = 29;
constexpr int kDescriptionLength = 40;
constexpr const char* kNoun = "settings file";

// Loading and saving share the file name, extension and noun, so both list the same files; only
// the verb and the creating flag differ. The extension is SettingsCode, which the import must have
// set before, as SylkImport::set_up does with "S3".
common::LetterPickRequest request(const ImportProgram& p, bool creating) {
  common::LetterPickRequest r;
  r.name = std::string(kSettingsFileName);
  r.extension = p.state.SettingsCode;
  r.verb = creating ? "Create" : "Select";
  r.noun = kNoun;
  r.title = p.state.SettingsTitle;
  r.creating = creating;
  return r;
}

// The description screen; false on Esc.
bool ask_description(ImportProgram& p, std::string& description) {
  common::Screen& s = p.screen();
  common::open_screen(s, "S e t t i n g s   D e s c r i p t i o n");
  s.at(kDescriptionRow, 1);
  s.print_in(Colour::kNormal, 1, "Enter Settings Description: ");
  p.console.fld_max = kDescriptionLength;
  p.console.fld_init = p.state.SettingsDescription;
  s.at(kDescriptionRow, kDescriptionCol);
  common::entry_until_done(p.console);
  if (p.console.key == common::kEscKey) return false;
  // An empty answer keeps the present description, so a save cannot blank it.
  description = p.console.fld_result.empty() ? p.state.SettingsDescription : p.console.fld_result;
  return true;
}

}  // namespace

bool LoadSettings(ImportProgram& p) {
  // Cleared before the list is shown, so that Esc or a failed read leaves it false even after an
  // earlier load; SylkImport::examine then takes FieldCount from the source file.
  p.state.SettingsLoaded = false;
  const common::LetterPickResult chosen = common::letter_pick_list(p.console, request(p, false));
  if (chosen.result == common::kLetterPickNothing) p.screen().error_beep();
  if (chosen.result != common::kLetterPickExisting) return false;
  if (!read_settings_file(p.files, settings_file_name(p.shared, p.state, chosen.letter), p.state)) {
    p.screen().error_beep();
    return false;
  }
  // With this at 1, SylkImport::examine would run the cells through the examination and could
  // widen the loaded columns.
  p.options().ExamineFile = 0;
  p.state.SettingsLoaded = true;
  return true;
}

void SaveSettings(ImportProgram& p) {
  // Esc on the description screen comes back to the letter list; leaving the list without a letter
  // ends the save with nothing written.
  for (;;) {
    const common::LetterPickResult chosen = common::letter_pick_list(p.console, request(p, true));
    if (chosen.result != common::kLetterPickExisting && chosen.result != common::kLetterPickNew) return;
    std::string description;
    if (!ask_description(p, description)) continue;
    try {
      write_settings_file(p.files, settings_file_name(p.shared, p.state, chosen.letter), description, p.options(),
                          p.table());
      // Reached only when the write did not throw, so a failed save keeps the old description.
      p.state.SettingsDescription = description;
    } catch (const common::RuntimeError&) {
      p.screen().error_beep();
    }
    return;
  }
}

}  // namespace kv::import
