// How a screen of an interactive program ends. A screen draws, reads keys until it is done and
// returns one of these; the program's loop over its steps decides where to go next. Leaving for the
// main menu (the quit key, the exit choice of the engine error screen) never comes back to the
// caller, because it chains, so a screen reports only these.
#pragma once

namespace kv::common {

enum class ScreenEnd {
  kContinue,        // F10, Enter or a choice: on to the next step
  kBack,            // Esc: back exactly one step
  kSettingsLoaded,  // an import option screen loaded a settings file: on at once with its values
};

}  // namespace kv::common
