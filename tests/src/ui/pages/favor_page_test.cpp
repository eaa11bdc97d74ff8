// The favourites page: a user without favourites is told so; a refused list
// offers a retry link that loads it; rows are dated by when they became favourites;
// a page closed before its list comes is let go, and the list finds nothing to fill;
// a list that answers inside the call is read as the request it answers.

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include "core/api/page_evt.h"
#include "core/api/service.h"
#include "platform/com/object.h"
#include "server/transport/controls.h"
#include "src/ui/pages/pages_fixture.h"
#include "timeline/api/favor_msg_mgr.h"
#include "ui/base/api/msg_page_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_page_callback.h"
#include "ui/shell/api/page_mgr.h"
#include "zimo/core/host_core.h"

namespace {

using namespace pages_test;

constexpr uint16_t kMicroblog = 0x165, kFavourites = 0xf7bb;

class FavorPageTest : public PagesTest {
 protected:
  // What the favourites entries of the user's menus do.
  void OpenFavourites() {
    Fire(&ISkribPageEvt::UpdateSkribPage, ESKPAGE_FAVORMSG, UINT64{0}, BOOL{TRUE}, static_cast<IMVData*>(nullptr));
    Settle();
  }
  DWORD Rows() {
    ComPtr<IUnknown> page = Page(ESKPAGE_FAVORMSG);
    ComPtr<ISkribMsgItemCtrlMgr> rows;
    DWORD n = 0;
    if (page && SUCCEEDED(QueryAs<ISkribMsgPageCtrl>(page.get())->GetMsgItemCtrlMgr(rows.Put())) && rows)
      rows->GetItemCount(&n);
    return n;
  }
  bool Shown(std::u16string_view name) { return ui::IsShown(ui::Find(Page(ESKPAGE_FAVORMSG).get(), name).get()); }
};

TEST_F(FavorPageTest, WithoutFavouritesThePageSaysSo) {
  OpenTab();
  OpenFavourites();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_FAVORMSG, 0}));
  ASSERT_TRUE(Until([&] { return Shown(u"NoFavorMsgSta"); }));
  EXPECT_FALSE(Shown(u"FetchFailStaEx"));
  EXPECT_EQ(Rows(), 0u);
  Shot("favourites_none");
}

TEST_F(FavorPageTest, ARefusedListOffersARetryThatLoadsTheFavourites) {
  const uint64_t kept = Add(kBen, 1600000000, "A message kept long after it was written");
  server::Statement keep = db().Prepare("INSERT INTO favourites (uin, message_id, time) VALUES (?1, ?2, ?3)");
  keep.Bind(1, static_cast<int64_t>(kAlice)).Bind(2, static_cast<int64_t>(kept)).Bind(3, int64_t{1700000000});
  ASSERT_TRUE(keep.Run());
  OpenTab();
  world.server().controls().Add({kMicroblog, kFavourites, server::ControlAction::kRefuse, 1, 0});
  OpenFavourites();
  ASSERT_TRUE(Until([&] { return Shown(u"FetchFailStaEx"); })) << "the failed list says so";
  EXPECT_FALSE(Shown(u"NoFavorMsgSta"));
  auto failed = ui::Find(Page(ESKPAGE_FAVORMSG).get(), u"FetchFailStaEx");
  EXPECT_NE(ui::ShownText(failed.get()).find(u"Try again"), std::u16string::npos);
  Shot("favourites_failed");
  // The failure's words keep the arrow whatever the row under them shows; only the link is a hand.
  QueryAs<ILWFrame>(Page(ESKPAGE_FAVORMSG).get())->SetCursor(u"hand");
  ASSERT_TRUE(ui::Hover(failed.get(), QPoint(2, ui::NodePoint(failed.get(), u"Retry").y())));
  EXPECT_EQ(ui::ShownCursor(failed.get()), Qt::ArrowCursor);
  ASSERT_TRUE(ui::Hover(failed.get(), ui::NodePoint(failed.get(), u"Retry")));
  EXPECT_EQ(ui::ShownCursor(failed.get()), Qt::PointingHandCursor);

  world.server().controls().Clear();
  ASSERT_TRUE(ui::ClickNode(failed.get(), u"Retry"));
  ASSERT_TRUE(Until([&] { return Rows() == 1; })) << Rows();
  EXPECT_FALSE(Shown(u"FetchFailStaEx")) << "the state row goes with the retry";
  EXPECT_TRUE(ui::FindByText(panel->window(), u"A message kept long after it was written"));
  Shot("favourites_list");
}

