// The own profile edit: one at a time, stored on the server and in the account
// store, told to the user-info listeners; the verification codes and refusals.

#include "../social_fixture.h"
#include "core/api/events.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "social/api/contact_info_mgr.h"

namespace social_test {
namespace {

constexpr WORD kModify = 0xf7a4;

// Keeps the maps of changed users; the three count events of the interface are answered and
// dropped.
class CUserInfoHeard final : public com::Object<ISkribUserInfoEvt> {
 public:
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    heard.push_back(changes);
    return S_OK;
  }
  std::vector<UserInfoChangeMap> heard;
  // Declared after `heard`, so the vector is there before the first event can come and is
  // destroyed later than this member.
  Subscription subscription = Listen<ISkribUserInfoEvt>(this);
};

class ProfileEditTest : public SocialTest {
 protected:
  ComPtr<ISkribContactInfoMgr> mgr = world.Service<ISkribContactInfoMgr>();

  // A whole birthday, which needs year, month and day together. The mask set with it is the one
  // the listener is expected to hear.
  static ComPtr<IMVData> Birthday(WORD year, BYTE month, BYTE day) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    user->Set(UserKey::kBirthYear, year);
    user->Set(UserKey::kBirthMonth, month);
    user->Set(UserKey::kBirthDay, day);
    user->Set(ContactKey::kUserInfoFlags, UserInfoMask::kBirthday);
    return user;
  }
};

TEST_F(ProfileEditTest, ABirthdayEditIsStoredAndToldWhileASecondEditMustWait) {
  auto listener = com::Make<CUserInfoHeard>();
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, Birthday(1988, 3, 14).get(), sink.get()), S_OK);
  // The first edit is still open, so this one is turned away. That 1988 is stored below and one
  // request was sent shows that it left no trace.
  EXPECT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, Birthday(1999, 1, 1).get(), com::Make<CReplies>().get()),
            E_PENDING);
  ASSERT_TRUE(Heard(sink));
  ASSERT_EQ(sink->calls.size(), 1u);
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ASSERT_TRUE(sink->calls[0].data);
  // The default 9 keeps a missing result from passing for 0.
  EXPECT_EQ(sink->calls[0].data->Value(Key<BYTE>{u"cResult"}, BYTE{9}), 0);
  // Packs the date into one number: 1988 * 10000 + 3 * 100 + 14 = 19880314.
  EXPECT_EQ(
      ServerValue("SELECT birth_year * 10000 + birth_month * 100 + birth_day FROM profiles WHERE uin = ?1", {kSelf}),
      19880314);
  ComPtr<IMVData> stored;
  // Looks in the client's own account store, after the server's table above: a successful edit
  // must reach both.
  ASSERT_TRUE(SKUser::API::QueryUserInfo(kSelf, stored.Put()));
  EXPECT_EQ(stored->Value(UserKey::kBirthYear), 1988);
  // First the edit itself; the host tells the profile it reads again after it.
  ASSERT_GE(listener->heard.size(), 1u);
  EXPECT_EQ(listener->heard[0], (UserInfoChangeMap{{kSelf, UserInfoMask::kBirthday}}));
  EXPECT_EQ(Sent(0x165, kModify), 1);
  // The birthday asks the host to read the own profile again.
  EXPECT_TRUE(world.RunUntil([&] { return Sent(0x0F10, 3) >= 1; }));
}

