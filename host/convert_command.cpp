// The batch of `korvane convert`; see convert_command.h.
#include "host/convert_command.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <system_error>

#include "common/text_utils.h"
#include "host/command_line.h"
#include "host/convert_options.h"
#include "host/convert_progress.h"
#include "host/convert_sides.h"

namespace kv::host {
namespace {

namespace fs = std::filesystem;

// A batch starts at this status and any failed input raises it to 1 for good, so a later success
// cannot hide an earlier failure. Status 2 is returned before any input is converted.
constexpr int kConvertOk = 0;
constexpr int kConvertFailed = 1;
constexpr int kConvertUsage = 2;

// Fixed names on the hidden PC, so the length and characters of the user's file names never matter
// there. The suffix stays empty where it depends on the format. The folders match those that
// stage_input fills and place_output empties.
const PcFile kStagedInput{"\\IN\\", "SOURCE", ""};
const PcFile kBetween{"\\DATA\\", "WORK", ".DBF"};
const PcFile kStagedOutput{"\\OUT\\", "OUT", ""};

// One input with its output. Both format pointers are set by plan_jobs before a job is stored, so
// later steps use them unchecked; the job does not own the formats.
struct Job {
  fs::path input;
  fs::path output;
  const ConvertFormat* from = nullptr;
  const ConvertFormat* to = nullptr;
};

// "list.csv" gives "CSV", and a name without an extension gives an empty string. The empty case is
// tested first because substr(1) on an empty string would throw.
std::string extension_of(const fs::path& file) {
  std::string e = file.extension().string();
  return common::upper_cased(e.empty() ? e : e.substr(1));
}

// A format named by option wins over the file's extension. The package's own database passes in
// both directions, while any other format needs an import letter to be read and an export letter
// to be written.
const ConvertFormat& format_for(const std::string& named, const fs::path& file, bool reading) {
  const ConvertFormat* f = named.empty() ? format_of_extension(extension_of(file)) : format_named(named);
  const std::string option = reading ? "--from" : "--to";
  if (f == nullptr) throw UsageError(file.string() + ": the extension names no format; give " + option);
  if (reading && !f->package_database && f->import_letter == 0)
    throw UsageError(std::string(f->name) + " is written only");
  if (!reading && !f->package_database && f->export_letter == 0)
    throw UsageError(std::string(f->name) + " is read only");
  return *f;
}

// The name of the item `file` names: a Pellmark II database is named by any of its files or by its
// name alone; another file by its own name.
std::string item_name(const fs::path& file, const ConvertFormat& format) {
  if (file_suffixes(format).size() == 1) return file.stem().string();
  if (extension_of(file) != "DTA") return file.filename().string();
  const std::string stem = file.stem().string();
  // The last two characters of a DTA file's stem tell the files of one database apart, so
  // "STOCKAB.DTA" belongs to the item "STOCK". A stem of two characters or fewer is kept whole
  // rather than cut to nothing.
  return stem.size() > 2 ? stem.substr(0, stem.size() - 2) : stem;
}

// The name an output in a folder gets: the input's name with the format's suffix (its first
// extension in lower case for a file format).
fs::path output_in_folder(const fs::path& folder, const fs::path& input, const ConvertFormat& from,
                          const ConvertFormat& to) {
  const std::string name = item_name(input, from);
  // Six characters leave room for a two-character role suffix within an eight-character DOS name.
  // CUSTOMER1.DBF and CUSTOMER2.DBF therefore both become CUSTOM, which plan_jobs refuses as a
  // shared output.
  if (file_suffixes(to).size() > 1) return folder / common::upper_cased(name.substr(0, 6));
  std::string extension(to.extensions.substr(0, to.extensions.find(' ')));
  if (extension.empty()) extension = file_suffixes(to).front();
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder / (extension.empty() ? name : name + "." + extension);
}

// Every job is checked before the first one runs, so a usage error in the last input stops the
// batch with nothing converted.
std::vector<Job> plan_jobs(const ConvertRequest& r) {
  const bool to_folder = r.inputs.size() > 1 || fs::is_directory(r.output);
  if (r.inputs.size() > 1 && !fs::is_directory(r.output)) {
    throw UsageError("with several inputs OUTPUT must be a folder that exists: " + r.output);
  }
  if (to_folder && r.to.empty()) throw UsageError("an output folder needs --to FORMAT");
  std::vector<Job> jobs;
  for (const std::string& input : r.inputs) {
    Job job;
    job.input = input;
    job.from = &format_for(r.from, job.input, true);
    // With a folder there is no output name to take an extension from. The empty path is harmless
    // because --to was required above, and format_for then goes by the name.
    job.to = &format_for(r.to, to_folder ? fs::path() : fs::path(r.output), false);
    if (job.from->package_database && job.to->package_database) throw UsageError("--from and --to are both dbf");
    job.output = to_folder ? output_in_folder(r.output, job.input, *job.from, *job.to) : fs::path(r.output);
    std::error_code e;
    // Compares the files themselves, so two spellings of one path are caught. With the error code,
    // an output that does not exist yet counts as different instead of throwing.
    if (fs::equivalent(job.input, job.output, e)) throw UsageError(input + " would be written over by its own output");
    for (const Job& other : jobs) {
      if (other.output == job.output)
        throw UsageError(other.input.string() + " and " + input + " would both write " + job.output.string());
    }
    jobs.push_back(job);
  }
  return jobs;
}

// The file of `folder` named `name` in either case, if there is one.
std::optional<fs::path> file_named(const fs::path& folder, const std::string& name) {
  std::error_code e;
  // An empty parent path means the current folder. A folder that cannot be opened gives an empty
  // iteration, so the caller sees "not found" rather than an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, e)) {
    if (common::upper_cased(entry.path().filename().string()) == common::upper_cased(name)) return entry.path();
  }
  return std::nullopt;
}

// The input onto the hidden PC: the files of its item under the name SOURCE, with the memos and the
// index of a database beside it.
PcFile stage_input(ConvertPc& pc, const Job& job, const ConvertChoices& choices) {
  const std::vector<std::string> suffixes = file_suffixes(*job.from);
  PcFile staged = kStagedInput;
  if (suffixes.size() == 1) {
    if (!fs::is_regular_file(job.input)) throw std::runtime_error("no such file");
    staged.suffix = suffixes.front();
    fs::copy_file(job.input, pc.folder("IN") / (staged.name + staged.suffix));
  } else {
    const std::string name = item_name(job.input, *job.from);
    for (const std::string& suffix : suffixes) {
      std::optional<fs::path> file = file_named(job.input.parent_path(), name + suffix);
      if (!file) throw std::runtime_error("no file " + name + suffix + " of the database");
      fs::copy_file(*file, pc.folder("IN") / (staged.name + suffix));
    }
  }
  if (!job.from->package_database) return staged;
  // A missing memo file is no error, since a database need not have one. A missing index is an
  // error further down, because the user asked for it by name.
  if (auto memo = file_named(job.input.parent_path(), job.input.stem().string() + ".DBT")) {
    fs::copy_file(*memo, pc.folder("IN") / "SOURCE.DBT");
  }
  if (choices.index.empty()) return staged;
  auto index = file_named(job.input.parent_path(), choices.index + ".NDX");
  if (!index) throw std::runtime_error("no index " + choices.index + ".NDX beside it");
  // The index loses its own name here; write_side puts "ORDER" into the choices to match, so the
  // two names must change together.
  fs::copy_file(*index, pc.folder("IN") / "ORDER.NDX");
  return staged;
}

// A file the hidden PC made into its place: a temporary name in the same folder, then rename.
void move_into_place(const fs::path& made, const fs::path& output) {
  // The temporary name is in the output's folder because a rename works only within one file
  // system. The process id keeps two runs from sharing it, and an existing output stays whole
  // until the rename replaces it.
  fs::path temporary = output;
  temporary += ".kvtmp" + std::to_string(getpid());
  std::error_code e;
  fs::copy_file(made, temporary, fs::copy_options::overwrite_existing, e);
  if (!e) fs::rename(temporary, output, e);
  if (e) {
    // A separate error code, so that the removal does not overwrite the reason reported below.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw std::runtime_error("cannot write " + output.string() + ": " + e.message());
  }
}

// The output's files into place; a Pellmark II database is named by OUTPUT without a role suffix.
void place_output(ConvertPc& pc, const Job& job) {
  const std::vector<std::string> suffixes = file_suffixes(*job.to);
  if (suffixes.size() == 1) {
    move_into_place(pc.folder("OUT") / (kStagedOutput.name + suffixes.front()), job.output);
    return;
  }
  const std::string name = common::upper_cased(item_name(job.output, *job.to));
  for (const std::string& suffix : suffixes) {
    move_into_place(pc.folder("OUT") / (kStagedOutput.name + suffix), job.output.parent_path() / (name + suffix));
  }
}

// The package's message names the input under its name on the hidden PC: the user's name instead.
std::string with_input_name(std::string reason, const PcFile& staged, const fs::path& input) {
  const std::string name = input.filename().string();
  // The longest form comes first: replacing the bare name first would leave "C:\IN\" standing in
  // front of the user's file name.
  for (const std::string& shown : {"C:" + staged.path + staged.name + staged.suffix, "C:" + staged.name + staged.suffix,
                                   staged.name + staged.suffix}) {
    // The search goes on behind the inserted name, so an input that is itself called SOURCE.DBF is
    // not found again without end.
    for (size_t at = reason.find(shown); at != std::string::npos; at = reason.find(shown, at + name.size())) {
      reason.replace(at, shown.size(), name);
    }
  }
  return reason;
}

// An empty reason means success; run_convert decides by that alone whether to print the summary or
// the failure.
struct Outcome {
  std::string reason;
  common::TransferReport report;
  int64_t read = 0;
  int64_t written = 0;
  int64_t left_out = 0;
};

// The database of a conversion: the input itself, or the foreign input read into one (the output
// when that is a database). False when the reading failed (`o.reason`).
bool read_side(ConvertPc& pc, const Job& job, const PcFile& input, const ConvertChoices& choices, PcFile& database,
               Outcome& o) {
  database = input;
  if (job.from->package_database) return true;
  // When a database is the goal, it is made directly under the output name, where place_output
  // collects it; otherwise it is only a step between the two formats.
  database = job.to->package_database ? kStagedOutput : kBetween;
  o.reason = with_input_name(read_into_database(pc, *job.from, input, database, choices, o.report), input, job.input);
  // These counts are final when the output is a database. Otherwise write_side works out the
  // written count again and keeps this read count.
  o.read = o.written = o.report.records_written;
  return o.reason.empty();
}

// The database written out in the output's format, with what the reading reported first.
bool write_side(ConvertPc& pc, const Job& job, const PcFile& input, const PcFile& database, ConvertChoices choices,
                Outcome& o) {
  if (!choices.index.empty()) choices.index = "ORDER";
  // Kept aside because the writing step receives the same report to fill in; the reading's notes
  // and replaced characters are merged back afterwards.
  const common::TransferReport read_report = o.report;
  int64_t in_database = 0;
  o.reason = write_from_database(pc, database, *job.to, kStagedOutput, choices, o.report, o.read, in_database);
  if (job.from->package_database) o.reason = with_input_name(o.reason, input, job.input);
  if (!o.reason.empty()) return false;
  // For a database input nothing was counted while reading, so the number of records found in it
  // is taken here.
  if (job.from->package_database) o.read = in_database;
  o.report.notes.insert(o.report.notes.begin(), read_report.notes.begin(), read_report.notes.end());
  o.report.characters_replaced += read_report.characters_replaced;
  o.written = o.report.records_written - o.report.records_left_out;
  // Also covers records that the range or field choices never delivered: 150 read, 120 reported
  // written and 5 of them left out give 115 written and 35 left out. The floor of 0 keeps the
  // count from going negative.
  o.left_out = std::max<int64_t>(0, o.read - o.written);
  return true;
}

// Runs one job on a hidden PC of its own: stage the input, read it into a database if it is
// foreign, write that out if the output is foreign, then move the result into place. Each job gets
// a new PC, so the fixed names cannot collide between jobs. A failed step returns or throws before
// place_output, leaving the user's output as it was.
Outcome convert_one(const Job& job, const ConvertRequest& r, ProgressLine& progress) {
  Outcome o;
  ConvertPc pc(r.today);
  std::string doing = "reading";
  if (progress.shown()) {
    // The callback holds `doing` by reference, so the later change to "writing" shows up without
    // setting it again.
    pc.set_progress([&](pc::Machine& m) {
      const common::SharedBlock& b = common::shared_block(m);
      // The record counters are used only while writing with no index number set; in other phases
      // zeros are passed instead.
      const bool bar = doing == "writing" && b.index_number == 0;
      progress.show(job.input.filename().string(), doing, bar ? b.record_number : 0, bar ? b.record_count : 0);
    });
  }
  const PcFile input = stage_input(pc, job, r.choices);
  PcFile database;
  if (!read_side(pc, job, input, r.choices, database, o)) return o;
  doing = "writing";
  if (!job.to->package_database && !write_side(pc, job, input, database, r.choices, o)) return o;
  place_output(pc, job);
  return o;
}

void print_summary(std::ostream& out, const Job& job, const Outcome& o) {
  out << job.input.string() << " -> " << job.output.string() << ": " << common::count_text(o.read) << " records read, "
      << common::count_text(o.written) << " written, " << common::count_text(o.left_out) << " left out, "
      << common::count_text(o.report.characters_replaced) << " characters replaced\n";
  for (const std::string& note : o.report.notes) out << "  " << note << "\n";
}

}  // namespace

int run_convert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<Job> jobs;
  ConvertRequest request;
  try {
    request = parse_convert_line(args);
    if (request.help) {
      out << convert_usage_text();
      return kConvertOk;
    }
    jobs = plan_jobs(request);
  } catch (const UsageError& e) {
    err << "korvane convert: " << e.what() << "\n";
    return kConvertUsage;
  }
  int status = kConvertOk;
  // Progress is drawn only when messages go to the real standard error and that is a terminal, so
  // redirected output and other streams stay free of it.
  ProgressLine progress(err, &err == &std::cerr && isatty(STDERR_FILENO) != 0);
  for (const Job& job : jobs) {
    Outcome o;
    try {
      o = convert_one(job, request, progress);
    } catch (const std::exception& e) {
      // Exceptions end only this job; they become a reason like any other, and the next input
      // still runs.
      o.reason = e.what();
    }
    // The progress line is removed before anything else is printed, so that the message does not
    // run into it.
    progress.clear();
    if (!o.reason.empty()) {
      err << "korvane convert: " << job.input.string() << ": " << o.reason << "\n";
      status = kConvertFailed;
    } else if (!request.quiet) {
      print_summary(out, job, o);
    }
  }
  return status;
}

}  // namespace kv::host
