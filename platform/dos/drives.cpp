// Drive table and DOS path resolution; see drives.h.
#include "platform/dos/drives.h"

#include <cctype>
#include <system_error>

#include "platform/dos_arena.h"

namespace kv::pc::dosfs {
namespace fs = std::filesystem;
namespace {

bool separator(char c) { return c == '\\' || c == '/'; }

// Empty parts are kept: "A\\B" with a doubled separator gives three parts, and "SUB\" ends in an
// empty one. Even empty text yields one part, so the result always has a back().
std::vector<std::string_view> split(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // The end of the text counts as a separator, which pushes the last part without a separate
    // step after the loop.
    if (i == text.size() || separator(text[i])) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Applies one directory component to `dirs`; false when it is not a valid name.
bool apply(std::string_view part, std::vector<dos_names::Form>& dirs) {
  if (part == ".") return true;
  if (part == "..") {
    if (!dirs.empty()) dirs.pop_back();
    return true;
  }
  std::optional<dos_names::Form> form = dos_names::path_name_form(part);
  if (!form) return false;
  dirs.push_back(*form);
  return true;
}

// The path comes back with the drive and directories resolved so far; only the error is set.
DosPath failed(DosPath path, uint8_t error) {
  path.error = error;
  return path;
}

Located failed(Located where, uint8_t error) {
  where.error = error;
  return where;
}

}  // namespace

bool Drive::ready() const {
  std::error_code ec;
  // The error_code overload reports a host failure as false instead of throwing.
  return fs::is_directory(folder(), ec);
}

DriveTable::DriveTable(const std::vector<DriveSpec>& specs) {
  int first = -1;
  for (const DriveSpec& spec : specs) {
    // The cast keeps toupper defined for negative chars. 'c' gives 2; a character that is no
    // letter falls outside 0 to 25 and is skipped.
    int number = std::toupper(static_cast<unsigned char>(spec.letter)) - 'A';
    if (number < 0 || number >= 26 || spec.folders.empty()) continue;
    // A later spec for the same letter replaces the earlier one. Each drive starts with its first
    // folder and at its root.
    drives_[static_cast<size_t>(number)] = Drive{number, spec.folders, 0, spec.read_only, spec.capacity_bytes, {}};
    if (first < 0 || number < first) first = number;
  }
  // C: wins when mapped, else the lowest mapped letter: E: and B: alone give 1. With no drive at
  // all it stays 2, and find() returns null for it.
  current_ = drives_[2] ? 2 : (first >= 0 ? first : 2);
}

Drive* DriveTable::find(int number) {
  if (number < 0 || number >= 26 || !drives_[static_cast<size_t>(number)]) return nullptr;
  // Points into the table itself, so changes made through it persist.
  return &*drives_[static_cast<size_t>(number)];
}

bool DriveTable::select(int number) {
  if (find(number) == nullptr) return false;
  current_ = number;
  return true;
}

int DriveTable::letter_count() const {
  // Only C: mapped gives 5; A: and G: mapped give 7.
  int count = 5;
  for (int i = 0; i < 26; ++i) {
    if (drives_[static_cast<size_t>(i)]) count = std::max(count, i + 1);
  }
  return count;
}

DosPath parse_path(std::string_view text, DriveTable& drives, LastPart kind) {
  DosPath path;
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  path.drive = drives.current();
  if (text.size() >= 2 && text[1] == ':') {
    path.drive = std::toupper(static_cast<unsigned char>(text[0])) - 'A';
    text.remove_prefix(2);
  }
  Drive* drive = drives.find(path.drive);
  if (drive == nullptr) return failed(path, dos_error::kInvalidDrive);
  bool absolute = !text.empty() && separator(text[0]);
  if (absolute) text.remove_prefix(1);
  // The named drive's own current directory is used, so "D:NAME" does not depend on the current
  // drive's.
  if (!absolute) path.dirs = drive->cwd;
  if (text.empty()) {
    // "X:" or "X:\": the directory itself; it names no file.
    if (kind == LastPart::kDirectory) return path;
    return failed(path, absolute ? dos_error::kPathNotFound : dos_error::kFileNotFound);
  }
  std::vector<std::string_view> parts = split(text);
  // For a name or template the last part is held back: "SUB\FILE.TXT" applies only SUB as a
  // directory.
  size_t directories = kind == LastPart::kDirectory ? parts.size() : parts.size() - 1;
  for (size_t i = 0; i < directories; ++i) {
    if (!apply(parts[i], path.dirs)) return failed(path, dos_error::kPathNotFound);
  }
  if (kind == LastPart::kDirectory) return path;
  std::string_view last = parts.back();
  std::optional<dos_names::Form> form;
  if (kind == LastPart::kTemplate) {
    form = dos_names::template_form(last, &path.wild);
  } else if (last != "." && last != "..") {
    form = dos_names::path_name_form(last);
  }
  // "SUB\" leaves an empty last part, which reports a bad path; "." or ".." as a name leaves no
  // form and reports file not found.
  if (!form) return failed(path, last.empty() ? dos_error::kPathNotFound : dos_error::kFileNotFound);
  path.last = *form;
  return path;
}

std::string path_text(int drive, const std::vector<dos_names::Form>& dirs) {
  std::string text{static_cast<char>('A' + drive), ':'};
  // Only the root ends in a backslash: "C:\" but "C:\SUB".
  if (dirs.empty()) return text + "\\";
  for (const dos_names::Form& form : dirs) text += "\\" + dos_names::display_name(form);
  return text;
}

Located locate(const Drive& drive, const DosPath& path, bool want_last) {
  Located result;
  fs::path root = canonical_root(drive.folder());
  if (root.empty()) return failed(result, dos_error::kPathNotFound);
  result.dir = drive.folder();
  for (const dos_names::Form& form : path.dirs) {
    std::optional<HostEntry> entry = find_visible(result.dir, form, root);
    // A file in the middle of the path fails just like a missing directory.
    if (!entry || !entry->directory) return failed(result, dos_error::kPathNotFound);
    result.dir /= entry->host_name;
  }
  // A missing last component is no error here: entry stays empty, which lets a create go on with
  // dir.
  if (want_last) result.entry = find_visible(result.dir, path.last, root);
  return result;
}

}  // namespace kv::pc::dosfs
