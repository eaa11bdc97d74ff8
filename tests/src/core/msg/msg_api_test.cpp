// The exported message functions over the data center's message store, the host's
// message counts and the input manager's look-up, in the running host.

#include "core/msg/api/msg_api.h"

#include <gtest/gtest.h>

#include "core/api/events.h"
#include "core/api/guid_evt.h"
#include "core/users/api/user_api.h"
#include "data/api/data_center.h"
#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "platform/lw/api/message_box.h"
#include "platform/lw/api/text.h"
#include "platform/services/msg_count_store.h"
#include "support/test_world.h"
#include "support/ui/driver.h"
#include "ui/items/reader/api/msg_info_keys.h"
#include "ui/publish/api/input_mgr.h"
#include "zimo/core/host_core.h"

namespace {

using namespace SKMsg::API;
namespace K = MsgInfoKey;

// Msg() builds the account and nick from id / 100, so stored ids are multiples of 100 below 1000.
// The last id is not put in the store and stands for a failed look-up.
constexpr UINT64 kOriginal = 100, kRebroadcast = 200, kComment = 300, kMissing = 999;

// Builds a message record in the shape the store holds. The text is not a plain field but the
// kText of one run inside the kTextInfo array, and the two counts lie under the count object's
// keys.
ComPtr<IMVData> Msg(UINT64 id, BYTE type, DWORD time, std::u16string text, DWORD transfers, DWORD comments) {
  ComPtr<IMVData> m = Util::Data::CreateMVData();
  m->Set(K::kTweetId, id);
  m->Set(K::kType, type);
  m->Set(K::kTime, time);
  // One digit is appended: id 200 gives "acct2" and, on the next line, "Nick2". An id of 1000 or
  // more would run past the character '9'.
  m->Set(K::kId, std::u16string(u"acct") + static_cast<char16_t>(u'0' + id / 100));
  m->Set(K::kNick, std::u16string(u"Nick") + static_cast<char16_t>(u'0' + id / 100));
  ComPtr<IMVArray> runs = Util::Data::CreateMVArray();
  ComPtr<IMVData> run = Util::Data::CreateMVData();
  run->Set(K::kText, text);
  runs->Append(run);
  m->Set(K::kTextInfo, runs);
  m->Set(MsgCountKey::kTransfer, transfers);
  m->Set(MsgCountKey::kComment, comments);
  return m;
}

// Records what the openers hand to the input manager.
class CInputMgrDouble final : public com::Object<com::Dispatch<ISkribInputMgr>, com::NoClassInfo> {
 public:
  HRESULT OnInit() override { return S_OK; }
  HRESULT OnExit() override { return S_OK; }
  HRESULT Broadcast(LPCWSTR, IMVArray*, IMVData*) override { return Note(u"Broadcast"); }
  // The failing id returns before Note(), so a refused rebroadcast leaves no entry in calls.
  HRESULT ReBroadcast(UINT64 id) override { return id == kMissing ? E_FAIL : Note(u"ReBroadcast"); }
  HRESULT ReBroadcastWithContent(UINT64, LPCWSTR) override { return Note(u"ReBroadcastWithContent"); }
  HRESULT Reply(UINT64) override { return Note(u"Reply"); }
  HRESULT EmptyReply(DWORD) override { return Note(u"EmptyReply"); }
  HRESULT PrivateReply(DWORD uin) override { return Note(u"PrivateReply " + Num(uin)); }
  HRESULT PrivateReplyAccount(LPCWSTR account) override { return Note(u"PrivateReplyAccount " + Str(account)); }
  HRESULT ClearAllInputWin() override { return Note(u"ClearAllInputWin"); }
  HRESULT PrivateReplyWithText(DWORD uin, LPCWSTR text) override {
    return Note(u"PrivateReplyWithText " + Num(uin) + u" " + Str(text));
  }
  HRESULT Comment(UINT64 id, BOOL from_tips, LPCWSTR scene) override {
    return Note(u"Comment " + Num(id) + u" " + Num(from_tips) + u" " + Str(scene));
  }
  HRESULT PrivateWnd(UINT64 id, LPCWSTR scene) override { return Note(u"PrivateWnd " + Num(id) + u" " + Str(scene)); }

