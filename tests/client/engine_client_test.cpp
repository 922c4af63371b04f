// The client module: the installation check, the frame each call builds, the far-memory routines
// and the retry wrapper.
#include <gtest/gtest.h>

#include <bit>

#include "client/engine_call.h"
#include "client/engine_client.h"
#include "client/far_memory.h"
#include "engine/engine_api.h"
#include "platform/dos_calls.h"
#include "tests/support/temp_pc.h"

namespace kv::test {
namespace {

using namespace kv::client;

// A stand-in for the engine that records each frame and answers every 16-bit argument with
// 100 + its position and every string with "T" + its position.
struct FrameRecorder {
  // Taken from AX, where the client puts the function number.
  uint16_t function = 0;
  std::string kinds;  // one letter per argument: w (16-bit) or t (text)
};

// Puts the recorder in the engine's place before each test: a signature and a handler in DOS
// memory, with the engine's interrupt vector pointing at the handler. Calls then run through the
// real client code, and the tests look at `seen` and at the values that came back.
class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uint16_t segment = 0;
    far_allocate(pc, segment, 16);
    ASSERT_NE(segment, 0);
    // The four signature characters fill offsets 0 to 3 and the handler starts at 4, so the
    // signature lies directly in front of the address in the vector, where the installation check
    // looks.
    pc.memory().write_text(pc::linear(segment, 0), "GJ58");
    pc::FarPtr handler{segment, 4};
    pc.interrupts().attach(handler, [this](pc::Regs& r) {
      auto* frame = static_cast<engine::RequestFrame*>(r.frame);
      seen.function = r.ax;
      // Cleared on each call, so `seen` describes the latest frame and not a sum of several.
      seen.kinds.clear();
      for (int i = 0; i < frame->count; ++i) {
        engine::Arg& a = frame->args[static_cast<size_t>(i)];
        seen.kinds += a.text != nullptr ? 't' : 'w';
        // The answer depends on the position, so a client that puts an output into the wrong slot
        // returns a visibly wrong number.
        if (a.word != nullptr) *a.word = static_cast<int16_t>(100 + i);
        // Replaces at most two characters. A ten-character block keeps its length, while the
        // one-character "X" grows to "T2".
        if (a.text != nullptr) a.text->replace(0, 2, "T" + std::to_string(i));
      }
    });
    pc::dos::set_vector(pc, engine::kEngineInterrupt, handler);
  }

  TempPc temp;
  // Refers into `temp`, which must therefore be declared, and so constructed, before it.
  pc::Machine& pc = temp.machine();
  FrameRecorder seen;
};

TEST_F(ClientTest, InstallationCheckReadsTheSignatureInFrontOfTheVector) {
  EXPECT_EQ(engine_installed(pc), 1);
  pc::FarPtr v = pc::dos::get_vector(pc, engine::kEngineInterrupt);
  // Changes just the last signature character. The vector still leads to a working handler, so the
  // 0 below can come only from the comparison of the signature.
  pc.memory().write8(pc::linear(v.segment, 3), '7');
  EXPECT_EQ(engine_installed(pc), 0);
}

