// The tag manager against the real server: the own list's changes with their
// events, joined requests, several users' lists asked again, and time-outs.

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "net/api/request_keys.h"
#include "server/transport/controls.h"
#include "tag_fixture.h"

namespace tag_test {
namespace {

using namespace std::chrono_literals;

// Past the host's time-out of a command, short of a second one.
constexpr auto kPastTimeOut = 31s;

class TagMgrTest : public TagTest {
 protected:
  ComPtr<ISkribTagMgr> manager_ = world_.Service<ISkribTagMgr>();
  ComPtr<CTagEvtLog> events_ = com::Make<CTagEvtLog>(&notes_);
  Subscription listening_{ISkribTagEvt::kIid, events_.get()};

  std::vector<UINT64> ListedIds(IMVDataRead* reply) {
    std::vector<UINT64> ids;
    ComPtr<IMVArray> items = reply ? reply->Value(TagKey::kListItems) : nullptr;
    for (DWORD i = 0; items && i < items->GetCount(); ++i) {
      ComPtr<IMVData> item;
      if (items->GetAt(i, &item) && item) ids.push_back(item->Value(TagKey::kTagId));
    }
    return ids;
  }
};

TEST_F(TagMgrTest, ChangesOfTheOwnListAreToldToListenersBeforeTheCaller) {
  ASSERT_TRUE(manager_);
  PutTag(76, "older");
  auto caller = Key("caller");
  ComPtr<IMVData> tag = Util::Data::CreateMVData();
  tag->Set(TagKey::kContent, std::u16string(u"绿茶 50%"));
  ASSERT_EQ(manager_->AddTag(FALSE, tag.get(), caller.get()), S_OK);
  ASSERT_TRUE(Noted(2));
  ASSERT_EQ(notes_[0].who, "added");
  EXPECT_EQ(notes_[0].tag, 77u);
  ASSERT_EQ(notes_[1].who, "caller");
  EXPECT_EQ(notes_[1].result, CALLBACK_RESULT_SUCCEED);
  EXPECT_EQ(notes_[1].data->Value(TagKey::kTagId), 77u);
  EXPECT_EQ(notes_[1].data->Value(TagKey::kContent), u"绿茶 50%");  // the request's fields beside the reply's

  // The same tag again is refused: no event.
  ASSERT_EQ(manager_->AddTagById(77, caller.get()), S_OK);
  ASSERT_TRUE(Noted(3));
  EXPECT_EQ(notes_[2].who, "caller");
  EXPECT_EQ(notes_[2].result, CALLBACK_RESULT_FAILED);

  ASSERT_EQ(manager_->GetTagList(kSelf, 0, caller.get()), S_OK);
  ASSERT_TRUE(Noted(4));
  EXPECT_EQ(ListedIds(notes_[3].data.get()), std::vector<UINT64>{77});

  ASSERT_EQ(manager_->DeleteTag(77, caller.get()), S_OK);
  ASSERT_TRUE(Noted(6));
  EXPECT_EQ(notes_[4].who, "deleted");
  EXPECT_EQ(notes_[4].tag, 77u);
  EXPECT_EQ(notes_[5].result, CALLBACK_RESULT_SUCCEED);
}

TEST_F(TagMgrTest, AKeyedRequestUnderWayIsJoinedAndOtherKeysAreSent) {
  GiveTags(12345, 1, 2);
  auto first = Key("first");
  auto second = Key("second");
  EXPECT_EQ(manager_->GetTagList(12345, 0, first.get()), S_OK);
  EXPECT_EQ(manager_->GetTagList(12345, 0, second.get()), S_FALSE);
  // Neither "12" from 345 nor "123" from 45 is the same page.
  EXPECT_EQ(manager_->GetTagList(12, 345, first.get()), S_OK);
  EXPECT_EQ(manager_->GetTagList(123, 45, first.get()), S_OK);
  // An addition and a deletion of one tag are two requests.
  EXPECT_EQ(manager_->AddTagById(1, first.get()), S_OK);
  EXPECT_EQ(manager_->DeleteTag(1, first.get()), S_OK);
  ASSERT_TRUE(Noted(7));
  EXPECT_EQ(Sent(TagSub::kTagList), 3);
  EXPECT_EQ(Sent(TagSub::kAddById), 1);
  EXPECT_EQ(Sent(TagSub::kDelete), 1);
  ASSERT_EQ(notes_[0].who, "first");
  ASSERT_EQ(notes_[1].who, "second");
  EXPECT_EQ(notes_[0].data.get(), notes_[1].data.get());
  EXPECT_EQ(ListedIds(notes_[1].data.get()), (std::vector<UINT64>{1, 2}));
  EXPECT_EQ(notes_[1].result, CALLBACK_RESULT_SUCCEED);
}

TEST_F(TagMgrTest, SeveralUsersAreAskedAgainForThoseAReplyLeftOut) {
  // The server answers ten users a reply.
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{5});
  for (DWORD uin = 5; uin < 17; ++uin) {
    GiveTags(uin, uin * 10, 1);
    uins->Append(uin);
  }
  auto caller = Key("caller");
  ASSERT_EQ(manager_->GetTagListsOfUsers(uins.get(), 0, caller.get()), S_OK);
  ASSERT_TRUE(Noted(1));
  EXPECT_EQ(Sent(TagSub::kUsersTagLists), 2);
  std::vector<ComPtr<IMVData>> sent = Requests(TagSub::kUsersTagLists);
  ASSERT_EQ(sent.size(), 2u);
  ComPtr<IMVArray> asked = sent[0]->Value(TagKey::kUins);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->GetCount(), 12u);  // the repeated 5 once
  EXPECT_EQ(ComPtr<IMVArray>(sent[1]->Value(TagKey::kUins))->GetCount(), 2u);
  EXPECT_EQ(sent[1]->Value(TagMgrKey::kCookie), sent[0]->Value(TagMgrKey::kCookie));
  ASSERT_EQ(notes_.size(), 1u);
  EXPECT_EQ(notes_[0].result, CALLBACK_RESULT_SUCCEED);
  ComPtr<IMVArray> users = notes_[0].data->Value(TagKey::kUsers);
  ASSERT_TRUE(users);
  ASSERT_EQ(users->GetCount(), 12u);
  ComPtr<IMVData> last;
  ASSERT_TRUE(users->GetAt(11, &last));
  EXPECT_EQ(last->Value(TagKey::kTagUin), 16u);
  EXPECT_EQ(ListedIds(last.get()), std::vector<UINT64>{160});
}

