// The tag logics over the real server: one user's tags paged and fetched in
// batches, several users' tags, the pump's second asking, the registry kept
// across runs, and the signed-in user's own changes.

#include <gtest/gtest.h>

#include <algorithm>

#include "discover/api/tag_users_logic_mgr.h"
#include "discover/api/user_tag_logic_mgr.h"
#include "discover/tags/tag_pump.h"
#include "discover/tags/tag_registry.h"
#include "net/api/request_keys.h"
#include "platform/services/user_config_store.h"
#include "server/transport/controls.h"
#include "tag_fixture.h"

namespace tag_test {
namespace {

using namespace std::chrono_literals;

// Past the host's time-out of a command, short of a second one.
constexpr auto kPastTimeOut = 31s;

class TagLogicTest : public TagTest {
 protected:
  ComPtr<ISkribUserTagUpdateLogicMgr> user_tags_ = world_.Service<ISkribUserTagUpdateLogicMgr>();
  ComPtr<ISkribTagUpdateForUsersLogicMgr> users_tags_ = world_.Service<ISkribTagUpdateForUsersLogicMgr>();

  static ComPtr<IMVArray> Uins(std::initializer_list<DWORD> uins) {
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD uin : uins) out->Append(uin);
    return out;
  }
  static std::vector<std::u16string> TagsOf(const Note& note) {
    return Texts(ComPtr<IMVArray>(note.data ? note.data->Value(TagLogicKey::kTagContent) : nullptr).get());
  }
  static std::vector<std::u16string> Numbered(std::initializer_list<int> ids) {
    std::vector<std::u16string> out;
    for (int id : ids) {
      const std::string text = "tag " + std::to_string(id);
      out.emplace_back(text.begin(), text.end());
    }
    return out;
  }
  std::vector<DWORD> BatchSizes() const {
    std::vector<DWORD> sizes;
    for (const ComPtr<IMVData>& r : Requests(TagSub::kContents)) {
      sizes.push_back(ComPtr<IMVArray>(r->Value(TagKey::kTagInfo))->GetCount());
    }
    return sizes;
  }
};

TEST_F(TagLogicTest, OneUsersTagsArePagedFetchedInTensAndAnswerEveryWaitingCaller) {
  GiveTags(20002, 1, 25);
  Exec("UPDATE tags SET status = 1 WHERE id = 3");
  auto a = Replies("a");
  auto b = Replies("b");
  ComPtr<IMVArray> list;
  ASSERT_EQ(user_tags_->GetUserTag(20002, list.Put(), a.get()), S_FALSE);
  ASSERT_EQ(user_tags_->GetUserTag(20002, list.Put(), b.get()), S_FALSE);
  ASSERT_TRUE(Noted(2));
  std::vector<ComPtr<IMVData>> pages = Requests(TagSub::kTagList);
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0]->Value(TagKey::kFromIndex), 0);
  EXPECT_EQ(pages[1]->Value(TagKey::kFromIndex), 20);
  EXPECT_EQ(BatchSizes(), (std::vector<DWORD>{10, 10, 5}));
  ASSERT_EQ(notes_.size(), 2u);
  std::vector<std::u16string> want = Numbered({1, 2});
  for (int id = 4; id <= 25; ++id) want.push_back(Numbered({id})[0]);
  for (const Note& n : notes_) {
    EXPECT_EQ(n.result, CALLBACK_RESULT_SUCCEED) << n.who;
    EXPECT_EQ(TagsOf(n), want) << n.who;
  }

  // Answered now from what the run holds, without asking again.
  ASSERT_EQ(user_tags_->GetUserTag(20002, list.Put(), a.get()), S_OK);
  EXPECT_EQ(Texts(list.get()), want);
  world_.Settle();
  EXPECT_EQ(Sent(TagSub::kTagList), 2);
  EXPECT_EQ(notes_.size(), 2u);

  // The newest list starts from the first page again.
  GiveTags(20002, 26, 1);
  ASSERT_EQ(user_tags_->GetUserNewestTag(20002, a.get()), S_FALSE);
  ASSERT_TRUE(Noted(3));
  EXPECT_EQ(Sent(TagSub::kTagList), 4);
  EXPECT_EQ(TagsOf(notes_[2]).size(), 25u);
  EXPECT_EQ(TagsOf(notes_[2]).back(), u"tag 26");
}

