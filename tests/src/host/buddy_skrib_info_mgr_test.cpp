// The buddies' newest-message manager as the host runs it: its shut-down writes the
// message store's files, the next start's first refresh brings the buddies'
// messages back, and later refreshes do not read the file again.

#include <gtest/gtest.h>

#include <string>

#include "../data/data_world.h"
#include "core/api/events.h"
#include "data/api/msg_query.h"
#include "host/api/buddy_skrib_info_mgr.h"
#include "media/api/image_mgr.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"
#include "platform/services/control_bits.h"
#include "timeline/api/buddy_newest_evt.h"

namespace {

constexpr DWORD kBuddy = 20001;
constexpr DWORD kStranger = 30001;
constexpr DWORD kBitBuddySkrib = 120;

int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The arrivals of preview pictures the chat bars wait for.
class CPreviewLog final : public com::Object<ISkribBuddyNewestEvt> {
 public:
  HRESULT OnNewestMsgUpdate(IMVArray*, int) override { return S_OK; }
  HRESULT OnImagePreviewDownloadComplete(BYTE, BSTR url, BSTR) override {
    urls.push_back(CMVBSTR(url).Str());
    return S_OK;
  }
  HRESULT OnSkribClicked(DWORD, DWORD) override { return S_OK; }
  HRESULT OnGroupMsgUpdate(IMVArray*, int, DWORD) override { return S_OK; }
  std::vector<std::u16string> urls;

 private:
  Subscription subscription_ = Listen<ISkribBuddyNewestEvt>(this);
};

class BuddySkribInfoMgrTest : public data_test::DataWorldTest {
 protected:
  void TearDown() override { Util::Contact::ForgetContacts(); }
  void Put(UINT64 id, DWORD time, DWORD sender, std::u16string_view text) {
    ASSERT_EQ(Center()->SetData(kStoreMsg, id, data_test::MakeMsg(id, time, sender, text).get()), S_OK);
  }
  int FileLoads() const { return Count(world_.LogText(), "LoadZimoFriendMsg   Begin"); }
};

TEST_F(BuddySkribInfoMgrTest, TheShutDownSavesTheStoreAndTheFirstRefreshLoadsTheBuddiesMessages) {
  Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddy, u"from a buddy");
  Put(2, 20, kStranger, u"from a stranger");

  // No save by hand: only the host's shut-down writes the files.
  world_.Restart();
  EXPECT_FALSE(Stored(1));
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  ASSERT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 1);
  EXPECT_NE(world_.LogText().find("use son thread to pull newest msg 1"), std::string::npos);
  EXPECT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy") << "the buddies' file came back";
  EXPECT_FALSE(Stored(2)) << "the main file waits for the main frame";
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(data_test::TextOf(Stored(2).get()), u"from a stranger");
}

// Runs that read nothing (an offline start) or only the buddies' file must not write
// their near-empty store over the last run's files; a run that loaded and then
// fetched more saves it all. Each run's host names the buddy again.
TEST_F(BuddySkribInfoMgrTest, RunsThatLoadedLittleOrNothingKeepTheSavedMessages) {
  auto restart = [&] {
    world_.Restart();
    Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  };
  Util::Contact::SetRType(kBuddy, Util::Contact::kRelationBuddy);
  Put(1, 10, kBuddy, u"from a buddy");
  Put(2, 20, kStranger, u"from a stranger");
  restart();

  restart();  // after a run that loaded nothing
  ASSERT_EQ(world_.Service<IBuddySkribInfoMgr>()->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  ASSERT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy") << "still in the buddies' file";
  EXPECT_FALSE(Stored(2));
  restart();  // after a run that loaded the buddies' file alone

  ASSERT_EQ(world_.Service<IBuddySkribInfoMgr>()->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(data_test::TextOf(Stored(1).get()), u"from a buddy");
  UtilSkrib::Msg::LoadMsg();
  EXPECT_EQ(data_test::TextOf(Stored(2).get()), u"from a stranger");
  Put(3, 30, kStranger, u"fetched later");
  restart();

  UtilSkrib::Msg::LoadMsg();
  for (UINT64 id : {2, 3}) EXPECT_TRUE(Stored(id)) << id;
}

TEST_F(BuddySkribInfoMgrTest, OnlyTheFirstRefreshPastTheSwitchReadsTheFile) {
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, FALSE);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), E_FAIL);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 0);

  world_.Service<IHostControlBits>()->SetBit(kBitBuddySkrib, TRUE);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(TRUE, nullptr), S_OK);
  EXPECT_EQ(buddies->UpdateAllNewestMsg(FALSE, nullptr), S_OK);
  world_.Settle();
  EXPECT_EQ(FileLoads(), 1);
  EXPECT_EQ(Count(world_.LogText(), "use main thread to pull newest msg 3"), 2);
}

TEST_F(BuddySkribInfoMgrTest, APreviewNotHeldYetIsAwaitedOnceAndItsArrivalToldOnce) {
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  auto heard = com::Make<CPreviewLog>();
  const CMVBSTR url(u"http://127.0.0.1:9/no/such/picture.jpg");
  CMVBSTR first, second;
  EXPECT_EQ(buddies->GetImagePreviewPath(url, &first, 2), S_FALSE);
  EXPECT_EQ(buddies->GetImagePreviewPath(url, &second, 2), S_FALSE);
  EXPECT_FALSE(first.View().empty());
  EXPECT_EQ(first.Str(), second.Str()) << "the default picture both times";

  auto arrive = [](const CMVBSTR& which) {
    Fire(&ISkribImageDownloadEvt::OnDownloadImageComplete, BYTE{0}, static_cast<BSTR>(which), BYTE{0},
         static_cast<BSTR>(CMVBSTR(u"")));
  };
  arrive(CMVBSTR(u"http://127.0.0.1:9/never/asked.jpg"));
  EXPECT_TRUE(heard->urls.empty()) << "a picture nobody waits for is not told";
  arrive(url);
  arrive(url);
  world_.Settle();  // the manager's own download ends too, and fails
  EXPECT_EQ(heard->urls, std::vector<std::u16string>{url.Str()}) << "asked twice, awaited and told once";
}

// The download that cannot even start tells its end on a later turn, once the manager waits for the picture.
TEST_F(BuddySkribInfoMgrTest, APreviewWhoseDownloadCannotStartIsToldAsItsArrival) {
  ComPtr<IBuddySkribInfoMgr> buddies = world_.Service<IBuddySkribInfoMgr>();
  ASSERT_TRUE(buddies);
  auto heard = com::Make<CPreviewLog>();
  const CMVBSTR url(u"ftp://127.0.0.1/mblogpic/cccccccccccccccccccccccccccccccc");
  CMVBSTR path;
  EXPECT_EQ(buddies->GetImagePreviewPath(url, &path, 2), S_FALSE);
  EXPECT_TRUE(heard->urls.empty()) << "not inside the call";
  ASSERT_TRUE(world_.RunUntil([&] { return !heard->urls.empty(); }));
  EXPECT_EQ(heard->urls, std::vector<std::u16string>{url.Str()});
}

}  // namespace