TEST_F(TagMgrTest, TimeOutsAnswerWithTheRecordsOfTheirKind) {
  GiveTags(5, 1, 1);
  world_.server().controls().Add({0x165, TagSub::kContents, server::ControlAction::kSilent});
  world_.server().controls().Add({0x165, TagSub::kUsersTagLists, server::ControlAction::kSilent});
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  ComPtr<IMVData> item = Util::Data::CreateMVData();
  item->Set(TagKey::kTagId, UINT64{1});
  item->Set(TagKey::kTagUin, DWORD{0});
  items->Append(item);
  auto contents = Key("contents");
  auto users = Key("users");
  ASSERT_EQ(manager_->GetTagContents(items.get(), contents.get()), S_OK);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  uins->Append(DWORD{5});
  ASSERT_EQ(manager_->GetTagListsOfUsers(uins.get(), 0, users.get()), S_OK);
  world_.Settle();
  world_.Advance(kPastTimeOut);
  ASSERT_TRUE(Noted(2));
  for (const Note& h : notes_) {
    EXPECT_EQ(h.result, CALLBACK_RESULT_TIMEOUT) << h.who;
    ASSERT_TRUE(h.data) << h.who;
    if (h.who == "contents") {
      EXPECT_TRUE(h.data->HasField(TagMgrKey::kRequest.name));
      EXPECT_FALSE(h.data->HasField(TagMgrKey::kResponse.name));
    } else {
      EXPECT_FALSE(h.data->HasField(TagKey::kUsers.name));
    }
  }
  // Listeners hear nothing of what never came.
  EXPECT_EQ(notes_.size(), 2u);
  EXPECT_EQ(manager_->GetTagContents(nullptr, contents.get()), E_INVALIDARG);
  EXPECT_EQ(manager_->AddTag(FALSE, nullptr, contents.get()), E_INVALIDARG);
}

}  // namespace
}  // namespace tag_test
