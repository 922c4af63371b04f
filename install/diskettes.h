// The five distribution diskettes: what proves each one is in the drive, the name the prompts give
// it, what else is installed from it, and which program files the distribution puts on it.
//
//   disk  proving file   name in prompts            sample data  printer data  program files
//   1     KVSTART.EXE    START DISK                 yes          no            KVSTART KVRTI KVINSTAL
//   2     KVMAIN.EXE     PROGRAM DISK 1             no           no            KVMAIN KVIMPORT KVEXPORT
//   3     KVINDEX.EXE    PROGRAM DISK 2             no           no            KVINDEX
//   4     KVREPRTD.EXE   CREATE/EDIT/DESIGN DISK    no           no            KVREPRTD
//   5     KVCOPY.EXE     UTILITIES DISK             no           yes           KVCOPY KVCHECK
// The start diskette also holds the start batch file KV.BAT and the sample data in \SAMPLE.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kv::install {

struct Diskette {
  std::string_view proving_file;
  std::string_view name;
  bool sample_data = false;
  bool printer_data = false;
  std::vector<std::string_view> programs;  // built-in programs whose program files it carries
};

const std::array<Diskette, 5>& diskettes();

// The start batch file of the program directory: the engine, then the start-up program.
inline constexpr std::string_view kStartBatchName = "KV.BAT";
std::string start_batch_text();

// The folder of diskette `number` (1..5) in a distribution: "DISK1" ...
std::string diskette_folder_name(int number);

}  // namespace kv::install