TEST_F(ProfileEditTest, OnlyWholeFieldsGoOutAndARecordWithoutFieldsSendsNothing) {
  auto sink = com::Make<CReplies>();
  ComPtr<IMVData> partial = Util::Data::CreateMVData();
  partial->Set(UserKey::kBirthYear, WORD{1990});
  partial->Set(UserKey::kBirthMonth, BYTE{2});  // no day: no birthday
  partial->Set(UserKey::kCountry, DWORD{1});    // three of four: no location
  partial->Set(UserKey::kProvince, DWORD{2});
  partial->Set(UserKey::kCity, DWORD{3});
  // The record has fields, but no group of them is whole, so nothing is left to send and the call
  // fails. A null record is told apart by E_INVALIDARG.
  EXPECT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, partial.get(), sink.get()), E_FAIL);
  EXPECT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, nullptr, sink.get()), E_INVALIDARG);
  // Gender is whole by itself, so the same record can now go out.
  partial->Set(UserKey::kGender, BYTE{2});
  ASSERT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, partial.get(), sink.get()), S_OK) << "not left busy";
  ASSERT_TRUE(Heard(sink));
  std::vector<ComPtr<IMVData>> sent = Requests(0x165, kModify);
  ASSERT_EQ(sent.size(), 1u);
  ComPtr<IMVArray> tlvs;
  sent[0]->Get(ContactKey::kTlvInfo, &tlvs);
  // One entry, the gender: the partial birthday and location still in the record are left out, and
  // the server's birth year stays 0 below.
  ASSERT_EQ(tlvs->GetCount(), 1u);
  EXPECT_EQ(ServerValue("SELECT gender FROM profiles WHERE uin = ?1", {kSelf}), 2);
  EXPECT_EQ(ServerValue("SELECT birth_year FROM profiles WHERE uin = ?1", {kSelf}), 0);
}

// The server's 104 reaches the sink as 105 and 105 as 104, both with a success result although
// nothing was stored. A caller must therefore read cResult and not trust the result alone. Any
// other refusal, here 1, is a failure without data.
TEST_F(ProfileEditTest, VerificationCodesReachTheSinkExchangedAndOtherRefusalsFail) {
  struct Case {
    BYTE server;
    LONG result;
    // 0 stands for no data expected.
    BYTE seen;
  };
  for (const Case& c : {Case{104, CALLBACK_RESULT_SUCCEED, 105}, Case{105, CALLBACK_RESULT_SUCCEED, 104},
                        Case{1, CALLBACK_RESULT_FAILED, 0}}) {
    world.server().controls().Add({0x165, kModify, server::ControlAction::kRefuse, c.server});
    // Made anew for each case, so the check for no events covers this case alone.
    auto listener = com::Make<CUserInfoHeard>();
    auto sink = com::Make<CReplies>();
    ASSERT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, Birthday(2000, 1, 2).get(), sink.get()), S_OK);
    ASSERT_TRUE(Heard(sink));
    EXPECT_EQ(sink->calls[0].result, c.result) << int(c.server);
    if (c.seen) {
      ASSERT_TRUE(sink->calls[0].data);
      EXPECT_EQ(sink->calls[0].data->Value(Key<BYTE>{u"cResult"}), c.seen);
    } else {
      EXPECT_FALSE(sink->calls[0].data);
    }
    EXPECT_TRUE(listener->heard.empty()) << "nothing changed";
  }
  // None of the three edits may have left its year behind.
  EXPECT_EQ(ServerValue("SELECT COUNT(*) FROM profiles WHERE uin = ?1 AND birth_year = 2000", {kSelf}), 0);
}

TEST_F(ProfileEditTest, ATimeOutFreesTheEdit) {
  world.server().controls().Add({0x165, kModify, server::ControlAction::kSilent});
  auto sink = com::Make<CReplies>();
  ASSERT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, Birthday(2001, 1, 2).get(), sink.get()), S_OK);
  world.Advance(std::chrono::seconds(31));
  ASSERT_TRUE(Heard(sink));
  EXPECT_EQ(sink->calls[0].result, CALLBACK_RESULT_TIMEOUT);
  // The same edit is taken again, where an edit still open would give E_PENDING. Its answer isn't
  // awaited, as the return code alone shows that the way is free.
  EXPECT_EQ(mgr->ModifyUserInfo(0, nullptr, nullptr, Birthday(2001, 1, 2).get(), sink.get()), S_OK);
}

}  // namespace
}  // namespace social_test
