// The account and user questions of the facade: one mark at most per account,
// copies handed out, and the mask picking the parts of a profile.

#include "data/api/account_query.h"

#include <gtest/gtest.h>

#include "core/api/singleton.h"
#include "core/users/api/user_api.h"
#include "platform/services/account_store.h"
#include "support/test_world.h"

namespace {

using namespace UtilSkrib;

// Gives each test its own TestWorld, so records saved by one test do not reach the next.
class AccountQueryTest : public ::testing::Test {
 protected:
  // Writes an account record straight into the host's store. The id is "id" plus the last digit of
  // the uin, so 30001 gets "id1"; accounts with the same last digit share an id.
  void Keep(DWORD uin, DWORD flag1) {
    ComPtr<IMVData> account = Util::Data::CreateMVData();
    account->Set(AccountKey::kAccountId, u"id" + std::u16string(1, char16_t(u'0' + uin % 10)));
    account->Set(AccountKey::kNick, std::u16string(u"Nick"));
    account->Set(AccountKey::kFlag1, flag1);
    account->Set(AccountKey::kFlag2, DWORD{0});
    Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get());
  }
  support::TestWorld world_;
};

TEST_F(AccountQueryTest, OneAccountShowsAtMostOneMark) {
  // When several bits are set, one mark wins: 0x9001 carries the famous, member and star bits but
  // shows famous alone, and 0x9000 shows member, not star. Member is either 0x8000 or 0x10000.
  const struct {
    DWORD flag1;
    int famous, member, star, crm;
  } cases[] = {
      {0x9001, 1, 0, 0, 0}, {0x9000, 0, 1, 0, 0}, {0x1000, 0, 0, 1, 0}, {0x80, 0, 0, 0, 1}, {0x10000, 0, 1, 0, 0},
  };
  DWORD uin = 30001;
  for (const auto& c : cases) {
    // A new uin for each case, so no mark can come from the record of the case before.
    Keep(++uin, c.flag1);
    // 9 is no possible answer, so it shows that each query wrote its result.
    int famous = 9, member = 9, star = 9, crm = 9;
    EXPECT_TRUE(Account::QueryAccountIsFamous(uin, &famous));
    EXPECT_TRUE(Account::QueryAccountIsMember(uin, &member));
    EXPECT_TRUE(Account::QueryAccountIsStar(uin, &star));
    EXPECT_TRUE(Account::QueryAccountIsCRM(uin, &crm));
    EXPECT_EQ((std::array{famous, member, star, crm}), (std::array{c.famous, c.member, c.star, c.crm})) << c.flag1;
  }
  // The queries differ on an unknown account: the CRM one succeeds and answers FALSE, the famous
  // one fails.
  int out = 9;
  EXPECT_TRUE(Account::QueryAccountIsCRM(99999, &out));
  EXPECT_EQ(out, FALSE);
  EXPECT_FALSE(Account::QueryAccountIsFamous(99999, &out));
}

TEST_F(AccountQueryTest, TheAccountInfoIsACopyWithTheMarksSpelledOut) {
  Keep(30001, 0x10000);
  ComPtr<IMVDataRead> read;
  ASSERT_TRUE(Account::QueryAccountInfoByUin(30001, read.Put()));
  // The default is true, so reading false proves that the field is present and false. The same
  // 0x10000 does count as a member in QueryAccountIsMember.
  EXPECT_FALSE(read->Value(Key<bool>{u"bMember"}, true));  // this reader tests 0x8000 alone
  EXPECT_FALSE(read->Value(Key<bool>{u"bVip"}, true));
  ComPtr<IMVData> stored;
  SKUser::API::QueryAccountInfo(30001, stored.Put());
  // The spelled-out marks go into the copy alone; the stored record must not gain them.
  EXPECT_FALSE(stored->HasField(u"bMember"));
  // A marker address that is never dereferenced. It shows whether the call wrote the pointer: uin
  // 0 is refused before the output is touched, while an unknown account sets it to null.
  IMVDataRead* untouched = reinterpret_cast<IMVDataRead*>(0x1);
  EXPECT_FALSE(Account::QueryAccountInfoByUin(0, &untouched));
  EXPECT_EQ(untouched, reinterpret_cast<IMVDataRead*>(0x1));
  EXPECT_FALSE(Account::QueryAccountInfoByUin(99999, &untouched));
  EXPECT_EQ(untouched, nullptr);
  CMVStringW id, nick = u"kept";
  EXPECT_TRUE(Account::QueryAccountId(30001, id));
  EXPECT_EQ(id, u"id1");
  // A failed text query leaves the caller's string alone.
  EXPECT_FALSE(Account::QueryAccountNick(99999, nick));
  EXPECT_EQ(nick, u"kept");
}

