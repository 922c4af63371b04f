// Starting programs by name and running batch files; see batch_runner.h.
#include "platform/dos/batch_runner.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/search.h"
#include "platform/dos_arena.h"
#include "platform/dos_calls.h"
#include "platform/machine.h"

namespace kv::pc::dos {
namespace {

// Runs a command line or a named program the way a small DOS command interpreter would. A line is
// tried as a drive change, then as an internal command, and last as a program file. COM and EXE
// files go to the loader, while a batch file is read whole into memory and left in the session for
// the batch loop. That loop substitutes parameters, echoes and runs each line, and replaces its
// batch when a line starts another. The echo setting lives in the session, so it carries over
// between chained batch files but not between separate calls.
constexpr uint16_t kStandardOutput = 1;
constexpr size_t kBatchFileLimit = 1 << 20;
constexpr uint16_t kReadChunk = 4096;
constexpr char kEndOfFile = 0x1A;
constexpr std::array<std::string_view, 3> kProgramExtensions = {"COM", "EXE", "BAT"};

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
  return out;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

void print(Machine& pc, std::string_view text) {
  write(pc, kStandardOutput, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

void print_line(Machine& pc, std::string_view text) {
  print(pc, text);
  print(pc, "\r\n");
}

struct Program {
  std::string path;  // with its extension
  bool batch = false;
};

bool is_file(Machine& pc, const std::string& path) {
  Result attributes = get_attributes(pc, path);
  // A directory whose name ends in a program extension must not be taken for a program.
  return attributes.ok() && (attributes.value & dosfs::kAttrDirectory) == 0;
}

// The program file `name` stands for, or none.
std::optional<Program> find_program(Machine& pc, std::string_view name) {
  if (name.empty()) return std::nullopt;
  // The extension is looked for only after the last drive or path separator, so the dots in
  // ..\TOOL do not count as one.
  size_t base = name.find_last_of(":\\/");
  base = base == std::string_view::npos ? 0 : base + 1;
  size_t dot = name.find('.', base);
  if (dot != std::string_view::npos) {
    std::string extension = upper(name.substr(dot + 1));
    // A name with some other extension is refused outright, without a look at the disk.
    if (std::find(kProgramExtensions.begin(), kProgramExtensions.end(), extension) == kProgramExtensions.end()) {
      return std::nullopt;
    }
    if (!is_file(pc, std::string(name))) return std::nullopt;
    return Program{std::string(name), extension == "BAT"};
  }
  // The order of the table decides between files of the same name: TOOL.COM wins over TOOL.EXE,
  // and that over TOOL.BAT.
  for (std::string_view extension : kProgramExtensions) {
    std::string path = std::string(name) + "." + std::string(extension);
    if (is_file(pc, path)) return Program{path, extension == "BAT"};
  }
  return std::nullopt;
}

// Holds its own copies of the text, so it stays valid after the line that started it is gone.
struct Batch {
  std::vector<std::string> parameters;  // %0 .. %9
  std::vector<std::string> lines;
};

// The lines of a batch file (rule 1); none when it cannot be read.
std::optional<std::vector<std::string>> read_batch_lines(Machine& pc, const std::string& path) {
  Result opened = open(pc, path, kReadOnly);
  if (!opened.ok()) return std::nullopt;
  std::string bytes;
  std::vector<uint8_t> chunk(kReadChunk);
  for (;;) {
    Result got = read(pc, opened.value, std::span<uint8_t>(chunk));
    if (!got.ok()) {
      close(pc, opened.value);
      return std::nullopt;
    }
    bytes.append(chunk.begin(), chunk.begin() + got.value);
    // The size is tested after each chunk, so the text may pass the limit by less than one chunk;
    // what follows in the file is ignored.
    if (got.value == 0 || bytes.size() >= kBatchFileLimit) break;
  }
  close(pc, opened.value);
  // Text from the first end-of-file mark on is dropped; without a mark, find gives npos and
  // everything is kept.
  bytes = bytes.substr(0, bytes.find(kEndOfFile));
  std::vector<std::string> lines;
  size_t start = 0;
  // A last line without a line feed still counts, and a final line feed adds no empty line:
  // "A\r\nB" and "A\r\nB\r\n" both give A and B.
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  for (text = skip_blanks(text); !text.empty(); text = skip_blanks(text)) {
    size_t end = 0;
    while (end < text.size() && !blank(text[end])) ++end;
    words.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// Rule 2: %0..%9 and %%.
std::string substitute(std::string_view line, const std::vector<std::string>& parameters) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    // A percent sign at the very end has nothing to introduce and is copied as it is.
    if (line[i] != '%' || i + 1 == line.size()) {
      out.push_back(line[i]);
    } else if (line[i + 1] == '%') {
      out.push_back('%');
      ++i;
    } else if (std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
      auto n = static_cast<size_t>(line[i + 1] - '0');
      // A parameter that was not given becomes nothing. Inserted text is not scanned again, so
      // percent signs inside an argument survive.
      if (n < parameters.size()) out += parameters[n];
      ++i;
    } else {
      out.push_back(line[i]);
    }
  }
  return out;
}

// The batch file at `path`, started as `name` with the arguments in `tail`; none when unreadable.
std::optional<Batch> load_batch(Machine& pc, const std::string& path, std::string_view name, std::string_view tail) {
  std::optional<std::vector<std::string>> lines = read_batch_lines(pc, path);
  if (!lines) return std::nullopt;
  Batch batch{split_words(tail), std::move(*lines)};
  // The name goes in front as %0, which moves the first argument to %1. RUN A B gives RUN, A and
  // B.
  batch.parameters.insert(batch.parameters.begin(), std::string(name));
  return batch;
}

// State that outlives a single line: whether lines are echoed, and the batch file that should take
// over.
struct Session {
  bool echo = true;
  std::optional<Batch> next;  // a batch file this line handed over to
};

// The internal command at the start of `line` (its name upper-cased) and where its argument starts.
std::optional<std::pair<std::string, std::string_view>> internal_command(std::string_view line) {
  size_t end = 0;
  while (end < line.size() && std::isalpha(static_cast<unsigned char>(line[end]))) ++end;
  std::string word = upper(line.substr(0, end));
  if (word != "CD" && word != "CHDIR" && word != "ECHO" && word != "REM") return std::nullopt;
  // A path may follow the command without a blank: CD\DOS gives CD with \DOS, and CD.. gives CD
  // with .., while CD1 is left to the program search.
  if (end < line.size() && !blank(line[end]) && line[end] != '\\' && line[end] != '.' && line[end] != '/') {
    return std::nullopt;
  }
  // The argument is a view into the caller's line and is valid only as long as that text.
  return std::make_pair(word, skip_blanks(line.substr(end)));
}

void change_directory_command(Machine& pc, std::string_view argument) {
  // For an argument of blanks only, find_last_not_of gives npos; adding 1 wraps it to 0, so the
  // path comes out empty.
  std::string path(argument.substr(0, argument.find_last_not_of(" \t") + 1));
  if (path.empty()) {
    std::string current;
    current_directory(pc, 0, current);
    print_line(pc, std::string(1, static_cast<char>('A' + current_drive(pc))) + ":\\" + current);
    return;
  }
  if (!change_directory(pc, path).ok()) print_line(pc, "Invalid directory");
}

void echo_command(Machine& pc, Session& session, std::string_view argument) {
  std::string word = upper(argument.substr(0, argument.find_last_not_of(" \t") + 1));
  if (word == "OFF" || word == "ON") {
    session.echo = word == "ON";
  } else if (word.empty()) {
    print_line(pc, session.echo ? "ECHO is on" : "ECHO is off");
  } else {
    // The argument is printed as typed; the trimmed upper-case copy serves only to recognise ON
    // and OFF.
    print_line(pc, argument);
  }
}

void drive_command(Machine& pc, char letter) {
  auto drive = static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(letter)) - 'A');
  select_drive(pc, drive);
  // Success is judged by reading the current drive back after the selection.
  if (current_drive(pc) != drive) print_line(pc, "Invalid drive specification");
}

// Runs one line; a batch file it starts is left in `session.next` for the caller to hand over to.
void run_line(Machine& pc, Session& session, std::string_view line) {
  line = skip_blanks(line);
  // Labels do nothing when reached; no command here jumps to them.
  if (line.empty() || line.front() == ':') return;
  if (line.size() >= 2 && line[1] == ':' && std::isalpha(static_cast<unsigned char>(line[0])) &&
      skip_blanks(line.substr(2)).empty()) {
    return drive_command(pc, line[0]);
  }
  if (auto internal = internal_command(line)) {
    if (internal->first == "CD" || internal->first == "CHDIR") change_directory_command(pc, internal->second);
    if (internal->first == "ECHO") echo_command(pc, session, internal->second);
    // REM ends here too, having done nothing.
    return;
  }
  size_t end = 0;
  while (end < line.size() && !blank(line[end]) && line[end] != '/') ++end;
  std::string_view name = line.substr(0, end);
  std::string_view tail = line.substr(end);
  std::optional<Program> program = find_program(pc, name);
  if (!program) return print_line(pc, "Bad command or file name");
  if (program->batch) {
    // The batch is only loaded here. Running it from this point would nest one batch loop inside
    // another and bring control back to the first file.
    session.next = load_batch(pc, program->path, name, tail);
    if (!session.next) print_line(pc, "Batch file missing");
    return;
  }
  uint8_t error = pc.loader().exec(program->path, std::string(tail));
  if (error == dos_error::kInsufficientMemory) print_line(pc, "Program too big to fit in memory");
  if (error != 0 && error != dos_error::kInsufficientMemory) print_line(pc, "Bad command or file name");
}

// Runs `batch` and every batch file it hands over to (rules 2-4).
void run_batch(Machine& pc, Session& session, Batch batch) {
  for (int hand_overs = 0;; ++hand_overs) {
    // A batch file that starts itself would otherwise run for ever. The first file is not counted,
    // so exactly kMaxBatchHandOvers hand-overs are allowed.
    if (hand_overs > kMaxBatchHandOvers) return print_line(pc, "Batch files start each other without end");
    bool handed_over = false;
    for (const std::string& raw : batch.lines) {
      std::string line = substitute(raw, batch.parameters);
      std::string_view shown = skip_blanks(line);
      bool quiet = !shown.empty() && shown.front() == '@';
      if (quiet) shown.remove_prefix(1);
      // Echo is tested before the line runs, so an ECHO OFF without @ is still shown itself.
      // Labels and empty lines are not shown.
      if (session.echo && !quiet && !shown.empty() && shown.front() != ':') {
        print(pc, "\r\n" + std::string(1, static_cast<char>('A' + current_drive(pc))) + ">");
        print_line(pc, shown);
      }
      run_line(pc, session, shown);
      if (session.next) {
        // This replaces the very lines being looped over, so the loop must be left at once and raw
        // not used again. The remaining lines of the old file never run.
        batch = std::move(*session.next);
        // Moving from the optional leaves it engaged; without the reset the next line would look
        // like another hand-over.
        session.next.reset();
        handed_over = true;
        break;
      }
    }
    if (!handed_over) return;
  }
}

}  // namespace

uint8_t run_program(Machine& pc, std::string_view name, std::string_view tail) {
  std::optional<Program> program = find_program(pc, name);
  if (!program) return dos_error::kFileNotFound;
  if (!program->batch) return pc.loader().exec(program->path, std::string(tail));
  std::optional<Batch> batch = load_batch(pc, program->path, name, tail);
  // A batch file that exists but cannot be read is reported as not found.
  if (!batch) return dos_error::kFileNotFound;
  Session session;
  run_batch(pc, session, std::move(*batch));
  // Once a batch file has started the result is 0, even if its commands failed; their errors
  // appear only as printed messages.
  return 0;
}

void run_command_line(Machine& pc, std::string_view line) {
  Session session;
  run_line(pc, session, line);
  // A line that started no batch file is finished by now, its messages already printed.
  if (session.next) run_batch(pc, session, std::move(*session.next));
}

}  // namespace kv::pc::dos
