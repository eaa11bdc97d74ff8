// The exported user functions over the host's account store, relation lists and
// counts: what SaveUserInfo stores is what QueryBasicInfoByUin reads, and the
// listeners hear the bits that changed something.

#include "core/users/api/user_api.h"

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/singleton.h"
#include "core/users/api/user_info_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/string_bundle.h"
#include "platform/os/regulated_time.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/idol_list.h"
#include "support/test_world.h"

namespace {

using namespace SKUser::API;

constexpr DWORD kUser = 20001;

class CUserInfoEar final : public com::Object<ISkribUserInfoEvt> {
 public:
  HRESULT OnBlockCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorMsgCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnFavorTopicCountUpdate(DWORD) override { return S_OK; }
  HRESULT OnUserInfoChanged(const UserInfoChangeMap& changes) override {
    heard.push_back(changes);
    return S_OK;
  }
  std::vector<UserInfoChangeMap> heard;
  Subscription listening = Listen<ISkribUserInfoEvt>(this);
};

class UserApiTest : public ::testing::Test {
 protected:
  void SetUp() override { MVStringBundle::LoadFolder((support::BuildBin() / "skin" / "strings").u16string()); }
  void TearDown() override {
    Util::Time::ClearRegulatedOffset();
    Util::Contact::ForgetContacts();
  }
  ComPtr<IMVData> Counts(DWORD fans, DWORD idols, DWORD tweets) {
    ComPtr<IMVData> data = Util::Data::CreateMVData();
    data->Set(UserKey::kFansNum, fans);
    data->Set(UserKey::kIdolNum, idols);
    data->Set(UserKey::kTweetTotalNum, tweets);
    return data;
  }
  ComPtr<IMVData> UserRecord(DWORD uin) {
    ComPtr<IMVData> info;
    QueryUserInfo(uin, info.Put());
    return info;
  }

