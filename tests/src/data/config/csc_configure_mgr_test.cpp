// The configuration manager in the real host: one record per file, shared; new
// versions reach the listeners of their file only; a version that does not read
// keeps the one before.

#include "data/config/api/csc_configure_mgr.h"

#include "config_fixture.h"
#include "platform/services/server_config_evt.h"

namespace config_test {
namespace {

// Checks the manager's cache and its listeners, one set of each per file id. Query goes through
// the cache, so comparing the pointers it returns tells whether a record was reused or built anew.
// Replace supplies a new version of a file: one that reads takes the cached record's place and
// goes to that file's listeners, one that does not is only logged. Tests that leave listeners
// registered remove them at their end.
class CscConfigureMgrTest : public ConfigTest {
 protected:
  ComPtr<ISkribCSCConfigureMgr> csc = world.Service<ISkribCSCConfigureMgr>();

  ComPtr<IMVData> Query(DWORD id) {
    ComPtr<IMVData> record;
    EXPECT_EQ(csc->QueryConfig(id, record.Put()), S_OK);
    return record;
  }
};

TEST_F(CscConfigureMgrTest, EveryCallerGetsTheSameRecordUntilTheCacheIsEmptied) {
  ASSERT_TRUE(csc);
  ComPtr<IMVData> first = Query(kCscFileOccupations);
  ASSERT_TRUE(first);
  // Compares the pointers, not the contents: both callers share one object.
  EXPECT_EQ(Query(kCscFileOccupations), first);
  ComPtr<IMVArray> occupations;
  EXPECT_TRUE(first->GetAs(u"Occupation", &occupations));

  // OnExit drops the cached record, so the next query builds another object with equal contents.
  // As first is still held, its address cannot be reused and the pointer comparison stays
  // meaningful.
  csc->OnExit();
  ComPtr<IMVData> again = Query(kCscFileOccupations);
  EXPECT_NE(again, first);
  EXPECT_TRUE(again->IsEqual(first.get()));
  EXPECT_EQ(csc->QueryConfig(kCscFileOccupations, nullptr), E_INVALIDARG);
}

TEST_F(CscConfigureMgrTest, AFileTheHostLacksFailsAndIsLoggedEachTime) {
  ComPtr<IMVData> record;
  EXPECT_EQ(csc->QueryConfig(77, record.Put()), E_FAIL);
  // A failure is not cached: the second query tries the file again, which gives the second log
  // line.
  EXPECT_EQ(csc->QueryConfig(77, record.Put()), E_FAIL);
  EXPECT_FALSE(record);
  EXPECT_EQ(LogCount("解析Fileid = 77失败"), 2);
}

TEST_F(CscConfigureMgrTest, ANewVersionReachesEachListenerOfItsFileOnceInOrder) {
  auto a = com::Make<CHeard>(), b = com::Make<CHeard>(), gone = com::Make<CHeard>(), other = com::Make<CHeard>();
  csc->AddListener(kCscFileOccupations, a.get());
  csc->AddListener(kCscFileOccupations, b.get());
  // Registering a twice must not make it hear twice; its call count below stays 1.
  csc->AddListener(kCscFileOccupations, a.get());
  csc->AddListener(kCscFileOccupations, gone.get());
  csc->AddListener(kCscFileMsgSources, other.get());
  EXPECT_EQ(csc->RemoveListener(kCscFileOccupations, gone.get()), S_OK);
  // Removing a listener that is already gone still succeeds.
  EXPECT_EQ(csc->RemoveListener(kCscFileOccupations, gone.get()), S_OK);
  EXPECT_EQ(csc->AddListener(kCscFileOccupations, nullptr), E_INVALIDARG);

  Replace(kCscFileOccupations, R"(<cfg><Occupation id="9" name="Pilot"/></cfg>)");

  ASSERT_EQ(a->calls.size(), 1u);
  ASSERT_EQ(b->calls.size(), 1u);
  EXPECT_TRUE(gone->calls.empty());
  EXPECT_TRUE(other->calls.empty());
  EXPECT_EQ(a->calls[0].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(a->calls[0].key, kCscFileOccupations);
  // Both listeners receive the same object, and it is also the one the cache serves from now on.
  EXPECT_EQ(a->calls[0].data, b->calls[0].data);
  EXPECT_EQ(Query(kCscFileOccupations), a->calls[0].data) << "the cache holds the new version";
  csc->RemoveListener(kCscFileOccupations, a.get());
  csc->RemoveListener(kCscFileOccupations, b.get());
  csc->RemoveListener(kCscFileMsgSources, other.get());
}

TEST_F(CscConfigureMgrTest, AVersionThatDoesNotReadKeepsTheOldRecordAndTellsNobody) {
  ComPtr<IMVData> before = Query(kCscFileOccupations);
  auto heard = com::Make<CHeard>();
  csc->AddListener(kCscFileOccupations, heard.get());

  // One version breaks off inside an attribute and the other is empty; each fails on its own and
  // adds one log line.
  Replace(kCscFileOccupations, "<cfg><Occupation id=");
  Replace(kCscFileOccupations, "");
  EXPECT_TRUE(heard->calls.empty());
  EXPECT_EQ(Query(kCscFileOccupations), before);
  EXPECT_EQ(LogCount("解析Fileid = 3失败"), 2);
  csc->RemoveListener(kCscFileOccupations, heard.get());
}

TEST_F(CscConfigureMgrTest, OnlyReplacementsOfTheCommonCategoryCount) {
  ComPtr<IMVData> before = Query(kCscFileOccupations);
  auto heard = com::Make<CHeard>();
  csc->AddListener(kCscFileOccupations, heard.get());
  // The manager itself implements the host's event interface, so the test can announce an update
  // directly without changing a file.
  ComPtr<IMVServerConfigEvt> sink;
  ASSERT_EQ(csc->QueryInterface(IMVServerConfigEvt::kIid, sink.PutVoid()), S_OK);
  // Each call breaks one condition only: here the category is right but the replaced flag is
  // missing, and in the next the flag is set but the category is 7.
  EXPECT_EQ(sink->OnConfigUpdate(static_cast<WORD>(kServerConfigCommon), kCscFileOccupations, 0), S_OK);
  EXPECT_EQ(sink->OnConfigUpdate(7, kCscFileOccupations, kServerConfigReplaced), S_OK);
  EXPECT_TRUE(heard->calls.empty());
  EXPECT_EQ(Query(kCscFileOccupations), before);
  csc->RemoveListener(kCscFileOccupations, heard.get());
}

TEST_F(CscConfigureMgrTest, AReplacedFileOutlivesARestart) {
  Replace(kCscFileOccupations, R"(<cfg><Occupation id="9" name="Pilot"/></cfg>)");
  // Lets go of the manager before its host is torn down; the pointer is fetched again from the new
  // host.
  csc.Reset();
  world.Restart();
  csc = world.Service<ISkribCSCConfigureMgr>();
  ComPtr<IMVData> record = Query(kCscFileOccupations);
  ComPtr<IMVArray> list;
  ASSERT_TRUE(record && record->GetAs(u"Occupation", &list));
  EXPECT_EQ(list->GetCount(), 1u);
}

}  // namespace
}  // namespace config_test
