// Parsing of the `korvane` command line; see command_line.h.
#include "host/command_line.h"

#include <cctype>
#include <charconv>

#include <getopt.h>

namespace kv::host {
namespace {

int whole_number(const std::string& text, const std::string& what, int low, int high) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw UsageError(what + " must be a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                     ", not \"" + text + "\"");
  }
  return value;
}

// "A", "B", ... from the text in front of "=" of a --drive value.
char drive_letter(const std::string& text) {
  if (text.size() != 1 || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    throw UsageError("--drive needs a drive letter from A to Z before \"=\", not \"" + text + "\"");
  }
  return static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
}

// The disk size of a --drive value: a whole number of bytes, or of KiB, MiB or GiB with the letter
// k, m or g after it; none when `text` is not one.
std::optional<uint64_t> disk_size(const std::string& text) {
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return std::nullopt;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return std::nullopt;
  const std::string unit(end, text.data() + text.size());
  int shift = 0;
  if (unit == "k" || unit == "K") {
    shift = 10;
  } else if (unit == "m" || unit == "M") {
    shift = 20;
  } else if (unit == "g" || unit == "G") {
    shift = 30;
  } else if (!unit.empty()) {
    return std::nullopt;
  }
  if (value > (uint64_t{1} << (62 - shift))) return std::nullopt;
  return value << shift;
}

// Takes ":ro" and ":SIZE" (in either order) off the end of the folders of a --drive value.
void take_drive_suffixes(std::string& folders, pc::DriveSpec& spec) {
  for (int round = 0; round < 2; ++round) {
    size_t colon = folders.rfind(':');
    if (colon == std::string::npos) return;
    const std::string suffix = folders.substr(colon + 1);
    if (suffix == "ro" && !spec.read_only) {
      spec.read_only = true;
    } else if (std::optional<uint64_t> size = disk_size(suffix); size && !spec.capacity_bytes) {
      spec.capacity_bytes = *size;
    } else {
      return;
    }
    folders.resize(colon);
  }
}

pc::DriveSpec parse_drive(const std::string& value) {
  size_t equals = value.find('=');
  if (equals == std::string::npos) throw UsageError("--drive takes X=DIR[:ro][:SIZE], not \"" + value + "\"");
  pc::DriveSpec spec;
  spec.letter = drive_letter(value.substr(0, equals));
  std::string folders = value.substr(equals + 1);
  take_drive_suffixes(folders, spec);
  size_t start = 0;
  while (start <= folders.size()) {
    size_t comma = folders.find(',', start);
    std::string folder = folders.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (folder.empty()) throw UsageError("--drive " + value + " names an empty folder");
    spec.folders.emplace_back(folder);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return spec;
}

void parse_date(const std::string& text, Options& o) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    throw UsageError("--date takes YYYY-MM-DD, not \"" + text + "\"");
  }
  o.year = whole_number(text.substr(0, 4), "the year of --date", 1980, 2099);
  o.month = whole_number(text.substr(5, 2), "the month of --date", 1, 12);
  o.day = whole_number(text.substr(8, 2), "the day of --date", 1, 31);
  int64_t first = pc::days_from_civil(*o.year, *o.month, 1);
  int64_t next =
      *o.month == 12 ? pc::days_from_civil(*o.year + 1, 1, 1) : pc::days_from_civil(*o.year, *o.month + 1, 1);
  if (*o.day > next - first) throw UsageError("--date " + text + " is not a day of the calendar");
}

void parse_time(const std::string& text, Options& o) {
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') {
    throw UsageError("--time takes HH:MM:SS, not \"" + text + "\"");
  }
  o.hour = whole_number(text.substr(0, 2), "the hour of --time", 0, 23);
  o.minute = whole_number(text.substr(3, 2), "the minute of --time", 0, 59);
  o.second = whole_number(text.substr(6, 2), "the second of --time", 0, 59);
}

void parse_dos_version(const std::string& text, Options& o) {
  size_t dot = text.find('.');
  if (dot == std::string::npos || dot == 0 || text.size() - dot != 3) {
    throw UsageError("--dos-version takes N.NN (e.g. 3.30), not \"" + text + "\"");
  }
  o.dos_major = static_cast<uint8_t>(whole_number(text.substr(0, dot), "the major DOS version", 1, 9));
  o.dos_minor = static_cast<uint8_t>(whole_number(text.substr(dot + 1), "the minor DOS version", 0, 99));
}

void parse_cwd(const std::string& text) {
  if (text.size() < 2 || text[1] != ':' || !std::isalpha(static_cast<unsigned char>(text[0]))) {
    throw UsageError("--cwd takes X:\\PATH, not \"" + text + "\"");
  }
}

// The options by name; each is stored by `apply_option`. A value after "=" or in the next argument.
enum OptionCode : int {
  kHome = 256,
  kDrive,
  kCwd,
  kKeys,
  kScreens,
  kDate,
  kTime,
  kMono,
  kQuiet,
  kMemory,
  kDosVersion,
  kHelp,
  kVersion,
};
constexpr option kLongOptions[] = {
    {"home", required_argument, nullptr, kHome},
    {"drive", required_argument, nullptr, kDrive},
    {"cwd", required_argument, nullptr, kCwd},
    {"keys", required_argument, nullptr, kKeys},
    {"screens", required_argument, nullptr, kScreens},
    {"date", required_argument, nullptr, kDate},
    {"time", required_argument, nullptr, kTime},
    {"mono", no_argument, nullptr, kMono},
    {"quiet", no_argument, nullptr, kQuiet},
    {"memory", required_argument, nullptr, kMemory},
    {"dos-version", required_argument, nullptr, kDosVersion},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};
