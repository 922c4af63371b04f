// Export benchmark: a database of 65,535 records of ten fields is exported as a delimited ASCII file
// through KVEXPORT's screens on the headless front end (the keys a user would type), once by record
// numbers and once through a 20-character index; beside it, the time LibreOffice (soffice
// --convert-to csv), Gnumeric (ssconvert) and SheetJS (the npm package xlsx, tests/peers) take to
// turn the same record file into CSV on this machine. A peer that is not installed is reported as
// such. Beside them, the floor: a minimal program that reads the record file and writes the file the
// export by record numbers wrote, timed in the same run, with its ratio and whether its bytes are the
// same. Nothing else is checked; the figures are printed.
//
//   build/bench/export_bench [RECORDS [--no-peers]]      default 65535, with the peers
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "common/shared_block.h"
#include "engine/kvrti.h"
#include "export/kvexport.h"
#include "expression/expression_compiler.h"
#include "platform/dos_calls.h"
#include "platform/frontend/headless.h"
#include "platform/frontend/key_script.h"
#include "platform/machine.h"

namespace {

using namespace kv::client;
using Clock = std::chrono::steady_clock;

// Ten columns of 100 bytes; names carry a quotation mark and a comma now and then, so that the
// writer's quoting is part of what is measured.
struct Column {
  const char* name;
  char type;
  uint8_t width, decimals;
};
constexpr Column kColumns[] = {
    {"NAME", 'C', 20, 0}, {"STREET", 'C', 25, 0}, {"CITY", 'C', 15, 0},  {"ZIP", 'C', 5, 0},  {"AMOUNT", 'N', 10, 2},
    {"COUNT", 'N', 6, 0}, {"SINCE", 'D', 8, 0},   {"ACTIVE", 'L', 1, 0}, {"CODE", 'C', 8, 0}, {"NOTE", 'C', 2, 0}};
constexpr int kRecordBytes = 100;
constexpr const char* kKeys = "C{Enter}{F10}{F3}{F10}{F10}{Enter}";

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string record_text(uint32_t n) {
  const std::string name = (n % 7 == 0 ? "Lee, \"Jo\" " : "Name ") + std::to_string(n % 977);
  char text[kRecordBytes + 1];
  std::snprintf(text, sizeof text, "%-20s%-25s%-15s%05u%10.2f%6u%04u%02u%02u%c%-8s%-2s", name.c_str(),
                ("Street " + std::to_string(n)).c_str(), "Springfield", n % 100000, n * 0.75, n % 1000, 1950 + n % 70,
                1 + n % 12, 1 + n % 28, n % 2 ? 'T' : 'F', "CODE", "NB");
  return std::string(text, kRecordBytes);
}

// A PC whose drive C: is a fresh folder, with the engine resident, the database BENCH open in data
// slot 0 and its index BYNAME in index slot 0, and the shared block as the main menu leaves it.
std::string read_file(const std::filesystem::path& path) {
  std::string bytes(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0, '\0');
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  return bytes;
}

class ExportBench {
 public:
  explicit ExportBench(uint32_t records) : records_(records) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kv-export-bench-XXXXXX").string();
    folder_ = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(folder_ / "KORVAN");
    kv::engine::register_engine(programs_);
    kv::exporter::register_kvexport(programs_);
    programs_.add(kv::pc::ProgramInfo{"KVMAIN", 0x100, [](kv::pc::ProgramContext&) {}});
    for (const char* program : {"KVRTI", "KVMAIN", "KVEXPORT"}) {
      std::ofstream(folder_ / "KORVAN" / (std::string(program) + ".EXE")) << kv::pc::program_file_text(program);
    }
    kv::pc::MachineConfig config;
    config.sound = false;
    config.start_time = kv::pc::DateTime{2026, 12, 23, 9, 0, 0, 0, 0};
    config.drives.push_back(kv::pc::DriveSpec{'C', {folder_}, false, std::nullopt});
    pc_ = std::make_unique<kv::pc::Machine>(config, programs_, no_keys_);
    pc_->loader().exec("C:\\KORVAN\\KVRTI.EXE", "");
    kv::pc::dos::change_directory(*pc_, "C:\\KORVAN");
    shared_ = &kv::common::shared_block(*pc_);
    kv::common::set_start_values(*shared_, kv::common::StartValues{});
    shared_->data_drive = "C:";
    shared_->data_path = "\\";
    far_allocate(*pc_, shared_->buffer_segment, 4096);
    far_allocate(*pc_, shared_->record_buffer_segment[0], 4096);
    far_allocate(*pc_, key_buffer_, 256);
    shared_->key_buffer_segment.fill(key_buffer_);
  }
  ~ExportBench() {
    pc_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::filesystem::path& folder() const { return folder_; }

  void build() {
    uint16_t fields = 0;
    far_allocate(*pc_, fields, 14 * 10);
    for (int i = 0; i < 10; ++i) {
      const Column& c = kColumns[i];
      copy_padded_to_far(*pc_, fields, static_cast<uint16_t>(14 * i), c.name, 11, '\0');
      copy_to_far(*pc_, fields, static_cast<uint16_t>(14 * i + 11),
                  std::string{c.type, static_cast<char>(c.width), static_cast<char>(c.decimals)});
    }
    int16_t s = 0;
    CreateDataFile(*pc_, s, 0, "C:\\BENCH.DBF", fields, 10);
    CreateIndex(*pc_, s, "C:\\BYNAME.NDX", "NAME", 20, 'C');
    SetRecordBuffer(*pc_, s, 0, shared_->record_buffer_segment[0]);
    OpenDataFile(*pc_, s, 0, "C:\\BENCH.DBF");
    OpenIndex(*pc_, s, 0, "C:\\BYNAME.NDX");
    SetKeyBuffer(*pc_, s, 0, key_buffer_);
    for (uint32_t n = 1; n <= records_; ++n) {
      const std::string text = record_text(n);
      copy_to_far(*pc_, shared_->record_buffer_segment[0], 0, text);
      InsertRecord(*pc_, s, 0, static_cast<uint16_t>(n));
      copy_to_far(*pc_, key_buffer_, 0, text.substr(0, 20));
      AddKey(*pc_, s, 0, static_cast<uint16_t>(n));
    }
    FlushDataFile(*pc_, s, 0);
    FlushIndex(*pc_, s, 0);
    describe();
  }

  // One export through the screens; seconds, and the size of the file written.
  double run(int primary, uintmax_t& bytes) {
    std::filesystem::remove(folder_ / "BENCH.ASC");
    shared_->index_number = static_cast<int16_t>(primary);
    kv::pc::HeadlessFrontEnd front(kv::pc::parse_key_script(kKeys));
    pc_->set_front_end(front);
    const auto start = Clock::now();
    pc_->loader().exec("C:\\KORVAN\\KVEXPORT.EXE", "");
    const double seconds = seconds_since(start);
    pc_->set_front_end(no_keys_);
    bytes = std::filesystem::exists(folder_ / "BENCH.ASC") ? std::filesystem::file_size(folder_ / "BENCH.ASC") : 0;
    if (primary == 0) by_number_ = read_file(folder_ / "BENCH.ASC");
    return seconds;
  }

  // What the export by record numbers wrote.
  const std::string& by_number() const { return by_number_; }

  // Writes the record file to disk completely, for the peers and the floor.
  void close_files() {
    int16_t s = 0;
    CloseDataFile(*pc_, s, 0);
    CloseIndex(*pc_, s, 0);
  }

 private:
  void describe() {
    kv::common::SharedBlock& b = *shared_;
    b.field_count = 10;
    b.record_length = kRecordBytes;
    for (size_t i = 0; i < 10; ++i) {
      b.field_name[i + 1] = kColumns[i].name;
      b.field_type[i + 1] = kColumns[i].type;
      b.field_length[i + 1] = kColumns[i].width;
      b.field_decimals[i + 1] = kColumns[i].decimals;
    }
    b.record_count = static_cast<uint16_t>(records_);
    b.database_name = "BENCH";
    b.record_number = 1;
    b.index_count = 1;
    b.index_names[0] = "BYNAME";
    const kv::expr::CompiledExpression compiled = kv::expr::CompileExpression("NAME", b);
    b.index_expressions[0] = compiled.code;
    b.index_key_types[0] = "C";
  }

  uint32_t records_;
  std::filesystem::path folder_;
  kv::pc::ProgramRegistry programs_;
  kv::pc::NoKeys no_keys_;
  std::unique_ptr<kv::pc::Machine> pc_;
  kv::common::SharedBlock* shared_ = nullptr;
  uint16_t key_buffer_ = 0;
  std::string by_number_;
};

// --- the floor ------------------------------------------------------------------------------------
// What a program that knows this job and nothing else does: one read of the record file, the field
// table from its header, each record's fields written as the export's default settings write them
// (character, date and logical fields in quotation marks with trailing blanks dropped and marks
// doubled, dates as MM-DD-YYYY, numbers without their blanks, a comma after each field and a comma,
// CR and LF after each record, the names as the first line), one write.
struct FloorField {
  std::string name;
  char type;
  size_t width;
};

void append_quoted(std::string& out, std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  out += '"';
  for (size_t at = text.find('"'); at != std::string_view::npos; at = text.find('"')) {
    out.append(text.substr(0, at + 1));
    out += '"';
    text.remove_prefix(at + 1);
  }
  out.append(text);
  out += "\",";
}

std::string floor_export(const std::filesystem::path& dbf) {
  const std::string in = read_file(dbf);
  const auto word = [&in](size_t at) {
    return static_cast<unsigned char>(in[at]) + 256u * static_cast<unsigned char>(in[at + 1]);
  };
  const size_t records = word(4) + 65536u * word(6), header = word(8), length = word(10);
  std::vector<FloorField> fields;
  for (size_t at = 32; in[at] != '\r'; at += 32) {
    fields.push_back({std::string(in.c_str() + at), in[at + 11], static_cast<unsigned char>(in[at + 16])});
  }
  std::string out;
  out.reserve(records * length * 3 / 2);
  for (const FloorField& f : fields) append_quoted(out, f.name);
  out += ",\r\n";
  for (size_t r = 0; r < records; ++r) {
    std::string_view record(in.data() + header + r * length, length);
    if (record[0] == '*') continue;
    record.remove_prefix(1);
    for (const FloorField& f : fields) {
      std::string_view value = record.substr(0, f.width);
      record.remove_prefix(f.width);
      if (f.type == 'N') {
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        out.append(value);
        out += ',';
      } else if (f.type == 'D') {
        const char date[] = {'"',      value[4], value[5], '-',      value[6], value[7], '-',
                             value[0], value[1], value[2], value[3], '"',      ','};
        out.append(date, sizeof date);
      } else {
        append_quoted(out, value);
      }
    }
    out += ",\r\n";
  }
  return out;
}

// Seconds of the floor's best run of five (the file read, the text made and written).
double time_floor(const std::filesystem::path& folder, const std::string& made, bool& identical) {
  double best = -1;
  for (int run = 0; run < 5; ++run) {
    const auto start = Clock::now();
    const std::string out = floor_export(folder / "BENCH.DBF");
    std::FILE* file = std::fopen((folder / "FLOOR.ASC").c_str(), "wb");
    std::fwrite(out.data(), 1, out.size(), file);
    std::fclose(file);
    const double seconds = seconds_since(start);
    if (best < 0 || seconds < best) best = seconds;
    identical = out == made;
  }
  return best;
}
// ---------------------------------------------------------------------------------------------------

bool installed(const std::string& check) { return std::system((check + " >/dev/null 2>&1").c_str()) == 0; }

// Seconds a peer command takes, or a negative number when it failed.
double timed(const std::string& command) {
  const auto start = Clock::now();
  const int code = std::system((command + " >/dev/null 2>&1").c_str());
  return code == 0 ? seconds_since(start) : -1;
}

void print_row(const char* what, uint32_t records, double seconds, const std::string& note = "") {
  if (seconds < 0) {
    std::printf("%-44s %10s %14s  %s\n", what, "-", "-", note.c_str());
    return;
  }
  std::printf("%-44s %10.3f %14.0f  %s\n", what, seconds, records / seconds, note.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const uint32_t records = argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 65535;
  ExportBench bench(records);
  const auto build_start = Clock::now();
  bench.build();
  std::printf("database: %u records of 10 fields (100 bytes), index on NAME; built in %.2f s\n\n", records,
              seconds_since(build_start));
  std::printf("%-44s %10s %14s\n", "what", "seconds", "records/s");
  uintmax_t bytes = 0;
  const double by_number = bench.run(0, bytes);
  print_row("KVEXPORT, by record numbers", records, by_number, std::to_string(bytes) + " bytes written");
  const double by_index = bench.run(1, bytes);
  print_row("KVEXPORT, through the index", records, by_index, std::to_string(bytes) + " bytes written");
  bench.close_files();
  bool identical = false;
  const double floor = time_floor(bench.folder(), bench.by_number(), identical);
  print_row("floor: minimal exporter, best of 5", records, floor, identical ? "same bytes" : "bytes differ");
  if (floor > 0) std::printf("KVEXPORT by record numbers / floor: %.1fx\n", by_number / floor);
  if (argc > 2 && std::string(argv[2]) == "--no-peers") return 0;

  const std::filesystem::path dir = bench.folder();
  const std::string dbf = "'" + (dir / "BENCH.DBF").string() + "'";
  const std::string peers = std::string(KV_SOURCE_DIR) + "/tests/peers";
  double fastest = -1;
  auto peer = [&](const char* what, const std::string& check, const std::string& command) {
    if (!installed(check)) return print_row(what, records, -1, "not installed");
    const double seconds = timed(command);
    if (seconds > 0 && (fastest < 0 || seconds < fastest)) fastest = seconds;
    print_row(what, records, seconds, seconds < 0 ? "failed" : "");
  };
  peer("LibreOffice, soffice --convert-to csv", "command -v soffice",
       "soffice -env:UserInstallation=file://" + dir.string() + "/lo-profile --headless --convert-to csv --outdir '" +
           (dir / "lo").string() + "' " + dbf);
  peer("Gnumeric, ssconvert", "command -v ssconvert",
       "ssconvert " + dbf + " '" + (dir / "gnumeric.csv").string() + "'");
  peer("SheetJS (xlsx), readFile + writeFile csv", "test -d " + peers + "/node_modules/xlsx",
       "NODE_PATH=" + peers +
           "/node_modules node -e \"const X=require('xlsx');X.writeFile(X.readFile(process.argv[1]),"
           "process.argv[2],{bookType:'csv'})\" " +
           dbf + " '" + (dir / "sheetjs.csv").string() + "'");
  if (fastest > 0) {
    std::printf("\nfastest peer %.3f s; KVEXPORT %.1fx faster by record numbers, %.1fx through the index\n", fastest,
                fastest / by_number, fastest / by_index);
  }
  return 0;
}
