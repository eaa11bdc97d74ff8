// The input logic: how typed text matches accounts and nicks, the recent
// contacts and idols, and the private-message receivers kept across runs.

#include <algorithm>

#include "../social_fixture.h"
#include "core/api/singleton.h"
#include "platform/services/idol_list.h"
#include "platform/services/user_data_service.h"
#include "platform/services/user_record_service.h"
#include "social/api/input_logic_mgr.h"
#include "social/input/at_candidates.h"
#include "timeline/api/msg_mgr_evt.h"

namespace social_test {
namespace {

using input::AtCandidate;

// Runs one row per match level. The level is checked apart from the returned flag, because a key
// that matches nothing must still write its level.
TEST(AtCandidatesTest, EachTestGivesItsLevel) {
  struct Case {
    const char16_t* account;
    const char16_t* nick;
    const char16_t* key;
    int level;
    bool match;
  };
  // In row order the key equals the nick, equals the account whatever the case, begins the nick,
  // begins the nick's spelling "zhangsan", picks r, b and t in order out of "Robert", and sits
  // inside the account "kzs012" whatever the case. The last key fits neither name.
  const Case cases[] = {
      {u"zs01", u"张三", u"张三", input::kNickEquals, true}, {u"zs01", u"张三", u"ZS01", input::kAccountEquals, true},
      {u"zs01", u"张三丰", u"张三", input::kInNick, true},   {u"abc", u"张三", u"zhangs", input::kInSpellCode, true},
      {u"abc", u"Robert", u"rbt", input::kFuzzyNick, true},  {u"kzs012", u"李四", u"ZS0", input::kInAccount, true},
      {u"abc", u"李四", u"zzz", input::kNoMatch, false},
  };
  for (const Case& c : cases) {
    // Set to 99 first, so a level the call leaves untouched fails the comparison below.
    int level = 99;
    EXPECT_EQ(input::MatchUser(c.account, c.nick, c.key, &level), c.match) << int(c.level);
    EXPECT_EQ(level, c.level) << std::string(c.key, c.key + std::char_traits<char16_t>::length(c.key)).size();
  }
  // With the flag set, the whole run of leading at signs goes, and U+FF20, the full-width at sign,
  // counts as one. Without the flag the text is kept as typed.
  EXPECT_EQ(input::SearchKey(u"@@ab", true), u"ab");
  EXPECT_EQ(input::SearchKey(u"\uFF20ab", true), u"ab");
  EXPECT_EQ(input::SearchKey(u"\uFF20ab", false), u"\uFF20ab");
}

TEST(AtCandidatesTest, AChineseNickFoundByItsSpellCodeRanksAboveANickThatMerelyHoldsTheLetters) {
  std::vector<AtCandidate> list;
  // The candidate that should lose goes in first, so a sort that changes nothing fails the test.
  for (auto [account, nick] : {std::pair{u"a1", u"xzhangx"}, std::pair{u"a2", u"张三"}}) {
    int level = 0;
    ASSERT_TRUE(input::MatchUser(account, nick, u"zhang", &level));
    list.push_back({level, account, nick});
  }
  std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return input::CompareCandidate(a, b, u"zhang"); });
  EXPECT_EQ(list[0].nick, u"张三");
  EXPECT_EQ(list[1].level, input::kInNick);
}

class InputLogicTest : public SocialTest {
 protected:
  ComPtr<ISkribInputLogicMgr> mgr = world.Service<ISkribInputLogicMgr>();

  // A null array gives an empty vector, so callers can compare the result without a check of their
  // own.
  static std::vector<std::u16string> Texts(IMVArray* texts) {
    std::vector<std::u16string> out;
    for (DWORD i = 0; texts && i < texts->GetCount(); ++i) {
      std::u16string t;
      texts->GetAt(i, &t);
      out.push_back(t);
    }
    return out;
  }
  /// Lets the host fetch and keep the account records of `uins`.
  void LoadAccounts(std::initializer_list<DWORD> uins) {
    auto heard = com::Make<CHeard>();
    // A failed ASSERT in a void helper leaves only the helper; the calling test goes on.
    ASSERT_GE(world.Service<IUserRecordService>()->FetchAccountInfo(UinList(uins).get(), heard.get(), nullptr, nullptr),
              0);
    ASSERT_TRUE(Heard(heard));
  }
  // Writes rows straight into the server's database, sent by the own account with times 100, 101
  // and so on. The host learns of them only when it refreshes its contacts.
  void PrivateMessages(DWORD to, int count) {
    for (int i = 0; i < count; ++i) {
      Exec("INSERT INTO messages (sender_uin, time, type, receiver_uin) VALUES (?1, ?2, 3, ?3)", {kSelf, 100 + i, to});
    }
  }
  // Plays the message manager: it asks the input logic for its listener interface and calls it
  // directly, so no message has to travel to the server.
  void Publish(BYTE type, DWORD parent, const std::u16string& text) {
    ComPtr<IMVData> sent = Util::Data::CreateMVData();
    sent->Set(Key<BYTE>{u"cType"}, type);
    sent->Set(Key<DWORD>{u"dwParentSenderUin"}, parent);
    sent->Set(Key<std::u16string>{u"strContent"}, text);
    ComPtr<ISkribMsgMgrEvt> listener;
    ASSERT_EQ(mgr->QueryInterface(ISkribMsgMgrEvt::kIid, listener.PutVoid()), S_OK);
    EXPECT_EQ(listener->OnPublishMsg(1, 2, sent.get()), S_OK);
  }
};

