// The services the format writers share: the 512-byte output block, dates and padded character
// fields, and the count pass that formats writing the record count into their header ask for.
#include <gtest/gtest.h>

#include "common/basic_files.h"
#include "common/chaining.h"
#include "common/console.h"
#include "common/engine_calls.h"
#include "common/text_utils.h"
#include "export/export_sequence.h"
#include "export/output_block.h"
#include "export/record_values.h"
#include "tests/export/export_samples.h"

namespace kv::test {
namespace {

using exporter::OutputBlock;

TEST(OutputBlock, HandsOnFullBlocksBeforeTheNextByteAndTheRestAtTheEnd) {
  std::vector<std::string> blocks;
  OutputBlock block([&](std::string_view bytes) { blocks.emplace_back(bytes); });
  for (int i = 0; i < 511; ++i) block.PutByte(i);
  EXPECT_TRUE(blocks.empty());
  block.PutWord(0x1234);  // its low byte fills the block, its high byte starts the next one
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].size(), 512u);
  EXPECT_EQ(static_cast<uint8_t>(blocks[0][510]), 510 & 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(blocks[0][511]), 0x34);
  EXPECT_EQ(block.Used(), 1u);
  block.PutByte(-1);  // the low 8 bits
  block.WriteLastBlock();
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[1], std::string("\x12\xFF", 2));
  block.WriteLastBlock();  // nothing left: nothing handed on
  EXPECT_EQ(blocks.size(), 2u);
}

TEST(RecordValues, DatesForExportAndPaddedCharacterFields) {
  const struct {
    const char* stored;
    const char* separator;
    const char* shown;
  } dates[] = {{"19860704", "-", "07-04-1986"},
               {"20001231", "/", "12/31/2000"},
               {"        ", "-", "  -  -    "},
               {"1986", "-", "  -  -1986"},
               {"198607041", ".", "07.04.1986"}};
  for (const auto& d : dates) EXPECT_EQ(exporter::FormatDateForExport(d.stored, d.separator), d.shown) << d.stored;

  common::SharedBlock b;
  b.field_type[1] = 'C';
  b.field_length[1] = 5;
  b.field_type[2] = 'N';
  b.field_length[2] = 5;
  std::vector<std::string> values = {"ab", "12"};
  exporter::PadCharacterFields(b, values);
  EXPECT_EQ(values, (std::vector<std::string>{"ab   ", "12"}));
}

// A format that writes the record count into its header, the way the worksheet formats do.
class CountingFormat final : public exporter::ExportFormat {
 public:
  exporter::FormatTexts texts() const override { return {"Counted", " C N T ", "CNT", "*.CNT", "CNT", ".CNT"}; }
  bool needs_exact_count() const override { return true; }
  void write_header(exporter::TransferRecord& r) override {
    r.sink("count " + std::to_string(int(r.RecordCount)) + "\r\n");
  }
  void write_record(exporter::TransferRecord& r) override { r.sink(common::trim(r.values[0]) + "\r\n"); }
};

// A format whose writer has to leave the second field out, and says so in the report.
class LeavingOutFormat final : public exporter::ExportFormat {
 public:
  exporter::FormatTexts texts() const override { return {"Short", " S H T ", "SHT", "*.SHT", "SHT", ".SHT"}; }
  bool needs_exact_count() const override { return false; }
  void write_record(exporter::TransferRecord& r) override { r.sink(common::trim(r.values[0]) + "\r\n"); }
  void write_trailer(exporter::TransferRecord& r) override { r.report.note("1 field left out: CITY"); }
};

template <class Format>
void RunFormat(ExportRig& rig) {
  rig.RunProgram([](pc::Machine& pc) {
    common::SharedBlock& shared = common::shared_block(pc);
    common::Console console(pc, shared);
    common::BasicFiles files(pc);
    common::ProgramExits exits(console, files);
    common::EngineCalls calls(console, [&] { common::load_main_menu(exits); });
    exporter::ExportEngine engine(calls);
    exporter::RecordWalk walk(engine, shared);
    exporter::ExportState state;
    exporter::FieldSelection selection;
    exporter::ExportSession session{console, files, state, walk, selection, [&] { common::load_main_menu(exits); }};
    Format format;
    exporter::RunExportSequence(session, format);
  });
}

TEST(TransferReport, WhatAWriterLeftOutIsShownWithTheCountBeforeTheMainMenu) {
  ExportRig rig("{Enter}{Enter}{Enter}3{Enter}5{F10}{F3}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(12), {});
  rig.Open("PEOPLE", {}, 0);
  RunFormat<LeavingOutFormat>(rig);
  EXPECT_EQ(rig.main_menu_starts, 1);
  EXPECT_EQ(rig.Output("PEOPLE.SHT"), "P3\r\nP4\r\nP5\r\n");
  ASSERT_FALSE(rig.snapshots().empty());
  const std::string& last = rig.snapshots().back();
  EXPECT_NE(last.find("T r a n s f e r   C o m p l e t e"), std::string::npos) << last;
  EXPECT_NE(last.find("Records exported: 3"), std::string::npos) << last;
  EXPECT_NE(last.find("1 field left out: CITY"), std::string::npos) << last;
}

std::string CountedExport(const std::string& range_keys, int primary) {
  ExportRig rig("{Enter}" + range_keys + "{F3}{F10}{Enter}");
  rig.Build("PEOPLE", kPeople, PeopleRows(12), {4, 12});
  rig.AddIndex("PEOPLE", "BYCITY", "CITY");
  rig.Open("PEOPLE", {"BYCITY"}, primary);
  RunFormat<CountingFormat>(rig);
  EXPECT_EQ(rig.main_menu_starts, 1);
  return rig.Output("PEOPLE.CNT");
}

TEST(CountPass, CountsWhatTheWalkWillDeliverAndStartsItAgain) {
  // Not deleted, record numbers: 10 of 12 (4 and 12 are deleted), then all of them written.
  EXPECT_EQ(CountedExport("N{F10}", 0), "count 10\r\nP1\r\nP2\r\nP3\r\nP5\r\nP6\r\nP7\r\nP8\r\nP9\r\nP10\r\nP11\r\n");
  // All, through the city index from Rome on: 6 records, counted by walking the index.
  EXPECT_EQ(CountedExport("{Enter}{Enter}Rome{F10}", 1), "count 6\r\nP2\r\nP4\r\nP6\r\nP8\r\nP10\r\nP12\r\n");
  // All, by record numbers: end - start + 1 without walking.
  EXPECT_EQ(CountedExport("{Enter}{Enter}3{Enter}5{F10}", 0), "count 3\r\nP3\r\nP4\r\nP5\r\n");
}

}  // namespace
}  // namespace kv::test
