// A database into a foreign file, as the main menu opens it and the export's steps write it; see
// convert_sides.h.
#include "client/far_memory.h"
#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/engine_calls.h"
#include "export/export_engine.h"
#include "export/export_sequence.h"
#include "export/field_selection.h"
#include "export/record_walk.h"
#include "expression/expression_evaluator.h"
#include "host/convert_sides.h"
#include "kvmain/current_database.h"
#include "kvmain/index_set.h"

namespace kv::host {
namespace {

// Exports a database of the hidden PC to a foreign file without any screen asking for input.
// write_from_database prepares the shared block, opens the database and the optional index, and
// then lets export_steps set the range, select the fields, count the records and run the writer.
// The steps work on one ExportParts object, whose parts refer to each other and to the shared
// block. Wrong choices are thrown as exceptions, while a result of false means that a step ended
// the export itself.
constexpr uint32_t kSharedBufferBytes = 4096;

// Field selection: the fields named in `names`, or every listed field when none is named.
void select_fields(const common::SharedBlock& b, const std::vector<std::string>& names,
                   exporter::FieldSelection& selection) {
  selection.LastListedField = exporter::ListedFieldCount(b);
  // Field numbers start at 1. With no names every listed field starts selected; otherwise all
  // start unselected and the loop below switches on the named ones.
  for (int n = 1; n <= selection.LastListedField; ++n) selection.FieldSelected[static_cast<size_t>(n)] = names.empty();
  for (const std::string& name : names) {
    bool found = false;
    for (int n = 1; n <= selection.LastListedField; ++n) {
      // The comparison is exact, including case. The loop does not stop at a match, so every field
      // of that name is selected, and a name given twice changes nothing.
      if (b.field_name[static_cast<size_t>(n)] != name) continue;
      selection.FieldSelected[static_cast<size_t>(n)] = true;
      found = true;
    }
    if (!found) throw std::runtime_error("the database has no field " + name);
  }
}

// The Range screen's choices: the mode, the record numbers (record-number order) or the start and
// end key values (index order, found as typed values are), the end of an index range moved to its
// last entry as F10 does; then the walk stands before its first record.
bool choose_range(exporter::RecordWalk& walk, const ConvertChoices& c) {
  // Must come first: the choices below only narrow the range set here, and the limit on the last
  // record reads the EndRecord it leaves.
  walk.InitialiseRange();
  exporter::RangeState& r = walk.range;
  r.RecordMode = c.deleted == DeletedRecords::kInclude    ? exporter::kModeAll
                 : c.deleted == DeletedRecords::kLeaveOut ? exporter::kModeNotDeleted
                                                          : exporter::kModeDeleted;
  // The kind of order decides which limits make sense, so a limit of the other kind is refused
  // instead of being ignored.
  if (walk.IndexPrimary()) {
    if (c.first_record || c.last_record) throw std::runtime_error("--records cannot be used with --index");
    if (c.start_key) walk.TypeKeyValue(false, *c.start_key);
    if (c.end_key) walk.TypeKeyValue(true, *c.end_key);
    // Comes after the typed keys, since it works on the end of the range that they set.
    walk.MoveEndToLastEntry();
  } else {
    if (c.start_key || c.end_key) throw std::runtime_error("--start-key and --end-key need --index");
    if (c.first_record) r.StartRecord = *c.first_record;
    // A last record beyond the end is lowered, not refused: with EndRecord at 200, a request for 5
    // to 1000 becomes 5 to 200, and RangeTotal below becomes 196.
    if (c.last_record) r.EndRecord = std::min(*c.last_record, r.EndRecord);
    // Checked after the lowering, so a first record past the end of the database is caught here
    // too: 300 against an EndRecord of 200 is refused.
    if (r.StartRecord < 1 || r.StartRecord > r.EndRecord) throw std::runtime_error("the record range holds no records");
    r.RangeTotal = r.EndRecord - r.StartRecord + 1;
  }
  return walk.PositionAtStart();
}

// The members are built in the order of their declaration, not of the initialiser list, so a part
// that takes a reference must stand after the part it refers to. The callbacks capture this and
// use exits, which is built after console; that works because they run only when called. For the
// same reason the object must stay where it was built: in a copy the callbacks would still point
// at the first one.
struct ExportParts {
  explicit ExportParts(pc::Machine& pc)
      : shared(common::shared_block(pc)),
        console(pc, shared, [this] { common::load_main_menu(exits); }),
        files(pc),
        exits(console, files),
        calls(console, [this] { common::load_main_menu(exits); }),
        engine(calls),
        walk(engine, shared),
        session{console, files, state, walk, selection, [this] { common::load_main_menu(exits); }} {}