// A caller of the favourites that notes its answer and when it goes.
class FavouritesWaiter final : public com::Object<ISkribReplyCallback> {
 public:
  FavouritesWaiter(int* answers, bool* gone) : answers_(answers), gone_(gone) {}
  ~FavouritesWaiter() override { *gone_ = true; }
  HRESULT OnReply(LONG, IMVData*) override {
    ++*answers_;
    return S_OK;
  }

 private:
  int* answers_;
  bool* gone_;
};

TEST_F(FavorPageTest, TheFavouritesLetTheirCallerGoOnceAnsweredAndAClosedPageTakesNothing) {
  OpenTab();
  int answers = 0;
  bool gone = false;
  {
    ComPtr<ISkribFavorMsgMgr> mgr;
    ASSERT_TRUE(GetFavorMsgMgr(mgr.Put()) && mgr);
    ComPtr<IMVArray> msgs;
    ASSERT_EQ(mgr->GetFavorMsg(TRUE, msgs.Put(), com::Make<FavouritesWaiter>(&answers, &gone).get()), S_FALSE);
  }
  ASSERT_TRUE(Until([&] { return answers == 1; }));
  EXPECT_TRUE(gone) << "the answered caller is not held";

  // The page closes while its list is on the way; the list comes later and the page is gone.
  constexpr int kLateMs = 300, kLateAnswerMs = 3 * kLateMs;
  world.server().controls().Add({kMicroblog, kFavourites, server::ControlAction::kDelay, kLateMs, 1});
  OpenFavourites();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_FAVORMSG, 0}));
  ASSERT_EQ(world.Service<ISkribPageMgr>()->DestroyPage(ESKPAGE_FAVORMSG, 0), S_OK);
  QElapsedTimer waited;
  waited.start();
  ASSERT_TRUE(Until([&] {
    world.Advance(std::chrono::milliseconds(kLateMs / 10));
    return waited.elapsed() > kLateAnswerMs;
  })) << "the late list came meanwhile";
  EXPECT_FALSE(Page(ESKPAGE_FAVORMSG)) << "nothing opened the page again";
}

// A favourites list that answers inside the call, as one that has the page at hand would.
class CAnswersInsideTheCall final : public Service<ISkribFavorMsgMgr> {
 public:
  DWORD total = 0;
  HRESULT GetFavorMsg(BOOL, IMVArray** msgs, ISkribReplyCallback* callback) override {
    if (!msgs || !callback) return E_INVALIDARG;
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(kFavorMsgList, Util::Data::CreateMVArray());
    callback->OnReply(CALLBACK_RESULT_SUCCEED, answer.get());
    return S_FALSE;
  }
  HRESULT IsFavorMsg(UINT64, BOOL* favor) override {
    *favor = FALSE;
    return S_OK;
  }
  HRESULT GetFavorMsgTime(UINT64, DWORD*) override { return E_FAIL; }
  HRESULT GetFavorMsgCount(DWORD* count) override {
    *count = total;
    return S_OK;
  }
};

TEST_F(FavorPageTest, AnAnswerInsideTheCallIsReadAsTheRequestItAnswers) {
  OpenTab();
  auto favourites = com::Make<CAnswersInsideTheCall>();
  world.host().core()->AddHostService(ISkribFavorMsgMgr::kIid, [favourites] {
    return ComPtr<IUnknown>(static_cast<ISkribFavorMsgMgr*>(favourites.get()));
  });
  // An empty first list of a user without favourites says so.
  OpenFavourites();
  ASSERT_EQ(Current(), (SkribPageKey{ESKPAGE_FAVORMSG, 0}));
  EXPECT_TRUE(Shown(u"NoFavorMsgSta"));
  EXPECT_FALSE(Shown(u"FetchFailStaEx"));
  // An empty further part is no failure, whatever the count.
  favourites->total = 5;
  ASSERT_EQ(QueryAs<ISkribMsgPageCallback>(Page(ESKPAGE_FAVORMSG).get())->LoadMoreMsg(), S_FALSE);
  Settle();
  EXPECT_FALSE(Shown(u"FetchFailStaEx"));
  EXPECT_TRUE(Shown(u"NoFavorMsgSta"));
  EXPECT_EQ(Rows(), 0u);
}

}  // namespace
