// An index build that runs out of disk space: it says so, leaves no index file that could be taken
// for the finished one (nor its work file), keeps an index it was to replace as it was, and a build
// made again once space was freed is complete.
#include <gtest/gtest.h>

#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kDisk = 4'000'000;

uint64_t bytes_on(const fs::path& folder) {
  uint64_t used = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) used += entry.file_size();
  }
  return used;
}

std::vector<std::string> names(int count) {
  std::vector<std::string> records;
  for (int i = count; i >= 1; --i) records.push_back("NAME" + std::to_string(100000 + i) + std::string(10, ' '));
  return records;
}

struct Case {
  const char* what;
  bool replaces;  // an index BIG is there before
  const char* keys;
};

TEST(IndexBuildFaults, AFullDiskLeavesNoHalfIndexAndTheBuildGoesThroughOnceThereIsRoom) {
  const Case cases[] = {
      {"new index", false, "XCbig{Enter}NAME{F10}{Enter}{F10}Q"},
      {"replacing an index", true, "XCbig{Enter}NAME{F10}Y{Enter}{F10}YQ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MenuRigOptions options{"BIG"};
    options.capacity = kDisk;
    MenuRig rig(c.keys, options);
    rig.make_database("BIG", {{"NAME", 'C', 20}}, names(3000));
    const std::string stale = "an index of BIG from before";
    if (c.replaces) std::ofstream(rig.sample() / "BIG.NDX", std::ios::binary) << stale;
    const fs::path filler = rig.korvan() / "FILLER";
    // The disk is all but full when the menu comes up; the user deletes the filler when the build
    // has failed.
    rig.at_wait(0, [&] {
      std::ofstream(filler, std::ios::binary)
          << std::string(kDisk - bytes_on(rig.korvan().parent_path()) - 20'000, 'f');
    });
    bool failed_seen = false;
    for (int wait = 1; wait < 40; ++wait) {
      rig.at_wait(wait, [&] {
        if (failed_seen || rig.screen().find("Cannot") == std::string::npos) return;
        failed_seen = true;
        EXPECT_FALSE(fs::exists(rig.sample() / "BIG.NX$"));
        if (c.replaces) {
          std::ifstream in(rig.sample() / "BIG.NDX", std::ios::binary);
          EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), stale);
        } else {
          EXPECT_FALSE(fs::exists(rig.sample() / "BIG.NDX"));
        }
        fs::remove(filler);
      });
    }
    rig.run();
    EXPECT_TRUE(failed_seen);
    EXPECT_TRUE(rig.ended_at_dos);
    EXPECT_GE(rig.find_wait("Index BIG made with 3000 keys"), 0);
    EXPECT_FALSE(fs::exists(rig.sample() / "BIG.NX$"));
    EXPECT_GT(fs::file_size(rig.sample() / "BIG.NDX"), 100'000u);
  }
}

}  // namespace
}  // namespace kv::test