TEST_F(InputLogicTest, RecentContactsComeOnceHoweverOftenTheyAreRefreshedAndLeadTheAtNames) {
  AddAccounts(90001, 3);
  PrivateMessages(90001, 2);
  PrivateMessages(90002, 1);
  ASSERT_TRUE(mgr);
  ComPtr<IIdolList> idols = Util::Core::GetSingleton<IIdolList>();
  // 90002 is now both a recent contact and a followed user, which is the overlap the duplicate
  // check below needs.
  ASSERT_EQ(idols->SetIdols(UinList({90002, 90003}).get()), S_OK);
  LoadAccounts({90003});
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(mgr->UpdateRecentContacts(nullptr), S_OK);
    // The exact count shows that the second refresh asks the server again and sends one request,
    // not several.
    ASSERT_TRUE(world.RunUntil([&] { return Sent(0x0F10, 2) == round + 1; }));
    world.Settle();
  }
  ComPtr<IMVArray> texts;
  ASSERT_EQ(mgr->GetRecentContactNameList(texts.Put(), 5), S_OK);
  EXPECT_EQ(texts->GetCount(), 2u) << "two refreshes, each contact once";
  ASSERT_EQ(mgr->GetAtNameList(CMVBSTR(u""), texts.Put()), S_OK);
  std::vector<std::u16string> all = Texts(texts.get());
  // Two contacts and two followed users make four names, less the shared 90002. The contacts come
  // first, so 90003, who is only followed, must be last.
  ASSERT_EQ(all.size(), 3u) << "the followed recent contact is not listed twice";
  EXPECT_NE(all[0].find(u"u90001"), std::u16string::npos);
  EXPECT_NE(all[2].find(u"u90003"), std::u16string::npos);
  ASSERT_EQ(mgr->GetAtNameList(CMVBSTR(u"@u90003"), texts.Put()), S_OK);
  EXPECT_EQ(texts->GetCount(), 1u);
  EXPECT_EQ(mgr->GetAtNameList(nullptr, texts.Put()), E_INVALIDARG);
  // An empty text is an error for the receiver names, while the at names above take it as a
  // request for everything.
  EXPECT_EQ(mgr->GetRecverNameList(CMVBSTR(u""), texts.Put()), E_INVALIDARG);
}

TEST_F(InputLogicTest, APrivateMessageKeepsItsReceiverAcrossARestartAndMentionsMakeRecentIdols) {
  AddAccounts(90001, 2);
  LoadAccounts({90001, 90002});
  ComPtr<IIdolList> idols = Util::Core::GetSingleton<IIdolList>();
  ASSERT_EQ(idols->SetIdols(UinList({90002}).get()), S_OK);
  // A type 3 message names its receiver in dwParentSenderUin; this is the record looked for after
  // the restart.
  Publish(3, 90001, u"hello");
  Publish(1, 0, u"see @u90002 and @u90001");
  ComPtr<IMVArray> recent;
  ASSERT_EQ(mgr->GetRecentIdolList(recent.Put()), S_OK);
  EXPECT_EQ(DWords(recent.get()), (std::vector<DWORD>{90002})) << "only followed users count";
  // Unfollowing must take the user out of the recent idols as well, with no new message published.
  idols->RemoveIdol(90002, 1);
  ASSERT_EQ(mgr->GetRecentIdolList(recent.Put()), S_OK);
  EXPECT_TRUE(DWords(recent.get()).empty());

  // The section is opened through a service asked for after the restart, so the receiver has to
  // come from what was kept on disk and not from the first run's memory.
  world.Restart();
  ComPtr<IUserDataSection> receivers;
  ASSERT_EQ(
      world.Service<IUserDataService>()->OpenSection(CMVBSTR(u"Skrib"), CMVBSTR(u"PrivateMsgRecver"), receivers.Put()),
      S_OK);
  ComPtr<IMVData> receiver;
  ASSERT_EQ(receivers->GetRecord(90001, receiver.Put()), S_OK);
  EXPECT_EQ(receiver->Value(Key<std::u16string>{u"strAccountID"}), u"u90001");
  EXPECT_EQ(receiver->Value(Key<std::u16string>{u"strNick"}), u"nick90001");
}

}  // namespace
}  // namespace social_test
