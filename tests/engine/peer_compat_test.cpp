// Record and memo files shared with other programs, both ways: files the engine writes are read by
// python3-dbfread, pgdbf, LibreOffice and dbffile with the same records and memo texts; files those
// programs wrote, and public sample files, are opened, read, extended and closed by the engine and
// stay readable by them. The peers' drivers are in tests/peers/.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "tests/engine/engine_fixture.h"
#include "tests/engine/peer_support.h"

namespace kv::test {
namespace {

using namespace kv::client;

// Exchanges record and memo files between the engine and other programs and compares what each
// side reads. Table wraps one open record file: it takes the field layout from the engine, builds
// padded records from texts and passes them through the slot's record and memo buffers. A memo is
// written first, because its block number is what the record stores in the M field. Table.close()
// has to come before a peer dump, since the engine may still hold changed records in its buffer.
// The peer drivers print one tab-separated line per record, starting with A for active or D for
// deleted, and the tests compare those lines.
struct FieldInfo {
  char type = 'C';
  int length = 0, decimals = 0, offset = 0;
};

// A record file open in data slot 0 (and optionally a memo file in memo slot 0), with records made
// from one text per field, padded the way the field type wants.
class Table {
 public:
  // Failures are reported with EXPECT because gtest's ASSERT macros cannot be used in a
  // constructor. A test therefore goes on after a failed open, and the later checks fail too.
  Table(ResidentEngine& e, const std::string& dbf, const std::string& dbt = "") : e_(e) {
    int16_t s = -1;
    OpenDataFile(e_.pc(), s, 0, dbf);
    EXPECT_EQ(s, 0) << dbf << " location " << e_.error_location();
    if (!dbt.empty()) {
      OpenMemoFile(e_.pc(), s, 0, dbt);
      EXPECT_EQ(s, 0) << dbt << " location " << e_.error_location();
    }
    int16_t length = 0, count = 0;
    GetFileStructure(e_.pc(), s, 0, e_.field_table(), length, count);
    record_length_ = length;
    int offset = 0;
    for (int i = 0; i < count; ++i) {
      // Rows of the field table are 14 bytes apart, with the type at byte 11, the length at 12 and
      // the decimals at 13.
      uint32_t row = pc::linear(e_.field_table(), static_cast<uint16_t>(14 * i));
      FieldInfo f{static_cast<char>(e_.pc().memory().read8(row + 11)), e_.pc().memory().read8(row + 12),
                  e_.pc().memory().read8(row + 13), offset};
      // Offsets count from the first data byte, without the flag byte: fields of 20, 9 and 8
      // characters start at 0, 20 and 29.
      offset += f.length;
      fields_.push_back(f);
    }
  }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  uint16_t count() {
    uint16_t n = 0;
    int16_t s = -1;
    GetRecordCount(e_.pc(), s, 0, n);
    return n;
  }
  // The raw data of record n (without the flag byte).
  std::string read(uint16_t n) {
    int16_t s = -1, deleted = 0;
    ReadRecord(e_.pc(), s, 0, n, deleted);
    EXPECT_EQ(s, 0) << "record " << n;
    // The data arrives in the slot's record buffer, so a read replaces whatever insert() last put
    // there.
    return e_.get(e_.record_buffer(0), static_cast<size_t>(record_length_));
  }
  // Builds the data part of a record. Missing values become blanks and overlong ones are cut to
  // the field width, so the result always has the length of all fields together.
  std::string record(const std::vector<std::string>& values) const {
    std::string data;
    for (size_t i = 0; i < fields_.size(); ++i) {
      std::string v = i < values.size() ? values[i] : "";
      auto width = static_cast<size_t>(fields_[i].length);
      bool right = fields_[i].type == 'N' || fields_[i].type == 'M';
      // Numbers and memo block numbers are right-aligned: "36" in a 3-character N field becomes "
      // 36". An empty memo value becomes ten blanks, which means no memo.
      if (v.size() < width) v = right ? std::string(width - v.size(), ' ') + v : v + std::string(width - v.size(), ' ');
      data += v.substr(0, width);
    }
    return data;
  }
  // Records from position `at` onwards move up by one; a position of count + 1 appends.
  void insert(uint16_t at, const std::string& data) {
    e_.put(e_.record_buffer(0), data);
    int16_t s = -1;
    InsertRecord(e_.pc(), s, 0, at);
    EXPECT_EQ(s, 0);
  }
  void mark_deleted(uint16_t n) {
    int16_t s = -1;
    DeleteRecord(e_.pc(), s, 0, n);
    EXPECT_EQ(s, 0);
  }
  // Writes a memo with the usual 1Ah 1Ah terminator; returns its 10-character block number.
  std::string memo(const std::string& text) {
    // The NUL tells the engine where the text ends. The 1Ah bytes before it are stored as part of
    // the memo, and read_memo() cuts at the first of them.
    e_.put(e_.memo_buffer(0), text + "\x1A\x1A" + std::string(1, '\0'));
    std::string number(10, ' ');
    int16_t s = -1;
    WriteMemo(e_.pc(), s, 0, number);
    EXPECT_EQ(s, 0) << "location " << e_.error_location();
    return number;
  }
  // The memo text of a block number, up to its 1Ah terminator.
  std::string read_memo(const std::string& number) {
    int16_t s = -1;
    ReadMemo(e_.pc(), s, 0, number);
    EXPECT_EQ(s, 0);
    std::string text = e_.get(e_.memo_buffer(0), engine::kMemoBufferBytes);
    // Cutting here also drops whatever follows the memo in the buffer. Without any 1Ah the whole
    // buffer would be returned.
    return text.substr(0, text.find('\x1A'));
  }
  void close(bool with_memo) {
    int16_t s = -1;
    // Closing writes out records that are still buffered. There is no destructor to do it, so each
    // test has to call close() itself.
    CloseDataFile(e_.pc(), s, 0);
    EXPECT_EQ(s, 0);
    if (with_memo) {
      CloseMemoFile(e_.pc(), s, 0);
      EXPECT_EQ(s, 0);
    }
  }