  std::vector<std::u16string> calls;

 private:
  static std::u16string Num(UINT64 n) { return CMVStringW::FromUInt64(n); }
  // A null pointer is written as "(null)", so the expected list can tell a missing scene from an
  // empty one.
  static std::u16string Str(LPCWSTR s) { return s ? s : u"(null)"; }
  HRESULT Note(std::u16string call) {
    calls.push_back(std::move(call));
    return S_OK;
  }
};

class CGuidEar final : public com::Object<ISkribGuidEvt> {
 public:
  HRESULT FireEvent(REFGUID event, DWORD param, DWORD flag) override {
    heard.push_back({event, param, flag});
    return S_OK;
  }
  struct Heard {
    GUID event;
    DWORD param, flag;
  };
  std::vector<Heard> heard;
  // Declared after heard, so the list exists before listening starts and outlives the
  // subscription.
  Subscription listening = Listen<ISkribGuidEvt>(this);
};

class MsgApiTest : public ::testing::Test {
 protected:
  // Stores three linked messages. The rebroadcast names its root and also carries the origin
  // record, while the comment only names its parent and has status 3. The count, relation and
  // content tests depend on exactly this difference.
  void SetUp() override {
    ComPtr<IMVDataCenterMgr> center;
    ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
    ComPtr<IMVData> origin = Msg(kOriginal, 1, 10, u"the origin", 5, 7);
    ComPtr<IMVData> rebroadcast = Msg(kRebroadcast, 2, 30, u"agreed", 1, 2);
    rebroadcast->Set(K::kRootId, kOriginal);
    rebroadcast->Set(K::kOriginMsg, origin);
    ComPtr<IMVData> comment = Msg(kComment, 4, 20, u"a comment", 0, 0);
    comment->Set(K::kParentId, kOriginal);
    comment->Set(K::kStatus, BYTE{3});
    ComPtr<IMVArray> all = Util::Data::CreateMVArray();
    for (const auto& m : {origin, rebroadcast, comment}) all->Append(m);
    ASSERT_EQ(center->SetArray(kStoreMsg, all.get(), FALSE), S_OK);
  }

  // Puts the double in place of the input manager for later look-ups. The creator holds its own
  // reference to the double, and the returned pointer is the same object, so the test can read
  // calls after the openers have run.
  ComPtr<CInputMgrDouble> InstallInputMgr() {
    auto input = com::Make<CInputMgrDouble>();
    world_.host().core()->AddHostService(
        ISkribInputMgr::kIid, [input] { return ComPtr<IUnknown>(static_cast<ISkribInputMgr*>(input.get())); });
    return input;
  }

