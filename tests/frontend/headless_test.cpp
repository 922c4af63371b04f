// The headless front end: keys only at waits (or at status checks after {Poll}), a snapshot per
// wait, exhaustion, diskette swaps, and the snapshot files.
#include "platform/frontend/headless.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/bios_keyboard.h"
#include "platform/dos/file_system.h"
#include "platform/dos/kernel.h"
#include "platform/frontend/keys.h"
#include "platform/frontend/screen_text.h"
#include "tests/support/temp_pc.h"

namespace kv::pc {
namespace {

// Blocks in the BIOS until there is a key. With the keyboard buffer empty this is a wait, at which
// the front end takes its snapshot and hands over the next key of the script.
BiosKey read_key(Machine& pc) {  // INT 16h AH=00h
  Regs r;
  r.ax = 0x0000;
  pc.int86(0x16, r);
  return BiosKey{r.al(), r.ah()};
}

// The zero flag means that no key is there, and the registers are then not looked at. A key that
// is found stays in the buffer for the next read.
std::optional<BiosKey> check_key(Machine& pc) {  // INT 16h AH=01h
  Regs r;
  r.ax = 0x0100;
  pc.int86(0x16, r);
  if (r.zero) return std::nullopt;
  return BiosKey{r.al(), r.ah()};
}

// Writes to the top row. A cell is two bytes, the character first, so column 3 is at offset 6 and
// the attribute at offset 7 is left alone.
void put_char(Machine& pc, int column, char c) {
  pc.memory().write8(linear(pc.video_segment(), static_cast<uint16_t>(column * 2)), static_cast<uint8_t>(c));
}

// Binary mode keeps line ends as they were written. A file that cannot be opened gives an empty
// string, so the comparison with the expected screen fails.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The snapshot belongs to the moment before the key is delivered. The first therefore shows the
// "1" written before the first read, and the second the "2" that replaced it.
TEST(Headless, KeysArriveAtWaitsAndEachWaitTakesASnapshot) {
  HeadlessFrontEnd keys(parse_key_script("a{F10}"), HeadlessOptions{std::nullopt, true});
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, false, &keys});
  Machine& m = pc.machine();
  EXPECT_TRUE(keys.headless());
  EXPECT_TRUE(m.clock().is_virtual());
  put_char(m, 0, '1');
  EXPECT_EQ(read_key(m), (BiosKey{'a', 0x1E}));
  put_char(m, 0, '2');
  EXPECT_EQ(read_key(m), keys::kF10);
  ASSERT_EQ(keys.snapshots().size(), 2u);
  EXPECT_EQ(keys.snapshots()[0].substr(0, 1), "1");
  EXPECT_EQ(keys.snapshots()[1].substr(0, 1), "2");
  EXPECT_EQ(keys.waits(), 2);
}

// Empty keyboard checks move a virtual clock on by a tick each; a headless run without a start time
// follows the host's clock instead, so a long run never gets ahead of the host.
TEST(Headless, TheClockIsVirtualOnlyWithAStartTime) {
  for (bool given : {true, false}) {
    SCOPED_TRACE(given);
    HeadlessFrontEnd keys(parse_key_script(""));
    test::TempPcOptions options{{'C'}, {}, 640, false, &keys};
    // Takes the start time away again before the machine is built.
    if (!given) options.configure = [](MachineConfig& c) { c.start_time.reset(); };
    test::TempPc pc(options);
    Machine& m = pc.machine();
    EXPECT_EQ(m.clock().is_virtual(), given);
    const uint32_t before = m.clock().ticks_since_midnight();
    // The script is empty, so each check finds nothing, which is the condition for moving a
    // virtual clock on.
    for (int i = 0; i < 20000; ++i) EXPECT_EQ(check_key(m), std::nullopt);
    const uint32_t ticks = m.clock().ticks_since_midnight() - before;
    if (given) {
      EXPECT_GE(ticks, 20000u);  // 20000 ticks: about 18 minutes
    } else {
      EXPECT_LT(ticks, 200u);  // the seconds the checks took on the host, at most
      const std::time_t host = std::time(nullptr);
      std::tm local{};
      localtime_r(&host, &local);
      const DateTime now = m.clock().now();
      EXPECT_EQ(now.year, local.tm_year + 1900);
      EXPECT_EQ(now.day, local.tm_mday);
    }
  }
}

