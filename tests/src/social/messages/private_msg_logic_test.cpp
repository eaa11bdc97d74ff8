// Receiver names of private messages: fans and earlier receivers, found in
// "@account(nick)" as typed, ordered by where the text stands, each once.

#include "social/api/private_msg_logic.h"
#include "../social_fixture.h"
#include "core/api/events.h"
#include "platform/com/bstr.h"
#include "platform/services/user_record_service.h"
#include "social/api/fans_list_mgr.h"
#include "timeline/api/msg_mgr_evt.h"

namespace social_test {
namespace {

// Ann and Bob are neighbours because one AddAccounts call makes both. Cat stands apart and isn't a
// fan.
constexpr DWORD kAnn = 110001, kBob = 110002, kCat = 120001;

class PrivateMsgLogicTest : public SocialTest {
 protected:
  PrivateMsgLogicTest() {
    AddAccounts(kAnn, 2);
    AddAccounts(kCat, 1);
    Name(kAnn, "ann", "Bob");
    Name(kBob, "bob", "");
    Name(kCat, "cat", "bob");
    for (DWORD fan : {kAnn, kBob}) Exec("INSERT INTO follows (uin, idol_uin, since) VALUES (?1, ?2, 1)", {fan, kSelf});
  }

  // Leaves the name forms "@ann(Bob)", "@bob" (no nick, so no brackets) and "@cat(bob)", on which
  // the expected positions rest.
  void Name(DWORD uin, const char* account, const char* nick) {
    ExecText("UPDATE accounts SET account_id = ?2 WHERE uin = ?1", uin, QString::fromUtf8(account));
    ExecText("UPDATE accounts SET nick = ?2 WHERE uin = ?1", uin, QString::fromUtf8(nick));
  }

  // Loads the fans and the receiver's account, then tells of a private message to him.
  void Prepare() {
    ComPtr<IFansListMgr> fans = world.Service<IFansListMgr>();
    // S_OK only says that the update was started; the list comes later, so the next step waits
    // until both fans are in it. A failed ASSERT here leaves Prepare alone, and the test body
    // still goes on.
    ASSERT_EQ(fans->UpdateFansList(), S_OK);
    ASSERT_TRUE(world.RunUntil([&] {
      ComPtr<IMVArray> list;
      return SUCCEEDED(fans->GetFansInfoList(list.Put())) && list && list->GetCount() == 2;
    }));
    auto loaded = com::Make<CHeard>();
    // Takes S_OK and S_FALSE alike, since success codes aren't negative.
    ASSERT_GE(
        world.Service<IUserRecordService>()->FetchAccountInfo(UinList({kCat}).get(), loaded.get(), nullptr, nullptr),
        0);
    ASSERT_TRUE(Heard(loaded));
    ASSERT_TRUE(logic);
    PublishPrivate(kCat);
  }

  // Fires the publish event itself and sends no message. The receiver travels in the parent
  // sender's field.
  static void PublishPrivate(DWORD receiver) {
    ComPtr<IMVData> sent = Util::Data::CreateMVData();
    sent->Set(Key<BYTE>{u"cType"}, BYTE{3});
    sent->Set(Key<DWORD>{u"dwParentSenderUin"}, receiver);
    Fire(&ISkribMsgMgrEvt::OnPublishMsg, UINT64{1}, DWORD{2}, sent.get());
  }

  std::vector<std::u16string> Accounts(const char16_t* typed) {
    ComPtr<IMVArray> found;
    EXPECT_EQ(logic->GetRecverList(CMVBSTR(typed), found.Put()), S_OK)
        << QString::fromStdU16String(typed).toStdString();
    std::vector<std::u16string> out;
    for (DWORD i = 0; found && i < found->GetCount(); ++i) {
      ComPtr<IMVData> user;
      found->GetAt(i, &user);
      out.push_back(user->Value(Key<std::u16string>{u"strAccountID"}));
    }
    return out;
  }

  // Fetched before the constructor's body adds the accounts and follows, as member initializers
  // run first.
  ComPtr<IPrivateMsgLogic> logic = world.Service<IPrivateMsgLogic>();
};

using Found = std::vector<std::u16string>;

TEST_F(PrivateMsgLogicTest, TypedTextIsFoundInTheNameFormWithItsCaseAndOrderedByPosition) {
  Prepare();
  // A lone "@" finds nobody although the three name forms begin with it, while "@b" already finds
  // Bob. The order within `found` is compared too.
  const struct {
    const char16_t* typed;
    Found found;
  } cases[] = {
      {u"@", {}},
      {u"@b", {u"bob"}},
      {u"bob", {u"bob", u"cat"}},  // at 1 in "@bob", at 5 in "@cat(bob)"; "Bob" differs in case
      {u"(", {u"ann", u"cat"}},    // both at 4: the name forms decide
      {u"@cat(bob)", {u"cat"}},
      {u"x", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Accounts(c.typed), c.found) << QString::fromStdU16String(c.typed).toStdString();
  ComPtr<IMVArray> out;
  // Empty or null text is an error, unlike "x", which matches nobody and still gives S_OK.
  EXPECT_EQ(logic->GetRecverList(CMVBSTR(u""), out.Put()), E_FAIL);
  EXPECT_EQ(logic->GetRecverList(nullptr, out.Put()), E_FAIL);
  EXPECT_EQ(logic->GetRecverList(CMVBSTR(u"a"), nullptr), E_FAIL);
}

TEST_F(PrivateMsgLogicTest, AFanWhoIsAlsoAReceiverIsListedOnceAndReceiversSurviveARestart) {
  Prepare();
  PublishPrivate(kAnn);
  EXPECT_EQ(Accounts(u"@a"), (Found{u"ann"}));
  // "a" stands at 1 in "@ann(Bob)" and at 2 in "@cat(bob)", so Ann comes first. She is now both
  // fan and receiver, yet appears once.
  EXPECT_EQ(Accounts(u"a"), (Found{u"ann", u"cat"}));
  world.Restart();
  // The service is fetched anew after the restart. Cat is no fan and no message is published
  // again, so only a kept receiver can bring her up.
  logic = world.Service<IPrivateMsgLogic>();
  ASSERT_TRUE(logic);
  EXPECT_EQ(Accounts(u"@c"), (Found{u"cat"})) << "the receiver table was kept";
}

}  // namespace
}  // namespace social_test