  support::TestWorld world_;
};

TEST_F(MsgApiTest, CountsComeFromTheHostsCountObject) {
  DWORD transfers = 0, comments = 0, count = 0;
  ASSERT_EQ(QueryReboardAndCommentMsgCount(kOriginal, &transfers, &comments), 1);
  EXPECT_EQ(transfers, 5u);
  EXPECT_EQ(comments, 7u);
  // A rebroadcast counts its root's rebroadcasts and comments, not its own.
  ASSERT_EQ(QueryRelativeMsgCount(kRebroadcast, &count), 1);
  // The root's 5 + 7. The rebroadcast's own 1 + 2 would give 3.
  EXPECT_EQ(count, 12u);
  ASSERT_EQ(QueryRelativeMsgCount(kComment, &count), 1);
  // The comment's own 0 + 0. Its kParentId does not redirect the count as kRootId does, otherwise
  // 12 would come back.
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(QueryRelativeMsgCount(kOriginal, nullptr), 0);
  count = 77;
  // A failed look-up returns 0 and leaves the output alone, so 77 is still there afterwards.
  EXPECT_EQ(QueryRelativeMsgCount(kMissing, &count), 0);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(QueryReadCount(kMissing, &count), 0);
}

TEST_F(MsgApiTest, FieldsOfAStoredMessage) {
  // 9 is a value no message here has, which makes an output that was not written visible.
  BYTE status = 9;
  EXPECT_EQ(QueryMsgStatus(kComment, status), 1);
  EXPECT_EQ(status, 3);
  status = 9;
  EXPECT_EQ(QueryMsgStatus(kOriginal, status), 1);
  EXPECT_EQ(status, 9);  // no status: untouched
  EXPECT_EQ(QueryMsgStatus(kMissing, status), 0);

  CMVStringW url(u"kept");
  // The message has no image, yet the call returns 1: the result says that the message was found,
  // and the string keeps what it held.
  EXPECT_EQ(QueryMsgImageUrl(kOriginal, url), 1);
  EXPECT_EQ(url, u"kept");

  UINT64 related = 0;
  struct {
    UINT64 id, want;
  } cases[] = {{kOriginal, kOriginal}, {kRebroadcast, kOriginal}, {kComment, kOriginal}};
  // The three ways to a related id: a message with no link is related to itself, a rebroadcast to
  // its kRootId and a comment to its kParentId. All end at 100.
  for (const auto& c : cases) {
    ASSERT_EQ(QueryMsgRelativeMsgID(c.id, related), 1);
    EXPECT_EQ(related, c.want) << c.id;
  }
  EXPECT_EQ(QueryMsgRelativeMsgID(kMissing, related), 0);
}

TEST_F(MsgApiTest, ContentAddsTheOrigin) {
  CMVStringW text;
  ASSERT_EQ(QueryMsgContent(kOriginal, text), 1);
  EXPECT_EQ(text, u"the origin");
  ASSERT_EQ(QueryMsgContent(kRebroadcast, text), 1);
  // The message's own text comes first, then the nick, account and text of the record under
  // kOriginMsg.
  EXPECT_EQ(text, u"agreed (from Nick1(@acct1): the origin)");
  // A deleted comment without an origin shows its style text only.
  ASSERT_EQ(QueryMsgContent(kComment, text), 1);
  EXPECT_EQ(text, u"This message was deleted by its author.");
  text = u"kept";
  EXPECT_EQ(QueryMsgContent(kMissing, text), 0);
  EXPECT_EQ(text, u"kept");
}

TEST_F(MsgApiTest, OpenersNeedTheInputManager) {
  // The plug-in's own manager opens a real window; the double put in its place hears the rest.
  EXPECT_EQ(OpenInputWnd_RebroadMsg(kOriginal), 1);
  // Closes the real window through the manager that opened it, before the double takes over the
  // look-up. The double's list therefore has no ClearAllInputWin entry.
  if (auto own = world_.Service<ISkribInputMgr>()) own->ClearAllInputWin();
  auto input = InstallInputMgr();
  EXPECT_EQ(OpenInputWnd_RebroadMsg(kOriginal), 1);
  EXPECT_EQ(OpenInputWnd_RebroadMsg(kMissing), 0);
  EXPECT_EQ(OpenInputWnd_CommentMsg(kOriginal, 62, u"scene"), 1);
  // A null text goes to PrivateReply and a given text to PrivateReplyWithText, as the list below
  // shows.
  OpenInputWnd_PrivateMsg(20001, nullptr);
  OpenInputWnd_PrivateMsg(20001, u"hi");
  OpenInputWnd_PrivateWndByAccountId(u"ann");
  OpenInputWnd_PrivateWnd(kComment, nullptr);
  EXPECT_EQ(input->calls, (std::vector<std::u16string>{u"ReBroadcast", u"Comment 100 62 scene", u"PrivateReply 20001",
                                                       u"PrivateReplyWithText 20001 hi", u"PrivateReplyAccount ann",
                                                       u"PrivateWnd 300 (null)"}));
  EXPECT_NE(world_.LogText().find("OpenInputWnd_PrivateWndByAccountId account = ann"), std::string::npos);
}

TEST_F(MsgApiTest, FavouritesFireTheirEventsEvenWithoutTheService) {
  auto ear = com::Make<CGuidEar>();
  EXPECT_EQ(IsFavorMsg(kOriginal), 0);
  AddFavorMsg(kOriginal, nullptr);
  RemoveFavorMsg(kOriginal, nullptr);
  // Both events are already there without the loop being run, so they are fired inside the calls.
  ASSERT_EQ(ear->heard.size(), 2u);
  EXPECT_EQ(ear->heard[0].event, "144315D6-DCB7-4224-A80E-F31E4BD4A092"_guid);
  EXPECT_EQ(ear->heard[1].event, "8424218C-D57A-4557-B00B-B7FE4F86569B"_guid);
  EXPECT_EQ(ear->heard[0].param, 0u);
  EXPECT_EQ(ear->heard[0].flag, 1u);
}

TEST_F(MsgApiTest, InvitingABuddyToChat) {
  constexpr DWORD kStranger = 20001, kFan = 20002;
  auto input = InstallInputMgr();
  ComPtr<IMVData> fan = Util::Data::CreateMVData();
  fan->Set(UserKey::kMyFans, true);
  ASSERT_TRUE(SKUser::API::SaveUserInfo(kFan, UserInfoMask::kIsFan, fan.get(), FALSE));

  std::u16string shown;
  // Queued before the call because the message box holds AddBuddyPrivateMsg until it is answered.
  // That is why shown can be compared as soon as the call returns.
  ui::Later([&] {
    ComPtr<ILWWindow> box = ui::TopWindow(ISkribMessageBoxEx::kIid);
    ASSERT_TRUE(box);
    shown = ui::ShownText(ui::Find(box.get(), u"Text").get());
    EXPECT_TRUE(ui::AnswerDialog(u"OK"));
  });
  EXPECT_EQ(AddBuddyPrivateMsg(kStranger), 0);
  EXPECT_EQ(shown, u"This contact does not follow you on Skrib yet, so you cannot chat there.");
  EXPECT_TRUE(input->calls.empty());

  // The return value is 0 for the stranger and the fan alike, so the double's list is what tells
  // the two paths apart.
  EXPECT_EQ(AddBuddyPrivateMsg(kFan), 0);
  EXPECT_EQ(input->calls,
            (std::vector<std::u16string>{u"PrivateReplyWithText 20002 Let's chat on Skrib! My Zimo number is 10001."}));
}

TEST_F(MsgApiTest, LogDumps) {
  ComPtr<IMVData> holder = Util::Data::CreateMVData();
  EXPECT_EQ(LogMsgDataArray(holder.get(), 1), 0);
  // The cast picks the array overload, since a bare nullptr would not say which one is meant.
  EXPECT_EQ(LogMsgDataArray(static_cast<IMVArray*>(nullptr), 1), 0);
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  EXPECT_EQ(LogMsgIdAndTimeArray(list.get(), 1), 0);
  std::string log = world_.LogText();
  size_t first = log.find("没有发现Skrib消息 ID 数据");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find("没有发现Skrib消息 ID 数据", first + 1), std::string::npos);  // once for each empty call