TEST_F(TagLogicTest, AFailedPageEndsTheFetchWithTheIdsGatheredSoFar) {
  GiveTags(20002, 1, 22);
  world_.server().controls().Add({0x165, TagSub::kTagList, server::ControlAction::kDelay, 0});
  world_.server().controls().Add({0x165, TagSub::kTagList, server::ControlAction::kSilent});
  auto a = Replies("a");
  ComPtr<IMVArray> list;
  ASSERT_EQ(user_tags_->GetUserTag(20002, list.Put(), a.get()), S_FALSE);
  world_.RunUntil([&] { return Sent(TagSub::kTagList) == 2; });
  world_.Settle();
  world_.Advance(kPastTimeOut);
  ASSERT_TRUE(Noted(1));
  EXPECT_EQ(TagsOf(notes_[0]).size(), 20u);
}

// The logics hear every reply of the pump; one that is still asking for its user's
// ids must not take another's reply as the end of its own fetch.
TEST_F(TagLogicTest, AnotherLogicsContentReplyDoesNotEndAFetchOfIds) {
  GiveTags(30003, 1, 2);
  GiveTags(5, 10, 2);
  world_.server().controls().Add({0x165, TagSub::kTagList, server::ControlAction::kSilent});
  auto waiting = Replies("waiting");
  auto users = Replies("users");
  ComPtr<IMVArray> list;
  ASSERT_EQ(user_tags_->GetUserTag(30003, list.Put(), waiting.get()), S_FALSE);
  ASSERT_EQ(users_tags_->UpdateTagForUsers(Uins({5}).get(), list.Put(), users.get()), S_FALSE);
  ASSERT_TRUE(Noted(1));
  world_.Settle();
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].who, "users");

  // The page that never came ends the fetch with nothing gathered.
  world_.Advance(kPastTimeOut);
  ASSERT_TRUE(Noted(2));
  EXPECT_EQ(notes_[1].who, "waiting");
  EXPECT_TRUE(TagsOf(notes_[1]).empty());
}

