// The resident engine: going resident, the request frame, the dispatcher's table and slot checks,
// RemoveEngine, and the critical-error hook around requests.
#include <gtest/gtest.h>

#include "engine/dispatcher.h"
#include "platform/dos_calls.h"
#include "tests/engine/engine_fixture.h"

namespace kv::test {
namespace {

using namespace kv::client;
using engine::RequestFrame;

// A frame of `count` 16-bit arguments, all holding `fill`.
struct RawFrame {
  // The frame points into this array, so a RawFrame has to stay where it was built: the pointers
  // of a copy would still lead to the words of the first. Seven is the largest argument count in
  // the function list, and the constructor's count must not be higher.
  std::array<int16_t, 7> words{};
  RequestFrame frame;
  RawFrame(int count, int16_t fill) {
    frame.count = count;
    for (int i = 0; i < count; ++i) {
      words[static_cast<size_t>(i)] = fill;
      frame.args[static_cast<size_t>(i)].word = &words[static_cast<size_t>(i)];
    }
  }
  // Raises the engine's interrupt directly, with the function number in AX and the frame's address
  // beside it. Going round the client functions lets a test send numbers outside the list and set
  // arguments by position.
  void raise(pc::Machine& pc, uint16_t function) {
    pc::Regs r;
    r.ax = function;
    r.frame = &frame;
    pc.int86(engine::kEngineInterrupt, r);
  }
};

TEST(EngineResidency, GoesResidentBehindTheSignatureAndFreesItsEnvironment) {
  ResidentEngine e;
  pc::FarPtr v = pc::dos::get_vector(e.pc(), engine::kEngineInterrupt);
  // The signature stands in the four bytes directly in front of the handler's entry, so it is
  // found from the vector alone.
  EXPECT_EQ(e.pc().memory().read_text(pc::linear(v.segment, static_cast<uint16_t>(v.offset - 4)), 4), "GJ58");
  // Type 3 is how DOS reports a program that ended but stayed resident; a normal end gives 0.
  EXPECT_EQ(e.pc().loader().termination_type(), 3);
  EXPECT_EQ(e.pc().loader().return_code(), 0);
  std::shared_ptr<engine::EngineState> state = engine::resident_engine(e.pc());
  ASSERT_NE(state, nullptr);
  uint16_t psp = state->residency.psp;
  // Only the resident block is left to the engine: the environment went back to DOS.
  std::vector<pc::DosArena::Block> owned = e.pc().arena().blocks_owned_by(psp);
  ASSERT_EQ(owned.size(), 1u);
  EXPECT_EQ(owned[0].segment, psp);
  // A paragraph is 16 bytes, so the resident block must stay below 8 KB.
  EXPECT_LT(owned[0].paragraphs, 0x200);
}

// On a PC where the engine never ran, the check must answer 0 without a request being served.
TEST(EngineResidency, InstallationCheckFailsWhenTheVectorPointsElsewhere) {
  TempPc plain;
  EXPECT_EQ(engine_installed(plain.machine()), 0);
}

// Under DOS 1.10 the program has to end in the normal way, with type 0, and leave the engine's
// vector as it found it. The only trace is the message on the screen.
TEST(EngineResidency, RefusesDosBeforeTwo) {
  TempPcOptions options;
  options.configure = [](pc::MachineConfig& c) {
    c.dos_major = 1;
    c.dos_minor = 10;
  };
  TempPc old(options);
  engine::register_engine(old.programs());
  std::ofstream(old.folder('C') / "KVRTI.EXE") << pc::program_file_text(engine::kEngineProgram);
  // Read before the program runs, since it is the value that must still be there afterwards.
  pc::FarPtr before = pc::dos::get_vector(old.machine(), engine::kEngineInterrupt);
  old.machine().loader().exec("C:\\KVRTI.EXE", "");
  EXPECT_EQ(old.machine().loader().termination_type(), 0);
  EXPECT_EQ(pc::dos::get_vector(old.machine(), engine::kEngineInterrupt), before);
  EXPECT_EQ(engine_installed(old.machine()), 0);
  std::string screen;
  // Reads the first 25 cells of the top row, as many as the message has characters. The step of
  // two bytes passes over the attributes.
  for (int col = 0; col < 25; ++col) {
    screen.push_back(
        static_cast<char>(old.machine().memory().read8(pc::linear(0xB800, static_cast<uint16_t>(2 * col)))));
  }
  EXPECT_EQ(screen, "DOS 2.0 or later required");
}

TEST(EngineResidency, RemoveEngineRestoresTheVectorAndFreesTheBlock) {
  TempPc t;
  // This has to be read before the engine starts, because it is what RemoveEngine must put back.
  pc::FarPtr before = pc::dos::get_vector(t.machine(), engine::kEngineInterrupt);
  engine::register_engine(t.programs());
  std::ofstream(t.folder('C') / "KVRTI.EXE") << pc::program_file_text(engine::kEngineProgram);
  t.machine().loader().exec("C:\\KVRTI.EXE", "");
  ASSERT_EQ(engine_installed(t.machine()), 1);
  // The PSP, the handler address and the critical-error vector are noted while the engine is
  // resident. Afterwards resident_engine gives null, and the vector no longer leads to the
  // handler.
  uint16_t psp = engine::resident_engine(t.machine())->residency.psp;
  pc::FarPtr handler = pc::dos::get_vector(t.machine(), engine::kEngineInterrupt);
  pc::FarPtr critical = pc::dos::get_vector(t.machine(), 0x24);

  RemoveEngine(t.machine());
  EXPECT_EQ(pc::dos::get_vector(t.machine(), engine::kEngineInterrupt), before);
  EXPECT_EQ(pc::dos::get_vector(t.machine(), 0x24), critical);
  EXPECT_EQ(engine_installed(t.machine()), 0);
  EXPECT_FALSE(t.machine().interrupts().has_handler(handler));
  // Owner 0 marks a free block, so the engine's memory went back to DOS.
  EXPECT_EQ(t.machine().arena().owner_of(psp), 0);
  EXPECT_EQ(engine::resident_engine(t.machine()), nullptr);
  // With no engine resident there is nothing to close, and that counts as success.
  EXPECT_TRUE(engine::close_all_engine_files(t.machine()));
}

TEST(EngineResidency, RequestsPutBackTheCallersCriticalHandlerAndPsp) {
  ResidentEngine e;
  pc::FarPtr critical = pc::dos::get_vector(e.pc(), 0x24);
  uint16_t psp = e.pc().loader().current_psp();
  int16_t s = -1;
  // The file does not exist, so the request fails. The caller's handler and PSP must be back after
  // a failed request too, not only after one that went well.
  OpenDataFile(e.pc(), s, 0, "C:\\NONE.DBF");
  EXPECT_EQ(s, 1);
  EXPECT_EQ(pc::dos::get_vector(e.pc(), 0x24), critical);
  EXPECT_EQ(e.pc().loader().current_psp(), psp);
}

// Files and buffers the engine takes during a request belong to the engine, not to the program that
// asked: they outlive it, as a database opened by one program stays open for the next.
TEST(EngineResidency, OpenFilesOutliveTheClientProgram) {
  ResidentEngine e;
  ASSERT_EQ(e.create("C:\\STAY.DBF", {field("A", 'C', 4)}), 0);
  e.temp().programs().add(pc::ProgramInfo{"CLIENT", 0x100, [&e](pc::ProgramContext& ctx) {
                                            int16_t s = -1;
                                            // The program opens the file and inserts a record but
                                            // does not close it. It then ends, and the requests
                                            // below come from outside it.
                                            OpenDataFile(ctx.pc, s, 0, "C:\\STAY.DBF");
                                            e.put(e.record_buffer(0), "left");
                                            InsertRecord(ctx.pc, s, 0, 1);
                                          }});
  std::ofstream(e.temp().folder('C') / "CLIENT.EXE") << pc::program_file_text("CLIENT");
  ASSERT_EQ(e.pc().loader().exec("C:\\CLIENT.EXE", ""), 0);
  uint16_t count = 0;
  int16_t s = -1;
  GetRecordCount(e.pc(), s, 0, count);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(count, 1);
  CloseDataFile(e.pc(), s, 0);
  EXPECT_EQ(s, 0);
  // The records begin at byte 66. Each takes one byte more than its field, here a blank in front
  // of "left", and 1Ah ends the file.
  EXPECT_EQ(e.host_bytes('C', "STAY.DBF").substr(66), " left\x1A");
}

// The host's way out (terminal closed, SIGTERM): what waits in the buffers reaches the files.
TEST(EngineResidency, CloseAllEngineFilesWritesWhatIsPending) {
  ResidentEngine e;
  ASSERT_EQ(e.create("C:\\KEEP.DBF", {field("A", 'C', 4)}), 0);
  int16_t s = -1;
  CreateMemoFile(e.pc(), s, "C:\\KEEP.DBT");
  OpenDataFile(e.pc(), s, 2, "C:\\KEEP.DBF");
  OpenMemoFile(e.pc(), s, 1, "C:\\KEEP.DBT");
  e.put(e.record_buffer(2), "abcd");
  InsertRecord(e.pc(), s, 2, 1);
  InsertRecord(e.pc(), s, 2, 2);
  e.put(e.memo_buffer(1), std::string("memo\x1A\x1A", 6) + '\0');
  std::string number(10, ' ');
  WriteMemo(e.pc(), s, 1, number);
  ASSERT_EQ(s, 0);
  // An empty file is 66 bytes of header and the end mark; the two inserted records are still in
  // the engine's buffer.
  EXPECT_EQ(e.host_bytes('C', "KEEP.DBF").size(), 67u);  // nothing written yet

  EXPECT_TRUE(engine::close_all_engine_files(e.pc()));
  std::string dbf = e.host_bytes('C', "KEEP.DBF");
  // Two records of 5 bytes and the end mark bring the file to 77 bytes.
  EXPECT_EQ(dbf.size(), 66u + 2 * 5 + 1);
  // Byte 4 begins the record count in the header, so the header was written along with the
  // records.
  EXPECT_EQ(dbf[4], 2);
  // The memo file begins with the number of its next free block. The memo went into block 1, so
  // the number is 2, low byte first.
  EXPECT_EQ(e.host_bytes('C', "KEEP.DBT").substr(0, 4), std::string("\x02\0\0\0", 4));
  // Everything is closed: the slots are empty and the engine still serves requests.
  CloseDataFile(e.pc(), s, 2);
  // Closing slot 2 again must fail, which shows that the slot was emptied and not merely flushed.
  EXPECT_EQ(s, 1);
  EXPECT_EQ(e.error_location(), 390);
  OpenDataFile(e.pc(), s, 0, "C:\\KEEP.DBF");
  EXPECT_EQ(s, 0);
}

// Argument counts and slot positions, as the function list gives them.
struct FunctionRow {
  uint16_t function;
  int argc;
  // Positions count from 0. In most rows the slot stands at 1, as position 0 holds the status.
  int data, index, memo;  // argument positions, -1 = none
};
constexpr FunctionRow kFunctions[] = {
    {0, 0, -1, -1, -1},  {1, 3, 1, -1, -1},   {2, 3, 1, -1, -1},  {3, 1, -1, -1, -1}, {4, 2, 1, -1, -1},
    {5, 3, 1, -1, -1},   {6, 5, 1, -1, -1},   {7, 4, 1, -1, -1},  {8, 3, -1, 1, -1},  {9, 3, 1, -1, -1},
    {10, 3, 1, -1, -1},  {11, 3, -1, 1, -1},  {12, 2, -1, 1, -1}, {13, 2, -1, 1, -1}, {14, 2, -1, 1, -1},
    {15, 5, -1, 1, -1},  {16, 3, -1, 1, -1},  {17, 3, -1, 1, -1}, {18, 3, -1, 1, -1}, {19, 4, 1, 2, -1},
    {20, 4, 1, 2, -1},   {21, 4, 1, 2, -1},   {22, 3, -1, 1, -1}, {23, 2, -1, 0, -1}, {24, 3, 1, -1, -1},
    {25, 3, 1, 2, -1},   {26, 3, 1, -1, -1},  {27, 3, -1, 1, -1}, {28, 3, -1, 1, -1}, {29, 5, 1, -1, -1},
    {30, 5, -1, -1, -1}, {31, 3, 1, -1, -1},  {32, 2, 1, -1, -1}, {33, 2, -1, 1, -1}, {34, 1, -1, -1, -1},
    {35, 1, -1, -1, -1}, {36, 3, -1, 1, -1},  {37, 3, -1, -1, 1}, {38, 2, -1, -1, 1}, {39, 3, -1, -1, 1},
    {40, 3, -1, -1, 1},  {41, 2, -1, -1, -1}, {42, 3, -1, -1, 1}, {43, 7, 1, -1, -1}, {44, 3, 1, -1, -1},
    {45, 4, -1, 1, -1},  {46, 2, -1, 1, -1},
};

TEST(EngineDispatcher, TableMatchesTheFunctionList) {
  // The rows must cover each function before the loop compares them; the list runs from 0 to 46,
  // so there are 47.
  ASSERT_EQ(std::size(kFunctions), size_t{engine::kFunctionCount});
  const engine::RequestTable& table = engine::request_table();
  for (const FunctionRow& row : kFunctions) {
    SCOPED_TRACE(row.function);
    // The distance from the start of the array is the row's index, so this keeps the rows in the
    // order of their function numbers.
    EXPECT_EQ(row.function, &row - kFunctions);
    EXPECT_EQ(engine::kArgumentCount[row.function], row.argc);
    EXPECT_NE(table[row.function], nullptr);
    const engine::SlotArguments& slots = engine::slot_arguments()[row.function];
    EXPECT_EQ(slots.data, row.data);
    EXPECT_EQ(slots.index, row.index);
    EXPECT_EQ(slots.memo, row.memo);
  }
}

// Every function with a slot, given a slot one past its range, fails with the slot's location and
// code 24h, writes only the status and keeps DosError cleared.
TEST(EngineDispatcher, BadSlotsEndTheRequestWithTheirLocation) {
  ResidentEngine e;
  for (const FunctionRow& row : kFunctions) {
    // SetExactCompare is left out because it ignores a bad slot without setting a status or an
    // error, as a later test shows. Functions that take no slot have nothing to check here.
    if (row.function == engine::SetExactCompare || (row.data < 0 && row.index < 0 && row.memo < 0)) continue;
    SCOPED_TRACE(row.function);
    RawFrame f(row.argc, 0);
    // The status starts at a value the engine does not return here, so the 1 expected below must
    // have been written by the request.
    f.words[0] = -7;
    uint16_t location = 0;
    // Where a function takes both a data and an index slot, only the data slot is made bad; the
    // index slot keeps 0, which is in range.
    if (row.data >= 0) {
      f.words[static_cast<size_t>(row.data)] = 3;
      location = 3;
    } else if (row.index >= 0) {
      f.words[static_cast<size_t>(row.index)] = 8;
      location = 2;
    } else {
      f.words[static_cast<size_t>(row.memo)] = 3;
      location = 4;
    }
    // Copied after the bad slot is set, so the comparison covers the slot argument as well.
    std::array<int16_t, 7> given = f.words;
    f.raise(e.pc(), row.function);
    EXPECT_EQ(f.words[0], 1);
    for (int i = 1; i < row.argc; ++i) EXPECT_EQ(f.words[static_cast<size_t>(i)], given[static_cast<size_t>(i)]) << i;
    EXPECT_EQ(e.error_location(), location);
    EXPECT_EQ(e.error_code(), 0x24);
  }
}

TEST(EngineDispatcher, DataSlotIsCheckedBeforeIndexSlot) {
  ResidentEngine e;
  // Both slots are out of range, the data slot below and the index slot above. Location 3 belongs
  // to the data check and 2 to the index check, so the location tells which one ran first.
  RawFrame f(4, 0);
  f.words[1] = -1;
  f.words[2] = 8;
  f.raise(e.pc(), engine::ReadNextRecord);
  EXPECT_EQ(f.words[0], 1);
  EXPECT_EQ(e.error_location(), 3);
}

TEST(EngineDispatcher, FunctionsAbove46AndBadExactCompareSlotsTouchNothing) {
  ResidentEngine e;
  // Leaves a known error behind by flushing index slot 99. If the calls that follow cleared or
  // replaced the error, the location and code read at the end would differ.
  RawFrame before(2, 0);
  before.words[1] = 99;
  before.raise(e.pc(), engine::FlushIndex);  // leaves location 2, code 24h
  // 47 is the first number past the list, and FFFFh is the largest AX can hold.
  for (uint16_t function : {uint16_t{47}, uint16_t{48}, uint16_t{0xFFFF}}) {
    // The frame has the full seven arguments, all 1234, so a write to any of them would show.
    RawFrame f(7, 1234);
    f.raise(e.pc(), function);
    for (int16_t w : f.words) EXPECT_EQ(w, 1234);
  }
  RawFrame exact(2, 9);
  exact.raise(e.pc(), engine::SetExactCompare);
  EXPECT_EQ(exact.words[0], 9);
  EXPECT_EQ(exact.words[1], 9);
  EXPECT_EQ(e.error_location(), 2);
  EXPECT_EQ(e.error_code(), 0x24);
}

TEST(EngineDispatcher, FileNamesAreCutAt64Characters) {
  ResidentEngine e;
  const std::string dirs = "AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/GGGG";
  // The directories are made on the host first, as creating the data file does not make them.
  std::filesystem::create_directories(e.temp().folder('C') / dirs);
  const std::string name = "C:\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\EEEEEEEE\\GGGG\\FFFFFFFF.DB";
  ASSERT_EQ(name.size(), 64u);
  ASSERT_EQ(e.create(name, {field("A", 'C', 1)}), 0);
  int16_t s = -1;
  // The first 64 characters are the name of the file just created. Opening it with six more works
  // only if the engine drops them; otherwise it would look for a file that does not exist.
  OpenDataFile(e.pc(), s, 0, name + "XXXXXX");
  EXPECT_EQ(s, 0);
}

}  // namespace
}  // namespace kv::test
