// The file picker; see file_picker.h.
#include "kvmain/file_picker.h"

#include <algorithm>
#include <vector>

#include "common/chaining.h"
#include "common/directory_dialog.h"
#include "common/disk_prompts.h"
#include "common/drive_selection.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "kvmain/engine_outcome.h"
#include "kvmain/menu_pieces.h"

namespace kv::kvmain {
namespace {

// Lists the files of one directory in pages and returns the name the user picks. pick_file runs
// two nested loops: the outer one reads the directory, the inner one draws a page, waits for a
// choice and acts on the key that ended the wait. That key is passed on in the console's key, so
// no other key may be read between the wait and the tests. The picker's drive and path are updated
// in place, which is how the caller learns where the chosen file lies.
constexpr int kFirstRow = 5;
constexpr int kPerColumn = 17;
constexpr int kColumns = 5;
constexpr int kPerPage = kPerColumn * kColumns;
constexpr int kColumnStep = 16;
constexpr int kBarWidth = 10;
constexpr int kPathRow = 3;
constexpr int kEmptyRow = 6;

struct Listing {
  std::vector<std::string> names;
  int found = 0;
  std::string problem;  // the directory could not be entered
};

Listing list_files(common::Console& c, FilePicker& f) {
  Listing listing;
  // Resolved before entering, so that the heading and a failure message both show the full path.
  f.path = common::resolved_path(c.pc, f.drive, f.path);
  const int error = common::enter_directory(c.pc, f.drive, f.path);
  // The names stay empty here, which sends pick_file to the wait for an empty page.
  if (error != 0) {
    listing.problem = "Cannot enter " + f.drive + f.path + ": " + runtime_reason(error);
    return listing;
  }
  // The call gets a drive and a mask but no path, so the directory must have been entered before.
  common::DialogListing found = common::list_dialog_files(c.pc, f.drive, f.mask, false);
  listing.names = std::move(found.names);
  listing.found = found.found;
  return listing;
}

void draw_page(common::Console& c, const FilePicker& f, const Listing& listing, int first) {
  common::Screen& s = c.screen;
  common::open_screen(s, f.title);
  s.at(kPathRow, 1);
  s.print_in(common::Colour::kNormal, 1, "Drive/Path : ");
  s.print_in(common::Colour::kBright, 1, f.drive + f.path);
  if (listing.found > static_cast<int>(listing.names.size())) {
    s.print_in(
        common::Colour::kNormal, 1,
        "   (the first " + std::to_string(listing.names.size()) + " of " + std::to_string(listing.found) + " files)");
  }
  // The last page may be short: with 100 names and first at 85, 15 are shown. An empty listing
  // gives 0.
  const int shown = std::min<int>(kPerPage, static_cast<int>(listing.names.size()) - first);
  for (int i = 0; i < shown; ++i) {
    // Names run down a column before the next one starts: i = 20 lands on row 5 + 3 = 8, column 2
    // + 16 = 18.
    s.at(kFirstRow + i % kPerColumn, 2 + (i / kPerColumn) * kColumnStep);
    s.print_in(common::Colour::kBright, 1, listing.names[static_cast<size_t>(first + i)]);
  }
  if (listing.names.empty()) {
    s.at(kEmptyRow, 1);
    s.print_in(common::Colour::kBright, 1, "No " + f.kind + " files!");
  }
  std::vector<std::pair<std::string, std::string>> captions;
  if (f.drive_change) captions.emplace_back("F4", "Change Drive/Path  ");
  if (first > 0) captions.emplace_back("PgUp", "Prev Page  ");
  if (first + kPerPage < static_cast<int>(listing.names.size())) captions.emplace_back("PgDn", "Next Page  ");
  captions.emplace_back("Esc", "Main Menu");
  show_captions(c, captions);
}

// The pick over one page; the key that ended it is the console's `key`. -1 when nothing was chosen.
int pick_on_page(common::Console& c, const Listing& listing, int first) {
  common::PickList p;
  p.pk_flags = common::pick::kColumns | common::pick::kFunctionKeysEnd | common::pick::kBarWidth |
               common::pick::kKeepPromptPosition;
  p.pk_count = static_cast<int16_t>(std::min<int>(kPerPage, static_cast<int>(listing.names.size()) - first));
  p.pk_first_row = kFirstRow;
  p.pk_first_col = 1;
  p.pk_per_column = kPerColumn;
  p.pk_col_step = kColumnStep;
  p.pk_bar_width = kBarWidth;
  p.pk_prompt_row = kPathRow + 1;
  p.pk_prompt_col = 1;
  p.pk_help.assign(static_cast<size_t>(p.pk_count), "Choose with the cursor keys and press Enter");
  common::pick_list(c, p);
  // pk_number counts from 1 within the page, the result from 0 within the whole listing: number 3
  // on the page starting at 85 gives 87.
  if (p.pk_number > 0) return first + p.pk_number - 1;
  // F10 takes the entry under the bar; pk_current already counts from 0, so nothing is subtracted.
  if (c.key == c.shared.key_f10 && p.pk_count > 0) return first + p.pk_current;
  return -1;
}

// Keys on a page without names: F4, Esc and the quit key; anything else beeps.
void wait_on_empty_page(common::Console& c, bool drive_change) {
  for (;;) {
    common::get_key(c);
    // The key stays in the console for pick_file to act on. F4 ends the wait only where changing
    // the drive is allowed.
    if (c.key == common::kEscKey || (drive_change && c.key == c.shared.key_f4)) return;
    if (c.key == c.shared.key_quit) {
      c.quit();
      // When quit() comes back, the wait goes on without a beep.
      continue;
    }
    c.screen.error_beep();
  }
}

}  // namespace

ScreenEnd pick_file(common::Console& c, FilePicker& f, std::string& chosen) {
  for (;;) {
    Listing listing = list_files(c, f);
    int first = 0;
    // Paging stays in this loop and reuses the listing; the directory is read again only after
    // relist is set.
    for (bool relist = false; !relist;) {
      draw_page(c, f, listing, first);
      if (!listing.problem.empty()) show_problem(c, listing.problem);
      // Cleared once shown, so that redrawing the same listing does not report the problem again.
      listing.problem.clear();
      int picked = -1;
      if (listing.names.empty()) {
        wait_on_empty_page(c, f.drive_change);
      } else {
        picked = pick_on_page(c, listing, first);
      }
      const common::SharedBlock& b = c.shared;
      if (picked >= 0) {
        chosen = listing.names[static_cast<size_t>(picked)];
        return ScreenEnd::kContinue;
      }
      if (c.key == common::kEscKey) return ScreenEnd::kBack;
      // With 100 names first goes from 0 to 85 and stops there, as 170 is past the end.
      if (c.key == b.key_pgdn && first + kPerPage < static_cast<int>(listing.names.size())) first += kPerPage;
      if (c.key == b.key_pgup && first > 0) first -= kPerPage;
      if (c.key == b.key_f4 && f.drive_change) {
        // A drive selection that ends in another way leaves relist false, and the page is drawn
        // again from the listing at hand.
        relist = common::drive_selection(c, f.drive, f.path) == common::ScreenEnd::kContinue;
      }
    }
  }
}

}  // namespace kv::kvmain