TEST_F(TagLogicTest, SeveralUsersTagsAreFetchedOnceAndACallerDuringAnUpdateIsAnswered) {
  GiveTags(5, 1, 2);
  GiveTags(7, 3, 1);
  Exec("UPDATE tags SET status = 1 WHERE id = 3");
  GiveTags(9, 4, 1);
  auto first = Replies("first");
  auto during = Replies("during");
  ComPtr<IMVArray> result;
  EXPECT_EQ(users_tags_->UpdateTagForUsers(Uins({0, 0}).get(), result.Put(), first.get()), E_FAIL);
  ASSERT_EQ(users_tags_->UpdateTagForUsers(Uins({0, 5, 5, 7}).get(), result.Put(), first.get()), S_FALSE);
  ASSERT_EQ(users_tags_->UpdateTagForUsers(Uins({9}).get(), result.Put(), during.get()), S_FALSE);
  ASSERT_TRUE(Noted(2));
  ComPtr<IMVArray> asked = Requests(TagSub::kUsersTagLists).at(0)->Value(TagKey::kUins);
  EXPECT_EQ(asked->GetCount(), 2u);
  for (const Note& n : notes_) {
    EXPECT_EQ(n.result, CALLBACK_RESULT_SUCCEED) << n.who;
    ComPtr<IMVArray> answer = n.data->Value(TagLogicKey::kTagsForUsers);
    ASSERT_TRUE(answer && answer->GetCount() == 2) << n.who;
    ComPtr<IMVData> five, seven;
    answer->GetAt(0, &five);
    answer->GetAt(1, &seven);
    EXPECT_EQ(five->Value(TagKey::kTagUin), 5u);
    EXPECT_EQ(Texts(ComPtr<IMVArray>(five->Value(TagKey::kListItems)).get()), Numbered({1, 2}));
    EXPECT_EQ(seven->Value(TagKey::kTagUin), 7u);
    EXPECT_EQ(ComPtr<IMVArray>(seven->Value(TagKey::kListItems))->GetCount(), 0u);
  }

  // Known now: answered at once, nothing asked.
  ASSERT_EQ(users_tags_->UpdateTagForUsers(Uins({5, 7}).get(), result.Put(), first.get()), S_OK);
  EXPECT_EQ(result->GetCount(), 2u);
  ComPtr<IMVArray> ids;
  EXPECT_EQ(users_tags_->GetUserTagIdList(5, ids.Put()), S_OK);
  EXPECT_EQ(ids->GetCount(), 2u);
  EXPECT_EQ(users_tags_->GetUserTagIdList(9, ids.Put()), E_FAIL);
  EXPECT_EQ(ids->GetCount(), 0u);

  // One user's logic takes the cached ids; dropping the cache fetches the contents again.
  ASSERT_EQ(users_tags_->ClearTagCache(), S_OK);
  EXPECT_FALSE(CSkribTagRegistry::GetInstance()->IsRegistered(1));
  const int contents_before = Sent(TagSub::kContents);
  ComPtr<IMVArray> list;
  ASSERT_EQ(user_tags_->GetUserTag(5, list.Put(), first.get()), S_FALSE);
  ASSERT_TRUE(Noted(3));
  EXPECT_EQ(Sent(TagSub::kContents), contents_before + 1);
  EXPECT_EQ(Sent(TagSub::kTagList), 0);
  EXPECT_EQ(TagsOf(notes_[2]), Numbered({1, 2}));
}

class CPumpLog final : public com::Object<ISkribTagPumpEvt> {
 public:
  struct Call {
    DWORD contents;
    DWORD lost;
  };
  HRESULT OnTagContentListUpdate(IMVArray* contents, IMVArray* lost) override {
    calls.push_back({contents ? contents->GetCount() : ~0u, lost ? lost->GetCount() : ~0u});
    return S_OK;
  }
  std::vector<Call> calls;
};

TEST_F(TagLogicTest, ThePumpAsksOnceMoreForWhatAReplyLeftOut) {
  GiveTags(5, 1, 1);
  auto pump_log = com::Make<CPumpLog>();
  Subscription listening(ISkribTagPumpEvt::kIid, pump_log.get());
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  for (UINT64 id : {UINT64{1}, UINT64{999}}) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(TagKey::kTagId, id);
    item->Set(TagKey::kTagUin, DWORD{0});
    items->Append(item);
  }
  ASSERT_TRUE(CSkribTagPump::GetInstance()->UpdateTagContent(items.get()));
  EXPECT_FALSE(CSkribTagPump::GetInstance()->UpdateTagContent(Util::Data::CreateMVArray().get()));
  ASSERT_TRUE(world_.RunUntil([&] { return pump_log->calls.size() >= 2; }));
  world_.Settle();
  EXPECT_EQ(BatchSizes(), (std::vector<DWORD>{2, 1}));
  ASSERT_EQ(pump_log->calls.size(), 2u);
  EXPECT_EQ(pump_log->calls[0].contents, 1u);
  EXPECT_EQ(pump_log->calls[0].lost, ~0u);
  EXPECT_EQ(pump_log->calls[1].contents, ~0u);  // nothing came: the whole batch is lost
  EXPECT_EQ(pump_log->calls[1].lost, 1u);
}

