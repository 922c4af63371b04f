// Running `korvane convert` in a test: files in a temporary folder, the command's exit status and
// what it printed.
//
//   ConvertRun run = Convert(folder, {"--to", "csv", "@IN.DBF", "@OUT.CSV"});   // "@": a file in folder
//   run.status, run.out, run.err, ReadFile(folder / "OUT.CSV")
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/boot.h"

namespace kv::test {

struct ConvertRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Arguments "@NAME" are the file NAME of `folder`; the clock is the rigs' day, 2026-12-23.
inline ConvertRun Convert(const std::filesystem::path& folder, const std::vector<std::string>& args) {
  std::vector<std::string> line = {"convert", "--date", "2026-12-23"};
  for (const std::string& a : args) {
    line.push_back(!a.empty() && a[0] == '@' ? (folder / a.substr(1)).string() : a);
  }
  std::ostringstream out, err;
  ConvertRun run;
  run.status = host::run_korvane(line, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

}  // namespace kv::test
