// KVIMPORT; see kvimport.h.
#include "import/kvimport.h"

#include <array>
#include <set>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/disk_prompts.h"
#include "common/error_handler.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "import/delimited_import.h"
#include "import/import_exits.h"
#include "import/import_program.h"

namespace kv::import {
namespace {

using common::Colour;

constexpr int kMenuCol = 24;
constexpr int kFirstMenuRow = 4;
constexpr int kMenuRowStep = 2;
constexpr int kMenuBarWidth = 39;
constexpr int kNoticeRow = 24;

constexpr std::array<const char*, 8> kMenuEntries = {
    "Pellmark II",         "Lotus 1-2-3 / Symphony Worksheet", "SYLK (Multiplan) file", "DBase II file",
    "VisiCalc / DIF file", "Character Separated ASCII File",   "Table ASCII File",      "PFS file",
};
constexpr const char* kMenuLetters = "ALSDVCTP";

void note_start(ImportProgram& p) {
  ImportState& st = p.state;
  const common::SharedBlock& b = p.shared;
  st.SourceDrive = b.data_drive.substr(0, 1) + ":";
  st.SourcePath = b.data_path;
  if (!st.SourcePath.empty() && st.SourcePath.back() != '\\') st.SourcePath += '\\';
  st.EntryDatabaseName = b.database_name;
  st.EntryDataDrive = b.data_drive;
  st.EntryDataPath = b.data_path;
}

void free_segment(ImportProgram& p, uint16_t& segment) {
  if (segment != 0) client::far_free(p.pc, segment);
  segment = 0;
}

// Step 3: the indexes (every buffer freed once, however many slots name it), then the database.
void close_what_was_left_open(ImportProgram& p) {
  common::SharedBlock& b = p.shared;
  for (int16_t slot = 0; slot < b.index_count; ++slot) {
    int16_t status = 0;
    p.engine([&] {
      client::CloseIndex(p.pc, status, slot);
      return status;
    });
  }
  std::set<uint16_t> key_buffers(b.key_buffer_segment.begin(), b.key_buffer_segment.end());
  for (uint16_t segment : key_buffers) free_segment(p, segment);
  b.key_buffer_segment.fill(0);
  b.index_number = 0;
  b.index_count = 0;
  int16_t status = 0;
  p.engine([&] {
    client::CloseDataFile(p.pc, status, kImportDataSlot);
    return status;
  });
  const auto slot = static_cast<size_t>(kImportDataSlot);
  free_segment(p, b.slot_buffer_a[slot]);
  free_segment(p, b.record_buffer_segment[slot]);
  free_segment(p, b.slot_buffer_c[slot]);
}

void draw_menu(ImportProgram& p) {
  common::Screen& s = p.screen();
  common::open_screen(s, "D a t a   I m p o r t   M e n u");
  s.use(Colour::kNormal, 1);
  for (size_t i = 0; i < kMenuEntries.size(); ++i) {
    s.at(kFirstMenuRow + kMenuRowStep * static_cast<int>(i), kMenuCol);
    s.scr_text = kMenuEntries[i];
    s.print_hot_at();
  }
}

// The menu's choice: its letter, or 0 for Esc.
char choose_format(ImportProgram& p, int16_t& current) {
  draw_menu(p);
  common::PickList pick;
  pick.pk_flags =
      common::pick::kHotLetters | common::pick::kBarWidth | common::pick::kKeepCurrent | common::pick::kNoHelp;
  pick.pk_count = static_cast<int16_t>(kMenuEntries.size());
  pick.pk_current = current;
  pick.pk_first_row = kFirstMenuRow;
  pick.pk_row_step = kMenuRowStep;
  pick.pk_first_col = kMenuCol;
  pick.pk_bar_width = kMenuBarWidth;
  pick.pk_letters = kMenuLetters;
  common::pick_list(p.console, pick);
  current = pick.pk_current;
  return pick.pk_number > 0 ? kMenuLetters[pick.pk_number - 1] : '\0';
}

// A format of the menu whose import is not part of this program yet.
void show_not_available(ImportProgram& p) {
  common::Screen& s = p.screen();
  s.at(kNoticeRow, 1);
  s.use(Colour::kNormal, 1);
  s.blank_line();
  s.print_in(Colour::kBright, 3, "This import format is not available yet.");
  s.at(kNoticeRow + 1, 1);
  common::press_enter(p.console);
}

void run_menu(ImportProgram& p) {
  int16_t current = 0;
  for (;;) {
    const char letter = choose_format(p, current);
    if (letter == '\0') ReturnToMainMenu(p);
    if (letter == 'C') {
      DelimitedImport format;
      run_import(p, format);
    } else {
      show_not_available(p);
    }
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
