// What the engine's fuzz targets share: one scratch folder per process, made on first use, that holds
// the engine's program file and serves as drive C: of every run.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/kvrti.h"
#include "platform/programs.h"

namespace kv::fuzz {

inline std::filesystem::path make_engine_folder(const char* prefix) {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  char* made = ::mkdtemp(pattern.data());
  std::filesystem::path folder = made != nullptr ? made : "/tmp";
  std::ofstream(folder / "KVRTI.EXE") << pc::program_file_text(engine::kEngineProgram);
  return folder;
}

}  // namespace kv::fuzz