// "x" is not marked, so the first check finds nothing and the read takes it at wait 1. The next
// check then brings Esc into the buffer, where a second check and a read both find it without
// another wait. The mark ends with Esc: "y" is again hidden from checks and arrives at wait 2.
TEST(Headless, StatusChecksSeeOnlyKeysMarkedPoll) {
  HeadlessFrontEnd keys(parse_key_script("x{Poll}{Esc}y"), HeadlessOptions{std::nullopt, true});
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, false, &keys});
  Machine& m = pc.machine();
  EXPECT_EQ(check_key(m), std::nullopt);  // "x" waits for a read
  EXPECT_EQ(read_key(m), (BiosKey{'x', 0x2D}));
  EXPECT_EQ(check_key(m), keys::kEsc);
  EXPECT_EQ(check_key(m), keys::kEsc);  // a status check leaves the key in the buffer
  EXPECT_EQ(keys.waits(), 1);
  EXPECT_EQ(read_key(m), keys::kEsc);  // taken from the buffer: no wait, no snapshot
  EXPECT_EQ(keys.waits(), 1);
  EXPECT_EQ(check_key(m), std::nullopt);
  EXPECT_EQ(read_key(m), (BiosKey{'y', 0x15}));
  EXPECT_EQ(keys.waits(), 2);
}

// The mark allows a key to be seen by a status check; it does not make the key wait for one.
TEST(Headless, AKeyMarkedPollAlsoArrivesAtARead) {
  HeadlessFrontEnd keys(parse_key_script("{Poll}q"));
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, false, &keys});
  EXPECT_EQ(read_key(pc.machine()), (BiosKey{'q', 0x10}));
}

TEST(Headless, AnExhaustedScriptSnapshotsAndThrows) {
  test::TempDir shots;
  // The folder "new" does not exist yet, so the front end has to create it before its first
  // snapshot.
  HeadlessFrontEnd keys(parse_key_script("k"), HeadlessOptions{shots.path() / "new", false});
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, false, &keys});
  Machine& m = pc.machine();
  read_key(m);
  EXPECT_EQ(keys.keys_left(), 0u);
  EXPECT_EQ(check_key(m), std::nullopt);
  put_char(m, 3, 'Z');
  // The failing read still counts as a wait and writes its snapshot before it throws, so file 0002
  // shows the screen on which the keys ran out.
  EXPECT_THROW(read_key(m), KeysExhausted);
  EXPECT_EQ(keys.waits(), 2);
  EXPECT_EQ(read_file(shots.path() / "new" / "0002.txt"), snapshot_text(m));
  EXPECT_EQ(read_file(shots.path() / "new" / "0002.txt").substr(3, 1), "Z");
}

TEST(Headless, SnapshotFilesAreNumberedAndFinalIsWrittenAtTheEnd) {
  test::TempDir shots;
  HeadlessFrontEnd keys(parse_key_script("ab"), HeadlessOptions{shots.path(), false});
  test::TempPc pc(test::TempPcOptions{{'C'}, {}, 640, false, &keys});
  Machine& m = pc.machine();
  put_char(m, 0, 'A');
  read_key(m);
  // May be taken after the read, because reading a key changes nothing on the screen.
  const std::string first = snapshot_text(m);
  put_char(m, 0, 'B');
  read_key(m);
  const std::string second = snapshot_text(m);
  put_char(m, 0, 'F');
  // Writes the screen as it is now, with the "F" that no wait has seen, and does not use up a
  // number: 0003 must not appear.
  keys.finish(m);
  EXPECT_EQ(read_file(shots.path() / "0001.txt"), first);
  EXPECT_EQ(read_file(shots.path() / "0002.txt"), second);
  EXPECT_EQ(read_file(shots.path() / "final.txt"), snapshot_text(m));
  EXPECT_EQ(keys.final_snapshot(), std::optional<std::string>(snapshot_text(m)));
  EXPECT_FALSE(std::filesystem::exists(shots.path() / "0003.txt"));
  EXPECT_TRUE(keys.snapshots().empty());  // not kept in memory unless asked
}