  for (UINT64 id : {kOriginal, kRebroadcast, kComment}) {
    // The time is id / 10, so the records are appended in the order 10, 20, 30. A dump that starts
    // with id 300 must have been sorted.
    ComPtr<IMVData> m = Msg(id, 1, static_cast<DWORD>(id / 10), u"text " + CMVStringW::FromUInt64(id), 0, 0);
    list->Append(m);
  }
  holder->SetAs(u"arrMsgList", list);
  EXPECT_EQ(LogMsgDataArray(holder.get(), 1), 1);
  EXPECT_EQ(LogMsgIdAndTimeArray(list.get(), 0), 1);
  // The log text is a snapshot and has to be fetched again to show the dumps just made.
  log = world_.LogText();
  size_t newest = log.find("ID = 300, Nick3:text 300"), oldest = log.find("ID = 100, Nick1:text 100");
  ASSERT_NE(newest, std::string::npos);
  ASSERT_NE(oldest, std::string::npos);
  EXPECT_LT(newest, oldest);  // sorted newest first
  EXPECT_NE(log.find("Skrib消息总数为 3"), std::string::npos);
  // The dump of ids and times was called with 0 and keeps the order of the list, 100 before 300,
  // unlike the message dump above, which was called with 1.
  size_t unsorted = log.find("ID = 100, Time = 10");
  EXPECT_LT(unsorted, log.find("ID = 300, Time = 30"));
  EXPECT_NE(log.find("Skrib消息 ID 总数为 3"), std::string::npos);
}

}  // namespace
