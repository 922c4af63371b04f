// Host directory entries as DOS sees them; rules in host_dir.h.
#include "platform/dos/host_dir.h"

#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <system_error>

namespace kv::pc::dosfs {
namespace fs = std::filesystem;
namespace {

// Whether the entry at `path` is visible, and whether it is a directory.
std::optional<bool> classify(const fs::path& path, fs::file_status link_status, const fs::path& root) {
  std::error_code ec;
  fs::file_status status = link_status;
  // The link status describes the link itself, so a link is judged by its target, and only if that
  // resolves inside the root.
  if (fs::is_symlink(link_status)) {
    status = fs::status(path, ec);
    if (ec || !stays_inside(path, root)) return std::nullopt;
  }
  if (fs::is_regular_file(status)) return false;
  if (fs::is_directory(status)) return true;
  return std::nullopt;
}

// The short names given so far: directory -> host name -> DOS name.
std::map<std::string, std::map<std::string, dos_names::Form>>& short_names() {
  // Entries are not removed, so the short name of a deleted file stays reserved and is there again
  // if the file returns.
  static std::map<std::string, std::map<std::string, dos_names::Form>> given;
  return given;
}

// Short names for the entries of `dir` that have none of their own, appended to `entries`.
void add_short_names(const fs::path& dir, std::vector<HostEntry>& entries, std::vector<HostEntry> long_names) {
  std::set<dos_names::Form> taken;
  for (const HostEntry& e : entries) taken.insert(e.form);
  std::map<std::string, dos_names::Form>& given = short_names()[dir.string()];
  for (const auto& [host, form] : given) taken.insert(form);
  // The host lists a directory in no promised order, so the sort makes the numbers repeatable. It
  // works within one listing only: a long name that appears later takes the next free number even
  // if it sorts first.
  std::sort(long_names.begin(), long_names.end(),
            [](const HostEntry& a, const HostEntry& b) { return a.host_name < b.host_name; });
  for (HostEntry& e : long_names) {
    auto known = given.find(e.host_name);
    if (known == given.end()) {
      dos_names::Form form = dos_names::short_name_form(e.host_name, 1);
      // With MYLONG~1.CSV taken, the next try uses n = 2.
      for (int n = 2; taken.count(form) != 0 && n < 100000; ++n) form = dos_names::short_name_form(e.host_name, n);
      known = given.emplace(e.host_name, form).first;
      taken.insert(form);
    }
    e.form = known->second;
    entries.push_back(e);
  }
}

}  // namespace

fs::path canonical_root(const fs::path& folder) {
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  // A regular file has a canonical path too, so a drive folder that is really a file must be ruled
  // out here.
  if (ec || !fs::is_directory(root, ec)) return {};
  return root;
}

bool stays_inside(const fs::path& path, const fs::path& root) {
  std::error_code ec;
  fs::path target = fs::canonical(path, ec);
  if (ec) return false;
  // Compares whole components, not characters: with root /d/a, the path /d/a/x is inside and /d/ab
  // is not. The root itself counts as inside.
  auto [root_end, unused] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
  return root_end == root.end();
}

bool host_writable(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && (info.st_mode & S_IWUSR) != 0;
}

std::vector<HostEntry> list_visible(const fs::path& dir, const fs::path& root) {
  std::vector<HostEntry> entries, long_names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    // Kept apart from `ec`, which ends the loop: an entry that cannot be examined is skipped and
    // the listing goes on.
    std::error_code status_ec;
    std::optional<bool> directory = classify(it->path(), it->symlink_status(status_ec), root);
    if (status_ec || !directory) continue;
    std::optional<dos_names::Form> form = dos_names::host_name_form(name);
    (form ? entries : long_names).push_back(HostEntry{form.value_or(dos_names::Form{}), name, *directory});
  }
  // Short names wait until the whole directory is read, since a real 8.3 name met late must still
  // block a generated one.
  if (!long_names.empty()) add_short_names(dir, entries, std::move(long_names));
  std::sort(entries.begin(), entries.end(), [](const HostEntry& a, const HostEntry& b) {
    std::string da = dos_names::display_name(a.form), db = dos_names::display_name(b.form);
    // The tie-break puts README.TXT before readme.txt, and `unique` below keeps the first of each
    // run.
    return da != db ? da < db : a.host_name < b.host_name;
  });
  auto same_name = [](const HostEntry& a, const HostEntry& b) { return a.form == b.form; };
  entries.erase(std::unique(entries.begin(), entries.end(), same_name), entries.end());
  return entries;
}

std::optional<HostEntry> find_visible(const fs::path& dir, const dos_names::Form& form, const fs::path& root) {
  // The all-upper-case spelling wins whenever it exists (rule 3), so try it before listing.
  std::string upper = dos_names::display_name(form);
  std::error_code ec;
  fs::file_status link_status = fs::symlink_status(dir / upper, ec);
  if (!ec && fs::exists(link_status)) {
    // An upper-case entry that is not visible, such as a link leading outside, does not end the
    // search; the listing may still hold another spelling.
    if (std::optional<bool> directory = classify(dir / upper, link_status, root)) {
      return HostEntry{form, upper, *directory};
    }
  }
  // The listing also finds lower-case names and generated short names, and may itself give numbers
  // to long names not met before.
  for (const HostEntry& entry : list_visible(dir, root)) {
    if (entry.form == form) return entry;
  }
  return std::nullopt;
}

}  // namespace kv::pc::dosfs
