// The menus of message rows, opened with real right clicks and the more button.

#include <gtest/gtest.h>

#include "data/api/data_center.h"
#include "platform/lw/api/clipboard.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/message_box.h"
#include "platform/services/contact.h"
#include "server/store/microblog_tables.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "timeline/api/msg_mgr_evt.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"

namespace {

using items_test::AnswerWhenShown;
using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::ReadMenuThenChoose;
using items_test::RowAt;

constexpr DWORD kOther = 20001;

class DeleteEar final : public com::Object<ISkribMsgMgrEvt> {
 public:
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int, IMVArray* ids) override {
    UINT64 id = 0;
    if (ids && ids->GetAt(0, &id)) deleted.push_back(id);
    return S_OK;
  }
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }
  std::vector<UINT64> deleted;

 private:
  Subscription listening_ = Listen<ISkribMsgMgrEvt>(this);
};

class MsgMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    site_->Open(world_, 360);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
  }
  void TearDown() override {
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    site_->Close();
  }
  ComPtr<ISkribMsgItemCtrl> Show(ComPtr<IMVData> record, DWORD time) {
    // The menus read the message from the store, as the pages put it there.
    int above = 0;
    std::set<UINT64> newer;
    ComPtr<IMVDataCenterMgr> center;
    if (QueryDataCenterMgr(center.Put())) center->SetData(kStoreMsg, record->Value(MsgInfoKey::kTweetId), record.get());
    mgr_->UpdateItems(kUpdatingTop, List({record}).get(), 0, 99, &above, &newer);
    site_->Sort();
    ui::Idle();
    return RowAt<ISkribMsgItemCtrl>(*site_, time);
  }

  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
};

TEST_F(MsgMenusTest, TheOptionMenuOffersDeleteOnMyMessageReplyAndReportOnAnothers) {
  const DWORD self = Util::Contact::GetSelfUin();
  auto mine = Show(Msg(1, 100, self, u"Me", {{kRunPlain, u"mine"}}), 100);
  auto other = Show(Msg(2, 200, kOther, u"Oz", {{kRunPlain, u"theirs"}}), 200);
  ASSERT_TRUE(mine && other);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::Click(ui::Find(mine.get(), u"OptionBtn").get()));
  EXPECT_EQ(items,
            (std::vector<std::u16string>{u"Detail", u"DeleteMsg", u"AddFavorMsg", u"Copy", u"SingleMsgAddress"}));
  items.clear();
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::Click(ui::Find(other.get(), u"OptionBtn").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"Detail", u"ReplyMsg", u"AddFavorMsg", u"Copy", u"ImpeachMsg",
                                                u"SingleMsgAddress"}));
  // A right click gives the more menu.
  items.clear();
  ReadMenuThenChoose(&items, {});
  ASSERT_TRUE(ui::RightClick(ui::Find(mine.get(), u"MsgText").get()));
  EXPECT_EQ(items, (std::vector<std::u16string>{u"RebroadMsg", u"CommentMsg", u"DeleteMsg", u"AddFavorMsg", u"Copy",
                                                u"Detail", u"SingleMsgAddress"}));
}

TEST_F(MsgMenusTest, CopyPutsTheCopyTextAndTheRichTextOnlyWithAFace) {
  auto plain = Show(Msg(3, 300, kOther, u"Oz", {{kRunPlain, u"just words"}}), 300);
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::RightClick(ui::Find(plain.get(), u"MsgText").get()));
  std::u16string text;
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_NE(text.find(u"just words"), std::u16string::npos);
  EXPECT_FALSE(Util::Clipboard::HasFormat("Zimo_Unicode_RichEdit_Format"));

  auto face = Show(Msg(4, 400, kOther, u"Oz", {{kRunPlain, u"smiling "}, {kRunFace, u"/smile"}}), 400);
  items.clear();
  ReadMenuThenChoose(&items, u"Copy");
  ASSERT_TRUE(ui::RightClick(ui::Find(face.get(), u"MsgText").get()));
  ASSERT_TRUE(Util::Clipboard::GetText(&text));
  EXPECT_NE(text.find(u"smiling"), std::u16string::npos);
  std::vector<BYTE> rich;
  ASSERT_TRUE(Util::Clipboard::GetData("Zimo_Unicode_RichEdit_Format", &rich));
  ASSERT_FALSE(rich.empty());
  EXPECT_EQ(rich.back(), 0);  // the host reads a zero-terminated block
  EXPECT_NE(std::string(rich.begin(), rich.end() - 1).find("smiling"), std::string::npos);
}

TEST_F(MsgMenusTest, AConfirmedDeleteSendsTheRequestAndTheMessageGoes) {
  const DWORD self = Util::Contact::GetSelfUin();
  UINT64 id = server::AddMessage(world_.server().db(), {.sender_uin = self, .time = 500, .text = "to go"});
  auto row = Show(Msg(id, 500, self, u"Me", {{kRunPlain, u"to go"}}), 500);
  ASSERT_TRUE(row);
  auto ear = com::Make<DeleteEar>();
  std::vector<std::u16string> items;
  ReadMenuThenChoose(&items, u"DeleteMsg");
  AnswerWhenShown(u"Yes");
  ASSERT_TRUE(ui::RightClick(ui::Find(row.get(), u"MsgText").get()));
  ASSERT_TRUE(world_.RunUntil([&] { return !ear->deleted.empty(); }));
  EXPECT_EQ(ear->deleted, (std::vector<UINT64>{id}));
}

}  // namespace
