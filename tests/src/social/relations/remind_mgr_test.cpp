// The reminder users and words: kept in the host's configuration across a
// restart, copies counted, removals told with what was really removed.

#include "social/api/reminders/remind_mgr.h"
#include "../social_fixture.h"
#include "core/api/events.h"
#include "social/api/reminders/remind_evt.h"

namespace social_test {
namespace {

// Subscribes itself on construction. Each event adds one inner vector, so the outer size counts
// the events and an event with no uins still shows as an empty entry.
class CRemindHeard final : public com::Object<ISkribRemindEvt> {
 public:
  HRESULT OnAddReminderSucceed(IMVArray* uins) override {
    added.push_back(SocialTest::DWords(uins));
    return S_OK;
  }
  HRESULT OnDeleteReminderSucceed(IMVArray* removed) override {
    deleted.push_back(SocialTest::DWords(removed));
    return S_OK;
  }
  std::vector<std::vector<DWORD>> added, deleted;
  // Declared after the vectors so that they exist before an event can arrive, and are destroyed
  // only after the subscription has gone.
  Subscription subscription = Listen<ISkribRemindEvt>(this);
};

ComPtr<IMVArray> Texts(std::initializer_list<const char16_t*> words) {
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const char16_t* w : words) out->Append(std::u16string(w));
  return out;
}

class RemindMgrTest : public SocialTest {
 protected:
  // Asks the world anew on each call instead of keeping the pointer, so calls made after
  // world.Restart() reach the restarted host's manager.
  ComPtr<ISkribRemindMgr> Mgr() { return world.Service<ISkribRemindMgr>(); }
  BOOL IsUin(DWORD uin) {
    // Starts as a nonzero value that is not TRUE either, so an answer left unwritten fails an
    // EXPECT_FALSE.
    BOOL is = 7;
    EXPECT_EQ(Mgr()->IsRemindUin(uin, &is), S_OK);
    return is;
  }
};

TEST_F(RemindMgrTest, NothingCanBeAskedBeforeTheFirstAdd) {
  ComPtr<ISkribRemindMgr> mgr = Mgr();
  ASSERT_TRUE(mgr);
  BOOL is = 0;
  ComPtr<IMVArrayRead> list;
  EXPECT_EQ(mgr->IsRemindUin(20001, &is), E_FAIL);
  EXPECT_EQ(mgr->IsRemindWord(u"x", &is), E_FAIL);
  EXPECT_EQ(mgr->DeleteRemindUins(UinList({20001}).get()), E_FAIL);
  EXPECT_EQ(mgr->DeleteRemindWords(Texts({u"x"}).get()), E_FAIL);
  EXPECT_EQ(mgr->GetRemindUinList(list.Put()), E_FAIL);
  EXPECT_EQ(mgr->GetRemindWordList(list.Put()), E_FAIL);
  EXPECT_EQ(mgr->AddRemindUins(nullptr), E_FAIL);
  EXPECT_EQ(mgr->AddRemindUins(UinList({20001}).get()), S_OK);
  // The list exists from here on, so these two failures come from the arguments: a zero uin and a
  // null output.
  EXPECT_EQ(mgr->IsRemindUin(0, &is), E_FAIL);
  EXPECT_EQ(mgr->IsRemindUin(20001, nullptr), E_FAIL);
}

TEST_F(RemindMgrTest, UsersAreAddedTwiceRemovedOnceAndToldWithWhatWasRemoved) {
  auto heard = com::Make<CRemindHeard>();
  // The list keeps both copies of 20001. Deleting {20001, 20003} then takes off the first copy
  // only, which leaves {20002, 20001}, and the event names 20001 alone because 20003 was never
  // there.
  ASSERT_EQ(Mgr()->AddRemindUins(UinList({20001, 20002, 20001}).get()), S_OK);
  ASSERT_EQ(heard->added, (std::vector<std::vector<DWORD>>{{20001, 20002, 20001}}));
  ASSERT_EQ(Mgr()->DeleteRemindUins(UinList({20001, 20003}).get()), S_OK);
  EXPECT_EQ(heard->deleted, (std::vector<std::vector<DWORD>>{{20001}}));
  EXPECT_TRUE(IsUin(20001)) << "one copy is left";
  EXPECT_TRUE(IsUin(20002));
  EXPECT_FALSE(IsUin(20003));
  ASSERT_EQ(Mgr()->DeleteRemindUins(UinList({20003}).get()), S_OK);
  // Removing nothing still succeeds and still raises an event; without one, back() would be the
  // {20001} of the earlier removal.
  EXPECT_EQ(heard->deleted.back(), std::vector<DWORD>{});

  // The list handed out is the stored one.
  ComPtr<IMVArrayRead> read;
  ASSERT_EQ(Mgr()->GetRemindUinList(read.Put()), S_OK);
  ComPtr<IMVArray> stored;
  ASSERT_EQ(read->QueryInterface(IMVArray::kIid, stored.PutVoid()), S_OK);
  EXPECT_EQ(DWords(stored.get()), (std::vector<DWORD>{20002, 20001}));
  // Taking 20002 out through the writable interface changes the manager's next answer at once, so
  // a caller holding this list can alter the manager's state.
  stored->RemoveAt(0);
  EXPECT_FALSE(IsUin(20002));
}

TEST_F(RemindMgrTest, WordsMatchWithTheirCaseAndBothListsSurviveARestart) {
  ASSERT_EQ(Mgr()->AddRemindWords(Texts({u"Skrib", u"微博"}).get()), S_OK);
  ASSERT_EQ(Mgr()->AddRemindUins(UinList({20005}).get()), S_OK);
  world.Restart();
  BOOL is = 0;
  // Nothing has been added since the restart, so S_OK shows that the loaded lists count as
  // existing; a manager without a list would answer E_FAIL.
  ASSERT_EQ(Mgr()->IsRemindWord(u"Skrib", &is), S_OK);
  EXPECT_TRUE(is);
  ASSERT_EQ(Mgr()->IsRemindWord(u"skrib", &is), S_OK);
  EXPECT_FALSE(is);
  ASSERT_EQ(Mgr()->IsRemindWord(u"微博", &is), S_OK);
  EXPECT_TRUE(is);
  EXPECT_TRUE(IsUin(20005));
  ASSERT_EQ(Mgr()->DeleteRemindWords(Texts({u"微博"}).get()), S_OK);
  ASSERT_EQ(Mgr()->IsRemindWord(u"微博", &is), S_OK);
  EXPECT_FALSE(is);
}

}  // namespace
}  // namespace social_test