// Runs each client function once against a table of expected frames. The machine argument is not
// part of a frame: CreateDataFile passes status, number, name and two more numbers, hence "wwtww".
TEST_F(ClientTest, EveryCallBuildsItsFrameInClientOrder) {
  int16_t s = 0, a = 0, b = 0;
  uint16_t n = 0;
  std::string block(10, ' ');
  struct Case {
    uint16_t function;
    std::function<void()> call;
    const char* kinds;
  };
  // One row per function, numbered 0 to 42 without a gap. A new engine function needs its row
  // here, as nothing else in the test would notice that it is absent.
  const Case cases[] = {
      {0, [&] { RemoveEngine(pc); }, ""},
      {1, [&] { SetRecordBuffer(pc, s, 0, 1); }, "www"},
      {2, [&] { OpenDataFile(pc, s, 0, "X"); }, "wwt"},
      {3, [&] { GetErrorLocation(pc, n); }, "w"},
      {4, [&] { CloseDataFile(pc, s, 0); }, "ww"},
      {5, [&] { GetRecordCount(pc, s, 0, n); }, "www"},
      {6, [&] { GetFileStructure(pc, s, 0, 1, a, b); }, "wwwww"},
      {7, [&] { ReadRecord(pc, s, 0, 1, a); }, "wwww"},
      {8, [&] { SetKeyBuffer(pc, s, 0, 1); }, "www"},
      {9, [&] { DeleteRecord(pc, s, 0, 1); }, "www"},
      {10, [&] { RecallRecord(pc, s, 0, 1); }, "www"},
      {11, [&] { OpenIndex(pc, s, 0, "X"); }, "wwt"},
      {12, [&] { CloseIndex(pc, s, 0); }, "ww"},
      {13, [&] { IndexTop(pc, s, 0); }, "ww"},
      {14, [&] { IndexBottom(pc, s, 0); }, "ww"},
      {15, [&] { GetIndexInfo(pc, s, 0, 1, a, b); }, "wwwww"},
      {16, [&] { NextKey(pc, s, 0, n); }, "www"},
      {17, [&] { PreviousKey(pc, s, 0, n); }, "www"},
      {18, [&] { FindKey(pc, s, 0, n); }, "www"},
      {19, [&] { ReadNextRecord(pc, s, 0, 1, a); }, "wwww"},
      {20, [&] { ReadPreviousRecord(pc, s, 0, 1, a); }, "wwww"},
      {21, [&] { ReadFoundRecord(pc, s, 0, 1, a); }, "wwww"},
      {22, [&] { GetCurrentKey(pc, s, 0, n); }, "www"},
      {23, [&] { SetExactCompare(pc, 0, 1); }, "ww"},
      {24, [&] { InsertRecord(pc, s, 0, 1); }, "www"},
      {25, [&] { WriteRecordByKey(pc, s, 0, 1); }, "www"},
      {26, [&] { WriteRecord(pc, s, 0, 1); }, "www"},
      {27, [&] { AddKey(pc, s, 0, 1); }, "www"},
      {28, [&] { DeleteKey(pc, s, 0, 1); }, "www"},
      {29, [&] { CreateDataFile(pc, s, 0, "X", 1, 1); }, "wwtww"},
      {30, [&] { CreateIndex(pc, s, "X", "E", 1, 'C'); }, "wttww"},
      {31, [&] { RemoveRecord(pc, s, 0, 1); }, "www"},
      {32, [&] { FlushDataFile(pc, s, 0); }, "ww"},
      {33, [&] { FlushIndex(pc, s, 0); }, "ww"},
      {34, [&] { GetDosError(pc, a); }, "w"},
      {35, [&] { GetErrorCode(pc, n); }, "w"},
      {36, [&] { FindKeyEntry(pc, s, 0, 1); }, "www"},
      {37, [&] { OpenMemoFile(pc, s, 0, "X"); }, "wwt"},
      {38, [&] { CloseMemoFile(pc, s, 0); }, "ww"},
      {39, [&] { ReadMemo(pc, s, 0, block); }, "wwt"},
      {40, [&] { WriteMemo(pc, s, 0, block); }, "wwt"},
      {41, [&] { CreateMemoFile(pc, s, "X"); }, "wt"},
      {42, [&] { SetMemoBuffer(pc, s, 0, 1); }, "www"},
  };
  for (const Case& c : cases) {
    // Adds the function number to a failure message, which would otherwise not tell the rows
    // apart.
    SCOPED_TRACE(c.function);
    c.call();
    EXPECT_EQ(seen.function, c.function);
    EXPECT_EQ(seen.kinds, c.kinds);
    // Compares with the engine's own table of argument counts, so client and engine cannot drift
    // apart unnoticed.
    EXPECT_EQ(seen.kinds.size(), engine::kArgumentCount[c.function]);
  }
}

TEST_F(ClientTest, OutputsComeBackFromTheirPositions) {
  int16_t s = 0, length = 0, fields = 0;
  // The five arguments take positions 0 to 4. Status, length and fields stand at 0, 3 and 4 and so
  // receive 100, 103 and 104; the inputs at 1 and 2 are literals.
  GetFileStructure(pc, s, 0, 1, length, fields);
  EXPECT_EQ(s, 100);
  EXPECT_EQ(length, 103);
  EXPECT_EQ(fields, 104);
  uint16_t count = 0;
  GetRecordCount(pc, s, 0, count);
  EXPECT_EQ(count, 102);
  std::string block(10, ' ');
  // The block is at position 2, so "T2" replaces its first two blanks and the other eight remain.
  WriteMemo(pc, s, 0, block);
  EXPECT_EQ(block, "T2        ");
  // Inputs are the caller's own: a name the engine writes into stays unchanged for the caller.
  const std::string name = "C:\\A.DBF";
  // The recorder writes "T2" into this argument too, so the unchanged name shows that the frame
  // held a copy.
  OpenDataFile(pc, s, 0, name);
  EXPECT_EQ(name, "C:\\A.DBF");
}