 private:
  // Not owned: the engine has to outlive the Table.
  ResidentEngine& e_;
  int record_length_ = 0;
  std::vector<FieldInfo> fields_;
};

// Takes `a` by value, so the caller's list stays unchanged.
std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr Peer kAllPeers[] = {Peer::kDbfread, Peer::kPgdbf, Peer::kLibreOffice, Peer::kDbffile};

// Peers that report records marked deleted; the others leave them out.
bool reports_deleted(Peer p) { return p == Peer::kDbfread || p == Peer::kDbffile; }

TEST(PeerCompat, EngineFilesReadByEveryPeer) {
  // The macro returns from the function it stands in, so it belongs in the test body itself, ahead
  // of any other work.
  for (Peer p : kAllPeers) KV_REQUIRE_PEER(p);
  ResidentEngine e;
  ASSERT_EQ(e.create("C:\\PEOPLE.DBF", {field("NAME", 'C', 20), field("AMOUNT", 'N', 9, 2), field("BORN", 'D', 8),
                                        field("ACTIVE", 'L', 1), field("NOTES", 'M', 10), field("AGE", 'N', 3)}),
            0);
  int16_t s = -1;
  CreateMemoFile(e.pc(), s, "C:\\PEOPLE.DBT");
  ASSERT_EQ(s, 0);
  Table t(e, "C:\\PEOPLE.DBF", "C:\\PEOPLE.DBT");
  std::string long_text;
  // Gives 10 x 22 + 50 x 23 = 1370 characters, so the memo and its terminators spread over three
  // 512-byte blocks.
  for (int i = 0; i < 60; ++i) long_text += "line " + std::to_string(i) + " of a long memo\n";
  t.insert(1, t.record({"Ada Lovelace", "1234.50", "18151210", "T", t.memo("Analytical engine\nnotes"), "36"}));
  t.insert(2, t.record({"Alan Turing", "-7.25", "19120623", "F", "", "41"}));
  // "?" is a logical value that is not set; the peers print it as an empty column.
  t.insert(3, t.record({"Grace Hopper", "0.00", "19061209", "?", t.memo("Compilers"), "85"}));
  t.insert(4, t.record({"Edsger Dijkstra", "99999.99", "19300511", "T", t.memo(long_text), "72"}));
  // Only marks the record, which stays in the file. Peers that leave out deleted records must
  // still list the other three.
  t.mark_deleted(3);
  t.close(true);

  std::string escaped;
  // The drivers print a newline inside a memo as a backslash and an n, which keeps each record on
  // one line for lines_with().
  for (char c : long_text) escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
  const std::vector<std::string> active = {
      "A\tAda Lovelace\t1234.50\t18151210\tT\tAnalytical engine\\nnotes\t36",
      "A\tAlan Turing\t-7.25\t19120623\tF\t\t41",
      "A\tEdsger Dijkstra\t99999.99\t19300511\tT\t" + escaped + "\t72",
  };
  const std::vector<std::string> deleted = {"D\tGrace Hopper\t0.00\t19061209\t\tCompilers\t85"};
  for (Peer p : kAllPeers) {
    SCOPED_TRACE(peer_name(p));
    RunResult r = peer_dump(p, e.host_file('C', "PEOPLE.DBF"), e.host_file('C', "PEOPLE.DBT"));
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(lines_with(r.output, 'A'), active);
    if (reports_deleted(p)) {
      EXPECT_EQ(lines_with(r.output, 'D'), deleted);
    }
  }
}

TEST(PeerCompat, DbffileFilesAreExtendedByTheEngine) {
  for (Peer p : kAllPeers) KV_REQUIRE_PEER(p);
  ResidentEngine e;
  RunResult made = run_command("node " + peers_dir() + "/dbffile_write.js " + quoted(e.host_file('C', "FRUIT.DBF")));
  ASSERT_EQ(made.exit_code, 0);
  // Kept from before the engine opens the file, to compare its reads with the raw bytes.
  const std::string written = e.host_bytes('C', "FRUIT.DBF");
  Table t(e, "C:\\FRUIT.DBF");
  ASSERT_EQ(t.count(), 3);
  // Each record is a flag byte and 27 data bytes, and one end marker closes the file; what remains
  // in front is the header.
  const size_t header = written.size() - 3 * 28 - 1;
  EXPECT_EQ(t.read(1), written.substr(header + 1, 27));
  // Skips two whole records and the flag byte of the third.
  EXPECT_EQ(t.read(3), written.substr(header + 2 * 28 + 1, 27));
  t.insert(4, t.record({"cherries", "7.00", "20261223", "F"}));
  // Goes in front of pears, so the order becomes apples, figs, pears, plums, cherries. Record 1 is
  // still apples when it is marked deleted next.
  t.insert(2, t.record({"figs", "1.75", "20000101", "T"}));
  t.mark_deleted(1);
  t.close(false);

  const std::vector<std::string> active = {"A\tfigs\t1.75\t20000101\tT", "A\tpears\t-3.00\t20240229\tF",
                                           "A\tplums\t0.25\t19850704\tT", "A\tcherries\t7.00\t20261223\tF"};
  for (Peer p : kAllPeers) {
    SCOPED_TRACE(peer_name(p));
    RunResult r = peer_dump(p, e.host_file('C', "FRUIT.DBF"));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(lines_with(r.output, 'A'), active);
    if (reports_deleted(p)) {
      EXPECT_EQ(lines_with(r.output, 'D'), std::vector<std::string>{"D\tapples\t12.50\t19991231\tT"});
    }
  }
}

TEST(PeerCompat, LibreOfficeFilesWithMemosAreExtendedByTheEngine) {
  for (Peer p : kAllPeers) KV_REQUIRE_PEER(p);
  ResidentEngine e;
  TempDir work;
  {
    // The enclosing block closes the stream, so the whole text is on disk before soffice reads it.
    std::ofstream csv(work.path() / "lo.csv");
    // 300 characters do not fit in a dBASE character field, so LibreOffice has to store NOTES as a
    // memo; the check for type M below confirms it.
    csv << "NAME,AMOUNT,NOTES\nAda,12.5," << std::string(300, 'x') << "\nBob,3,short\n";
  }
  // The conversion writes into the current folder, hence the cd. A profile of its own keeps the
  // run apart from any other LibreOffice session.
  RunResult made = run_command("cd " + quoted(work.path()) + " && soffice -env:UserInstallation=file://" +
                               (work.path() / "profile").string() + " --headless --convert-to dbf lo.csv");
  ASSERT_EQ(made.exit_code, 0) << made.output;
  std::filesystem::copy_file(work.path() / "lo.dbf", e.host_file('C', "LO.DBF"));
  std::filesystem::copy_file(work.path() / "lo.dbt", e.host_file('C', "LO.DBT"));

  Table t(e, "C:\\LO.DBF", "C:\\LO.DBT");
  ASSERT_EQ(t.count(), 2);
  ASSERT_EQ(t.fields().size(), 3u);
  ASSERT_EQ(t.fields()[2].type, 'M');
  const FieldInfo& notes = t.fields()[2];
  // The ten characters at the field's offset are the block number, passed to the engine exactly as
  // LibreOffice wrote them.
  EXPECT_EQ(t.read_memo(t.read(1).substr(static_cast<size_t>(notes.offset), 10)), std::string(300, 'x'));
  EXPECT_EQ(t.read_memo(t.read(2).substr(static_cast<size_t>(notes.offset), 10)), "short");
  t.insert(3, t.record({"Eve", "1.5", t.memo("written by the engine")}));
  t.close(true);

  for (Peer p : kAllPeers) {
    SCOPED_TRACE(peer_name(p));
    RunResult r = peer_dump(p, e.host_file('C', "LO.DBF"), e.host_file('C', "LO.DBT"));
    ASSERT_EQ(r.exit_code, 0);
    std::vector<std::string> a = lines_with(r.output, 'A');
    ASSERT_EQ(a.size(), 3u);
    EXPECT_EQ(a[0], "A\tAda\t12.5\t" + std::string(300, 'x'));
    EXPECT_EQ(a[2], "A\tEve\t1.5\twritten by the engine");
  }
}

// Paths are relative to KV_PUBLIC_FIXTURES_DIR.
struct Fixture {
  const char* dbf;
  const char* dbt;  // "" when the file has no memo file
};

constexpr Fixture kPublicFixtures[] = {
    {"luads__php-xbase/tests/Resources/dBase/dBaseIII.dbf", "luads__php-xbase/tests/Resources/dBase/dBaseIII.dbt"},
    {"infused__dbf/spec/fixtures/dbase_03.dbf", ""},
    {"infused__dbf/spec/fixtures/dbase_83.dbf", "infused__dbf/spec/fixtures/dbase_83.dbt"},
    {"incubus__DBD-XBase/t/test.dbf", "incubus__DBD-XBase/t/test.dbt"},
    {"luads__php-xbase/tests/Resources/dbf/cbrf_122019N1.dbf", ""},
    {"SheetJS__test_files/artifacts/wps/write.dbf", ""},
};

// Each public sample file: the engine reads every record, appends a copy of record 1 (with a new
// memo in its first memo field), and each peer that could read the original reads the result as
// the original plus that record.
TEST(PeerCompat, PublicFixturesAreReadExtendedAndStayReadable) {
  // dbfread has to stay first, because before[0] below is taken to be its result.
  const Peer peers[] = {Peer::kDbfread, Peer::kPgdbf, Peer::kDbffile};
  for (Peer p : peers) KV_REQUIRE_PEER(p);
  const std::string root = std::string(KV_PUBLIC_FIXTURES_DIR) + "/";
  for (const Fixture& f : kPublicFixtures) {
    SCOPED_TRACE(f.dbf);
    // A new engine for each sample gives an empty drive C; copy_file would throw if SAMPLE.DBF
    // were already there.
    ResidentEngine e;
    const std::filesystem::path dbf = e.host_file('C', "SAMPLE.DBF"), dbt = e.host_file('C', "SAMPLE.DBT");
    // The shared copies are read-only, which DOS would report as an access denied on open.
    auto writable_copy = [](const std::string& from, const std::filesystem::path& to) {
      std::filesystem::copy_file(from, to);
      std::filesystem::permissions(to, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    };
    writable_copy(root + f.dbf, dbf);
    const bool memo = std::string(f.dbt).size() > 0;
    if (memo) writable_copy(root + f.dbt, dbt);
    std::vector<RunResult> before;
    // These dumps have to be taken before the engine changes the files, as they are the reference
    // for the comparison. An empty path makes peer_dump leave out the memo argument.
    for (Peer p : peers) before.push_back(peer_dump(p, dbf, memo ? dbt : std::filesystem::path{}));
    ASSERT_EQ(before[0].exit_code, 0) << "python3-dbfread reads every sample";

    Table t(e, "C:\\SAMPLE.DBF", memo ? "C:\\SAMPLE.DBT" : "");
    uint16_t count = t.count();
    for (uint16_t n = 1; n <= count; ++n) t.read(n);
    std::string copy = t.read(1);
    int memo_column = -1;
    for (size_t i = 0; i < t.fields().size() && memo; ++i) {
      if (t.fields()[i].type == 'M') {
        // The new number has the same ten characters as the old one, so later fields keep their
        // offsets. Only the first memo field changes; any others in the copy still point to record
        // 1's memos.
        copy.replace(static_cast<size_t>(t.fields()[i].offset), 10, t.memo("appended by the engine"));
        memo_column = static_cast<int>(i);
        break;
      }
    }
    t.insert(static_cast<uint16_t>(count + 1), copy);
    t.close(memo);

    for (size_t k = 0; k < std::size(peers); ++k) {
      SCOPED_TRACE(peer_name(peers[k]));
      if (before[k].exit_code != 0) continue;  // this peer cannot read the original either
      RunResult after = peer_dump(peers[k], dbf, memo ? dbt : std::filesystem::path{});
      ASSERT_EQ(after.exit_code, 0);
      std::vector<std::string> was = lines_with(before[k].output, 'A');
      ASSERT_FALSE(was.empty());
      // The first A line is taken to be record 1, the one that was copied, so a sample added to
      // the list needs an active first record.
      std::string added = was.front();
      if (memo_column >= 0) {
        size_t at = 0;
        // Each step moves past one tab, the first being the one after the flag. In
        // "A\tBob\told\t5" with memo column 1, `at` goes to 2 and then to 6, the start of "old".
        for (int c = 0; c <= memo_column; ++c) at = added.find('\t', at) + 1;
        // When the memo is the last column, find returns npos and the count becomes larger than
        // the rest of the line; replace then stops at its end.
        added.replace(at, added.find('\t', at) - at, "appended by the engine");
      }
      EXPECT_EQ(lines_with(after.output, 'A'), joined(was, {added}));
      // Equal deleted lines show that the appended record was not marked deleted. For a peer that
      // does not report them, both lists are empty.
      EXPECT_EQ(lines_with(after.output, 'D'), lines_with(before[k].output, 'D'));
    }
  }
}

}  // namespace
}  // namespace kv::test
