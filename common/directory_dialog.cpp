// The file directory dialog; see directory_dialog.h.
//
// After each key of the name field the dialog goes back one of three steps: it asks for the name
// again (a key that does nothing here, an empty name), draws the screen again (a page change, a
// refused name, a cancelled drive selection), or scans again (the drive selection chose a directory).
#include "common/directory_dialog.h"

#include "common/basic_file_io.h"
#include "common/chaining.h"
#include "common/disk_prompts.h"
#include "common/dos_routines.h"
#include "common/drive_selection.h"
#include "common/error_handler.h"
#include "common/prompts.h"
#include "common/text_utils.h"
#include "platform/dos/dos_names.h"

namespace kv::common {
namespace {

constexpr std::string_view kDatabaseMask = "*.DBF";
// A page of 100 names at 5 a row takes 20 rows, 3 to 22, which ends just above the rule on row 23.
constexpr int kListRow = 3;
constexpr int kNamesPerRow = 5;
constexpr int kListColumns[kNamesPerRow] = {1, 16, 32, 47, 64};
constexpr int kPromptRow = 24;
constexpr int kMessageRow = 25;

// The comparison is exact, so "*.dbf" in lower case counts as some other kind of file.
bool is_database_mask(const DirectoryDialog& d) { return d.dlg_mask == kDatabaseMask; }

bool same_directory(pc::Machine& pc, std::string_view drive_a, std::string_view path_a, std::string_view drive_b,
                    std::string_view path_b) {
  // Only the drive letters are compared, in either case. An empty drive never matches, and the
  // test comes first so that its first character can be read and DOS is not asked needlessly.
  if (drive_a.empty() || drive_b.empty() || upper_char(drive_a[0]) != upper_char(drive_b[0])) return false;
  return resolved_path(pc, drive_a, path_a) == resolved_path(pc, drive_b, path_b);
}

void fill_defaults(const SharedBlock& shared, DirectoryDialog& d) {
  // The defaults are stored in the caller's structure, where later steps and the caller find the
  // directory really used. The overwrite flag is cleared each time, so consent from an earlier run
  // cannot carry over.
  if (d.dlg_mask.empty()) d.dlg_mask = kDatabaseMask;
  if (d.dlg_drive.empty()) d.dlg_drive = shared.data_drive;
  if (d.dlg_path.empty()) d.dlg_path = shared.data_path;
  d.dlg_overwrite = 0;
}

std::string prompt_text(const DirectoryDialog& d) {
  return is_database_mask(d) ? "new Database : " : d.dlg_kind + " file: ";
}

void draw_names(Console& c, const DirectoryDialog& d, const DialogListing& listing, int first) {
  Screen& s = c.screen;
  if (listing.names.empty()) {
    s.at(6, 1);
    s.print_in(Colour::kBright, 3, "No " + d.dlg_kind + " files!");
    s.at(8, 1);
    s.print_in(Colour::kNormal, 1, "Drive/Path : " + d.dlg_drive + d.dlg_path);
    return;
  }
  const int count = static_cast<int>(listing.names.size());
  for (int i = first; i < count && i < first + kDialogPageNames; ++i) {
    const int place = i - first;
    // Names fill the rows from left to right. With first = 100 and i = 107 the place is 7, which
    // gives row 3 + 1 = 4 and column kListColumns[2] = 32.
    s.at(kListRow + place / kNamesPerRow, kListColumns[place % kNamesPerRow]);
    s.print_in(Colour::kNormal, 1, listing.names[static_cast<size_t>(i)]);
  }
}

bool has_next_page(const DialogListing& listing, int first) {
  // With 200 names kept, first = 0 gives 100 < 200 and a next page, while first = 100 gives 200 <
  // 200 and none.
  return first + kDialogPageNames < static_cast<int>(listing.names.size());
}

void draw_dialog(Console& c, const DirectoryDialog& d, const DialogListing& listing, int first) {
  Screen& s = c.screen;
  open_screen(s, is_database_mask(d) ? "D a t a b a s e   D i r e c t o r y"
                                     : "C u r r e n t  " + d.dlg_kind_title + "  F i l e s");
  draw_names(c, d, listing, first);
  s.at(kMessageRow, 1);
  show_caption(s, "F4", "Change Drive/Path    ");
  // The paging captions appear under the same conditions that let after_name_key change the page.
  if (first > 0) show_caption(s, "PgUp", "Prev Page   ");
  if (has_next_page(listing, first)) show_caption(s, "PgDn", "Next Page");
}

// Row 24: the label and the name field; `typed` is the field's text before and after.
void ask_name(Console& c, const DirectoryDialog& d, std::string& typed) {
  Screen& s = c.screen;
  s.use(Colour::kNormal, 1);
  s.at(kPromptRow, 1);
  s.blank_line();
  s.print_in(Colour::kNormal, 1, "Enter name for ");
  s.scr_text = prompt_text(d);
  s.print_hot_at();
  // The column is moved past the label before the field is entered, by 15 for "new Database : ".
  s.scr_col = static_cast<int16_t>(s.scr_col + static_cast<int>(s.scr_text.size()));
  // Six characters leave room for the "DR" that exists_on_disk appends within the 8 characters of
  // a DOS name.
  c.fld_max = static_cast<int16_t>(d.dlg_strip_dr != 0 ? 6 : 8);
  c.fld_init = typed;
  field_entry(c);
  // The text is kept whichever key ended the field, so paging or a refused name offers it again on
  // the next round.
  typed = c.fld_result;
}

// A refused name: error beep, row 24 blanked, the message on row 25 and the Enter prompt after it.
void refuse_name(Console& c, std::string_view message) {
  Screen& s = c.screen;
  s.error_beep();
  s.use(Colour::kNormal, 1);
  s.at(kPromptRow, 1);
  s.blank_line();
  s.at(kMessageRow, 1);
  s.blank_line();
  s.print_in(Colour::kBright, 3, message);
  // The message has replaced the key captions on row 25, so the callers ask for a redraw after
  // this.
  press_enter(c);
}

// The file a typed name stands for, when the mask names one extension ("*.DBF").
bool exists_on_disk(pc::Machine& pc, const DirectoryDialog& d, const std::string& name) {
  // The mask must begin with "*" and hold no other wildcard. "*.DBF" passes; "*.*" and "*.DB?" do
  // not point to one file, so the answer is false without a look at the disk.
  if (d.dlg_mask.size() < 2 || d.dlg_mask[0] != '*' || d.dlg_mask.find_first_of("*?", 1) != std::string::npos) {
    return false;
  }
  // The mask without its "*" supplies the extension: "C:", "\DATA\", "SALES" and "*.DBF" give
  // "C:\DATA\SALES.DBF", or "C:\DATA\SALESDR.DBF" with dlg_strip_dr.
  const std::string file = d.dlg_drive + d.dlg_path + name + (d.dlg_strip_dr != 0 ? "DR" : "") + d.dlg_mask.substr(1);
  const file_io::Attempt opened = file_io::try_open(pc, file, 0);
  if (opened.error != 0) return false;
  try {
    file_io::close(pc, opened.handle, "directory_dialog");
  } catch (const RuntimeError&) {
    // The file is there; whether it closes cleanly does not change that.
  }
  return true;
}

bool name_exists(pc::Machine& pc, const DirectoryDialog& d, const DialogListing& listing, const std::string& name) {
  for (const std::string& listed : listing.names) {
    if (listed == name) return true;
  }
  // The disk is asked only when the list was cut short, for example 250 found and 200 kept.
  // Otherwise the list is complete and its answer is final.
  return listing.found > static_cast<int>(listing.names.size()) && exists_on_disk(pc, d, name);
}

enum class NameStep { kAccepted, kAskAgain, kRedraw };

// The typed name checked, and the overwrite question when the file exists.
NameStep check_typed_name(Console& c, DirectoryDialog& d, const DialogListing& listing, const std::string& typed) {
  // Trimming and upper-casing come first because the character check accepts capitals only and the
  // listed names are compared exactly.
  const std::string name = upper_cased(trim(typed));
  const NameVerdict verdict = check_name_characters(name);
  // An empty name is dealt with before the database comparison, which it would otherwise pass when
  // no database name is set.
  if (verdict == NameVerdict::kEmpty) {
    c.screen.error_beep();
    return NameStep::kAskAgain;
  }
  const SharedBlock& shared = c.shared;
  // Both name and directory must match, so a database of the same name elsewhere only leads to the
  // overwrite question.
  if (is_database_mask(d) && name == upper_cased(shared.database_name) &&
      same_directory(c.pc, d.dlg_drive, d.dlg_path, shared.data_drive, shared.data_path)) {
    refuse_name(c, "You may NOT overwrite Current Database.    ");
    return NameStep::kRedraw;
  }
  if (verdict == NameVerdict::kIllegal) {
    refuse_name(c, "Illegal Name!         ");
    return NameStep::kRedraw;
  }
  // Names such as "CON" or "CLOCK$" pass the character check, so they need a test of their own.
  if (is_device_name(name)) {
    refuse_name(c, name + " is the name of a DOS device, not of a file!  ");
    return NameStep::kRedraw;
  }
  if (name_exists(c.pc, d, listing, name)) {
    Screen& s = c.screen;
    s.use(Colour::kNormal, 1);
    s.at(kPromptRow, 1);
    s.blank_line();
    s.print_in(Colour::kBright, 3, "Overwrite existing file  ");
    // The question starts with "N", and anything but "Y" goes back to the dialog with dlg_name and
    // dlg_overwrite unchanged.
    c.fld_init = "N";
    ask_yes_no(c);
    if (c.answer != "Y") return NameStep::kRedraw;
    d.dlg_overwrite = 1;
  }
  // The chosen name is stored only here, after every check, so a refused or cancelled dialog
  // leaves the caller's proposal as it was.
  d.dlg_name = name;
  return NameStep::kAccepted;
}

// What the dialog does after the name field ended.
enum class Next { kAsk, kRedraw, kRescan, kAccepted, kCancelled };

// State that lives across the rounds of the dialog. A rescan replaces listing and resets first,
// while typed survives it. The index first moves in steps of kDialogPageNames from 0, so it stays
// a multiple of 100.
struct DialogRun {
  DialogListing listing;
  int first = 0;      // index of the first name on the page
  std::string typed;  // the text of the name field
};

// F4: the drive selection, from the data directory; a cancelled one leaves the listed directory
// current again.
Next change_drive_path(Console& c, DirectoryDialog& d) {
  if (enter_directory(c.pc, c.shared.data_drive, c.shared.data_path) != 0) raise_path_error("directory_dialog");
  // A completed selection has set a new drive and path in d, so the old listing no longer applies
  // and the outer loop must enter the directory and search again.
  if (drive_selection(c, d.dlg_drive, d.dlg_path) == ScreenEnd::kContinue) return Next::kRescan;
  enter_directory(c.pc, d.dlg_drive, d.dlg_path);
  return Next::kRedraw;
}

Next after_name_key(Console& c, DirectoryDialog& d, DialogRun& run) {
  const SharedBlock& shared = c.shared;
  // Paging at either end leaves first alone but still redraws, so it never goes below 0 or past
  // the last name.
  if (c.key == shared.key_pgup) {
    if (run.first > 0) run.first -= kDialogPageNames;
    return Next::kRedraw;
  }
  if (c.key == shared.key_pgdn) {
    if (has_next_page(run.listing, run.first)) run.first += kDialogPageNames;
    return Next::kRedraw;
  }
  if (c.key == shared.key_f4) return change_drive_path(c, d);
  if (c.key == kEscKey) return Next::kCancelled;
  // From here on only Enter and F10 submit the name; other keys beep and return to the field
  // without a redraw.
  if (c.key != kEnterKey && c.key != shared.key_f10) {
    c.screen.error_beep();
    return Next::kAsk;
  }
  // The checks may read more keys for the overwrite question, which changes c.key. The saved value
  // is put back on acceptance so that the caller sees the key that ended the name field.
  const std::string ending_key = c.key;
  switch (check_typed_name(c, d, run.listing, run.typed)) {
    case NameStep::kAccepted:
      c.key = ending_key;
      return Next::kAccepted;
    case NameStep::kRedraw:
      return Next::kRedraw;
    case NameStep::kAskAgain:
      break;
  }
  return Next::kAsk;
}

}  // namespace

std::string resolved_path(pc::Machine& pc, std::string_view drive, std::string_view path) {
  // A path that is given is only normalised, without asking DOS. An empty one with drive "C:"
  // becomes drive number 3, and a current directory of "DATA\OLD" then gives "\DATA\OLD\".
  if (!path.empty() || drive.empty()) return normalise_path(path);
  const int drive_number = upper_char(drive[0]) - 'A' + 1;
  std::string current;
  // A character outside A to Z has no drive number, and the empty path then normalises to the root
  // "\".
  if (drive_number < 1 || drive_number > 26) return normalise_path(path);
  if (get_directory(pc, static_cast<uint8_t>(drive_number), current) != 0) return normalise_path(path);
  return normalise_path(current);
}

std::string normalise_path(std::string_view path) {
  std::string result = upper_cased(trim(path));
  // The front is handled first: an empty text becomes "\" here, so back() below has a character to
  // read and finds the separator already there instead of doubling it.
  if (result.empty() || result.front() != '\\') result.insert(0, 1, '\\');
  if (result.back() != '\\') result.push_back('\\');
  return result;
}

DialogListing list_dialog_files(pc::Machine& pc, std::string_view drive, std::string_view mask, bool strip_dr) {
  DialogListing listing;
  FileSearch search;
  // The entry starts as blanks, so an empty pattern, which find_file leaves untouched, ends the
  // loop at once.
  std::string entry(kFoundEntrySize, ' ');
  // The pattern carries no directory, because a control block search looks only in the current
  // directory of the drive. The caller must have entered the wanted directory first.
  const std::string pattern = std::string(drive) + std::string(mask);
  for (;;) {
    find_file(pc, search, pattern, entry);
    // A blank name means no more matches and code 255 a trapped disk error. Either way the names
    // collected so far are returned.
    if (entry[1] == ' ' || entry[1] == kSearchDiskError) break;
    std::string name = trim_right(std::string_view(entry).substr(1, 8));
    if (strip_dr) {
      // "SALESDR" is listed as "SALES", while a bare "DR" is skipped because nothing would remain.
      // Testing the length first also keeps size() - 2 from wrapping below zero.
      if (name.size() <= 2 || name.compare(name.size() - 2, 2, "DR") != 0) continue;
      name.resize(name.size() - 2);
    }
    // The count goes on after the list is full; name_exists compares the two to learn whether
    // names were left out.
    ++listing.found;
    if (static_cast<int>(listing.names.size()) < kDialogListLimit) listing.names.push_back(name);
  }
  return listing;
}

bool is_device_name(std::string_view name) {
  const std::optional<pc::dos_names::Form> form = pc::dos_names::path_name_form(trim(name));
  return form && pc::dos_names::device_number(*form).has_value();
}

NameVerdict check_name_characters(std::string_view name) {
  if (name.empty()) return NameVerdict::kEmpty;
  for (char ch : name) {
    const bool letter = ch >= 'A' && ch <= 'Z';
    const bool digit = ch >= '0' && ch <= '9';
    // Lower-case letters are illegal here too, so callers must convert first. The length is not
    // checked; in the dialog the field limit of 6 or 8 sees to that.
    if (!letter && !digit && ch != '$') return NameVerdict::kIllegal;
  }
  return NameVerdict::kAccepted;
}

ScreenEnd directory_dialog(Console& c, DirectoryDialog& d) {
  fill_defaults(c.shared, d);
  DialogRun run;
  run.typed = d.dlg_name;
  for (;;) {
    // The directory is made current before each search, since the listing depends on it. The outer
    // loop runs once for each directory listed.
    if (enter_directory(c.pc, d.dlg_drive, d.dlg_path) != 0) raise_path_error("directory_dialog");
    run.listing = list_dialog_files(c.pc, d.dlg_drive, d.dlg_mask, d.dlg_strip_dr != 0);
    run.first = 0;
    // Starting with a redraw puts the new listing on the screen. In later rounds kAsk skips the
    // drawing and only the name field is shown again.
    Next next = Next::kRedraw;
    while (next != Next::kRescan) {
      if (next == Next::kRedraw) draw_dialog(c, d, run.listing, run.first);
      ask_name(c, d, run.typed);
      next = after_name_key(c, d, run);
      if (next == Next::kAccepted) return ScreenEnd::kContinue;
      if (next == Next::kCancelled) return ScreenEnd::kBack;
    }
  }
}

}  // namespace kv::common