TEST_F(ClientTest, OutputsKeepTheirValuesWithoutAnEngine) {
  // Points the vector at an address where the test has attached no handler. The call must still
  // return, and the start values 42 and 7 would reveal an output that was reset to 0.
  pc::dos::set_vector(pc, engine::kEngineInterrupt, pc::FarPtr{0x9000, 0x10});
  int16_t s = 42;
  uint16_t count = 7;
  GetRecordCount(pc, s, 0, count);
  EXPECT_EQ(s, 42);
  EXPECT_EQ(count, 7);
}

TEST(FarMemory, AllocateResizeFreeAndLargestBlock) {
  TempPc temp;
  pc::Machine& pc = temp.machine();
  uint16_t largest = 0;
  far_largest_block(pc, largest);
  ASSERT_GT(largest, 0x1000);
  uint16_t a = 0;
  far_allocate(pc, a, 100);
  ASSERT_NE(a, 0);
  EXPECT_EQ(pc.arena().size_of(a), 7);  // (100 + 15) / 16 paragraphs
  // Starts at -1, a value that is neither success nor failure, so the 0 below must have been
  // written by the call.
  int16_t failed = -1;
  far_resize(pc, failed, a, 1000);
  EXPECT_EQ(failed, 0);
  // (1000 + 15) / 16 is 63 whole paragraphs.
  EXPECT_EQ(pc.arena().size_of(a), 63);
  // 1048575 bytes round up to 65536 paragraphs, one more than a 16-bit count can hold, so the
  // resize has to report failure.
  far_resize(pc, failed, a, 0xFFFFF);
  EXPECT_EQ(failed, 1);
  uint16_t after = 0;
  far_largest_block(pc, after);
  EXPECT_LT(after, largest);
  far_free(pc, a);
  far_largest_block(pc, after);
  // The full size comes back only if the freed block is joined again with the free memory beside
  // it.
  EXPECT_EQ(after, largest);
  uint16_t too_big = 1;
  // Asks for exactly one paragraph more than the largest free block. The start value 1 makes sure
  // that the 0 for failure is really stored.
  far_allocate(pc, too_big, uint32_t{largest} * 16 + 16);
  EXPECT_EQ(too_big, 0);
}

TEST(FarMemory, Copies) {
  TempPc temp;
  pc::Machine& pc = temp.machine();
  uint16_t a = 0, b = 0;
  far_allocate(pc, a, 64);
  far_allocate(pc, b, 64);
  copy_padded_to_far(pc, a, 2, "abc", 6, '.');
  copy_padded_to_far(pc, a, 10, "long text", 4, '.');  // width below the length: no fill
  // Thirteen characters cover offsets 0 to 12, so the text written at 10 shows three of its four
  // characters, "lon".
  std::string back(13, '?');
  copy_from_far(pc, a, 0, back);
  // Offsets 0 and 1 are left out because nothing was written there. "abc..." fills 2 to 7, and the
  // two zeros at 8 and 9 show that the padding stopped at its width of 6.
  EXPECT_EQ(back.substr(2), std::string("abc...") + std::string(2, '\0') + "lon");
  copy_double_to_far(pc, a, 20, -2.5);
  // The double takes offsets 20 to 27, low bytes first, so its upper 32 bits are found at 24.
  EXPECT_EQ(pc.memory().read32(pc::linear(a, 24)), std::bit_cast<uint64_t>(-2.5) >> 32);
  // Copies 3 bytes from offset 2 of the first block, where "abc" lies, to offset 5 of the second;
  // the different offsets would expose a mix-up of the two.
  copy_far_to_far(pc, a, 2, 5, b, 3);
  std::string moved(3, ' ');
  copy_from_far(pc, b, 5, moved);
  EXPECT_EQ(moved, "abc");
}

TEST(EngineCall, RepeatsWhileTheErrorRoutineAsksForARetry) {
  int calls = 0;
  std::vector<int16_t> seen;
  // The engine call gives 1, 1 and then 0. The error routine answers the first two with a retry,
  // which repeats the call, and it is handed the final 0 as well, so it must cope with a status of
  // success.
  int16_t last = call_engine([&] { return static_cast<int16_t>(++calls < 3 ? 1 : 0); },
                             [&](int16_t status) {
                               seen.push_back(status);
                               return status == 1 ? AfterError::kRetry : AfterError::kGoOn;
                             });
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(last, 0);
  EXPECT_EQ(seen, (std::vector<int16_t>{1, 1, 0}));
}

}  // namespace
}  // namespace kv::test
