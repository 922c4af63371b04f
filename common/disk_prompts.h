// The prompts that ask the user to put a diskette into a drive, and the screen pieces they share
// with the dialogs.
//
// Only the chain's notice appears on every system: the main menu could not be started, so the
// program diskette is wanted whatever `hard_disk` says. The other two appear only on diskette
// systems (`hard_disk` 0) and only when the drive in question is `program_drive`; otherwise they
// show nothing and wait for nothing. Each prompt waits with "Press Enter to Continue" (Enter, Esc or
// F10; the quit key runs the program's `quit_action`).
#pragma once

#include <string>
#include <string_view>

#include "common/console.h"

namespace kv::common {

// True when a prompt about `drive` ("X:" or "X") is to be shown: a diskette system and the program
// drive.
bool asks_for_diskette(const SharedBlock& shared, std::string_view drive);

// The whole-screen notice of the chain to the main menu: title "N o t i c e", rule, error beep,
// "Please put PROGRAM DISK #1 in drive " + program drive on row 6, the Enter prompt on row 8.
void program_disk_notice(Console& c);

// Before the import and export programs return to the main menu after working on `drive`: "Please
// put PROGRAM disk in drive " + program drive at row 10, column 10, the Enter prompt at row 12,
// column 10, no title.
void program_disk_prompt(Console& c, std::string_view drive);

// In the drive selection, before a new drive is checked: "Insert new disk in drive : " + the drive
// letter on row 24, the Enter prompt on row 25.
void new_disk_prompt(Console& c, std::string_view drive);

// Screen pieces the prompts share with the dialogs.
// A cleared screen with `title` in the title bar and the rule on row 23.
void open_screen(Screen& s, std::string title);
// A key caption at (scr_row, scr_col): the key in the bar colours, its text in the bright pair of
// set 1; `scr_col` moves on past both.
void show_caption(Screen& s, std::string_view key, std::string_view text);

}  // namespace kv::common
