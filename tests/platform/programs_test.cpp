// EXEC, chaining and terminate-and-stay-resident through the program loader and INT 21h.
#include <gtest/gtest.h>

#include "platform/dos/kernel.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace dos = pc::dos;

// Runs small lambdas as DOS programs on a temporary PC and checks what the loader and INT 21h
// leave behind. A test registers a body under a name, writes a host file that carries this name,
// and starts it with the loader's exec. The body reports through locals captured by reference, so
// those locals must outlive the run. Bodies end by returning, through terminate, by a chain or by
// staying resident. After exec the test reads the code with return_code and looks at the loader,
// the arena and the vectors.
class Programs : public ::testing::Test {
 protected:
  pc::Machine& m() { return pc_.machine(); }
  // Exec needs both halves: a registered name without a file gives error 2, and a file without a
  // registered name gives error 11.
  void add(const std::string& name, pc::ProgramMain main, bool with_file = true) {
    pc_.programs().add(pc::ProgramInfo{name, 0x100, std::move(main)});
    if (with_file) write_host_file(pc_.folder('C') / "KORVAN" / (name + ".EXE"), pc::program_file_text(name));
  }
  // Function 4Dh returns the way the program ended in AH and its code in AL. 0x0007 is therefore a
  // normal end with code 7, and 0x0300 a resident end with code 0.
  uint16_t return_code() {
    pc::Regs r;
    r.set_ah(0x4D);
    return call21(m(), r).ax;
  }
  static void terminate(pc::Machine& machine, uint8_t code) {
    pc::Regs r;
    r.set_ah(0x4C);
    r.set_al(code);
    machine.int86(0x21, r);
  }
  TempPc pc_;
};

