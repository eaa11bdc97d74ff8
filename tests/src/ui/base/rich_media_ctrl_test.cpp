// The pictures and video of a user's broadcast outside a message row: the media
// control sized by its module, in a user card, over real pictures from the server.

#include "ui/base/api/rich_media_ctrl.h"

#include <gtest/gtest.h>

#include "platform/corekit/mv_data.h"
#include "platform/imaging/cx_image.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/window.h"
#include "src/media/media_fixture.h"
#include "src/ui/items/msg_records.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"
#include "ui/base/api/user_item_ctrl.h"
#include "ui/items/api/msg_item_module.h"

namespace {

// Gives the tests a visible window and messages to put into it. The pictures are published on the
// server of world_, and the control or card under test gets their address through the message
// record.
class RichMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{40, 40, 460, 360}, kWindowNormal), S_OK);
    window_->ShowWindow(kShowNormal);
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  ComPtr<IMVData> Msg(bool picture) {
    auto msg = items_test::Msg(501, 1700000000, 30001, u"Ann", {{kRunPlain, u"a walk by the sea"}});
    if (picture) {
      // The size in the record is that of the generated picture, 300 by 200. Without a picture the
      // message has no arrPicUrl at all, rather than an empty list.
      auto pic = Util::Data::CreateMVData();
      pic->SetAs(u"strPicUrl", media_test::PublishPicture(world_, media_test::MakePicture(300, 200, kCxFormatJpg)));
      pic->SetAs(u"dwImgWidth", DWORD{300});
      pic->SetAs(u"dwImgHigh", DWORD{200});
      auto list = Util::Data::CreateMVArray();
      list->Append(pic);
      msg->SetAs(u"arrPicUrl", list);
    }
    return msg;
  }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
};

TEST_F(RichMediaTest, TheControlIsAsHighAsItsModuleMakesIt) {
  ComPtr<ISkribRichMediaCtrl> media;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_SkribRichMediaCtrl, ISkribRichMediaCtrl::kIid, media.PutVoid()), S_OK);
  ASSERT_EQ(media->OnCreate(window_.get(), nullptr), S_OK);
  auto owner = QueryAs<IMsgItemModuleOwner>(media.get());
  ASSERT_TRUE(owner);
  ComPtr<IMsgItemModule> module;
  // The media module is the one this owner hands out: the text module is refused, and a null out
  // pointer is an error even for the id it knows.
  EXPECT_EQ(owner->QueryModule(kModText, module.Put()), E_NOTIMPL);
  ASSERT_EQ(owner->QueryModule(kModMedia, module.Put()), S_OK);
  EXPECT_EQ(module->GetModuleId(), DWORD{kModMedia});
  EXPECT_EQ(owner->QueryModule(kModMedia, nullptr), E_INVALIDARG);
  EXPECT_EQ(media->SetMsgData(nullptr), E_INVALIDARG);

  auto measure = QueryAs<ILWCalcSize>(media.get());
  // Starting at -1 shows that the height of 0 below was written by CalcSize and not left over.
  SIZE size{-1, -1};
  media->SetMsgData(Msg(false).get());
  ASSERT_EQ(measure->CalcSize(300, lw::kNoLimit, &size), S_OK);
  EXPECT_EQ(size.cy, 0) << "nothing to show";
  media->SetMsgData(Msg(true).get());
  // The width is fixed at 300 and the height has no limit, so the height that comes back is what
  // the content asks for.
  ASSERT_EQ(measure->CalcSize(300, lw::kNoLimit, &size), S_OK);
  EXPECT_GT(size.cy, 0);
  EXPECT_TRUE(ui::IsShown(ui::Find(media.get(), u"MediaPicture").get()));
  // Released, the picture goes and the control is empty again.
  media->ReleaseMedia();
  // SetMsgData refuses null, so ReleaseMedia is what empties the control here; measuring again
  // must give 0 although no new message was set.
  ASSERT_EQ(measure->CalcSize(300, lw::kNoLimit, &size), S_OK);
  EXPECT_EQ(size.cy, 0);
  media->Destroy();
}

TEST_F(RichMediaTest, AUserCardShowsTheLatestBroadcastWithItsPicture) {
  ComPtr<ISkribUserItemCtrl> card;
  ASSERT_EQ(Util::LW::CreateObject(CLSID_UserItemCtrl, ISkribUserItemCtrl::kIid, card.PutVoid()), S_OK);
  ASSERT_EQ(card->OnCreate(window_.get(), nullptr), S_OK);
  // The switches are set before SetUserData, so the card already knows what to show when the user
  // arrives.
  card->SetShowLocation(FALSE);
  card->SetShowRecentMsg(TRUE);
  card->SetShowMsgSource(TRUE);
  auto user = Util::Data::CreateMVData();
  user->SetAs(u"dwUin", DWORD{30001});
  user->SetAs(u"strAccountID", std::u16string(u"ann"));
  user->SetAs(u"strNick", std::u16string(u"Ann"));
  // The user record carries both the flag that there is a recent broadcast and the message itself.
  user->SetAs(u"bIsHaveRecentBrdMsg", TRUE);
  user->SetAs(u"datMsgData", Msg(true));
  ASSERT_EQ(card->SetUserData(user.get()), S_OK);
  // The picture may take a while to appear in the card, so the test lets the world run until it
  // does.
  ASSERT_TRUE(world_.RunUntil([&] { return ui::IsShown(ui::Find(card.get(), u"MediaPicture").get()); }));
  ui::Idle();
  EXPECT_TRUE(ui::IsShown(ui::Find(card.get(), u"MsgSource").get()));
  EXPECT_NE(ui::ShownText(ui::Find(card.get(), u"MsgSource").get()).find(u"From"), std::u16string::npos);
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_user_item_recent").isEmpty());
  card->Destroy();
}

}  // namespace
