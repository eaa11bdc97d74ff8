// The own fans: loaded once up to 900, known once their accounts are in the
// store, changed by relation pushes; the receiver candidates built on them.

#include "../social_fixture.h"
#include "core/api/events.h"
#include "platform/services/user_record_service.h"
#include "social/api/fans_list_mgr.h"
#include "social/api/input_logic_mgr.h"
#include "timeline/api/msg_mgr_evt.h"

namespace social_test {
namespace {

constexpr DWORD kFan = 110001;

// Keeps what the fans list reports, in order of arrival. The subscription is the last member, so
// both lists exist before the first event can come, and they outlive the subscription when the
// object is destroyed.
class CFansHeard final : public com::Object<ISkribFansListEvt> {
 public:
  HRESULT OnUpdateFansListFinish(SkribFansList::EResult result) override {
    finished.push_back(result);
    return S_OK;
  }
  HRESULT OnFansListChanged(IMVArray* list) override {
    for (DWORD i = 0; list && i < list->GetCount(); ++i) {
      ComPtr<IMVData> change;
      list->GetAt(i, &change);
      // The key asks for a BOOL, which is then narrowed to bool; true means that the user became a
      // fan and false that he left.
      changes.emplace_back(change->Value(FansKey::kUin), change->Value(Key<BOOL>{u"bFans"}));  // a BOOL
    }
    return S_OK;
  }
  std::vector<SkribFansList::EResult> finished;
  std::vector<std::pair<DWORD, bool>> changes;
  Subscription subscription = Listen<ISkribFansListEvt>(this);
};

// Writes the push for one ended follow: a zero byte, the actor, a two-byte count of 1 and the
// target, eleven bytes in all.
QByteArray UnfollowPush(DWORD actor, DWORD target) {
  QByteArray body;
  auto put = [&](DWORD v, int width) {
    // Writes the high byte first. With a width of 4 the shifts are 24, 16, 8 and 0.
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) body.append(static_cast<char>((v >> shift) & 0xFF));
  };
  put(0, 1);
  put(actor, 4);
  put(1, 2);
  put(target, 4);
  return body;
}

class FansListTest : public SocialTest {
 protected:
  // Makes count accounts follow the user. The follow time is the loop index, so the highest uin is
  // the newest fan. One transaction around the inserts keeps thousands of rows cheap.
  void Fans(DWORD count) {
    AddAccounts(kFan, count);
    server::Database& db = world.server().db();
    server::Transaction t(db);
    server::Statement insert = db.Prepare("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, ?3)");
    for (DWORD i = 0; i < count; ++i) {
      insert.Bind(1, kFan + i).Bind(2, kSelf).Bind(3, i);
      ASSERT_TRUE(insert.Run());
      insert.Reset();
    }
    ASSERT_TRUE(t.Commit());
  }
  // A failed call and a missing list both count as 0, so this can be polled while the fans are
  // still loading.
  DWORD Known() {
    ComPtr<IMVArray> list;
    return SUCCEEDED(mgr->GetFansInfoList(list.Put())) && list ? list->GetCount() : 0;
  }
  ComPtr<IFansListMgr> mgr = world.Service<IFansListMgr>();
  ComPtr<CFansHeard> heard = com::Make<CFansHeard>();
};

TEST_F(FansListTest, TwoThousandFansLoadTo900AndAnUnfollowPushTakesOneBack) {
  Fans(2000);
  ASSERT_TRUE(mgr);
  ASSERT_EQ(mgr->UpdateFansList(), S_OK);
  EXPECT_EQ(mgr->UpdateFansList(), S_FALSE);
  // The finish event alone is not enough, because a fan counts as known when his account has
  // arrived, and that can be later than the list.
  ASSERT_TRUE(world.RunUntil([&] { return !heard->finished.empty() && Known() == 900; }));
  EXPECT_EQ(heard->finished, (std::vector<SkribFansList::EResult>{SkribFansList::ESuccess}));
  // Thirty requests for 900 fans are 30 a page; the remaining 1100 are not asked for.
  EXPECT_EQ(Sent(0x165, 0xf708), 30);
  EXPECT_EQ(heard->changes.size(), 900u) << "each fan told once his account is known";
  const DWORD leaving = kFan + 1999;  // the newest fan comes first
  ASSERT_EQ(world.server().commands().Push(kSelf, 0x0C04, UnfollowPush(leaving, kSelf)), 1);
  ASSERT_TRUE(world.RunUntil([&] { return heard->changes.size() == 901; }));
  EXPECT_EQ(heard->changes.back(), std::make_pair(leaving, false));
  EXPECT_EQ(Known(), 899u);
}

TEST_F(FansListTest, APrivateMessageToSomebodyWhoIsNoFanMakesHimAReceiverCandidate) {
  Fans(2);
  AddAccounts(120001, 1);
  auto users = world.Service<IUserRecordService>();
  auto loaded = com::Make<CHeard>();
  // Loads the receiver's account beforehand. He is no fan, so loading the fans wouldn't bring it
  // in.
  ASSERT_GE(users->FetchAccountInfo(UinList({120001}).get(), loaded.get(), nullptr, nullptr), 0);
  ASSERT_TRUE(Heard(loaded));
  ComPtr<ISkribInputLogicMgr> input = world.Service<ISkribInputLogicMgr>();
  ASSERT_EQ(mgr->UpdateFansList(), S_OK);
  ASSERT_TRUE(world.RunUntil([&] { return Known() == 2; }));
  ComPtr<IMVData> sent = Util::Data::CreateMVData();
  sent->Set(Key<BYTE>{u"cType"}, BYTE{3});
  sent->Set(Key<DWORD>{u"dwParentSenderUin"}, DWORD{120001});
  ComPtr<ISkribMsgMgrEvt> publishes;
  // The input manager is called through its event interface as if a message had just been
  // published, so nothing has to be sent.
  ASSERT_EQ(input->QueryInterface(ISkribMsgMgrEvt::kIid, publishes.PutVoid()), S_OK);
  publishes->OnPublishMsg(1, 2, sent.get());
  ComPtr<IMVArray> texts;
  ASSERT_EQ(input->GetRecverNameList(CMVBSTR(u"@"), texts.Put()), S_OK);
  ASSERT_EQ(texts->GetCount(), 3u) << "two fans and the receiver";
  // The text u12 fits u120001 but not the fans u110001 and u110002, so the one result must be the
  // receiver.
  ASSERT_EQ(input->GetRecverNameList(CMVBSTR(u"u12"), texts.Put()), S_OK);
  ASSERT_EQ(texts->GetCount(), 1u);
  std::u16string only;
  texts->GetAt(0, &only);
  EXPECT_NE(only.find(u"u120001"), std::u16string::npos);
}

}  // namespace
}  // namespace social_test
