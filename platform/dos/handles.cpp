// Per-process handle tables; see handles.h.
#include "platform/dos/handles.h"

#include <unistd.h>

namespace kv::pc::dosfs {

// Keeps each process's handles as an array of shared references, so handles on one OpenFile share
// its position and descriptor. `table` builds a process's array on first use, so even a lookup can
// bring its standard devices into being; `close_all` looks without creating. `remove` and
// `close_all` hand the references back, which lets the caller finish a file before its descriptor
// closes.
OpenFile::~OpenFile() {
  if (fd >= 0) ::close(fd);
}

std::shared_ptr<OpenFile> make_device(OpenFile::Kind kind) {
  auto file = std::make_shared<OpenFile>();
  file->kind = kind;
  file->access = 2;
  return file;
}

HandleTable::Table& HandleTable::table(uint16_t psp) {
  auto found = tables_.find(psp);
  if (found != tables_.end()) return found->second;
  Table& fresh = tables_[psp];
  std::shared_ptr<OpenFile> console = make_device(OpenFile::Kind::kCon);
  fresh[0] = console;
  fresh[1] = console;
  fresh[2] = console;
  fresh[3] = make_device(OpenFile::Kind::kAux);
  fresh[4] = make_device(OpenFile::Kind::kPrn);
  return fresh;
}

int HandleTable::add(uint16_t psp, std::shared_ptr<OpenFile> file) {
  Table& handles = table(psp);
  // The lowest free slot wins: once handle 1 is freed, the next file added becomes standard
  // output.
  for (size_t i = 0; i < handles.size(); ++i) {
    if (!handles[i]) {
      handles[i] = std::move(file);
      return static_cast<int>(i);
    }
  }
  return -1;
}

bool HandleTable::has_free(uint16_t psp) {
  for (const std::shared_ptr<OpenFile>& file : table(psp)) {
    if (!file) return true;
  }
  return false;
}

std::shared_ptr<OpenFile> HandleTable::get(uint16_t psp, uint16_t handle) {
  if (handle >= kHandlesPerProcess) return nullptr;
  return table(psp)[handle];
}

std::shared_ptr<OpenFile> HandleTable::remove(uint16_t psp, uint16_t handle) {
  if (handle >= kHandlesPerProcess) return nullptr;
  std::shared_ptr<OpenFile> file = std::move(table(psp)[handle]);
  table(psp)[handle].reset();
  return file;
}

std::vector<std::shared_ptr<OpenFile>> HandleTable::close_all(uint16_t psp) {
  std::vector<std::shared_ptr<OpenFile>> files;
  auto found = tables_.find(psp);
  if (found == tables_.end()) return files;
  for (std::shared_ptr<OpenFile>& file : found->second) {
    if (file) files.push_back(std::move(file));
  }
  // A later call for the same PSP then starts again with fresh devices.
  tables_.erase(found);
  return files;
}

}  // namespace kv::pc::dosfs
