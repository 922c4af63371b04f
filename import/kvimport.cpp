// KVIMPORT; see kvimport.h.
#include "import/kvimport.h"

#include <memory>
#include <set>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/disk_prompts.h"
#include "common/error_handler.h"
#include "common/letter_menu.h"
#include "common/prompts.h"
#include "import/import_exits.h"
#include "import/import_formats.h"
#include "import/import_program.h"
#include "import/import_sequence.h"

namespace kv::import {
namespace {

using common::Colour;

// Runs the import program from start to exit: it notes the current database, closes what the main
// menu left open, then offers the format menu again and again. Each choice makes a fresh format
// object that lives for one call of run_import. The shared block links this program to the main
// menu, so its entry values are copied before any import can change them. A run-time error passes
// through a local clean-up before the general handler gets it.
constexpr int kMenuCol = 24;
constexpr int kFirstMenuRow = 4;
constexpr int kMenuRowStep = 2;
constexpr int kMenuBarWidth = 39;

void note_start(ImportProgram& p) {
  ImportState& st = p.state;
  const common::SharedBlock& b = p.shared;
  // Only the drive letter is taken, so "C" and "C:" both give "C:". The source path gets a closing
  // backslash, "\DATA" becoming "\DATA\", while the entry copies below keep the shared block's
  // text unchanged for restoring.
  st.SourceDrive = b.data_drive.substr(0, 1) + ":";
  st.SourcePath = b.data_path;
  if (!st.SourcePath.empty() && st.SourcePath.back() != '\\') st.SourcePath += '\\';
  st.EntryDatabaseName = b.database_name;
  st.EntryDataDrive = b.data_drive;
  st.EntryDataPath = b.data_path;
}

void free_segment(ImportProgram& p, uint16_t& segment) {
  // Segment 0 means no buffer. The caller's variable is zeroed through the reference, so a second
  // call on it does nothing.
  if (segment != 0) client::far_free(p.pc, segment);
  segment = 0;
}

// What the main menu left open goes first: the indexes (every buffer freed once, however many slots
// name it), then the database.
void close_what_was_left_open(ImportProgram& p) {
  common::SharedBlock& b = p.shared;
  for (int16_t slot = 0; slot < b.index_count; ++slot) {
    p.engine([&](int16_t& s) { client::CloseIndex(p.pc, s, slot); });
  }
  // Several slots may name the same buffer, and the set reduces them to one free each. The loop
  // works on copies, so the array itself has to be cleared afterwards or it would keep naming
  // freed memory.
  std::set<uint16_t> key_buffers(b.key_buffer_segment.begin(), b.key_buffer_segment.end());
  for (uint16_t segment : key_buffers) free_segment(p, segment);
  b.key_buffer_segment.fill(0);
  b.index_number = 0;
  b.index_count = 0;
  p.engine([&](int16_t& s) { client::CloseDataFile(p.pc, s, kImportDataSlot); });
  const auto slot = static_cast<size_t>(kImportDataSlot);
  free_segment(p, b.slot_buffer_a[slot]);
  free_segment(p, b.record_buffer_segment[slot]);
  free_segment(p, b.slot_buffer_c[slot]);
}

// The menu's choice: its entry in the format table, or nullptr for Esc.
const ImportFormatEntry* choose_format(ImportProgram& p, int16_t& current) {
  common::open_screen(p.screen(), "D a t a   I m p o r t   M e n u");
  common::LetterMenu menu;
  menu.first_row = kFirstMenuRow;
  menu.row_step = kMenuRowStep;
  menu.column = kMenuCol;
  menu.bar_width = kMenuBarWidth;
  menu.keep_current = true;
  for (const ImportFormatEntry& e : import_formats()) menu.entries.push_back({e.letter, std::string(e.title), ""});
  const int chosen = common::letter_menu(p.console, menu, current);
  // The menu answers from 1, with 0 for Esc, so choice 1 is table entry 0.
  return chosen == 0 ? nullptr : &import_formats()[static_cast<size_t>(chosen - 1)];
}

void run_menu(ImportProgram& p) {
  // Kept outside the loop so that the menu's position lasts from one import to the next.
  int16_t current = 0;
  for (;;) {
    const ImportFormatEntry* entry = choose_format(p, current);
    // Must not return, because entry is dereferenced right after it.
    if (entry == nullptr) ReturnToMainMenu(p);
    std::unique_ptr<ImportFormat> format = entry->make();
    run_import(p, *format);
  }
}

void run_program(pc::Machine& pc) {
  ImportProgram p(pc);
  common::run_with_error_handler(p.exits, [&p] {
    try {
      note_start(p);
      p.shared.menu_request = 0;
      close_what_was_left_open(p);
      run_menu(p);
    } catch (const common::RuntimeError&) {
      // The new database is closed first, then the entry database is put back in the shared block.
      // The rethrow hands the error to the general handler, which still does its own part.
      p.target.close(false);
      restore_entry_database(p);
      throw;
    }
  });
}

}  // namespace

void register_kvimport(pc::ProgramRegistry& programs) {
  programs.add(
      pc::ProgramInfo{.name = kImportProgram, .main = [](pc::ProgramContext& context) { run_program(context.pc); }});
}

}  // namespace kv::import