TEST_F(Programs, ExecRunsTheProgramNamedByItsFileAndReportsItsReturnCode) {
  std::string tail;
  add("HELLO", [&](pc::ProgramContext& context) {
    pc::Memory& mem = context.pc.memory();
    // The PSP holds the length of the command tail at 80h and its text from 81h. The length leaves
    // out the closing carriage return, so one more byte is read: 4 bytes of " A B" and then the
    // \r.
    tail = mem.read_text(pc::linear(context.psp, 0x81), mem.read8(pc::linear(context.psp, 0x80)) + 1);
    terminate(context.pc, 7);
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\HELLO.EXE", " A B"), 0);
  EXPECT_EQ(tail, " A B\r");
  EXPECT_EQ(return_code(), 0x0007);
}

TEST_F(Programs, ProgramsThatCannotBeLoadedAreDosErrors) {
  add("KNOWN", [](pc::ProgramContext&) {});
  add("UNREGISTERED", [](pc::ProgramContext&) {});
  // Registered without add, so that the name is known but no file exists.
  pc_.programs().add(pc::ProgramInfo{"NOFILE", 0x100, [](pc::ProgramContext&) {}});
  write_host_file(pc_.folder('C') / "KORVAN" / "FOREIGN.EXE", "MZ\x90\x00 not one of ours");
  // The opposite case: the file names a program that nobody registered.
  write_host_file(pc_.folder('C') / "KORVAN" / "GHOST.EXE", pc::program_file_text("GHOST"));
  // The numbers are DOS error codes: 2 file not found, 3 path not found, 11 bad format, 15 invalid
  // drive. The last row expects 0, so the same loader still runs a good program after five
  // refusals.
  struct Case {
    const char* path;
    uint8_t error;
  } cases[] = {{"C:\\KORVAN\\NOFILE.EXE", 2}, {"C:\\NOWHERE\\KNOWN.EXE", 3}, {"C:\\KORVAN\\FOREIGN.EXE", 11},
               {"C:\\KORVAN\\GHOST.EXE", 11}, {"Q:\\KNOWN.EXE", 15},         {"C:\\KORVAN\\KNOWN.EXE", 0}};
  for (const Case& test : cases) EXPECT_EQ(m().loader().exec(test.path, ""), test.error) << test.path;
}

TEST_F(Programs, ChainEndsTheProgramFreesItsMemoryAndStartsTheNextAtTheSameLevel) {
  uint16_t first_block = 0;
  bool first_went_on = false;
  bool block_freed = false;
  int depth_in_second = 0;
  add("FIRST", [&](pc::ProgramContext& context) {
    // FIRST does not release this block itself, so it can only become free through the end that
    // the chain brings about.
    first_block = dos::allocate(context.pc, 0x200).value;
    // The name has no extension, yet SECOND.EXE is found.
    context.pc.loader().chain("C:\\KORVAN\\SECOND", "from first");
    // Reached only when the chain fails and returns an error; a chain that succeeds does not come
    // back to its caller.
    first_went_on = true;
  });
  add("SECOND", [&](pc::ProgramContext& context) {
    block_freed = context.pc.arena().owner_of(first_block) == 0;
    depth_in_second = context.pc.loader().depth();
    EXPECT_EQ(context.command_tail, "from first");
    terminate(context.pc, 3);
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\FIRST.EXE", ""), 0);
  EXPECT_FALSE(first_went_on);
  EXPECT_TRUE(block_freed);
  EXPECT_EQ(depth_in_second, 1);
  // The code belongs to the last program of the chain, since FIRST set none.
  EXPECT_EQ(return_code(), 3);
}

TEST_F(Programs, AChainToAMissingFileReturnsError2AndTheProgramGoesOn) {
  uint8_t error = 0;
  add("CALLER", [&](pc::ProgramContext& context) {
    error = context.pc.loader().chain("C:\\KORVAN\\MISSING");
    terminate(context.pc, 9);
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\CALLER.EXE", ""), 0);
  EXPECT_EQ(error, 2);
  EXPECT_EQ(return_code(), 9);
}

TEST_F(Programs, ChainsRunAsALoopNotAsNestedCalls) {
  int runs = 0;
  int deepest = 0;
  add("PING", [&](pc::ProgramContext& context) {
    deepest = std::max(deepest, context.pc.loader().depth());
    // PING runs on the odd counts and PONG on the even ones. Run 49 still chains, PONG makes it
    // 50, and PING at 51 no longer chains, so the total is 51.
    if (++runs < 50) context.pc.loader().chain("C:\\KORVAN\\PONG");
  });
  add("PONG", [&](pc::ProgramContext& context) {
    ++runs;
    context.pc.loader().chain("C:\\KORVAN\\PING");
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\PING.EXE", ""), 0);
  EXPECT_EQ(runs, 51);
  // Nested calls would have raised the depth with each chain.
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(m().loader().depth(), 0);
}

TEST_F(Programs, ExecThroughInt21FromAProgramRunsAChildAndReturnsToTheParent) {
  uint16_t parent_psp = 0, childs_parent = 0, code_seen = 0;
  add("CHILD", [&](pc::ProgramContext& context) {
    // Offset 16h of a PSP holds the PSP segment of the parent.
    childs_parent = context.pc.memory().read16(pc::linear(context.psp, 0x16));
    terminate(context.pc, 5);
  });
  add("PARENT", [&](pc::ProgramContext& context) {
    parent_psp = context.psp;
    Scratch scratch(context.pc);
    scratch.put(0, "C:\\KORVAN\\CHILD.EXE");
    // The EXEC parameter block starts at 40h of the scratch block. Its pointer to the command tail
    // lies 2 bytes in, hence 42h, and points to 60h.
    context.pc.memory().write_far(scratch.at(0x42), pc::FarPtr{scratch.segment(), 0x60});
    pc::Regs r;
    // AH=4Bh with AL=0 loads and runs a program: DS:DX is the path and ES:BX the parameter block.
    r.ax = 0x4B00;
    r.ds = scratch.segment();
    r.dx = 0;
    r.es = scratch.segment();
    r.bx = 0x40;
    EXPECT_FALSE(call21(context.pc, r).carry);
    pc::Regs result;
    result.set_ah(0x4D);
    code_seen = call21(context.pc, result).ax;
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\PARENT.EXE", ""), 0);
  EXPECT_EQ(childs_parent, parent_psp);
  EXPECT_EQ(code_seen, 5);
}

TEST_F(Programs, StayingResidentKeepsTheBlockAndItsHandler) {
  uint16_t resident_psp = 0;
  int calls = 0;
  add("RESIDENT", [&](pc::ProgramContext& context) {
    resident_psp = context.psp;
    // Offset 100h lies inside the part that stays: 20h paragraphs are 200h bytes.
    pc::FarPtr handler{context.psp, 0x100};
    // The handler runs after its program has ended, so it captures only a local of the test, not
    // of the body.
    context.pc.interrupts().attach(handler, [&calls](pc::Regs& r) {
      ++calls;
      r.ax = 0x4A47;
    });
    dos::set_vector(context.pc, 0xF5, handler);
    pc::Regs r;
    // AH=31h stays resident with code AL=0, and DX is the number of paragraphs to keep.
    r.ax = 0x3100;
    r.dx = 0x20;
    context.pc.int86(0x21, r);
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\RESIDENT.EXE", ""), 0);
  EXPECT_EQ(return_code(), 0x0300);
  EXPECT_EQ(m().arena().owner_of(resident_psp), resident_psp);
  EXPECT_EQ(m().arena().size_of(resident_psp), 0x20);
  pc::Regs r;
  m().int86(0xF5, r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.ax, 0x4A47);
}

TEST_F(Programs, AnEndedProgramLeavesNoHandlerBehindAndGetsInt22To24Back) {
  pc::FarPtr before24 = dos::get_vector(m(), 0x24);
  pc::FarPtr before23 = dos::get_vector(m(), 0x23);
  pc::FarPtr handler;
  add("HOOKER", [&](pc::ProgramContext& context) {
    handler = pc::FarPtr{context.psp, 0x100};
    context.pc.interrupts().attach(handler, [](pc::Regs& r) { r.ax = 0x1234; });
    // DOS restores 23h and 24h when a program ends, but not F6h, so F6h shows what becomes of a
    // vector left pointing at an ended program.
    for (uint8_t vector : {uint8_t{0x23}, uint8_t{0x24}, uint8_t{0xF6}}) dos::set_vector(context.pc, vector, handler);
    pc::Regs probe;
    context.pc.int86(0xF6, probe);
    EXPECT_EQ(probe.ax, 0x1234);
  });
  EXPECT_EQ(m().loader().exec("C:\\KORVAN\\HOOKER.EXE", ""), 0);
  EXPECT_EQ(dos::get_vector(m(), 0x24), before24);
  EXPECT_EQ(dos::get_vector(m(), 0x23), before23);
  EXPECT_FALSE(m().interrupts().has_handler(handler));
  pc::Regs r;
  r.ax = 0x5555;
  m().int86(0xF6, r);  // the vector still points there, but nothing answers: an IRET
  EXPECT_EQ(r.ax, 0x5555);
}

}  // namespace
}  // namespace kv::test
