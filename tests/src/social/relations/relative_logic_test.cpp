// The related users as a display list with the texts of their kinds.

#include <set>

#include "../social_fixture.h"
#include "social/api/relative_logic_mgr.h"

namespace social_test {
namespace {

// First of twenty consecutive uins whose offset fixes the relation: 0 to 9 are buddies, 10 to 17
// relatives of kind 16, 18 of kind 32 and 19 of kind 3. The inserts and expected() use the same
// offsets and must change together.
constexpr DWORD kFirst = 130001;

class RelativeLogicTest : public SocialTest {};

TEST_F(RelativeLogicTest, TwentyRelatedUsersComeWithTheTextsOfTheirKinds) {
  AddAccounts(kFirst, 20);
  for (DWORD i = 0; i < 10; ++i) Exec("INSERT INTO buddies (uin, buddy_uin) VALUES (?1, ?2)", {kSelf, kFirst + i});
  for (DWORD i = 10; i < 18; ++i) {
    Exec("INSERT INTO relatives (uin, relative_uin, kind) VALUES (?1, ?2, 16)", {kSelf, kFirst + i});
  }
  Exec("INSERT INTO relatives (uin, relative_uin, kind) VALUES (?1, ?2, 32)", {kSelf, kFirst + 18});
  Exec("INSERT INTO relatives (uin, relative_uin, kind) VALUES (?1, ?2, 3)", {kSelf, kFirst + 19});
  // The texts of the host's configuration, by the kind the server found each user through.
  const auto expected = [](DWORD uin) -> std::u16string {
    // The tests run from low to high, so 130009 is still a buddy, 130010 is the first "Same city",
    // 130018 has the address text and 130019, of kind 3, has an empty text.
    if (uin < kFirst + 10) return u"Your Zimo buddy";
    if (uin < kFirst + 18) return u"Same city";
    return uin == kFirst + 18 ? u"Same IP address" : u"";
  };
  ComPtr<IRelativeLogicMgr> mgr = world.Service<IRelativeLogicMgr>();
  ASSERT_TRUE(mgr);
  auto heard = com::Make<CHeard>();
  ASSERT_EQ(mgr->GetRelativeUsers(heard.get()), S_OK);
  // Made before the world runs, so the first call is still waiting for its answer.
  EXPECT_EQ(mgr->GetRelativeUsers(heard.get()), E_FAIL) << "one at a time";
  ASSERT_TRUE(Heard(heard));
  ASSERT_EQ(heard->calls[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> list;
  ASSERT_TRUE(heard->calls[0].data->Get(RelativeKey::kList, &list));
  ASSERT_EQ(list->GetCount(), 20u);
  std::set<DWORD> uins;
  for (DWORD i = 0; i < list->GetCount(); ++i) {
    ComPtr<IMVData> item;
    list->GetAt(i, &item);
    const DWORD uin = item->Value(Key<DWORD>{u"dwUin"});
    uins.insert(uin);
    const std::u16string text = item->Value(RelativeKey::kFromText);
    EXPECT_EQ(text, expected(uin)) << uin;
  }
  // Together with the count of 20 this rules out a user listed twice, which would leave the set
  // smaller.
  EXPECT_EQ(uins.size(), 20u);
  EXPECT_EQ(Sent(0x0F10, 2), 1) << "the accounts not held are loaded";
  auto again = com::Make<CHeard>();
  ASSERT_EQ(mgr->GetRelativeUsers(again.get()), S_OK);
  ASSERT_TRUE(Heard(again));
  world.Settle();
  // The count runs on from the first call, so an unchanged 1 means that the second list needed no
  // request.
  EXPECT_EQ(Sent(0x0F10, 2), 1) << "all held now";
}

}  // namespace
}  // namespace social_test
