// Running the peer programs of the compatibility tests (tests/peers/): availability, a run with the
// output captured, and the skip-or-fail rule when a peer is missing.
//
// A peer that is not installed skips its test with a message, unless KV_REQUIRE_PEERS is set (CI
// sets it), in which case the test fails: scripts/install-deps.sh --peers installs them all.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kv::test {

enum class Peer { kDbfread, kPgdbf, kLibreOffice, kDbffile };

inline std::string peers_dir() { return std::string(KV_SOURCE_DIR) + "/tests/peers"; }

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

struct RunResult {
  int exit_code = -1;
  std::string output;
};

inline RunResult run_command(const std::string& command) {
  RunResult r;
  FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) r.output.append(chunk.data(), got);
  int status = ::pclose(pipe);
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

inline const char* peer_name(Peer p) {
  switch (p) {
    case Peer::kDbfread:
      return "python3-dbfread";
    case Peer::kPgdbf:
      return "pgdbf";
    case Peer::kLibreOffice:
      return "LibreOffice (soffice)";
    case Peer::kDbffile:
      return "dbffile (npm, tests/peers/node_modules)";
  }
  return "?";
}

inline bool peer_available(Peer p) {
  switch (p) {
    case Peer::kDbfread:
      return run_command("/usr/bin/python3 -c 'import dbfread'").exit_code == 0;
    case Peer::kPgdbf:
      return run_command("command -v pgdbf").exit_code == 0;
    case Peer::kLibreOffice:
      return run_command("command -v soffice").exit_code == 0;
    case Peer::kDbffile:
      return run_command("command -v node").exit_code == 0 &&
             std::filesystem::exists(peers_dir() + "/node_modules/dbffile/package.json");
  }
  return false;
}

// Lines a peer driver prints for a record file (and its memo file), see tests/peers/canon.py.
inline RunResult peer_dump(Peer p, const std::filesystem::path& dbf, const std::filesystem::path& dbt = {}) {
  std::string memo = dbt.empty() ? "" : " " + quoted(dbt);
  switch (p) {
    case Peer::kDbfread:
      return run_command(peers_dir() + "/dbfread_dump.py " + quoted(dbf));
    case Peer::kPgdbf:
      return run_command(peers_dir() + "/pgdbf_dump.py " + quoted(dbf) + memo);
    case Peer::kLibreOffice:
      return run_command(peers_dir() + "/soffice_dump.py " + quoted(dbf) + memo);
    case Peer::kDbffile:
      return run_command("node " + peers_dir() + "/dbffile_dump.js " + quoted(dbf));
  }
  return {};
}

inline bool peers_required() { return std::getenv("KV_REQUIRE_PEERS") != nullptr; }

// Skips the test (or fails it when peers are required) unless `p` is installed.
#define KV_REQUIRE_PEER(p)                                                                               \
  do {                                                                                                   \
    if (!::kv::test::peer_available(p)) {                                                                \
      if (::kv::test::peers_required()) FAIL() << ::kv::test::peer_name(p) << " is not installed";       \
      GTEST_SKIP() << ::kv::test::peer_name(p) << " is not installed (scripts/install-deps.sh --peers)"; \
    }                                                                                                    \
  } while (0)

// The lines of a driver's output that start with `flag` ("A" or "D").
inline std::vector<std::string> lines_with(const std::string& output, char flag) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < output.size()) {
    size_t end = output.find('\n', at);
    if (end == std::string::npos) end = output.size();
    std::string line = output.substr(at, end - at);
    if (!line.empty() && line[0] == flag) out.push_back(line);
    at = end + 1;
  }
  return out;
}

// What the spreadsheet peers make of `file` when they turn it into CSV: LibreOffice (reading it as
// UTF-8 text when it is a text file) and Gnumeric, one entry a peer that is installed; a peer that
// is missing fails the test when peers are required. `work` is a folder for their output.
struct PeerCsv {
  std::string peer;
  int exit_code = 0;
  std::string text;
};
inline std::vector<PeerCsv> spreadsheet_csv_of(const std::filesystem::path& file, const std::filesystem::path& work) {
  std::filesystem::create_directories(work);
  const std::string stem = file.stem().string();
  struct Command {
    const char* peer;
    const char* check;
    std::string command;
    std::filesystem::path output;
  } commands[] = {
      {"LibreOffice", "command -v soffice",
       "timeout 120 soffice -env:UserInstallation=file://" + work.string() +
           "/profile --headless --infilter=CSV:44,34,76 --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' "
           "--outdir " +
           quoted(work / "lo") + " " + quoted(file),
       work / "lo" / (stem + ".csv")},
      {"Gnumeric", "command -v ssconvert", "timeout 120 ssconvert " + quoted(file) + " " + quoted(work / "g.csv"),
       work / "g.csv"},
  };
  std::vector<PeerCsv> results;
  for (const Command& c : commands) {
    if (run_command(c.check).exit_code != 0) {
      if (peers_required()) ADD_FAILURE() << c.peer << " is not installed";
      continue;
    }
    PeerCsv r{c.peer, run_command(c.command).exit_code, {}};
    std::ifstream in(c.output, std::ios::binary);
    r.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    results.push_back(r);
  }
  return results;
}

}  // namespace kv::test
