// KVIMPORT on the ways an import can go wrong or end early: Esc and the quit key, a source that
// vanishes, bad source files, a full or write-protected data drive, and more rows than a database
// can hold. Each ends in the main menu without a fault, with the records written so far readable.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/text_utils.h"
#include "tests/import/import_rig.h"
#include "tests/support/golden.h"

namespace kv::test {
namespace {

// The default import of the only file of the data directory: options, editor and database name
// taken as they come.
constexpr const char* kDefaultImport = "C{F10}{Enter}{F10}{F10}{Enter}{Enter}";

// A text with NUL bytes in it.
template <size_t N>
std::string bytes_of(const char (&text)[N]) {
  return std::string(text, N - 1);
}

std::string row_of(const std::string& snapshot, int row) {
  size_t at = 0;
  for (int r = 1; r < row; ++r) at = snapshot.find('\n', at) + 1;
  return snapshot.substr(at, snapshot.find('\n', at) - at);
}

TEST(ImportExits, EscInTheMenuAndTheQuitKeyLeaveWithTheDatabaseOfTheStart) {
  for (const char* keys : {"{Esc}", "C{Alt-F10}", "C{F10}{Enter}{F10}{Alt-F10}"}) {
    ImportRig rig(keys);
    rig.write_data("SALES.ASC", "A,B\r\n1,2\r\n");
    rig.shared.data_path = "\\DATA\\";
    rig.run();
    EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"})) << keys;
    EXPECT_EQ(rig.shared.database_name, "OLD") << keys;
    EXPECT_EQ(rig.shared.data_path, "\\DATA\\") << keys;
    EXPECT_EQ(rig.shared.menu_request, 0) << keys;
    EXPECT_EQ(rig.shared.slot_buffer_a[0], 0) << keys << ": the main menu's database was closed";
  }
}

TEST(ImportExits, ProgramDiskPromptOnlyOnADisketteSystemWhoseSourceDriveIsTheProgramDrive) {
  for (int hard_disk : {0, 1}) {
    ProgramRigOptions options = ImportRig::with_engine();
    options.diskette_system = true;
    ImportRig rig(hard_disk == 0 ? "{Esc}{Enter}" : "{Esc}", options);
    rig.shared.hard_disk = static_cast<int16_t>(hard_disk);
    rig.shared.data_drive = "A:";
    rig.shared.data_path = "\\";
    rig.run("");
    EXPECT_EQ(rig.rig.started.size(), 1u);
    EXPECT_EQ(rig.first_showing("Please put PROGRAM disk in drive A:") >= 0, hard_disk == 0) << hard_disk;
  }
}

TEST(ImportSource, AFileThatVanishesBeforeItIsReadBringsTheDialogBack) {
  // Wait 3 is the option screen: the file is gone when it is answered.
  ImportRig rig("C{F10}{Enter}{F10}{Enter}{Esc}{Esc}");
  rig.write_data("SALES.ASC", "A,B\r\n1,2\r\n");
  rig.rig.at_wait(3, [&rig] { std::filesystem::remove(rig.data_folder() / "SALES.ASC"); });
  rig.run();
  ASSERT_EQ(rig.snapshots().size(), 7u);
  EXPECT_EQ(row_of(rig.snapshots()[4], 10).substr(14), "C:\\DATA\\SALES.ASC not found !!!" + std::string(35, ' '));
  EXPECT_NE(rig.snapshots()[5].find("A S C I I   F i l e   S e l e c t i o n"), std::string::npos);
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

// A source of 4 GiB could never be read to its end through DOS's 32-bit file position: DOS refuses
// to open it and the import says why, instead of reading it round and round (a sparse file).
TEST(ImportSource, ASourceTooLargeForDosIsRefusedWithAMessage) {
  ImportRig rig("C{F10}{Enter}{F10}{Enter}{Esc}{Esc}");
  rig.write_data("HUGE.ASC", "");
  std::filesystem::resize_file(rig.data_folder() / "HUGE.ASC", uint64_t{1} << 32);
  rig.run();
  ASSERT_EQ(rig.snapshots().size(), 7u);
  EXPECT_EQ(common::trim(row_of(rig.snapshots()[4], 10)), "C:\\DATA\\HUGE.ASC is too large for DOS !!!");
  EXPECT_NE(rig.snapshots()[5].find("A S C I I   F i l e   S e l e c t i o n"), std::string::npos);
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

TEST(ImportSource, TheListAndTypedNames) {
  // 65 files: two pages; "s" typed and completed finds SALES.ASC on the second page.
  ImportRig rig("C{F10}{PgDn}{PgUp}sales{Enter}{Esc}{Esc}{Esc}");
  for (int i = 0; i < 64; ++i) rig.write_data("F" + std::to_string(100 + i) + ".ASC", "A\r\n1\r\n");
  rig.write_data("SALES.ASC", "A\r\n1\r\n");
  rig.write_data("SALES.WK1", "x");
  rig.run();
  const auto& shots = rig.snapshots();
  ASSERT_GE(shots.size(), 5u);
  EXPECT_NE(shots[2].find("PgDn"), std::string::npos);
  EXPECT_EQ(shots[2].find("PgUp"), std::string::npos);
  EXPECT_NE(shots[3].find("PgUp"), std::string::npos);
  EXPECT_EQ(shots[3].find("F100.ASC"), std::string::npos);  // the second page holds the 65th name alone
  EXPECT_NE(shots[4].find("F100.ASC"), std::string::npos);
  EXPECT_NE(rig.first_showing("Field separator"), -1) << "the typed name was found and the options shown";
}

TEST(ImportSource, ChangingTheDriveTakesThatDrivesDirectory) {
  ProgramRigOptions options = ImportRig::with_engine();
  options.drives = {'C', 'D'};
  ImportRig rig("CD{Enter}{Esc}{Esc}", options);
  rig.run();
  // D: has its root as current directory; a drive DOS does not know is refused with a message.
  EXPECT_NE(rig.first_showing("Path     : \\___"), -1);
  ImportRig refused("CQ{Enter}{Enter}{Esc}{Esc}");
  refused.run();
  EXPECT_NE(refused.first_showing("Drive/Subdirectory error!"), -1);
  EXPECT_NE(refused.first_showing("Drive    : C"), -1);
}

struct BadSource {
  const char* name;
  std::string bytes;
  int records;  // -1: only that the import ends cleanly
  int fields;
};

std::string garbage(size_t n) {
  std::string bytes(n, '\0');
  uint32_t x = 12345;
  for (char& c : bytes) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 16);
  }
  return bytes;
}

std::string wide_line(int columns) {
  std::string line;
  for (int i = 1; i <= columns; ++i) line += std::to_string(i % 10) + (i < columns ? "," : "\r\n");
  return line;
}

TEST(ImportSource, BadSourcesImportWithoutFault) {
  const BadSource sources[] = {
      {"NULS", bytes_of("A,B\r\nx\0y,1\r\n"), 1, 2},
      {"QUOTES", "A,B\r\n\"open,1\r\nq\"x\",\"2\r\n\"\"\"\r\n", 3, 2},
      {"LONG", "A\r\n" + std::string(100000, 'x') + "\r\n", 1, 1},
      {"WIDE", wide_line(200) + wide_line(200), 1, 128},
      {"LINUX", "A,B\nx,1\ny,2\n", 2, 2},
      {"GARBAGE", garbage(20000), -1, -1},
  };
  for (const BadSource& source : sources) {
    ImportRig rig(std::string(kDefaultImport) + "{Enter}{Enter}");
    rig.write_data(std::string(source.name) + ".ASC", source.bytes);
    rig.run();
    EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"})) << source.name;
    if (source.records < 0 && rig.shared.database_name == "OLD") continue;  // the engine refused the table
    ASSERT_EQ(rig.shared.database_name, source.name);
    const DatabaseDump dump = rig.records(source.name);
    EXPECT_EQ(dump.status, 0) << source.name;
    EXPECT_EQ(dump.records.size(), rig.shared.record_count) << source.name;
    if (source.records >= 0) {
      EXPECT_EQ(static_cast<int>(dump.records.size()), source.records) << source.name;
    }
    if (source.fields >= 0) {
      EXPECT_EQ(static_cast<int>(dump.fields.size()), source.fields) << source.name;
    }
  }
}

TEST(ImportSource, AnEmptyFileIsSaidToBeEmptyAndNothingIsMade) {
  for (const std::string& bytes : {std::string(), std::string("\x1a")}) {
    ImportRig rig("C{F10}{Enter}{F10}{Enter}");
    rig.write_data("EMPTY.ASC", bytes);
    rig.run();
    ASSERT_FALSE(rig.snapshots().empty());
    const std::string& last = rig.snapshots().back();
    EXPECT_NE(last.find("Empty file !!!"), std::string::npos) << last;
    EXPECT_EQ(rig.first_showing("F i e l d"), -1) << "no Fields Adjust table";
    EXPECT_FALSE(std::filesystem::exists(rig.data_folder() / "EMPTY.DBF"));
    EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
    EXPECT_EQ(rig.shared.database_name, "OLD");
  }
}

TEST(ImportSource, NoFieldsToImportRefusedOnACleanRow25) {
  // F10 in Fields Adjust with every field off: the message, and the prompt alone on row 25.
  ImportRig rig("C{F10}{Enter}{F10}N{Enter}{F10}{Esc}{Esc}{Esc}{Esc}");
  rig.write_data("ONE.ASC", "A\r\nx\r\n");
  rig.run();
  const int message = rig.first_showing("No fields were selected !!");
  ASSERT_GE(message, 0);
  const std::string& shot = rig.snapshots()[static_cast<size_t>(message)];
  EXPECT_NE(shot.find("\nPress Enter to Continue" + std::string(57, ' ') + "\n"), std::string::npos) << shot;
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

TEST(ImportSource, ATextInsideAFieldIsCutAtItsNulAndQuotesAreRead) {
  ImportRig rig(kDefaultImport);
  rig.write_data("Q.ASC", bytes_of("A,B\r\nx\0y,\"say \"\"hi\"\"\"\r\n"));
  rig.run();
  const DatabaseDump dump = rig.records("Q");
  ASSERT_EQ(dump.records.size(), 1u);
  EXPECT_EQ(dump.records[0], "x  say \"hi\"");
}

TEST(ImportSource, RandomRecordsThroughTheOptionScreen) {
  // Field names N, returns/linefeeds N, 3 fields a record, record separator ";".
  ImportRig rig("C{F10}{Enter}{Enter}{Enter}N{Enter}{Enter}N{Enter}3{Enter};{F10}{F10}{Enter}{Enter}");
  rig.write_data("R.ASC", "a,b,c,;d,e,f,;");
  rig.run();
  EXPECT_TRUE(matches_golden(rig.snapshots()[10], "import/ascii_options_random"));
  const DatabaseDump dump = rig.records("R");
  EXPECT_EQ(dump.fields, (std::vector<std::string>{"FIELD1 C 1.0", "FIELD2 C 1.0", "FIELD3 C 1.0"}));
  EXPECT_EQ(dump.records, (std::vector<std::string>{"abc", "def"}));
}

TEST(ImportOptions, RefusedAnswersAndF9WithoutSettingsFilesBeep) {
  // "X" for a Y/N value, 15 decimals, 0 fields: each refused with a beep; F9 finds no settings file.
  ImportRig rig("C{F10}{Enter}{Down}X{Enter}{Down}{Down}15{Enter}{Down}{Down}0{Enter}{F9}{Esc}{Esc}{Esc}");
  rig.write_data("S.ASC", "A\r\n1\r\n");
  rig.run();
  EXPECT_EQ(rig.rig.error_beeps(), 4);
  ASSERT_EQ(rig.snapshots().size(), 19u);
  // After F9 the same screen again, the focus on its first option.
  EXPECT_NE(rig.snapshots()[16].find("Field separator"), std::string::npos);
  EXPECT_NE(rig.snapshots()[16].find("cursor 6,37 on"), std::string::npos);
}

TEST(ImportTransfer, MoreRowsThanRecordNumbersStopAtTheLastOne) {
  std::string bytes = "N\r\n";
  for (int i = 1; i <= 65536; ++i) bytes += std::to_string(i) + "\r\n";
  // Examining off: only the name row is read before the transfer.
  ImportRig rig("C{F10}{Enter}{Down}N{F10}{F10}{Enter}{Enter}{Enter}");
  rig.write_data("BIG.ASC", bytes);
  rig.run();
  const int message = rig.first_showing("Only the first 65535 rows were imported");
  ASSERT_GE(message, 0);
  EXPECT_NE(rig.snapshots()[static_cast<size_t>(message)].find("65537"), std::string::npos);  // the line counter
  EXPECT_EQ(rig.shared.database_name, "BIG");
  EXPECT_EQ(rig.shared.record_count, 65535);
  const DatabaseDump dump = rig.records("BIG");
  ASSERT_EQ(dump.records.size(), 65535u);
  EXPECT_EQ(common::trim(dump.records.back()), "65535");
}

TEST(ImportTransfer, AFullDiskStopsTheTransferAndKeepsTheRecordsWritten) {
  std::string bytes = "NAME,VALUE\r\n";
  for (int i = 1; i <= 3000; ++i) bytes += "ROW" + std::to_string(10000 + i) + "," + std::to_string(i) + ".5\r\n";
  ProgramRigOptions options = ImportRig::with_engine();
  options.configure = [size = bytes.size()](pc::MachineConfig& config) {
    for (pc::DriveSpec& d : config.drives) {
      if (d.letter == 'C') d.capacity_bytes = size + 24000;
    }
  };
  // The engine error screen: E leaves for the main menu.
  ImportRig rig(std::string(kDefaultImport) + "E", options);
  rig.write_data("FULL.ASC", bytes);
  rig.run();
  EXPECT_NE(rig.first_showing("Write/Disk Full"), -1);
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
  const DatabaseDump dump = rig.records("FULL");
  ASSERT_EQ(dump.status, 0);
  ASSERT_GT(dump.records.size(), 100u);
  EXPECT_LT(dump.records.size(), 3000u);
  for (size_t i = 0; i < dump.records.size(); ++i) {
    ASSERT_EQ(dump.records[i].substr(0, 8), "ROW" + std::to_string(10001 + i)) << i;
  }
}

// The file on disk is a whole record file: its size is the header, the counted records and the 1Ah
// end mark; the count of its header is returned.
uint32_t whole_file_count(const std::string& bytes) {
  auto le = [&](size_t at, size_t n) {
    uint32_t v = 0;
    for (size_t i = n; i-- > 0;) v = (v << 8) | static_cast<uint8_t>(bytes[at + i]);
    return v;
  };
  const uint32_t count = le(4, 4);
  EXPECT_EQ(bytes.size(), le(8, 2) + uint64_t{count} * le(10, 2) + 1) << "a fragment or uncounted records";
  EXPECT_EQ(bytes.back(), '\x1A');
  return count;
}

// The disk fills up in the middle of the transfer. Re-try once a file has been deleted goes on where
// the transfer stopped and loses no row; Exit leaves a whole file of the rows that reached the disk.
TEST(ImportTransfer, AFullDiskThenRetryAfterSpaceIsFreedOrExit) {
  std::string bytes = "NAME,VALUE\r\n";
  for (int i = 1; i <= 3000; ++i) bytes += "ROW" + std::to_string(10000 + i) + "," + std::to_string(i) + ".5\r\n";
  for (const char* answer : {"R", "E"}) {
    SCOPED_TRACE(answer);
    ProgramRigOptions options = ImportRig::with_engine();
    options.configure = [size = bytes.size()](pc::MachineConfig& config) {
      for (pc::DriveSpec& d : config.drives) {
        if (d.letter == 'C') d.capacity_bytes = size + 54000;
      }
    };
    const bool retry = std::string(answer) == "R";
    // The last Enter of the default import is the answer to "Transfer Complete": here it comes after
    // the answer to the error.
    const std::string keys = std::string(kDefaultImport);
    ImportRig rig(keys.substr(0, keys.rfind("{Enter}")) + answer + "{Enter}", options);
    rig.write_data("FULL.ASC", bytes);
    std::ofstream(rig.rig.folder('C') / "FILLER", std::ios::binary) << std::string(30000, 'f');
    // While the error is on the screen the user deletes a file.
    for (int wait = 0; wait < 20 && retry; ++wait) {
      rig.rig.at_wait(wait, [&rig] {
        if (pc::snapshot_text(rig.rig.pc()).find("Write/Disk Full") != std::string::npos) {
          std::filesystem::remove(rig.rig.folder('C') / "FILLER");
        }
      });
    }
    rig.run();
    ASSERT_NE(rig.first_showing("Write/Disk Full"), -1);
    EXPECT_EQ(rig.first_showing("T r a n s f e r   C o m p l e t e") != -1, retry);
    const uint32_t count = whole_file_count(rig.read_data("FULL.DBF"));
    const DatabaseDump dump = rig.records("FULL");
    ASSERT_EQ(dump.status, 0);
    ASSERT_EQ(dump.records.size(), count);
    if (retry) {
      EXPECT_EQ(count, 3000u);
      EXPECT_EQ(rig.shared.database_name, "FULL");
    } else {
      EXPECT_GT(count, 100u);
      EXPECT_LT(count, 3000u);
      EXPECT_EQ(rig.shared.database_name, "OLD");
    }
    for (size_t i = 0; i < dump.records.size(); ++i) {
      ASSERT_EQ(dump.records[i].substr(0, 8), "ROW" + std::to_string(10001 + i)) << i;
    }
  }
}

TEST(ImportTransfer, AWriteProtectedDataDriveEndsInTheErrorHandler) {
  ProgramRigOptions options = ImportRig::with_engine();
  options.drives = {'C', 'D'};
  options.read_only = {'D'};
  ImportRig rig(std::string(kDefaultImport) + "{Enter}", options);
  std::ofstream(rig.rig.folder('D') / "P.ASC") << "A\r\n1\r\n";
  rig.shared.data_drive = "D:";
  rig.shared.data_path = "\\";
  rig.run();
  const std::string last = rig.snapshots().back();
  EXPECT_NE(last.find("Disk write-protected"), std::string::npos) << last;
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
  EXPECT_FALSE(std::filesystem::exists(rig.rig.folder('D') / "P.DBF"));
}

TEST(ImportTransfer, NoMemoryForTheNewDatabasesBuffersLeavesWithTheMessage) {
  ImportRig rig(std::string(kDefaultImport) + "{Enter}");
  rig.write_data("M.ASC", "A\r\n1\r\n");
  // While the database name is asked, everything DOS has left goes to the program.
  rig.rig.at_wait(4, [&rig] {
    for (;;) {
      const pc::dos::Result probe = pc::dos::allocate(rig.rig.pc(), 0xFFFF);
      ASSERT_EQ(probe.error, 8);
      if (probe.value == 0) break;
      ASSERT_TRUE(pc::dos::allocate(rig.rig.pc(), probe.value).ok());
    }
  });
  rig.run();
  EXPECT_NE(rig.first_showing("Not enough memory to allocate buffer space.."), -1);
  EXPECT_EQ(rig.rig.started, (std::vector<std::string>{"KVMAIN"}));
  EXPECT_EQ(rig.shared.database_name, "OLD");
}

}  // namespace
}  // namespace kv::test