TEST_F(TagLogicTest, TheMostReferencedTagsSurviveARestartAndTheStoreDoesNotGrow) {
  ComPtr<IMVArray> contents = Util::Data::CreateMVArray();
  for (DWORD i = 1; i <= 600; ++i) {
    ComPtr<IMVData> tag = Util::Data::CreateMVData();
    tag->Set(TagKey::kTagId, UINT64{i});
    tag->Set(TagKey::kRefCounter, (i * 7919) % 1000);  // ranks unlike the ids
    tag->Set(TagKey::kContent, std::u16string(u"t"));
    contents->Append(tag);
  }
  ASSERT_EQ(CSkribTagRegistry::GetInstance()->OnTagContentListUpdate(contents.get()), S_OK);
  world_.Restart();
  CSkribTagRegistry* registry = CSkribTagRegistry::GetInstance();
  int kept = 0;
  // The counts are 600 distinct values; the 500 largest are those from the 101st smallest on.
  std::vector<DWORD> counts;
  for (DWORD i = 1; i <= 600; ++i) counts.push_back((i * 7919) % 1000);
  std::sort(counts.begin(), counts.end());
  DWORD lowest_kept = ~0u;
  for (DWORD i = 1; i <= 600; ++i) {
    if (!registry->IsRegistered(i)) continue;
    ++kept;
    lowest_kept = std::min<DWORD>(lowest_kept, (i * 7919) % 1000);
  }
  EXPECT_EQ(kept, 500);
  EXPECT_EQ(lowest_kept, counts[100]);

  world_.Restart();
  CSkribTagRegistry::GetInstance();
  ComPtr<IUserConfigStore> store = world_.Service<IUserConfigStore>();
  ComPtr<IUserConfigSection> section;
  ComPtr<IMVArray> saved;
  ASSERT_TRUE(store && SUCCEEDED(store->FindSection(u"Skrib", 0, section.Put())));
  ASSERT_TRUE(SUCCEEDED(section->FindArray(u"arrTagReg", saved.Put())) && saved);
  EXPECT_EQ(saved->GetCount(), 500u);
  ComPtr<IMVData> head;
  ASSERT_TRUE(saved->GetAt(0, &head));
  EXPECT_EQ(head->Value(TagKey::kRefCounter), 999u);
}

TEST_F(TagLogicTest, TheOwnListFollowsWhatTheServerConfirms) {
  GiveTags(kSelf, 1, 1);
  ComPtr<ISkribTagMgr> manager = world_.Service<ISkribTagMgr>();
  auto own = Replies("own");
  ComPtr<IMVArray> list;
  ASSERT_EQ(user_tags_->GetUserTag(kSelf, list.Put(), own.get()), S_FALSE);
  ASSERT_TRUE(Noted(1));
  auto key = Key("add");
  ComPtr<IMVData> tag = Util::Data::CreateMVData();
  tag->Set(TagKey::kContent, std::u16string(u"new"));
  ASSERT_EQ(manager->AddTag(FALSE, tag.get(), key.get()), S_OK);
  ASSERT_TRUE(Noted(2));
  ASSERT_EQ(user_tags_->GetUserTag(kSelf, list.Put(), own.get()), S_FALSE);
  ASSERT_TRUE(Noted(3));
  EXPECT_EQ(TagsOf(notes_[2]), (std::vector<std::u16string>{u"tag 1", u"new"}));
  EXPECT_EQ(Sent(TagSub::kTagList), 1);

  const UINT64 added = notes_[1].data->Value(TagKey::kTagId);
  ASSERT_EQ(manager->DeleteTag(added, key.get()), S_OK);
  ASSERT_TRUE(Noted(4));
  ASSERT_EQ(user_tags_->GetUserTag(kSelf, list.Put(), own.get()), S_OK);
  EXPECT_EQ(Texts(list.get()), (std::vector<std::u16string>{u"tag 1"}));
}

}  // namespace
}  // namespace tag_test
