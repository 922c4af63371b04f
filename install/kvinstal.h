// KVINSTAL, the hard-disk installer: a plain console program that prints lines, waits for a key at
// each diskette change and asks no questions.
//
// Steps, in order (each failure prints its message and ends the program at once; what earlier steps
// did stays done):
//   1  target drive: the first letter of the first argument, upper-cased, else C (a character below
//      "A" gives C too); "Korvane Hard Disk Installation"
//   2  source drive: the current drive when it is A: or B:, else A:; selected. A target that DOS
//      does not know (its number not below the count of drive letters), or that is a diskette drive
//      A: or B:: "No hard disk detected"
//   3  free space of the target below 1,700,000 bytes, or not to be had: "Not enough disk space to
//      install Korvane"
//   4  CONFIG.SYS (config_sys.h, config_sys_file.h): made where there is none, replaced when FILES
//      or BUFFERS need it, left alone otherwise; one that cannot be read, or is too large to check,
//      ends the program with a message and stays as it was
//   5  \KV.BAT in the target root: CD\KORVAN, KV, CD .. (a failure is not reported: the user is left
//      in \KORVAN, where KV starts the package)
//   6  \KORVAN and \KORVAN\SAMPLE made, or entered when they exist; the source drive selected again
//   7  per diskette (diskettes.h): the prompt until its proving file opens, then the copies of KV*.*
//      and PRINTER.DTA into \KORVAN, and of \SAMPLE\*.* into \KORVAN\SAMPLE from the start diskette
//      (wildcard_copy.h); a copy that fails ends the program with "Could not copy ..."
//   8  the target drive and its \KORVAN made current; the closing lines
// The program runs under a critical-error trap that answers "fail", so a drive that is not ready or
// write-protected comes back as a failed call and DOS never asks the user.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/programs.h"

namespace kv::install {

inline constexpr uint64_t kSpaceNeeded = 1700000;

// The target drive letter the command tail names.
char target_drive_letter(std::string_view command_tail);
// The source drive (0 = A:) for the current drive.
uint8_t source_drive_number(uint8_t current_drive);

void register_kvinstal(pc::ProgramRegistry& programs);

}  // namespace kv::install
