// KVSTART; see kvstart.h.
#include "start/kvstart.h"

#include "client/engine_client.h"
#include "common/basic_errors.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/error_handler.h"
#include "common/keyboard.h"
#include "common/prompts.h"
#include "common/row_message.h"
#include "common/site_file.h"
#include "start/configuration.h"
#include "start/opening_screen.h"
#include "start/setup_screen.h"
#include "start/site_settings.h"
#include "start/start_checks.h"
#include "start/start_variables.h"

namespace kv::start {
namespace {

using common::Colour;

class StartUp {
 public:
  explicit StartUp(pc::Machine& pc)
      : pc_(pc),
        shared_(common::shared_block(pc)),
        console_(pc, shared_, [this] { common::quit_to_dos(exits_); }),
        files_(pc),
        exits_(console_, files_) {}

  void start() {
    common::run_with_error_handler(exits_, [this] {
      shared_.machine_type = 1;
      if (!check_machine()) return;
      fill_block();
      read_configuration(shared_, files_);
      show_opening_screen(console_.screen);
      timed_pause(pc_);
      vars_.saved_data_path = shared_.data_path;
      vars_.saved_data_drive = shared_.data_drive;
      read_site_file(shared_, files_, vars_);
      Step step = first_step();
      while (step != Step::kHandOver) {
        if (step == Step::kSetup && setup_screen(console_, vars_) == ScreenEnd::kBack) return leave_from_setup();
        step = enter_directories() ? Step::kHandOver : Step::kSetup;
      }
      hand_over();
    });
  }

 private:
  enum class Step { kSetup, kCheckDirectories, kHandOver };

  // The machine checks; false when the program ends with a message.
  bool check_machine() {
    found_.monochrome = detect_monochrome(pc_);
    const CheckEnd end = run_start_checks(pc_, found_);
    if (end == CheckEnd::kOldDos || end == CheckEnd::kNoDirectory) client::RemoveEngine(pc_);
    return end == CheckEnd::kPassed;
  }

  // The shared block at its start values, on a cleared screen.
  void fill_block() {
    common::set_start_values(shared_, found_);
    vars_.detected_adapter = shared_.adapter;
    console_.screen.use(Colour::kBright, 1);
    console_.screen.clear_screen();
  }

  // The key pressed during the opening pause decides the first step; Esc leaves the package here.
  Step first_step() {
    console_.screen.clear_screen();
    vars_.setup_field = 1;
    vars_.use_last_database = 1;
    if (common::key_waiting(pc_) == 0) return Step::kSetup;
    common::get_key(console_);
    if (console_.key == common::kEscKey) common::quit_to_dos(exits_);
    return console_.key == shared_.key_f10 ? Step::kCheckDirectories : Step::kSetup;
  }

  // The set-up screen's Esc: back to DOS on a clear screen, without the reminder.
  void leave_from_setup() {
    common::close_all_files(exits_);
    console_.screen.clear_screen();
    client::RemoveEngine(pc_);
    common::show_cursor(pc_, console_.screen.adapter(), 1, 1);
  }

  // The data and program directories made current; false when a directory could not be entered and
  // the set-up screen is wanted again.
  bool enter_directories() {
    bool entered = true;
    common::with_local_trap(
        {common::basic_error::kPathFileAccessError},
        [this] {
          if (common::enter_directory(pc_, shared_.data_drive, shared_.data_path) != 0) {
            common::enter_directory(pc_, shared_.program_drive, shared_.program_path);
            common::raise_path_error("KVSTART data directory");
          }
          if (common::enter_directory(pc_, shared_.program_drive, shared_.program_path) != 0) {
            common::raise_path_error("KVSTART program directory");
          }
        },
        [&](int) {
          entered = false;
          report_drive_path_error();
        });
    return entered;
  }

  // The drive and path go back together: a path is only meaningful on the drive it was read from.
  void report_drive_path_error() {
    console_.screen.error_beep();
    refuse_on_row_24(console_, "Drive/Path error  ");
    shared_.data_path = vars_.saved_data_path;
    shared_.data_drive = vars_.saved_data_drive;
    vars_.setup_field = 1;
  }

  // The site file rewritten when the retrace setting changed, then on to the main menu.
  [[noreturn]] void hand_over() {
    if (shared_.adapter != vars_.detected_adapter && shared_.adapter != 0) {
      shared_.database_name = vars_.last_database;
      write_site_file(shared_, files_);
    }
    shared_.database_name = vars_.use_last_database == 1 ? vars_.last_database : std::string();
    shared_.menu_request = 0;
    common::load_main_menu(exits_);
  }

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  common::Console console_;
  common::BasicFiles files_;
  common::ProgramExits exits_;
  StartVariables vars_;
  common::StartValues found_;
};

}  // namespace

void register_kvstart(pc::ProgramRegistry& programs) {
  programs.add(pc::ProgramInfo{.name = kStartProgram, .main = [](pc::ProgramContext& p) {
                                 StartUp program(p.pc);
                                 program.start();
                               }});
}

}  // namespace kv::start
