// KVEXPORT: the program object with its variables, start-up, the export menu and the way back to
// the main menu; see kvexport.h. The per-format sequence is in export_sequence.cpp.
#include "export/kvexport.h"

#include <memory>

#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/disk_prompts.h"
#include "common/engine_calls.h"
#include "common/error_handler.h"
#include "export/export_engine.h"
#include "export/export_formats.h"
#include "export/export_menu.h"
#include "export/export_screens.h"
#include "export/export_sequence.h"
#include "export/field_selection.h"
#include "export/record_walk.h"
#include "platform/machine.h"

namespace kv::exporter {
namespace {

class ExportProgram {
 public:
  explicit ExportProgram(pc::Machine& pc)
      : pc_(pc),
        shared_(common::shared_block(pc)),
        console_(pc, shared_, [this] { LeaveWithRequest(); }),
        files_(pc),
        exits_(console_, files_),
        calls_(console_, [this] { LeaveWithRequest(); }),
        engine_(calls_),
        walk_(engine_, shared_),
        session_{console_, files_, state_, walk_, selection_, [this] { LeaveToMainMenu(); }} {}

  void Start() {
    common::run_with_error_handler(exits_, [this] {
      walk_.services = expr::DosEvalServices(pc_);
      for (;;) {
        const char letter = ExportMenu(console_);
        if (letter == 0) LeaveToMainMenu();
        if (shared_.record_count == 0 || shared_.database_name.empty()) {
          ShowDatabaseEmpty(console_);
          LeaveToMainMenu();
        }
        const ExportFormatEntry* entry = find_export_format(letter);
        if (entry == nullptr) continue;
        std::unique_ptr<ExportFormat> format = entry->make();
        RunExportSequence(session_, *format);
      }
    });
  }

 private:
  // The quit key, the exit choice of the engine error screen and a bad search list.
  [[noreturn]] void LeaveWithRequest() {
    shared_.menu_request = 1;
    LeaveToMainMenu();
  }

  [[noreturn]] void LeaveToMainMenu() {
    common::close_all_files(exits_);
    if (!leaving_ && common::asks_for_diskette(shared_, state_.OutDrive)) {
      leaving_ = true;  // the quit key inside the prompt leaves without asking again
      console_.screen.clear_screen();
      common::program_disk_prompt(console_, state_.OutDrive);
    }
    common::load_main_menu(exits_);
  }

  pc::Machine& pc_;
  common::SharedBlock& shared_;
  common::Console console_;
  common::BasicFiles files_;
  common::ProgramExits exits_;
  common::EngineCalls calls_;
  ExportEngine engine_;
  ExportState state_;
  FieldSelection selection_;
  RecordWalk walk_;
  ExportSession session_;
  bool leaving_ = false;
};

}  // namespace

void register_kvexport(pc::ProgramRegistry& programs) {
  programs.add(pc::ProgramInfo{.name = kExportProgram, .main = [](pc::ProgramContext& p) {
                                 ExportProgram program(p.pc);
                                 program.Start();
                               }});
}

}  // namespace kv::exporter