  support::TestWorld world_;
  ComPtr<CUserInfoEar> ear_ = com::Make<CUserInfoEar>();
};

TEST_F(UserApiTest, SavedCountsShowInTheBasicInfoAndTheListenersHearThem) {
  constexpr DWORD kCounts = UserInfoMask::kFansCount | UserInfoMask::kIdolCount | UserInfoMask::kPublishCount;
  ASSERT_TRUE(SaveUserInfo(kUser, kCounts, Counts(12, 34, 56).get(), TRUE));
  ComPtr<IMVData> basic;
  ASSERT_TRUE(QueryBasicInfoByUin(kUser, basic.Put()));
  EXPECT_EQ(basic->Value(UserKey::kFansNum), 12u);
  EXPECT_EQ(basic->Value(UserKey::kIdolNum), 34u);
  EXPECT_EQ(basic->Value(UserKey::kTweetTotalNum), 56u);
  EXPECT_EQ(basic->Value(AccountKey::kNick, std::u16string(u"unset")), u"");  // no account: empty, and there
  // An unchanged published count drops its bit; without notify nobody hears.
  ASSERT_TRUE(SaveUserInfo(kUser, kCounts, Counts(13, 34, 56).get(), TRUE));
  ASSERT_TRUE(SaveUserInfo(kUser, kCounts, Counts(14, 34, 56).get(), FALSE));
  ASSERT_EQ(ear_->heard.size(), 2u);
  EXPECT_EQ(ear_->heard[0], (UserInfoChangeMap{{kUser, kCounts}}));
  EXPECT_EQ(ear_->heard[1], (UserInfoChangeMap{{kUser, kCounts & ~UserInfoMask::kPublishCount}}));
}

TEST_F(UserApiTest, PartialSavesAddToTheProfileInsteadOfWipingIt) {
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(UserKey::kIntroduction, std::u16string(u"likes tea"));
  data->Set(UserKey::kGender, BYTE{2});
  data->Set(UserKey::kEmail, std::u16string(u"a@example.org"));
  ASSERT_TRUE(SaveUserInfo(kUser, UserInfoMask::kIntroduction | UserInfoMask::kEmail, data.get(), FALSE));
  EXPECT_FALSE(UserRecord(kUser)->HasField(UserKey::kGender.name));  // only what the mask selects
  ASSERT_TRUE(SaveUserInfo(kUser, UserInfoMask::kGender, data.get(), FALSE));
  ASSERT_TRUE(SaveUserInfo(kUser, 0x2000, data.get(), FALSE));  // writes a record without fields
  ComPtr<IMVData> info = UserRecord(kUser);
  EXPECT_EQ(info->Value(UserKey::kIntroduction), u"likes tea");
  EXPECT_EQ(info->Value(UserKey::kEmail), u"a@example.org");
  EXPECT_EQ(info->Value(UserKey::kGender), 2);
}

TEST_F(UserApiTest, RelationBitsChangeTheListsAndDropWhenNothingChanged) {
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(UserKey::kMyIdol, true);
  data->Set(UserKey::kMyFans, true);
  data->Set(UserKey::kBlock, false);
  constexpr DWORD kRelations = UserInfoMask::kIsIdol | UserInfoMask::kIsFan | UserInfoMask::kIsBlocked;
  SaveUserInfo(kUser, kRelations, data.get(), TRUE);
  EXPECT_TRUE(IsMyIdol(kUser));
  int known = 0;
  EXPECT_TRUE(IsMyFans(kUser, &known));
  EXPECT_TRUE(known);
  EXPECT_FALSE(IsMyBlock(kUser));
  EXPECT_FALSE(IsMyFans(kUser + 1, &known));
  EXPECT_FALSE(known);
  // Blocking was no change; the idol bit stays whatever the list said.
  ASSERT_EQ(ear_->heard.size(), 1u);
  EXPECT_EQ(ear_->heard[0].at(kUser), UserInfoMask::kIsIdol | UserInfoMask::kIsFan);
}

TEST_F(UserApiTest, SavingAnAccountNeedsAllFourFieldsAndAStoreThatTakesIt) {
  ComPtr<IMVData> account = Util::Data::CreateMVData();
  account->Set(AccountKey::kAccountId, std::u16string(u"ann"));
  account->Set(AccountKey::kNick, std::u16string(u"Ann"));
  account->Set(AccountKey::kFlag1, DWORD{1});
  EXPECT_FALSE(SaveAccountInfo(kUser, account.get(), 0));
  account->Set(AccountKey::kFlag2, DWORD{0});
  EXPECT_FALSE(SaveAccountInfo(0, account.get(), 0));  // the store refuses uin 0
  ASSERT_TRUE(SaveAccountInfo(kUser, account.get(), 0));
  DWORD uin = 0;
  ASSERT_TRUE(QueryUinBySKAccount(u"ann", &uin));
  EXPECT_EQ(uin, kUser);
  ComPtr<IMVDataRead> read;
  ASSERT_TRUE(QueryAccountInfo(CMVStringW(u"ann"), read.Put()));
  EXPECT_EQ(read->Value(AccountKey::kNick), u"Ann");
  EXPECT_FALSE(QueryAccountInfo(CMVStringW(u"nobody"), read.Put()));
  ComPtr<IMVData> basic;
  QueryBasicInfoByUin(kUser, basic.Put());
  EXPECT_TRUE(basic->Value(UserKey::kVip));
}

TEST_F(UserApiTest, TheMicroblogFlagIsTheOwnUinsByDefault) {
  // The host learnt the own flags at sign-in: the server knows the account.
  ASSERT_TRUE(world_.RunUntil([] { return IsRegSkrib(0) != 0; }));
  Util::Contact::SetMaskWord(Util::Contact::GetSelfUin(), 2, ~(1u << 18));
  EXPECT_FALSE(IsRegSkrib(0));
  EXPECT_FALSE(IsRegSkrib(kUser));
}

TEST_F(UserApiTest, AgesCountWholeYearsByTheRegulatedDate) {
  // 2026-06-15 12:00 UTC.
  Util::Time::SetRegulatedOffset(1781524800 - Util::Time::GetRegulatedTime());
  EXPECT_EQ(CalcAge(2000, 6, 15), 26);
  EXPECT_EQ(CalcAge(2000, 6, 16), 25);
  EXPECT_EQ(CalcAge(2000, 12, 1), 25);
  EXPECT_EQ(CalcAge(0, 0, 0), 0);
  EXPECT_EQ(CalcAge(2030, 1, 1), 0);
  EXPECT_EQ(ConstellationIdToName(1), u"Aries");
  EXPECT_EQ(ConstellationIdToName(12), u"Pisces");
  EXPECT_EQ(ConstellationIdToName(0), u"");
  EXPECT_EQ(ConstellationIdToName(13), u"");
  EXPECT_EQ(CombineName(u"ann", u"Ann"), u"Ann(@ann)");
}

}  // namespace
