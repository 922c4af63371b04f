// A record change whose second index refuses its new key: the change is undone whole, the record
// and the first index are as they were.
#include <gtest/gtest.h>

#include "client/engine_client.h"
#include "kvmain/current_database.h"
#include "kvmain/index_set.h"
#include "kvmain/record_changes.h"
#include "tests/kvmain/menu_rig.h"

namespace kv::test {
namespace {

TEST(RecordChanges, AKeyTheSecondIndexRefusesUndoesTheWholeChange) {
  MenuRig rig("");  // the engine and the sample files; the menu itself does not run
  rig.shared.database_name = "CUSTOMER";
  kvmain::CurrentDatabase database(rig.pc(), rig.shared);
  kvmain::IndexSet indexes(rig.pc(), rig.shared);
  ASSERT_TRUE(database.open("CUSTOMER").ok());
  ASSERT_TRUE(indexes.open("CUSTNAME").ok());
  ASSERT_TRUE(indexes.open("JOINED").ok());
  kvmain::RecordView before, after, now;
  ASSERT_TRUE(database.read(2, before).ok());
  after = before;
  after.values[0] = "Zeller, Grace       ";
  after.values[3] = "19870203";
  int16_t status = 0;
  client::CloseIndex(rig.pc(), status, 1);  // JOINED's slot: its AddKey fails
  const kvmain::Outcome written = kvmain::write_record(rig.pc(), rig.shared, indexes, 2, before, after);
  EXPECT_EQ(written.message.rfind("Cannot change index JOINED: ", 0), 0u) << written.message;
  EXPECT_NE(written.message.find("record 2 is unchanged"), std::string::npos) << written.message;
  ASSERT_TRUE(database.read(2, now).ok());
  EXPECT_EQ(now.values, before.values);
  EXPECT_TRUE(indexes.check(1, database).ok()) << indexes.check(1, database).message;

  // The same change with both indexes open goes through, and both stay in step.
  client::OpenIndex(rig.pc(), status, 1, rig.shared.data_drive + rig.shared.data_path + "JOINED.NDX");
  client::SetKeyBuffer(rig.pc(), status, 1, rig.shared.key_buffer_segment[0]);
  ASSERT_TRUE(kvmain::write_record(rig.pc(), rig.shared, indexes, 2, before, after).ok());
  ASSERT_TRUE(database.read(2, now).ok());
  EXPECT_EQ(now.values, after.values);
  EXPECT_TRUE(indexes.check(1, database).ok()) << indexes.check(1, database).message;
  EXPECT_TRUE(indexes.check(2, database).ok()) << indexes.check(2, database).message;
  indexes.close_all();
  database.close();
}

}  // namespace
}  // namespace kv::test