  common::SharedBlock& shared;
  common::Console console;
  common::BasicFiles files;
  common::ProgramExits exits;
  common::EngineCalls calls;
  exporter::ExportEngine engine;
  exporter::ExportState state;
  exporter::FieldSelection selection;
  exporter::RecordWalk walk;
  exporter::ExportSession session;
};

bool export_steps(pc::Machine& machine, ExportParts& x, const ConvertFormat& format, const PcFile& output,
                  const ConvertChoices& choices, int64_t& delivered) {
  // Made before anything is counted or walked, so that a format without a writer ends the run
  // early.
  std::unique_ptr<exporter::ExportFormat> writer = make_writer(format, x.console, choices);
  if (!writer) throw std::runtime_error("the package cannot write " + std::string(format.name) + " files yet");
  x.walk.services = expr::DosEvalServices(machine);
  if (!choose_range(x.walk, choices)) return false;
  select_fields(x.shared, choices.fields, x.selection);
  // The count follows select_fields and is checked before the counting pass, which may have to
  // walk the records.
  x.state.SelectedFieldCount = exporter::CountSelected(x.selection);
  if (x.state.SelectedFieldCount == 0) throw std::runtime_error("no fields are selected");
  x.state.OutDrive = "C:";
  x.state.OutPath = output.path;
  x.state.OutName = output.name;
  // Has to be set before CountChosenRange, which works from the session's state; the writer says
  // whether it needs the exact number.
  x.state.NeedExactCount = writer->needs_exact_count();
  exporter::CountChosenRange(x.session);
  if (x.state.RecordCount <= 0) throw std::runtime_error("no records of the database are in the range");
  // The writer's last chance to decline, now that the number of records and the selected fields
  // are known; no record has been transferred yet.
  if (writer->refuses(x.console, x.state.RecordCount, x.selection)) return false;
  delivered = exporter::TransferRecords(x.session, *writer);
  return true;
}

}  // namespace

std::string write_from_database(ConvertPc& pc, const PcFile& database, const ConvertFormat& format,
                                const PcFile& output, const ConvertChoices& choices, common::TransferReport& report,
                                int64_t& delivered, int64_t& in_database) {
  return pc.run([&](pc::Machine& machine) {
    common::SharedBlock& b = common::shared_block(machine);
    // Allocates only when the block has no buffer yet, so an existing segment is kept.
    if (b.buffer_segment == 0) client::far_allocate(machine, b.buffer_segment, kSharedBufferBytes);
    b.data_drive = "C:";
    b.data_path = database.path;
    // Separator and character set are changed only when the command gave them; otherwise the
    // values in the block stand.
    if (choices.date_separator) b.date_separator = *choices.date_separator;
    if (choices.charset) b.text_charset = *choices.charset;
    kvmain::CurrentDatabase current(machine, b);
    kvmain::IndexSet indexes(machine, b);
    // A failure here is thrown outside the try block below, since no index or export file is open
    // yet.
    if (kvmain::Outcome o = current.open(database.name); !o.ok()) throw std::runtime_error(o.message);
    b.database_name = database.name;
    b.record_number = 1;
    // Read after the open and before any range applies, so the caller can compare the whole
    // database with the records delivered.
    in_database = b.record_count;
    ExportParts x(machine);
    // Declared outside the try block so that the result outlives the closing of the files below.
    bool done = false;
    try {
      if (!choices.index.empty()) {
        if (kvmain::Outcome o = indexes.open(choices.index); !o.ok()) throw std::runtime_error(o.message);
        // Makes the walk follow the index; choose_range then takes keys and refuses record
        // numbers.
        indexes.set_primary(1);
      }
      done = export_steps(machine, x, format, output, choices, delivered);
      report = x.session.report;
    } catch (...) {
      // Whatever was thrown, including the KeysExhausted of a step that waited for a key, the
      // export's files are closed first, then the indexes, then the database they belong to. The
      // rethrow lets ConvertPc::run turn it into the reason.
      common::close_all_files(x.exits);
      indexes.close_all();
      current.close();
      throw;
    }
    indexes.close_all();
    current.close();
    return done;
  });
}

}  // namespace kv::host
