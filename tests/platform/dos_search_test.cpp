// Directory searches with the DOS wildcard rules, by 4Eh/4Fh and by FCB 11h/12h, and what the DTA holds.
#include <gtest/gtest.h>
#include <utime.h>

#include <ctime>

#include "platform/dos/kernel.h"
#include "tests/platform/dos_test_support.h"

namespace kv::test {
namespace {

namespace fs = std::filesystem;

// Offsets within one scratch segment, 100h apart. The largest structure used is the 44-byte
// extended FCB, so the areas do not overlap.
constexpr uint16_t kDta = 0x000;
constexpr uint16_t kName = 0x100;
constexpr uint16_t kFcb = 0x200;
constexpr uint16_t kOtherDta = 0x300;

class DosSearch : public ::testing::Test {
 protected:
  DosSearch() : scratch_(m()) {
    fs::path sample = pc_.folder('C') / "SAMPLE";
    for (const char* name : {"SALES.DBF", "stock.dbf", "SALES.DBT", "README", "KVIMPORT.S2A", "KVIMPORT.S2B",
                             "KVIMPORT.S2", "KVIMPORT.S3A", "NOTES.TXT", "longfilename.dbf"}) {
      // Each file contains its own name, so its size is the length of that name: NOTES.TXT has 9
      // bytes, which the DTA test relies on.
      write_host_file(sample / name, name);
    }
    fs::create_directories(sample / "SUBDIR");
    // A directory that matches *.DBF shows that the attribute, not the pattern alone, decides
    // whether it is found.
    fs::create_directories(sample / "OLD.DBF");
    set_dta(kDta);
  }
  pc::Machine& m() { return pc_.machine(); }
  void set_dta(uint16_t offset) {
    pc::Regs r;
    r.set_ah(0x1A);
    r.ds = scratch_.segment();
    r.dx = offset;
    call21(m(), r);
  }
  // The name starts at 1Eh in the DTA and ends with a zero byte: 8 + 1 + 3 characters and the zero
  // make 13.
  std::string dta_name(uint16_t dta) { return m().memory().read_asciiz(scratch_.at(dta + 0x1E), 13); }

  // Every name 4Eh/4Fh finds, or "error N".
  std::vector<std::string> by_handle(const std::string& pattern, uint16_t attribute) {
    scratch_.put(kName, pattern);
    pc::Regs r;
    r.set_ah(0x4E);
    r.cx = attribute;
    r.ds = scratch_.segment();
    r.dx = kName;
    std::vector<std::string> names;
    // The first call is 4Eh. Each result replaces r, so AH has to be set to 4Fh before the next
    // call, and carry ends the loop.
    for (r = call21(m(), r); !r.carry; r = call21(m(), r)) {
      names.push_back(dta_name(kDta));
      r.set_ah(0x4F);
    }
    // Error 18 after at least one name is the normal end and is not recorded. A search without a
    // match, or one that stops for another reason, leaves its error in the list.
    if (r.ax != 18 || names.empty()) names.push_back("error " + std::to_string(r.ax));
    return names;
  }

  // Every name 11h/12h find in the current directory: a 29h-parsed FCB, extended for an attribute.
  std::vector<std::string> by_fcb(const std::string& pattern, uint8_t attribute) {
    Memory& mem = m().memory();
    // An extended FCB has a 7-byte prefix: FFh first, the attribute at offset 6, then the ordinary
    // FCB. 29h must parse into the inner FCB, while 11h and 12h get the address of the prefix.
    uint16_t fcb = attribute == 0 ? kFcb : kFcb + 7;
    mem.fill(scratch_.at(kFcb), 0, 44);
    if (attribute != 0) {
      mem.write8(scratch_.at(kFcb), 0xFF);
      mem.write8(scratch_.at(kFcb + 6), attribute);
    }
    scratch_.put(kName, pattern);
    pc::Regs parse;
    parse.ax = 0x2901;
    parse.ds = scratch_.segment();
    parse.si = kName;
    parse.es = scratch_.segment();
    parse.di = fcb;
    call21(m(), parse);
    pc::Regs r;
    r.set_ah(0x11);
    r.ds = scratch_.segment();
    r.dx = kFcb;
    std::vector<std::string> names;
    // The result has the same shape as the request, so after an extended search the drive byte
    // lies 7 bytes into the DTA and the name one byte further.
    uint16_t result = attribute == 0 ? kDta : kDta + 7;
    // 12h continues with the same FCB at DS:DX, so nothing may rewrite it between the calls. AL =
    // 0 means an entry was found.
    for (r = call21(m(), r); r.al() == 0; r = call21(m(), r)) {
      std::string form = mem.read_text(scratch_.at(result + 1), 11);
      // For a field of blanks the search returns npos, and npos + 1 wraps to 0, so the whole text
      // is erased. README thus ends up without a dot.
      auto trimmed = [](std::string part) { return part.erase(part.find_last_not_of(' ') + 1); };
      std::string name = trimmed(form.substr(0, 8)), ext = trimmed(form.substr(8, 3));
      names.push_back(ext.empty() ? name : name + "." + ext);
      r.set_ah(0x12);
    }
    if (names.empty()) names.push_back("none");
    return names;
  }