// A PC whose drive A: has two diskettes, each a folder holding one file named after it.
class TwoDiskettes {
 public:
  // The folders are made first, then the machine that uses them. Drive A: lists both and can be
  // swapped; C: has a single folder, which the test of a refused swap relies on.
  explicit TwoDiskettes(FrontEnd& front_end) {
    for (const char* name : {"ONE", "TWO"}) {
      std::filesystem::create_directories(root_.path() / name);
      std::ofstream(root_.path() / name / name) << name;
    }
    MachineConfig config;
    config.start_time = DateTime{2026, 12, 23, 3, 10, 30, 0, 0};
    config.drives.push_back(DriveSpec{'A', {root_.path() / "ONE", root_.path() / "TWO"}, false, std::nullopt});
    config.drives.push_back(DriveSpec{'C', {root_.path() / "ONE"}, false, std::nullopt});
    machine_ = std::make_unique<Machine>(config, programs_, front_end);
  }
  Machine& machine() { return *machine_; }
  // The folder behind A:\ just now.
  std::string diskette() {
    // The file X need not exist. Only the host path it would have is asked for, and the name of
    // its parent folder tells which diskette is in. No host path gives "?".
    std::optional<std::string> host = machine_->dos().files().host_path("A:\\X");
    return host ? std::filesystem::path(*host).parent_path().filename().string() : "?";
  }

 private:
  // Members are destroyed in reverse order, so the machine goes before the registry and the
  // folders it was built with.
  test::TempDir root_;
  ProgramRegistry programs_;
  std::unique_ptr<Machine> machine_;
};

// The swap stands after "x" but is not carried out when "x" is delivered; it waits for the next
// request. The second swap goes from the last folder back to the first, and the lower-case letter
// with a colon names the same drive.
TEST(Headless, ASwapTakesEffectJustBeforeTheKeyAfterIt) {
  HeadlessFrontEnd keys(parse_key_script("x{swap A}y{swap a:}"));
  TwoDiskettes pc(keys);
  Machine& m = pc.machine();
  EXPECT_EQ(pc.diskette(), "ONE");
  read_key(m);
  EXPECT_EQ(pc.diskette(), "ONE");
  read_key(m);
  EXPECT_EQ(pc.diskette(), "TWO");
  EXPECT_THROW(read_key(m), KeysExhausted);  // the swap at the end still happens
  EXPECT_EQ(pc.diskette(), "ONE");
}

// A status check alone is enough to carry out the pending swap, as long as the key behind it is
// marked.
TEST(Headless, ASwapBeforeAPollKeyHappensWhenThePollTakesIt) {
  HeadlessFrontEnd keys(parse_key_script("{swap A}{Poll}p"));
  TwoDiskettes pc(keys);
  EXPECT_EQ(pc.diskette(), "ONE");
  EXPECT_EQ(check_key(pc.machine()), (BiosKey{'p', 0x19}));
  EXPECT_EQ(pc.diskette(), "TWO");
}

TEST(Headless, SwappingADriveWithOneFolderIsAScriptFault) {
  HeadlessFrontEnd keys(parse_key_script("a\nx{swap C}b"));
  TwoDiskettes pc(keys);
  read_key(pc.machine());
  read_key(pc.machine());
  try {
    read_key(pc.machine());
    ADD_FAILURE() << "the swap of C: was accepted";
  } catch (const KeyScriptError& error) {
    EXPECT_EQ(std::make_pair(error.line(), error.column()), std::make_pair(2, 2));
    EXPECT_NE(std::string(error.what()).find("drive C:"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace kv::pc