TEST_F(AccountQueryTest, TheNestedFormFlattensByNameKind) {
  ComPtr<IMVData> nested = Util::Data::CreateMVData();
  nested->Set(AccountKey::kUin, DWORD{7});
  ComPtr<IMVArray> names = Util::Data::CreateMVArray();
  // Kind 2 becomes the account id and kind 4 the nick. Kind 3 is dropped, which is why the flat
  // record ends with three fields: these two and the uin.
  for (auto [kind, name] : {std::pair{BYTE{2}, u"a"}, {BYTE{4}, u"b"}, {BYTE{3}, u"c"}}) {
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(Key<BYTE>{u"cNameType"}, kind);
    entry->Set(Key<std::u16string>{u"strName"}, std::u16string(name));
    names->Append(entry);
  }
  nested->Set(Key<ComPtr<IMVArray>>{u"arrStName"}, names);
  ComPtr<IMVData> flat;
  ASSERT_TRUE(Account::TransAccountNestedToSimple(nested.get(), flat.Put()));
  EXPECT_EQ(flat->Value(AccountKey::kAccountId), u"a");
  EXPECT_EQ(flat->Value(AccountKey::kNick), u"b");
  EXPECT_EQ(flat->Value(AccountKey::kUin), 7u);
  EXPECT_EQ(flat->GetCount(), 3u);
}

TEST_F(AccountQueryTest, TheMaskPicksThePartsOfAProfile) {
  ComPtr<IMVData> data = Util::Data::CreateMVData();
  data->Set(UserKey::kIntroduction, std::u16string(u"hi"));
  data->Set(UserKey::kIdentification, std::u16string(u"verified"));
  ComPtr<IMVArray> tags = Util::Data::CreateMVArray();
  tags->Append(std::u16string(u"tea"));
  data->Set(UserKey::kTags, tags);
  // The mask names two parts, so the tags in data are not covered by this save; they are set on
  // the record below.
  SKUser::API::SaveUserInfo(30001, UserInfoMask::kIntroduction | UserInfoMask::kIdentification, data.get(), FALSE);
  ComPtr<IMVData> info;
  // This hands out the live record, not a copy: the tags set through it are what QueryTagInfo
  // finds later.
  SKUser::API::QueryUserInfo(30001, info.Put());
  info->Set(UserKey::kTags, tags);

  ComPtr<IMVData> only_intro;
  ASSERT_TRUE(User::QueryUserInfoByMask(30001, 0x2, only_intro.Put()));
  // The identification was saved too, but its bit is not in the mask, so one field comes back.
  EXPECT_EQ(only_intro->GetCount(), 1u);
  EXPECT_EQ(only_intro->Value(UserKey::kIntroduction), u"hi");

  ComPtr<IMVArray> got;
  ASSERT_TRUE(User::QueryTagInfo(30001, got.Put()));
  // The tag array itself is handed out, not a copy, so a change made through it would show in the
  // profile.
  EXPECT_EQ(got.get(), tags.get());
  // Dropping this reference must not empty the profile, which holds its own.
  got.Reset();
  EXPECT_EQ(info->Value(UserKey::kTags)->GetCount(), 1u);

  ComPtr<IMVData> card;
  ASSERT_TRUE(User::QueryUserInfoByMask(30001, 0x1B1DFE, card.Put()));
  // This test saves neither an account id nor a fan count, yet the card must have both fields.
  for (const char16_t* key : {u"strAccountID", u"dwFansNum", u"strIdentification", u"strPersonalIntroduction"}) {
    EXPECT_TRUE(card->HasField(key));
  }
}

}  // namespace
