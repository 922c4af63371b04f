// `letter_pick_list`: one of up to 26 files NAME.EXT + letter, listed 15 to a page; see pick_list.h.
//
// Screen (rows and columns from 1): title on row 1, slots from row 4 one per row (the letter and
// "..   " at column 10, the file's first line at column 20), the heading on row 21 at column 10, the
// rule on row 23, the help text on row 24, the key captions on row 25.
#include <algorithm>
#include <vector>

#include "common/basic_errors.h"
#include "common/basic_file_io.h"
#include "common/basic_files.h"
#include "common/dos_routines.h"
#include "common/pick_list.h"
#include "common/prompts.h"
#include "common/text_utils.h"

namespace kv::common {
namespace {

// Turns the files found in the data directory into a lettered list, and the user's key into a
// result. The scan runs once, and its slots stay unchanged while the user pages through them in
// slices of 15. draw_page puts a slice on the screen and page_pick builds the matching request for
// pick_list, so both must be called again whenever the page changes. With no file found nothing is
// listed: a creating request asks for a new letter, another one returns at once.
constexpr int kMaxSlots = 26;
// One more than the slots, so that a match skipped for want of a letter does not cost the 26th
// file its place.
constexpr int kMaxSearchResults = 27;
constexpr int kSlotsPerPage = 15;
constexpr int kFirstSlotRow = 4;
constexpr int kLetterCol = 10;
constexpr int kLineCol = 20;
constexpr int kHeadingRow = 21;
constexpr int kCaptionRow = 25;
constexpr int kCreatePromptRow = 6;
constexpr size_t kLineWidth = 60;

struct Slot {
  char letter = 0;
  std::string first_line;
};

std::string trimmed_part(const std::string& entry, size_t from, size_t count) {
  return trim_right(std::string_view(entry).substr(from, count));
}

// The first line of a found file, or nothing when it cannot be read.
std::string first_line_of(Console& c, const std::string& name) {
  BasicFiles files(c.pc);
  try {
    files.open(1, name, FileMode::input);
    std::string line = files.line_input(1);
    files.close_all();
    // 60 characters from column 20 end at column 79, so a long line cannot run into the next row.
    return line.substr(0, kLineWidth);
  } catch (const RuntimeError&) {
    // The file keeps its slot and can still be chosen by its letter; the line beside it stays
    // blank.
    return "";
  }
}

// Makes the data directory current, because the search and the opens that follow name the drive
// and the file but no path. An empty path leaves the current directory as it is. A backslash at
// the end is cut off ("\DATA\" becomes "\DATA"), but a lone "\" stays, as it names the root.
void enter_data_directory(Console& c) {
  std::string path = c.shared.data_path;
  if (path.empty()) return;
  if (path.size() > 1 && path.back() == '\\') path.pop_back();
  // A drive that is not ready is reported as such; any other failure is a path error.
  int error = file_io::try_change_directory(c.pc, c.shared.data_drive + path);
  if (error != 0) {
    raise_error(error == basic_error::kDiskNotReady ? error : basic_error::kPathFileAccessError, "letter_pick_list");
  }
}

std::vector<Slot> scan(Console& c, const LetterPickRequest& request) {
  enter_data_directory(c);
  const std::string pattern = c.shared.data_drive + request.name + "." + request.extension + "?";
  FileSearch search;
  std::vector<Slot> slots;
  std::string entry(kFoundEntrySize, ' ');
  for (int i = 0; i < kMaxSearchResults; ++i) {
    find_file(c.pc, search, pattern, entry);
    if (entry[1] == ' ' || entry[1] == kSearchDiskError) break;
    // The entry holds the name at 1-8 and the extension at 9-11, so the letter is the third
    // character of the extension and request.extension must have two. For NAME.EXC the letter is
    // C.
    const char letter = entry[11];
    if (letter < 'A' || letter > 'Z' || static_cast<int>(slots.size()) == kMaxSlots) continue;
    const std::string file = trimmed_part(entry, 1, 8) + "." + trimmed_part(entry, 9, 3);
    slots.push_back(Slot{letter, first_line_of(c, c.shared.data_drive + file)});
  }
  return slots;
}

void caption(Screen& s, std::string_view key, std::string_view text) {
  s.print_in(Colour::kBar, 1, key);
  s.print_in(Colour::kBright, 1, text);
}

void frame(Console& c, const LetterPickRequest& request) {
  Screen& s = c.screen;
  s.clear_screen();
  s.scr_title = request.title;
  s.show_title();
  s.draw_rule();
}

void draw_page(Console& c, const LetterPickRequest& request, const std::vector<Slot>& slots, int page) {
  Screen& s = c.screen;
  frame(c, request);
  s.at(kCaptionRow, 1);
  if (request.allow_f9) caption(s, "F9", "Select Default Form  ");
  if (static_cast<int>(slots.size()) > kSlotsPerPage) caption(s, page == 0 ? "PgDn" : "PgUp", "More  ");
  s.help_text = request.creating ? "Press an unused letter to create a new " + request.noun
                                 : "Press the letter of the " + request.noun + " to select";
  s.show_help_line();
  const int first = page * kSlotsPerPage;
  // The second page can be short: of 18 slots, page 1 starts at index 15 and shows 3.
  const int shown = std::min(kSlotsPerPage, static_cast<int>(slots.size()) - first);
  for (int i = 0; i < shown; ++i) {
    const Slot& slot = slots[static_cast<size_t>(first + i)];
    s.at(kFirstSlotRow + i, kLetterCol);
    s.print_in(Colour::kNormal, 1, std::string(1, slot.letter) + "..   ");
    s.at(kFirstSlotRow + i, kLineCol);
    s.print_in(Colour::kNormal, 1, slot.first_line);
  }
}

// Describes one page to pick_list. With kLetterAnswer beside kHotLetters a typed character ends
// the pick even when no slot has it, which is how a new letter gets back to the caller.
// kFunctionKeysEnd does the same for F9, PgUp and PgDn.
PickList page_pick(const LetterPickRequest& request, const std::vector<Slot>& slots, int page) {
  PickList p;
  p.pk_flags = pick::kFunctionKeysEnd | pick::kKeepPromptPosition | pick::kKeepCurrent | pick::kKeepPrompt |
               pick::kLetterAnswer | pick::kNoHelp | pick::kHotLetters;
  const int first = page * kSlotsPerPage;
  p.pk_count = static_cast<int16_t>(std::min(kSlotsPerPage, static_cast<int>(slots.size()) - first));
  p.pk_first_row = kFirstSlotRow;
  p.pk_first_col = kLetterCol;
  p.pk_row_step = 1;
  for (int i = 0; i < p.pk_count; ++i) p.pk_letters += slots[static_cast<size_t>(first + i)].letter;
  p.pk_prompt = " " + request.verb + " " + request.noun + "  [A-Z]  ";
  p.pk_prompt_row = kHeadingRow;
  p.pk_prompt_col = kLetterCol;
  return p;
}

// No file exists: ask for the letter of a new one (creating form).
LetterPickResult ask_new_letter(Console& c, const LetterPickRequest& request) {
  Screen& s = c.screen;
  frame(c, request);
  s.help_text = "Press a letter between A and Z to identify the " + request.noun;
  s.show_help_line();
  const std::string prompt = "Enter " + request.noun + " to create [A-Z] :  ";
  c.fld_init = "A";
  c.fld_max = 1;
  for (;;) {
    s.at(kCreatePromptRow, 1);
    s.print_in(Colour::kNormal, 1, prompt);
    entry_until_done(c);
    if (c.key == kEscKey) return LetterPickResult{kLetterPickCancelled, 0, 0};
    const char letter = c.fld_result.empty() ? 0 : upper_char(c.fld_result[0]);
    if (letter >= 'A' && letter <= 'Z') return LetterPickResult{kLetterPickNew, letter, 0};
    s.error_beep();
    c.fld_init = c.fld_result;
  }
}

}  // namespace

LetterPickResult letter_pick_list(Console& c, const LetterPickRequest& request) {
  const std::vector<Slot> slots = scan(c, request);
  if (slots.empty()) {
    if (!request.creating) return LetterPickResult{kLetterPickNothing, 0, 0};
    return ask_new_letter(c, request);
  }
  const SharedBlock& b = c.shared;
  const bool two_pages = static_cast<int>(slots.size()) > kSlotsPerPage;
  int page = 0;
  draw_page(c, request, slots, page);
  PickList p = page_pick(request, slots, page);
  for (;;) {
    pick_list(c, p);
    if (c.key == kEscKey) return LetterPickResult{kLetterPickCancelled, 0, 0};
    if (c.key == b.key_f9 && request.allow_f9) return LetterPickResult{kLetterPickDefault, 0, 0};
    // PgUp on the first page and PgDn on the second fall through without a letter and just restart
    // the pick.
    if (two_pages && ((c.key == b.key_pgdn && page == 0) || (c.key == b.key_pgup && page == 1))) {
      page = 1 - page;
      draw_page(c, request, slots, page);
      p = page_pick(request, slots, page);
      continue;
    }
    char letter = 0;
    // pk_number counts from 1 within the page: number 2 on page 1 is index 1 * 15 + 2 - 1 = 16. A
    // choice by Enter also puts the number's digits in pk_text, so the text counts as a letter
    // only while pk_number is 0.
    if (p.pk_number > 0) letter = slots[static_cast<size_t>(page * kSlotsPerPage + p.pk_number - 1)].letter;
    if (p.pk_text.size() == 1 && p.pk_number == 0) letter = p.pk_text[0];
    if (letter == 0) continue;  // a key that ends the pick without a letter: pick again
    // Searches both pages, so a letter can be chosen while its slot is on the page not shown. The
    // returned index is 1-based over the whole list.
    auto found = std::find_if(slots.begin(), slots.end(), [letter](const Slot& s) { return s.letter == letter; });
    if (found != slots.end()) {
      return LetterPickResult{kLetterPickExisting, letter, static_cast<int>(found - slots.begin()) + 1};
    }
    if (request.creating && letter >= 'A' && letter <= 'Z') return LetterPickResult{kLetterPickNew, letter, 0};
    c.screen.error_beep();
  }
}

}  // namespace kv::common
