// Using the engine from a plain C++ program: a PC whose drive C: is a folder, the engine KVRTI run
// and resident, then the client module's calls. No screen and no keys are involved.
#include <gtest/gtest.h>

#include <fstream>

#include "client/engine_client.h"
#include "client/far_memory.h"
#include "engine/kvrti.h"
#include "platform/machine.h"
#include "tests/support/temp_pc.h"

using namespace kv::client;

TEST(ReadmeExample, CreateFillAndReadADatabase) {
  kv::test::TempDir folder;  // any folder will do as drive C:
  kv::pc::ProgramRegistry programs;
  kv::engine::register_engine(programs);
  kv::pc::MachineConfig config;
  config.drives.push_back(kv::pc::DriveSpec{'C', {folder.path()}});
  kv::pc::NoKeys no_keys;
  kv::pc::Machine pc(config, programs, no_keys);
  std::ofstream(folder.path() / "KVRTI.EXE") << kv::pc::program_file_text("KVRTI");
  pc.loader().exec("C:\\KVRTI.EXE", "");
  ASSERT_EQ(engine_installed(pc), 1);

  // Two fields, NAME C20 and AGE N3, as 14-byte rows: name (11 bytes), type, length, decimals.
  uint16_t fields = 0, record = 0;
  far_allocate(pc, fields, 2 * 14);
  copy_padded_to_far(pc, fields, 0, "NAME", 11, '\0');
  copy_to_far(pc, fields, 11, std::string{'C', 20, 0});
  copy_padded_to_far(pc, fields, 14, "AGE", 11, '\0');
  copy_to_far(pc, fields, 25, std::string{'N', 3, 0});
  int16_t status = 0;
  CreateDataFile(pc, status, 0, "C:\\PEOPLE.DBF", fields, 2);
  ASSERT_EQ(status, 0);

  // Records travel through a record buffer in far memory, registered once per slot.
  far_allocate(pc, record, 23);
  SetRecordBuffer(pc, status, 0, record);
  OpenDataFile(pc, status, 0, "C:\\PEOPLE.DBF");
  ASSERT_EQ(status, 0);
  copy_to_far(pc, record, 0, "Ada Lovelace         36");
  InsertRecord(pc, status, 0, 1);
  copy_to_far(pc, record, 0, "Alan Turing          41");
  InsertRecord(pc, status, 0, 2);
  CloseDataFile(pc, status, 0);  // writes the buffered records and the header
  ASSERT_EQ(status, 0);

  OpenDataFile(pc, status, 0, "C:\\PEOPLE.DBF");
  uint16_t count = 0;
  GetRecordCount(pc, status, 0, count);
  EXPECT_EQ(count, 2);
  int16_t deleted = 0;
  ReadRecord(pc, status, 0, 2, deleted);
  std::string text(23, ' ');
  copy_from_far(pc, record, 0, text);
  EXPECT_EQ(text, "Alan Turing          41");
  CloseDataFile(pc, status, 0);
  RemoveEngine(pc);
  EXPECT_EQ(engine_installed(pc), 0);
}