  using Memory = pc::Memory;
  // Members are built in the order of declaration, and scratch_ needs the machine, so pc_ has to
  // stay in front of it.
  TempPc pc_;
  Scratch scratch_;
};

using Names = std::vector<std::string>;

// Both search tests run these rows. An empty list means no match, which each test replaces with
// its own marker: "error 18" for handles, "none" for FCBs.
struct SearchCase {
  const char* pattern;
  uint8_t attribute;
  Names found;
};

// Names are expected in ascending order, not in the order of creation. Attribute 10h adds
// directories to the files instead of replacing them, and "*." then also finds the two dot
// entries.
const SearchCase kCases[] = {
    // A host name that is no 8.3 name is found under its short name.
    {"*.DBF", 0, {"LONGFI~1.DBF", "SALES.DBF", "STOCK.DBF"}},
    {"*.DBF", 0x10, {"LONGFI~1.DBF", "OLD.DBF", "SALES.DBF", "STOCK.DBF"}},
    {"KVIMPORT.S2?", 0, {"KVIMPORT.S2", "KVIMPORT.S2A", "KVIMPORT.S2B"}},
    {"*.", 0, {"README"}},
    {"*.", 0x10, {".", "..", "README", "SUBDIR"}},
    {"????????.???",
     0,
     {"KVIMPORT.S2", "KVIMPORT.S2A", "KVIMPORT.S2B", "KVIMPORT.S3A", "LONGFI~1.DBF", "NOTES.TXT", "README",
      "SALES.DBF", "SALES.DBT", "STOCK.DBF"}},
    {"S*.DB?", 0, {"SALES.DBF", "SALES.DBT", "STOCK.DBF"}},
    {"sales.dbt", 0, {"SALES.DBT"}},
    {"SUBDIR", 0, {}},
    {"SUBDIR", 0x10, {"SUBDIR"}},
    {"NOPE.*", 0x16, {}},
};

TEST_F(DosSearch, FindFirstAndNextFollowTheWildcardRulesInAStableOrder) {
  for (const SearchCase& test : kCases) {
    Names expected = test.found.empty() ? Names{"error 18"} : test.found;
    EXPECT_EQ(by_handle("C:\\SAMPLE\\" + std::string(test.pattern), test.attribute), expected)
        << test.pattern << " attribute " << int{test.attribute};
  }
  EXPECT_EQ(by_handle("C:\\MISSING\\*.*", 0), Names{"error 3"});
  EXPECT_EQ(by_handle("Q:\\*.*", 0), Names{"error 15"});
  EXPECT_EQ(by_handle("C:\\*.*", 0x10), Names{"SAMPLE"});  // no "." or ".." in the root
}

TEST_F(DosSearch, FcbFindFirstAndNextFindTheSameNames) {
  // The FCB has room for a drive and a name but not for a path, so SAMPLE must be the current
  // directory.
  ASSERT_TRUE(pc::dos::change_directory(m(), "C:\\SAMPLE").ok());
  for (const SearchCase& test : kCases) {
    Names expected = test.found.empty() ? Names{"none"} : test.found;
    EXPECT_EQ(by_fcb(test.pattern, test.attribute), expected) << test.pattern << " attribute " << int{test.attribute};
  }
  // Unlike 4Eh, which reports error 15 for this drive, the FCB search just finds nothing.
  EXPECT_EQ(by_fcb("Q:*.*", 0), Names{"none"});
}

TEST_F(DosSearch, TheDtaHoldsAttributeTimeDateSizeAndName) {
  fs::path file = pc_.folder('C') / "SAMPLE" / "NOTES.TXT";
  std::tm local{};
  local.tm_year = 1991 - 1900;
  local.tm_mon = 4 - 1;
  local.tm_mday = 2;
  local.tm_hour = 13;
  local.tm_min = 45;
  local.tm_sec = 20;
  // A negative value lets mktime work out whether daylight saving applies, so 13:45:20 stays the
  // local time in any time zone.
  local.tm_isdst = -1;
  utimbuf times{std::mktime(&local), std::mktime(&local)};
  ASSERT_EQ(::utime(file.c_str(), &times), 0);
  ASSERT_EQ(by_handle("C:\\SAMPLE\\NOTES.TXT", 0), Names{"NOTES.TXT"});
  pc::Memory& mem = m().memory();
  EXPECT_EQ(mem.read8(scratch_.at(kDta + 0x15)), 0x20);
  // The hour sits above bit 11, the minute above bit 5, and the seconds are stored in steps of
  // two: 20 becomes 10.
  EXPECT_EQ(mem.read16(scratch_.at(kDta + 0x16)), (13 << 11) | (45 << 5) | 10);
  // Years count from 1980, so 1991 is stored as 11, followed by month 4 and day 2.
  EXPECT_EQ(mem.read16(scratch_.at(kDta + 0x18)), ((1991 - 1980) << 9) | (4 << 5) | 2);
  EXPECT_EQ(mem.read32(scratch_.at(kDta + 0x1A)), 9u);

  // The FCB result: the unopened FCB of the entry, as find_file copies it.
  ASSERT_TRUE(pc::dos::change_directory(m(), "C:\\SAMPLE").ok());
  ASSERT_EQ(by_fcb("NOTES.TXT", 0), Names{"NOTES.TXT"});
  EXPECT_EQ(mem.read8(scratch_.at(kDta)), 3);  // drive C:
  EXPECT_EQ(mem.read_text(scratch_.at(kDta + 1), 11), "NOTES   TXT");
  // The drive byte comes first and shifts the 32-byte directory entry by one: the attribute at 0Bh
  // of the entry is read at 0Ch, the time at 17h, the date at 19h and the size at 1Dh.
  EXPECT_EQ(mem.read8(scratch_.at(kDta + 0x0C)), 0x20);
  EXPECT_EQ(mem.read16(scratch_.at(kDta + 0x17)), (13 << 11) | (45 << 5) | 10);
  EXPECT_EQ(mem.read16(scratch_.at(kDta + 0x19)), ((1991 - 1980) << 9) | (4 << 5) | 2);
  EXPECT_EQ(mem.read32(scratch_.at(kDta + 0x1D)), 9u);
}

TEST_F(DosSearch, ASearchLivesInItsDtaSoTwoSearchesInterleave) {
  pc::Regs first;
  scratch_.put(kName, "C:\\SAMPLE\\*.DBF");
  first.set_ah(0x4E);
  first.ds = scratch_.segment();
  first.dx = kName;
  ASSERT_FALSE(call21(m(), first).carry);
  set_dta(kOtherDta);
  // This overwrites the first pattern at the same address, so the first search can continue
  // correctly only from what its own DTA holds.
  scratch_.put(kName, "C:\\SAMPLE\\KVIMPORT.*");
  ASSERT_FALSE(call21(m(), first).carry);
  EXPECT_EQ(dta_name(kOtherDta), "KVIMPORT.S2");
  pc::Regs next;
  next.set_ah(0x4F);
  set_dta(kDta);
  // 4Fh gets no name, just the current DTA, so switching the DTA back selects which search goes
  // on.
  EXPECT_FALSE(call21(m(), next).carry);
  EXPECT_EQ(dta_name(kDta), "SALES.DBF");  // after LONGFI~1.DBF
  set_dta(kOtherDta);
  EXPECT_FALSE(call21(m(), next).carry);
  EXPECT_EQ(dta_name(kOtherDta), "KVIMPORT.S2A");
  // A DTA no search was started in has nothing to continue.
  m().memory().fill(scratch_.at(kOtherDta), 0, 43);
  // An all-zero DTA answers with error 18, the same as a search that has run out.
  EXPECT_EQ(call21(m(), next).ax, 18);
}

TEST_F(DosSearch, HostNamesThatAreNo83NamesHaveShortNamesThatStay) {
  const fs::path sample = pc_.folder('C') / "SAMPLE";
  // The stream is a temporary, closed at the end of the statement, so the content is on the host
  // before the search begins.
  std::ofstream(sample / "my long name.csv") << "a,b\r\n";
  std::ofstream(sample / "My Long Notes.csv") << "x";
  std::ofstream(sample / "Long Name.dbf") << "y";
  // This search has to come before the later files are made, because it fixes the numbers. The
  // short name drops the blanks, keeps six letters and adds ~1 or ~2.
  EXPECT_EQ(by_handle("C:\\SAMPLE\\*.CSV", 0), (Names{"MYLONG~1.CSV", "MYLONG~2.CSV"}));
  // A later file with the same beginning gets a new number; the ones given stay.
  std::ofstream(sample / "A my long.csv") << "z";
  // This host name is already a valid 8.3 name and appears as itself, next to the generated ones.
  std::ofstream(sample / "MYLONG~3.CSV") << "real";
  EXPECT_EQ(by_handle("C:\\SAMPLE\\*.CSV", 0),
            (Names{"AMYLON~1.CSV", "MYLONG~1.CSV", "MYLONG~2.CSV", "MYLONG~3.CSV"}));
  pc::dos::Result opened = pc::dos::open(m(), "C:\\SAMPLE\\MYLONG~2.CSV", 0);
  ASSERT_TRUE(opened.ok());
  std::array<uint8_t, 8> bytes{};
  // MYLONG~1 is "My Long Notes.csv", whose capitals sort first; ~2 is "my long name.csv".
  EXPECT_EQ(pc::dos::read(m(), static_cast<uint16_t>(opened.value), bytes).value, 5u);
  pc::dos::close(m(), static_cast<uint16_t>(opened.value));
  EXPECT_EQ(bytes[0], 'a');
}

TEST_F(DosSearch, FilesMadeThroughDosAppearInTheNextSearch) {
  // Searching before the file exists would expose a directory listing that is kept and not renewed
  // after a create or a delete.
  EXPECT_EQ(by_handle("C:\\SAMPLE\\NEW*.*", 0), Names{"error 18"});
  pc::dos::Result made = pc::dos::create(m(), "C:\\SAMPLE\\NEWFILE.DBF");
  pc::dos::close(m(), made.value);
  EXPECT_EQ(by_handle("C:\\SAMPLE\\NEW*.*", 0), Names{"NEWFILE.DBF"});
  pc::dos::remove(m(), "C:\\SAMPLE\\NEWFILE.DBF");
  EXPECT_EQ(by_handle("C:\\SAMPLE\\NEW*.*", 0), Names{"error 18"});
}

TEST(DosDta, EachProcessStartsWithItsPspAt80hAndKeepsItsOwnDta) {
  TempPc pc;
  pc::Machine& m = pc.machine();
  auto dta = [&m] {
    pc::Regs r;
    r.set_ah(0x2F);
    r = call21(m, r);
    return pc::FarPtr{r.es, r.bx};
  };
  auto set_psp = [&m](uint16_t psp) {
    pc::Regs r;
    r.set_ah(0x50);
    r.bx = psp;
    call21(m, r);
  };
  uint16_t kernel_psp = m.loader().current_psp();
  // The default DTA is offset 80h of the process's own PSP.
  EXPECT_EQ(dta(), (pc::FarPtr{kernel_psp, 0x80}));
  pc.programs().add(pc::ProgramInfo{"DTA", 0x100, [&](pc::ProgramContext& context) {
                                      EXPECT_EQ(dta(), (pc::FarPtr{context.psp, 0x80}));
                                      pc::Regs r;
                                      r.set_ah(0x1A);
                                      r.ds = context.psp;
                                      r.dx = 0x200;
                                      call21(context.pc, r);
                                      set_psp(kernel_psp);  // as a resident program does for its work
                                      EXPECT_EQ(dta(), (pc::FarPtr{kernel_psp, 0x80}));
                                      set_psp(context.psp);
                                      // The DTA set before the switch is back at 200h without
                                      // another 1Ah call, so it is remembered per PSP and not as
                                      // one global value.
                                      EXPECT_EQ(dta(), (pc::FarPtr{context.psp, 0x200}));
                                    }});
  write_host_file(pc.folder('C') / "DTA.EXE", pc::program_file_text("DTA"));
  // The body registered above runs inside this call, so its checks happen before exec returns.
  ASSERT_EQ(m.loader().exec("C:\\DTA.EXE", ""), 0);
  // The 200h set by the child must not remain after it ends: the parent still has its own DTA at
  // 80h.
  EXPECT_EQ(dta(), (pc::FarPtr{kernel_psp, 0x80}));
}

}  // namespace
}  // namespace kv::test