// "+": options end at the first argument that is not one (PROGRAM and its arguments are never
// reordered); ":": a missing value is reported as ':' rather than printed by getopt.
constexpr const char* kShortOptions = "+:h";

const option* long_option(int code) {
  for (const option* o = kLongOptions; o->name != nullptr; ++o) {
    if (o->val == code) return o;
  }
  return nullptr;
}

void apply_option(int code, const std::string& value, Options& o) {
  switch (code) {
    case kHome:
      o.home = value;
      break;
    case kDrive:
      o.drives.push_back(parse_drive(value));
      break;
    case kCwd:
      o.cwd = value;
      parse_cwd(o.cwd);
      break;
    case kKeys:
      o.keys_file = value;
      break;
    case kScreens:
      o.screens_dir = value;
      break;
    case kDate:
      parse_date(value, o);
      break;
    case kTime:
      parse_time(value, o);
      break;
    case kMono:
      o.mono = true;
      break;
    case kQuiet:
      o.quiet = true;
      break;
    case kMemory:
      o.memory_kb = static_cast<uint32_t>(whole_number(value, "--memory", 128, 640));
      break;
    case kDosVersion:
      parse_dos_version(value, o);
      break;
    case 'h':
    case kHelp:
      o.help = true;
      break;
    case kVersion:
      o.version = true;
      break;
    default:
      break;
  }
}

[[noreturn]] void unknown_option(const std::string& text) {
  throw UsageError("unknown option \"" + text + "\" (see korvane --help)");
}

// getopt_long also takes an unambiguous abbreviation ("--hom"); the command line knows only whole
// option names, so an abbreviation is refused as the unknown option it is.
bool whole_name(const std::string& text, const option& o) {
  const std::string name = std::string("--") + o.name;
  return text == name || text.starts_with(name + "=");
}

// The options through getopt_long ("--home DIR" and "--home=DIR" alike) into `o`; the result is the
// place in `args` of the first argument after them (PROGRAM), or args.size().
size_t read_options(const std::vector<std::string>& args, Options& o) {
  std::vector<std::string> texts{"korvane"};  // getopt's argv[0]
  texts.insert(texts.end(), args.begin(), args.end());
  std::vector<char*> argv;
  argv.reserve(texts.size() + 1);
  for (std::string& text : texts) argv.push_back(text.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(texts.size());

  optind = 0;  // a fresh scan (glibc), also after an earlier command line
  opterr = 0;
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    int index = -1;
    const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, &index);
    if (code == -1) break;
    const std::string text = at < argc ? texts[static_cast<size_t>(at)] : std::string();
    if (code == '?') unknown_option(text);
    if (code == ':') {
      const option* named = long_option(optopt);
      if (named == nullptr || !whole_name(text, *named)) unknown_option(text);
      throw UsageError(text + " needs a value");
    }
    if (index >= 0 && !whole_name(text, kLongOptions[index])) unknown_option(text);
    apply_option(code, optarg != nullptr ? std::string(optarg) : std::string(), o);
  }
  return static_cast<size_t>(optind > 0 ? optind - 1 : 0);
}

// The rules between options.
void check_options(const Options& o) {
  // DOS programs take "/" switches; one of the command's own options after PROGRAM was meant for
  // the command and would otherwise be handed to the program without a word.
  for (const std::string& argument : o.arguments) {
    for (const option* known = kLongOptions; known->name != nullptr; ++known) {
      if (whole_name(argument, *known)) {
        throw UsageError(argument + " comes after the program " + o.program + ": options go before PROGRAM");
      }
    }
  }
  if (o.screens_dir && !o.keys_file) throw UsageError("--screens needs --keys (snapshots are taken in headless runs)");
  for (size_t a = 0; a < o.drives.size(); ++a) {
    for (size_t b = a + 1; b < o.drives.size(); ++b) {
      if (o.drives[a].letter == o.drives[b].letter) {
        throw UsageError(std::string("drive ") + o.drives[a].letter + ": is mapped twice");
      }
    }
  }
}

}  // namespace

Options parse_command_line(const std::vector<std::string>& args) {
  Options o;
  size_t i = read_options(args, o);
  if (i < args.size()) {
    o.program = args[i++];
    o.arguments.assign(args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  }
  check_options(o);
  return o;
}

std::string usage_text() {
  return "usage: korvane [OPTIONS] [PROGRAM [ARGUMENTS...]]\n"
         "       korvane convert [OPTIONS] INPUT... OUTPUT   (see korvane convert --help)\n"
         "  --home DIR            the default drive set lives here (default: $KORVANE_HOME, else\n"
         "                        $XDG_DATA_HOME/korvane, else ~/.local/share/korvane)\n"
         "  --drive X=DIR[:ro][:SIZE]  map drive X: to DIR (repeatable); several diskettes: X=DIR1,DIR2,...;\n"
         "                        SIZE (e.g. 200k, 2m) makes it a disk of that size\n"
         "  --cwd X:\\PATH         current drive and directory at boot (default C:\\KORVAN)\n"
         "  --keys FILE           headless: read keys from FILE (\"-\" = standard input)\n"
         "  --screens DIR         headless: write a snapshot each time a program waits for a key\n"
         "  --date YYYY-MM-DD, --time HH:MM:SS   start the clock there (it runs on from that moment)\n"
         "  --mono                monochrome adapter (default: colour adapter)\n"
         "  --memory KB           conventional memory (default 640)\n"
         "  --dos-version N.NN    version DOS reports (default 3.30)\n"
         "  --quiet               no speaker sound\n"
         "  --help, --version\n"
         "Without PROGRAM the package starts: the engine KVRTI, then KVSTART, in C:\\KORVAN.\n"
         "Exit status: 0 back at DOS, 2 usage error, 3 key script ran out, 1 any other failure.\n";
}

}  // namespace kv::host
