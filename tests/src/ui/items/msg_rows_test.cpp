// Message rows in a real list: order, reuse, the quoted block and clicks on links,
// driven with real mouse events.

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <set>

#include "core/api/page_evt.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/users/api/user_api.h"
#include "core/users/api/user_info_evt.h"
#include "data/api/data_center.h"
#include "platform/corekit/mv_log.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/core/node.h"
#include "platform/services/contact.h"
#include "platform/services/msg_count_store.h"
#include "platform/services/user_record_service.h"
#include "server/transport/skrib_server.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "timeline/api/favor_msg_mgr.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {

using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::Rebroadcast;
using items_test::ReportEar;
using items_test::RowAt;
using items_test::Run;
using items_test::SetCounts;

// A sender that is neither the signed-in user nor the author of the quoted messages, so the rows
// and their quoted blocks can be told apart by uin.
constexpr DWORD kOther = 20001;

// Notes each request to open a page as a pair of page type and key. The tests compare these pairs:
// {4, uin} stands for a user's guest page and {6, id} for a message's own page.
class PageEar final : public com::Object<ISkribPageEvt> {
 public:
  HRESULT UpdateSkribPage(ESKPAGE_TYPE page, UINT64 key, BOOL, IMVData*) override {
    opened.emplace_back(static_cast<DWORD>(page), key);
    return S_OK;
  }
  std::vector<std::pair<DWORD, UINT64>> opened;

 private:
  Subscription listening_ = Listen<ISkribPageEvt>(this);
};

// The pixels of `part` in a screenshot of `window` that carry the count line's link colour.
int LinkColouredPixels(const QImage& shot, IUnknown* window, IUnknown* part) {
  // Both rectangles are taken in the same coordinates. Subtracting the window's corner turns them
  // into positions in the screenshot, whose first pixel is that corner.
  RECT w{}, r{};
  QueryAs<ILWFrame>(window)->GetRect(&w);
  QueryAs<ILWFrame>(part)->GetRect(&r);
  int count = 0;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) {
      const QColor c = shot.pixelColor(x - w.left, y - w.top);
      // Blue must clearly outweigh red, and red must not be bright. A pixel with red 40 and blue
      // 200 counts; a grey one with both at 120 does not, and neither does white.
      if (c.blue() - c.red() > 40 && c.red() < 160) ++count;
    }
  }
  return count;
}

// Keeps a list window and the manager that fills it. A test loads records, finds rows by their
// time and compares texts and rectangles. Opening is a method of its own, so that a test can close
// the list and open it again at another width.
class MsgRowsTest : public ::testing::Test {
 protected:
  void Open(LONG width) {
    site_->Open(world_, width, 560);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    // A failed assertion leaves just this method, which is why TearDown must be ready for a
    // manager that was never made.
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
  }
  void SetUp() override { Open(360); }
  void TearDown() override {
    // The manager can be empty here, as when a test has reset it and the following Open failed.
    if (mgr_) {
      mgr_->ReleaseAllItems();
      mgr_->SetItemHost(nullptr);
    }
    mgr_.Reset();
    site_->Close();
  }

  // Gives the records to the manager, sorts, and lets the window settle, so positions can be read
  // right after the call. The result is the height of the rows that were added above the ones
  // already shown.
  int Load(IMVArray* records, std::set<UINT64>* newer = nullptr, DWORD type = kUpdatingTop) {
    int above = 0;
    std::set<UINT64> ids;
    // A caller that passes no set still needs one for the manager to fill, and the local set
    // serves for that.
    EXPECT_EQ(mgr_->UpdateItems(type, records, 0, 99, &above, newer ? newer : &ids), S_OK);
    site_->Sort();
    ui::Idle();
    return above;
  }
  // Rows are keyed by time in the list, so records loaded in one test must not share a time.
  ComPtr<ISkribMsgItemCtrl> Row(DWORD time) { return RowAt<ISkribMsgItemCtrl>(*site_, time); }
  // Measures a part through the row's modules, not its visible elements. An unknown module leaves
  // the rectangle all zero, which reads as empty.
  static RECT ModuleRect(IUnknown* row, DWORD id) {
    ComPtr<IMsgItemModule> module;
    RECT r{};
    if (SUCCEEDED(QueryAs<IMsgItemModuleOwner>(row)->QueryModule(id, module.Put())) && module) module->GetRect(&r);
    return r;
  }
  static std::u16string Shown(IUnknown* row, const char16_t* part) {
    auto e = ui::Find(row, part);
    // A hidden part reads as an empty text even if it still holds words, so comparisons are about
    // what the user sees.
    return ui::IsShown(e.get()) ? ui::ShownText(e.get()) : std::u16string();
  }

  // Declared first and so destroyed after the site and the manager, which were opened and created
  // in it.
  support::TestWorld world_;
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
};

// The records come as 100, 300, 200 and 250 to show that the order is the list's own work. The one
// at 250 has status 3 and gets no row.
TEST_F(MsgRowsTest, RowsStandNewestFirstOncePerMessageAndRemovedOnesAreLeftOut) {
  auto records =
      List({Msg(1, 100, kOther, u"Ann", {{kRunPlain, u"first"}}), Msg(3, 300, kOther, u"Cid", {{kRunPlain, u"third"}}),
            Msg(2, 200, kOther, u"Bea", {{kRunPlain, u"second"}}),
            Msg(4, 250, kOther, u"Dee", {{kRunPlain, u"gone"}}, 1, 3)});
  // The very first rows have nothing shown below them to be newer than, so no added height is
  // reported.
  EXPECT_EQ(Load(records.get()), 0);
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{300, 200, 100}));
  DWORD count = 0;
  mgr_->GetItemCount(&count);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(Shown(Row(300).get(), u"MsgText"), u"third");
  EXPECT_EQ(Shown(Row(300).get(), u"Nick"), u"Cid");
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_plain_rows_360").isEmpty());

  // The same records again add nothing; a newer one reports its height and id.
  std::set<UINT64> newer;
  EXPECT_EQ(Load(records.get(), &newer), 0);
  EXPECT_TRUE(newer.empty());
  int above = Load(List({Msg(5, 400, kOther, u"Eve", {{kRunPlain, u"newest"}})}).get(), &newer);
  // The exact height depends on the font, so the test asks for more than 20 pixels, which no empty
  // row would reach.
  EXPECT_GT(above, 20);
  EXPECT_EQ(newer, (std::set<UINT64>{5}));
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{400, 300, 200, 100}));
  std::vector<ComPtr<ISkribMsgItemCtrl>> sorted;
  mgr_->GetSortedItems(&sorted);
  ASSERT_EQ(sorted.size(), 4u);
  // The manager's own order agrees with the window's: the newest row comes first, and it is the
  // same object.
  EXPECT_EQ(sorted[0], Row(400));

  std::set<UINT64> shown;
  mgr_->CollectShownIds(records.get(), &shown);
  // The answer is what the given records and the shown rows share: 4 was given but has no row, and
  // 5 has a row but was not given.
  EXPECT_EQ(shown, (std::set<UINT64>{1, 2, 3}));
  // Loading an empty list is answered with a failure here, unlike UpdateItems, which takes an
  // empty list to close a gap.
  EXPECT_EQ(mgr_->LoadMsgs(List({}).get(), nullptr, nullptr), E_FAIL);
}

// Three rows stand before the limit of two is set. One more message makes four, and after that
// load the two newest, 400 and 300, remain.
TEST_F(MsgRowsTest, ALimitTrimsTheOldestRows) {
  Load(List({Msg(1, 100, kOther, u"A", {{kRunPlain, u"a"}}), Msg(2, 200, kOther, u"B", {{kRunPlain, u"b"}}),
             Msg(3, 300, kOther, u"C", {{kRunPlain, u"c"}})})
           .get());
  mgr_->SetItemLimit(2);
  BOOL room = TRUE;
  mgr_->CanAddItems(&room);
  EXPECT_FALSE(room);
  Load(List({Msg(4, 400, kOther, u"D", {{kRunPlain, u"d"}})}).get());
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{400, 300}));
}

// A refresh of the rows' times places every part of every row again, and a sender's
// changed or newly kept account sets the nick of each of its rows again: the list is laid
// out once for all of them, and the rows stand where a layout from scratch puts them.
TEST_F(MsgRowsTest, ChangingEveryRowLaysTheListOutOnce) {
  // Enough rows to tell one layout for the list from one layout per row: the latter would need
  // about 40 passes where 2 are allowed.
  constexpr int kRows = 40;
  // The two changes of sender data below reach rows through the manager's handling of user events,
  // so the refresh is switched on before the rows are made.
  mgr_->EnableUserInfoRefresh();
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  for (int i = 1; i <= kRows; ++i)
    records->Append(Msg(i, 100 * i, kOther, u"Nick", {{kRunPlain, u"a row of its own, long enough to wrap once"}}));
  Load(records.get());
  // Collects the rows from the oldest to the newest, so index i belongs to the row with the time
  // 100 * (i + 1).
  auto rects = [&] {
    std::vector<RECT> out;
    for (int i = 1; i <= kRows; ++i) {
      RECT r{};
      QueryAs<ILWFrame>(Row(100 * i).get())->GetRect(&r);
      out.push_back(r);
    }
    return out;
  };
  const std::vector<RECT> before = rects();
  // The events are handed straight to the manager and not fired for everyone, so the layouts
  // counted are those the manager causes.
  ComPtr<ISkribUserInfoEvt> users = QueryAs<ISkribUserInfoEvt>(mgr_.get());
  ASSERT_TRUE(users);
  const std::pair<const char*, std::function<HRESULT()>> changes[] = {
      {"the rows' times", [&] { return mgr_->RefreshItems(); }},
      {"the sender's data",
       [&] {
         return users->OnUserInfoChanged({{kOther, UserInfoMask::kIsIdol}});
       }},
      {"the sender's account",
       [&] {
         // All the rows share this sender, so a single changed account touches every one of them.
         // The empty pointer gives no new account data with the event.
         return users->OnAccountInfoChanged({{kOther, ComPtr<IMVData>()}});
       }},
  };
  for (const auto& [what, change] : changes) {
    const long passes = lw::LayoutPassCount();
    ASSERT_EQ(change(), S_OK) << what;
    // The counter runs on for the whole process, so the difference counts. Two passes are allowed,
    // which is still far from one for each of the 40 rows.
    EXPECT_LE(lw::LayoutPassCount() - passes, 2) << what;
    const std::vector<RECT> after = rects();
    for (int i = 0; i < kRows; ++i) {
      // The changes leave the content the same, so any shift of an edge would come from laying out
      // once in a different way than from scratch.
      EXPECT_EQ(after[i].top, before[i].top) << what << " " << i;
      EXPECT_EQ(after[i].bottom, before[i].bottom) << what << " " << i;
    }
  }
}

// Checks the stacking of a rebroadcast from top to bottom: quoted block, count line, bar. Then it
// does the same for one whose original is deleted, where the count line drops out.
TEST_F(MsgRowsTest, ARebroadcastShowsItsQuotedBlockAndTheBarSitsUnderIt) {
  SetCounts(10, 1, 0);  // the quoted message's, which a rebroadcast shows
  // Gives the plain message a count as well, so that its bar has a count line above it to be
  // measured from.
  SetCounts(12, 0, 2);
  auto origin = Msg(10, 150, 30003, u"Orla", {{kRunPlain, u"the original words"}});
  Load(List({Rebroadcast(11, 160, kOther, u"Rex", {{kRunPlain, u"look at this"}}, origin.get()),
             Msg(12, 140, kOther, u"Pia", {{kRunPlain, u"a plain one"}})})
           .get());
  auto row = Row(160);
  ASSERT_TRUE(row);
  EXPECT_EQ(Shown(row.get(), u"OriginText"), u"the original words");
  EXPECT_EQ(Shown(row.get(), u"OriginNick"), u"Orla");
  EXPECT_TRUE(ui::IsShown(ui::Find(row.get(), u"OriginFrame").get()));
  // The count line sits under the quoted block, the bar 13 pixels under that; 5 under a plain one.
  RECT quoted = ModuleRect(row.get(), kModOriginText);
  RECT count = ModuleRect(row.get(), kModCount);
  // The gaps add up: the bar's top is the quoted block's bottom plus 4, plus the height of the
  // count line, plus 13.
  EXPECT_EQ(count.top - quoted.bottom, 4);
  RECT bar = ModuleRect(row.get(), kModBottomBar);
  EXPECT_EQ(bar.top - count.bottom, 13);
  EXPECT_EQ(ModuleRect(Row(140).get(), kModBottomBar).top - ModuleRect(Row(140).get(), kModCount).bottom, 5);
  // The quoted message's count is drawn over the quoted block's background, not hidden under it.
  EXPECT_EQ(Shown(row.get(), u"CountLine"), u"Rebroadcasts and comments: 1");
  const QImage shot(ui::Screenshot(site_->window.get(), "items_rebroadcast_360"));
  ASSERT_FALSE(shot.isNull());
  // The text alone would be found even if the background covered it, so the pixels are looked at
  // too. Some 20 in the link colour are more than stray edges give.
  EXPECT_GT(LinkColouredPixels(shot, site_->window.get(), ui::Find(row.get(), u"CountLine").get()), 20);
  // Its click leads to the quoted message's page.
  auto ear = com::Make<PageEar>();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"CountLine").get()));
  // The key is 10, the id of the quoted message, and not 11, the id of the row that was clicked.
  EXPECT_EQ(ear->opened, (std::vector<std::pair<DWORD, UINT64>>{{6, 10}}));

  // A deleted original shows the author's note in grey instead of its words.
  auto deleted = Msg(20, 170, 30003, u"Orla", {{kRunPlain, u"words no more"}}, 1, 3);
  Load(List({Rebroadcast(21, 180, kOther, u"Rex", {{kRunPlain, u"it was here"}}, deleted.get())}).get());
  EXPECT_EQ(Shown(Row(180).get(), u"OriginText"), u"This message was deleted by its author.");
  RECT none = ModuleRect(Row(180).get(), kModCount);
  EXPECT_TRUE(none.bottom <= none.top);
  EXPECT_FALSE(ui::IsShown(ui::Find(Row(180).get(), u"CountLineRead").get()));
  // With no count line between them, the bar keeps its 13 pixels and measures them from the quoted
  // block directly.
  EXPECT_EQ(ModuleRect(Row(180).get(), kModBottomBar).top - ModuleRect(Row(180).get(), kModOriginText).bottom, 13);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_deleted_original_360").isEmpty());
}

// The rows are built with the nicks in the records. The names then change on the server, and the
// rows must follow when the account records arrive, both for the sender and for the quoted author.
TEST_F(MsgRowsTest, AccountRecordsTheHostKeepsLaterRenameTheSenderAndTheQuotedSender) {
  mgr_->EnableUserInfoRefresh();
  auto origin = Msg(10, 150, 30003, u"Orla", {{kRunPlain, u"the original words"}});
  Load(List({Rebroadcast(11, 160, kOther, u"Rex", {{kRunPlain, u"look at this"}}, origin.get()),
             Msg(12, 140, 30004, u"Pia", {{kRunPlain, u"a plain one"}})})
           .get());
  ASSERT_EQ(Shown(Row(160).get(), u"Nick"), u"Rex");
  // Changes the server's side alone. The rows go on showing the old nicks until the accounts are
  // asked for.
  ASSERT_TRUE(
      world_.server().db().Exec("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES "
                                "(20001, 'rex', 'Rex Renamed'), (30003, 'orla', 'Orla Renamed')"));
  auto records = world_.Service<IUserRecordService>();
  ASSERT_TRUE(records);
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  // Two of the three authors are asked for. The third, 30004, is left out, so its row shows that a
  // nick is not touched without a reason.
  uins->Append(DWORD{kOther});
  uins->Append(DWORD{30003});
  DWORD cookie = 0;
  ASSERT_TRUE(SUCCEEDED(records->UpdateAccountInfo(uins.get(), nullptr, &cookie, 0)));
  EXPECT_TRUE(world_.RunUntil([&] {
    // Run inside the condition, so that rows which have heard of the new record get to lay out and
    // paint before their nicks are read.
    ui::Idle();
    return Shown(Row(160).get(), u"Nick") == u"Rex Renamed" && Shown(Row(160).get(), u"OriginNick") == u"Orla Renamed";
  })) << "without a profile saved or the rows made anew";
  EXPECT_EQ(Shown(Row(140).get(), u"Nick"), u"Pia");
}

// An empty count line must leave no gap behind. The bar then stands 5 pixels under the text of a
// plain row and 13 under the quoted block, as if the line did not exist.
TEST_F(MsgRowsTest, ACountLineWithNothingToShowTakesNoRoomAndComesWithTheFirstCount) {
  auto origin = Msg(30, 250, 30003, u"Orla", {{kRunPlain, u"quoted, never counted"}});
  Load(List({Msg(31, 260, kOther, u"Pia", {{kRunPlain, u"no counts yet"}}),
             Rebroadcast(32, 240, kOther, u"Rex", {{kRunPlain, u"look"}}, origin.get())})
           .get());
  auto plain = Row(260);
  auto quoting = Row(240);
  ASSERT_TRUE(plain && quoting);
  RECT none = ModuleRect(plain.get(), kModCount);
  // Asks for an empty height rather than an exact rectangle, since the place of a line that is not
  // there does not matter.
  EXPECT_TRUE(none.bottom <= none.top);
  EXPECT_EQ(ModuleRect(plain.get(), kModBottomBar).top - ModuleRect(plain.get(), kModText).bottom, 5);
  EXPECT_EQ(ModuleRect(quoting.get(), kModBottomBar).top - ModuleRect(quoting.get(), kModOriginText).bottom, 13);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_rows_without_counts").isEmpty());

  // The first comment: the line takes its place and the bar moves under it.
  LONG before = 0;
  SIZE size{};
  plain->GetSize(&size);
  // Kept before the count arrives, to compare the growth of the row with what the line takes.
  before = size.cy;
  // Storing the count does not rely on the row noticing it: the row is told by UpdateItem, and the
  // sort then gives the list its new heights.
  SetCounts(31, 0, 1);
  plain->UpdateItem(kUpdateCount);
  site_->Sort();
  ui::Idle();
  EXPECT_EQ(Shown(plain.get(), u"CountLine"), u"Rebroadcasts and comments: 1");
  RECT count = ModuleRect(plain.get(), kModCount);
  EXPECT_EQ(count.top - ModuleRect(plain.get(), kModText).bottom, 4);
  EXPECT_EQ(ModuleRect(plain.get(), kModBottomBar).top - count.bottom, 5);
  plain->GetSize(&size);
  // Before, the bar stood 5 under the text; now it is 4, the line, and 5 again. The row therefore
  // grows by the line's height plus 4, so a line of 16 pixels makes it 20 taller.
  EXPECT_EQ(size.cy - before, count.bottom - count.top + 4);
}

// Laying out the title alone must not move it or the text below. The positions before and after
// are compared edge by edge.
TEST_F(MsgRowsTest, TheTitleLineLaidOutAgainOnItsOwnKeepsItsPlace) {
  Load(List({Msg(33, 270, kOther, u"Dee", {{kRunPlain, u"a line of words under the name"}})}).get());
  auto row = Row(270);
  ASSERT_TRUE(row);
  auto rect = [&](const char16_t* part) {
    RECT r{};
    ui::Find(row.get(), part).As<ILWFrame>()->GetRect(&r);
    // A vector is given back because RECT has no comparison of its own, and EXPECT_EQ can print
    // the four numbers.
    return std::vector<LONG>{r.left, r.top, r.right, r.bottom};
  };
  const auto nick = rect(u"Nick"), time = rect(u"Time"), text = rect(u"MsgText");
  // Makes sure that the starting layout is sound, with the nick above the text, before it is used
  // as the measure.
  ASSERT_LE(nick[3], text[1]);
  // What a favourite kept or given up elsewhere asks of the row: the title lays itself out again.
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(UINT64{33});
  auto favors = mgr_.As<ISkribFavorMsgEvt>();
  ASSERT_TRUE(favors);
  // Repeated three times, so that a small shift in each layout would add up instead of being
  // missed.
  for (int i = 0; i < 3; ++i) favors->OnFavorMsgIdUpdate(ids.get());
  ui::Idle();
  EXPECT_EQ(rect(u"Nick"), nick);
  EXPECT_EQ(rect(u"Time"), time);
  EXPECT_EQ(rect(u"MsgText"), text);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_title_laid_again").isEmpty());
}

// Switches a flag on the title and the head in turn and follows where a click leads: to the web
// with the flag, to the client's guest page without it.
TEST_F(MsgRowsTest, ANickOfATitleThatLeadsToTheWebOpensTheSendersWebPageInsteadOfTheGuestPage) {
  auto record = Msg(35, 290, kOther, u"Eve", {{kRunPlain, u"from the landing page"}});
  Load(List({record}).get());
  auto row = Row(290);
  ASSERT_TRUE(row);
  ComPtr<IMsgItemModule> title;
  ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(row.get())->QueryModule(kModTitle, title.Put()), S_OK);
  // The first argument names the flags to take away and the second those to add, as the calls with
  // the two swapped further down show.
  title->ModifyFlags(0, kModuleWebLinks);
  // The title is given its record again after the change of flags, so that its nick is set up for
  // the new target.
  ASSERT_EQ(title->Init(record.get()), S_OK);
  auto reports = com::Make<ReportEar>();
  auto pages = com::Make<PageEar>();
  world_.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Nick").get(), QPoint(3, 3)));
  EXPECT_TRUE(pages->opened.empty());
  // Exactly one address and no page: the web page takes the place of the guest page and does not
  // come in addition.
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const auto& opened = world_.opened_urls()[0];
  // acctEve is the account id that Msg makes from the nick Eve, so the address names the sender by
  // account and not by uin.
  EXPECT_NE(opened.url.find(u"/web/u/acctEve?from=im.Skrib.AdPage"), std::u16string::npos);
  EXPECT_EQ(opened.modify_level, 15u);
  EXPECT_EQ(opened.tag, u"Skrib_GuestPage");
  // The second of the two reports is the same for the nick and the head; the first one tells which
  // of them was clicked.
  EXPECT_EQ(reports->heard, (std::vector<std::u16string>{u"0BA3E66B-6721-4C82-92E1-E00639CA33EE",
                                                         u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96"}));

  // So does the head of such a row, under its own reports.
  ComPtr<IMsgItemModule> head;
  ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(row.get())->QueryModule(kModHead, head.Put()), S_OK);
  head->ModifyFlags(0, kModuleWebLinks);
  // Clears the nick's reports, while the opened addresses are kept. That is why the head's address
  // is the second one below.
  reports->heard.clear();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Head").get()));
  ASSERT_EQ(world_.opened_urls().size(), 2u);
  // The value after from= is spelled with a small p here and a capital one for the nick. The
  // search minds the case, so the two must not be made alike.
  EXPECT_NE(world_.opened_urls()[1].url.find(u"/web/u/acctEve?from=im.Skrib.Adpage"), std::u16string::npos);
  EXPECT_EQ(reports->heard, (std::vector<std::u16string>{u"5F1F65F8-2CBB-4F5A-9FF3-D3EBD8DFDF0B",
                                                         u"A9E5BE60-A023-4B8D-B189-B3AFD0193D96"}));
  EXPECT_TRUE(pages->opened.empty());
  head->ModifyFlags(kModuleWebLinks, 0);
  world_.ClearOpenedUrls();

  // Without the style the nick opens the client's guest page, as ever.
  title->ModifyFlags(kModuleWebLinks, 0);
  ASSERT_EQ(title->Init(record.get()), S_OK);
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Nick").get(), QPoint(3, 3)));
  ASSERT_EQ(pages->opened.size(), 1u);
  EXPECT_EQ(pages->opened[0], (std::pair<DWORD, UINT64>{4, kOther}));
  EXPECT_TRUE(world_.opened_urls().empty());
}

// Follows the button through its life: offered on a stranger's message, missing on my own, and
// turned into a mere note once the follow has gone through.
TEST_F(MsgRowsTest, OnAPageThatOffersToFollowSendersTheButtonUnderTheHeadFollowsAndThenSaysSo) {
  const DWORD stranger = 10003;
  // Were the sender followed already, the button would not be on offer and the wait below would
  // prove nothing.
  ASSERT_FALSE(SKUser::API::IsMyIdol(stranger));
  // Switched on before the rows are loaded, so that they are built with the button.
  mgr_->EnableAddIdolMode();
  Load(List({Msg(36, 300, stranger, u"Stan", {{kRunPlain, u"follow me"}}),
             Msg(37, 310, Util::Contact::GetSelfUin(), u"Me", {{kRunPlain, u"my own"}})})
           .get());
  auto row = Row(300);
  ASSERT_TRUE(row);
  auto button = ui::Find(row.get(), u"AddIdol");
  ASSERT_TRUE(ui::IsShown(button.get()));
  EXPECT_EQ(ui::ShownText(button.get()), u"Follow");
  RECT head = ModuleRect(row.get(), kModHead), at = ModuleRect(row.get(), kModAddIdol);
  // The button starts 6 pixels under the head and is 38 wide, whatever room its text would need.
  EXPECT_EQ(at.top - head.bottom, 6);
  EXPECT_EQ(at.right - at.left, 38);
  EXPECT_FALSE(ui::IsShown(ui::Find(Row(310).get(), u"AddIdol").get())) << "not on my own message";
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_add_idol_offered").isEmpty());

  auto reports = com::Make<ReportEar>();
  ASSERT_TRUE(ui::Click(button.get()));
  // The report is there as soon as the click returns, before the server has answered the follow.
  EXPECT_EQ(reports->heard, (std::vector<std::u16string>{u"0x8002364"}));
  ASSERT_TRUE(world_.RunUntil([&] { return SKUser::API::IsMyIdol(stranger) != 0; }));
  ui::Idle();
  // Looked up again by name after the follow, so the check holds for whatever element the row
  // shows under that name now.
  EXPECT_EQ(ui::ShownText(ui::Find(row.get(), u"AddIdol").get()), u"Added");
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"AddIdolBg").get()));
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_add_idol").isEmpty());
}

// Sends one row object through four messages. Each step picks a message that lacks something the
// one before had, or needs more room, so that leftovers of the old one would show.
TEST_F(MsgRowsTest, AReusedRowShowsNothingOfItsOldMessage) {
  auto origin = Msg(10, 150, 30003, u"Orla", {{kRunPlain, u"old quoted words"}});
  auto first = Rebroadcast(11, 160, kOther, u"Rex", {{kRunPlain, u"old words"}}, origin.get());
  // The source gets both a name and a link, so that there is something to be left over in the text
  // and in the tooltip.
  first->SetAs(u"cstrMsgSourceDescribe", std::u16string(u"Web"));
  first->SetAs(u"cstrMsgSourceUrl", std::u16string(u"http://src.example/web"));
  Load(List({first}).get());
  auto row = Row(160);
  ASSERT_TRUE(row);
  ASSERT_EQ(mgr_->RemoveItem(11, nullptr), S_OK);
  // The removed row is hidden and not destroyed, and the reference held here stays good, so the
  // test can recognise it later.
  EXPECT_FALSE(ui::IsShown(row.get()));

  // A plain message without a source link takes the pooled row.
  Load(List({Msg(30, 500, kOther, u"Neo", {{kRunPlain, u"new words"}})}).get());
  // Compares the objects: without this the checks below could pass on a fresh row and say nothing
  // about reuse.
  EXPECT_EQ(Row(500), row);
  EXPECT_EQ(Shown(row.get(), u"MsgText"), u"new words");
  EXPECT_EQ(Shown(row.get(), u"OriginText"), u"");
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"OriginFrame").get()));
  EXPECT_EQ(Shown(row.get(), u"Source"), u"From an unknown app");
  ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"Source").get()));
  std::u16string tip;
  row->GetToolTip(&tip);
  // The pointer rests on the source, where the old message had a link. An empty tip shows that the
  // link went with it.
  EXPECT_EQ(tip, u"");

  // And back to a quoting one: the bar moves under the quoted block again.
  ASSERT_EQ(mgr_->RemoveItem(30, nullptr), S_OK);
  auto again = Msg(40, 600, 30003, u"Orla", {{kRunPlain, u"quoted again"}});
  Load(List({Rebroadcast(41, 610, kOther, u"Rex", {{kRunPlain, u"reused"}}, again.get())}).get());
  EXPECT_EQ(Row(610), row);
  // The plain message had moved the bar up under its text, so the 13 pixels show that the quoted
  // block is part of the layout again.
  EXPECT_EQ(ModuleRect(row.get(), kModBottomBar).top - ModuleRect(row.get(), kModOriginText).bottom, 13);

  // A longer nick than the row showed before gets the room it needs.
  ASSERT_EQ(mgr_->RemoveItem(41, nullptr), S_OK);
  const std::u16string nick = u"Bartholomew Longname";
  Load(List({Msg(42, 620, kOther, nick, {{kRunPlain, u"a longer name"}})}).get());
  EXPECT_EQ(Row(620), row);
  // A separate label with the same font and text tells how wide the nick wants to be, so no width
  // needs to be written down that would change with the font.
  auto measure = Util::LW::Create<ILWStatic>(lw::kind::kStatic);
  measure->SetFont(u"bodyBold");
  measure->SetText(nick);
  SIZE wanted{};
  QueryAs<ILWCalcSize>(measure.get())->CalcSize(-1, -1, &wanted);
  RECT placed{};
  ui::Find(row.get(), u"Nick").As<ILWFrame>()->GetWindowPos(&placed);
  EXPECT_EQ(Shown(row.get(), u"Nick"), nick);
  // The row last showed a nick of three characters. Had it kept that width, the longer one would
  // be cut off here.
  EXPECT_EQ(placed.right - placed.left, wanted.cx);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_reused_longer_nick").isEmpty());
}

// Clicks every kind of link in one text and then the head, the nick and the text itself. PageEar
// catches what leads to a page, and the world's list of opened addresses catches the rest.
TEST_F(MsgRowsTest, LinksOpenTheGuestPageTheTopicAndTheTrackedAddressADoubleClickTheMessage) {
  auto ear = com::Make<PageEar>();
  auto reports = com::Make<ReportEar>();
  auto msg = Msg(7, 700, kOther, u"Lin",
                 {{kRunPlain, u"hi "},
                  {kRunMention, u"bob", u"Bob", 40004},
                  {kRunPlain, u" see "},
                  {kRunTopic, u"#news#"},
                  {kRunPlain, u" at "},
                  {kRunUrl, u"http://t.example/abc"}});
  // As stored, the message names the client it came from for the address's click report.
  msg->SetAs(u"dwPubFrom", DWORD{5});
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // The address's click report takes its origin from the stored message, so the record is put
  // there under the same id, 7, before the row is used.
  center->SetData(kStoreMsg, 7, msg.get());
  Load(List({msg}).get());
  auto row = Row(700);
  ASSERT_TRUE(row);
  auto text = QueryAs<ILWRichStatic>(ui::Find(row.get(), u"MsgText").get());
  ASSERT_TRUE(text);

  // Links are found by the text they show, not by their place, so the test does not depend on the
  // font. An x of -1 means that there is no such node.
  QPoint mention = ui::NodePoint(text.get(), u"Bob(@bob)");
  ASSERT_NE(mention.x(), -1);
  ASSERT_TRUE(ui::Click(text.get(), mention));
  ASSERT_FALSE(ear->opened.empty());
  EXPECT_EQ(ear->opened.back(), (std::pair<DWORD, UINT64>{4, 40004}));

  // The topic is found under the label Talk and not under its raw text #news#; the address below
  // is likewise shown as URL.
  QPoint topic = ui::NodePoint(text.get(), u"Talk");
  ASSERT_NE(topic.x(), -1);
  ASSERT_TRUE(ui::Click(text.get(), topic));
  // The key is left open and just the page type is compared.
  EXPECT_EQ(ear->opened.back().first, 7u);

  QPoint url = ui::NodePoint(text.get(), u"URL");
  ASSERT_NE(url.x(), -1);
  // Resting on the address asks the server where it leads.
  ASSERT_TRUE(ui::Hover(text.get(), url));
  ASSERT_TRUE(world_.RunUntil([&] { return world_.server().commands().RequestCount(0x167, 1) == 1; }));
  // Cleared after the hover, so that the one address counted next comes from the click.
  world_.ClearOpenedUrls();
  ASSERT_TRUE(ui::Click(text.get(), url));
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  const std::u16string& opened = world_.opened_urls()[0].url;
  // The start is fixed and the part after u= is not compared, since it varies with the user.
  EXPECT_TRUE(opened.starts_with(u"http://t.example/abc?type=1&from=19&u="))
      << QString::fromStdU16String(opened).toStdString();
  // Values of this message show up in the address: t=7 is its id and msgfrom=5 is the dwPubFrom
  // set above.
  EXPECT_NE(opened.find(u"&s=5&f=3&t=7&area=msgtext&clickfrom=1&msgfrom=5&clickscene="), std::u16string::npos);
  EXPECT_EQ(std::count(reports->heard.begin(), reports->heard.end(), u"A73C8BED-F33F-4D14-B12A-8EB33A5D59F7"), 1);

  // The head and the nick lead to the sender's page too.
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Head").get()));
  EXPECT_EQ(ear->opened.back(), (std::pair<DWORD, UINT64>{4, kOther}));
  // The nick below must give the same pair as the head. With the head's entry taken away, a click
  // on the nick that did nothing would be noticed.
  ear->opened.pop_back();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Nick").get()));
  EXPECT_EQ(ear->opened.back(), (std::pair<DWORD, UINT64>{4, kOther}));

  size_t before = ear->opened.size();
  ASSERT_TRUE(ui::DoubleClick(text.get(), QPoint(3, 3)));
  // The page opens once although a double click holds two presses. The point near the corner lies
  // on plain words, away from the links.
  ASSERT_EQ(ear->opened.size(), before + 1);
  EXPECT_EQ(ear->opened.back(), (std::pair<DWORD, UINT64>{6, 7}));
}

// With a uin of 0 the client cannot open the page right away. It has the server look up the
// account by its name and then opens the page with the uin from the answer.
TEST_F(MsgRowsTest, AMentionWhoseUinIsNotKnownOpensThePageOfTheAccountItNames) {
  ASSERT_TRUE(
      world_.server().db().Exec("INSERT OR REPLACE INTO accounts (uin, account_id, nick) VALUES "
                                "(20002, 'dora_x', 'Dora')"));
  auto ear = com::Make<PageEar>();
  Load(List({Msg(9, 900, kOther, u"Lin", {{kRunPlain, u"ask "}, {kRunMention, u"dora_x", u"Dora", 0}})}).get());
  auto text = QueryAs<ILWRichStatic>(ui::Find(Row(900).get(), u"MsgText").get());
  ASSERT_TRUE(text);
  QPoint mention = ui::NodePoint(text.get(), u"Dora(@dora_x)");
  ASSERT_NE(mention.x(), -1);
  ASSERT_TRUE(ui::Click(text.get(), mention));
  // Unlike a mention with a known uin, which opens within the click, this one has to wait for the
  // server.
  EXPECT_TRUE(world_.RunUntil([&] { return !ear->opened.empty(); })) << "the server names the account's uin";
  EXPECT_EQ(ear->opened, (std::vector<std::pair<DWORD, UINT64>>{{4, 20002}}));
}

// Feeds in text that looks like markup and format codes, a word with no place to break, and a long
// nick. The text must come out as written and nothing may reach beyond the row.
TEST_F(MsgRowsTest, MarkupAndLongWordsStayPlainTextInsideTheRow) {
  // The list from SetUp is 360 wide; it is closed and opened again narrower to make the long words
  // overflow sooner.
  site_->Close();
  Open(280);
  std::u16string word(120, u'W');
  // U+202E turns the writing direction around. The expected nick below goes from </b> straight to
  // nick, so the row must drop this character while it keeps the tags as text.
  Load(List({Msg(8, 800, kOther, u"<b>Bold</b>\u202Enick" + std::u16string(60, u'n'),
                 {{kRunPlain, u"<i>not italic</i> %s %n " + word},
                  {kRunPlain, u" 中文的长句子，带着表情和链接，一直写下去直到换行为止，看看它是否留在行内。"}})})
           .get());
  auto row = Row(800);
  ASSERT_TRUE(row);
  // A few of the 120 letters are enough here: the start shows that neither the tags nor %s and %n
  // were interpreted.
  EXPECT_TRUE(Shown(row.get(), u"MsgText").starts_with(u"<i>not italic</i> %s %n WWW"));
  EXPECT_TRUE(Shown(row.get(), u"Nick").starts_with(u"<b>Bold</b>nick"));
  RECT row_rect{}, text_rect{}, nick_rect{};
  row->GetRect(&row_rect);
  QueryAs<ILWFrame>(ui::Find(row.get(), u"MsgText").get())->GetRect(&text_rect);
  QueryAs<ILWFrame>(ui::Find(row.get(), u"Nick").get())->GetRect(&nick_rect);
  EXPECT_LE(text_rect.right, row_rect.right);
  EXPECT_LE(nick_rect.right, row_rect.right);
  EXPECT_LE(text_rect.bottom, row_rect.bottom);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_long_text_280").isEmpty());
}

// Chinese has no spaces to break at, and faces and links stand between the words, so the line
// breaking is tried both with little room and with much.
TEST_F(MsgRowsTest, AChineseTextWithFacesAndLinksWrapsAtEitherWidth) {
  for (LONG width : {280, 600}) {
    site_->Close();
    // The old manager is dropped before Open makes the new one, so that each width starts with
    // rows of its own.
    mgr_.Reset();
    Open(width);
    Load(List({Msg(9, 900, kOther, u"小明",
                   {{kRunPlain, u"今天天气很好"},
                    {kRunFace, u"/smile"},
                    {kRunPlain, u"，和"},
                    {kRunMention, u"xiaohong", u"小红", 40005},
                    {kRunPlain, u"一起去公园散步，看到了很多花"},
                    {kRunFace, u"/laugh"},
                    {kRunTopic, u"#春天#"},
                    {kRunPlain, u"照片在这里："},
                    {kRunUrl, u"http://t.example/xyz"},
                    {kRunFace, u"/nosuchface"},
                    {kRunPlain, u"。欢迎大家来看看，下次一起去吧！"}})})
             .get());
    auto row = Row(900);
    ASSERT_TRUE(row);
    // The text holds U+FFFC for each picture. Of the three faces, /smile and /laugh are known,
    // which makes the two counted below.
    std::u16string shown = Shown(row.get(), u"MsgText");
    // Faces stand in the line as pictures; an unknown one is left out.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), u'\uFFFC'), 2) << width;
    EXPECT_NE(shown.find(u"小红"), std::u16string::npos);
    EXPECT_EQ(shown.find(u"nosuchface"), std::u16string::npos);
    RECT row_rect{}, text_rect{};
    row->GetRect(&row_rect);
    QueryAs<ILWFrame>(ui::Find(row.get(), u"MsgText").get())->GetRect(&text_rect);
    // The right edge shows that lines wrap, the lower one that the row has grown with the number
    // of lines.
    EXPECT_LE(text_rect.right, row_rect.right);
    EXPECT_LE(text_rect.bottom, row_rect.bottom);
    EXPECT_FALSE(ui::Screenshot(site_->window.get(), QString("items_chinese_faces_%1").arg(width)).isEmpty());
  }
}

// A gap row stands for messages that are not loaded yet. Its key is one less than the time of the
// oldest message above it, which places it right below that one.
TEST_F(MsgRowsTest, AGapRowFollowsTheOldestNewRowAndKeepsItsPlaceWhenAFillBringsNothingNew) {
  auto first = List({Msg(1, 200, kOther, u"A", {{kRunPlain, u"a"}}), Msg(2, 100, kOther, u"B", {{kRunPlain, u"b"}})});
  int above = 0;
  std::set<UINT64> newer;
  ASSERT_EQ(mgr_->UpdateItems(kUpdatingTop, first.get(), 7, kGapAdd, &above, &newer), S_OK);
  site_->Sort();
  // The oldest message has the time 100, so the gap row gets 99.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{200, 100, 99}));

  // Filling the gap with messages shown already moves nothing.
  ASSERT_EQ(mgr_->UpdateItems(kUpdatingGap, first.get(), 7, kGapKeep, &above, &newer), S_OK);
  site_->Sort();
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{200, 100, 99}));

  // Older messages come: the gap goes below them.
  auto older = List({Msg(3, 60, kOther, u"C", {{kRunPlain, u"c"}})});
  ASSERT_EQ(mgr_->UpdateItems(kUpdatingGap, older.get(), 7, kGapKeep, &above, &newer), S_OK);
  site_->Sort();
  // The message at 60 is now the oldest one above the gap, so the key moves from 99 to 59.
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{200, 100, 60, 59}));

  // An empty fill closes the gap.
  ASSERT_EQ(mgr_->UpdateItems(kUpdatingGap, List({}).get(), 7, kGapKeep, &above, &newer), S_OK);
  EXPECT_EQ(site_->ShownKeys(), (std::vector<DWORD>{200, 100, 60}));
}

// The two records differ in kFrom, which is 3 in one and not set in the other. The first row must
// show the mark and the second must not.
TEST_F(MsgRowsTest, AMessageFromAKnownSourceShowsTheMobileMarkThatOpensTheMobilePageWithItsUsageRecord) {
  auto phone = Msg(21, 2100, kOther, u"Pat", {{kRunPlain, u"from the phone"}});
  phone->Set(MsgInfoKey::kFrom, BYTE{3});
  Load(List({phone, Msg(22, 2200, kOther, u"Ray", {{kRunPlain, u"from nowhere known"}})}).get());
  // The mark is a child of the title and not of the row, so it is fetched in two steps. A title
  // that is not found gives an empty result.
  auto title_part = [&](DWORD time, DWORD id) {
    ComPtr<IMsgItemModule> title, part;
    if (SUCCEEDED(QueryAs<IMsgItemModuleOwner>(Row(time).get())->QueryModule(kModTitle, title.Put())) && title)
      title->GetChild(id, part.Put());
    return part;
  };
  auto shown = [&](DWORD time) {
    BOOL on = FALSE;
    // A missing part counts as not shown, so the check on the second row holds whether the mark is
    // hidden or was never made.
    if (auto part = title_part(time, kModMobile)) part->IsVisible(&on);
    return on == TRUE;
  };
  EXPECT_TRUE(shown(2100));
  EXPECT_FALSE(shown(2200));
  RECT badge{}, nick{};
  title_part(2100, kModMobile)->GetRect(&badge);
  title_part(2100, kModNick)->GetRect(&nick);
  EXPECT_EQ(badge.right - badge.left, 14);
  // The gap is measured from the nick's right edge, so the mark moves along with longer and
  // shorter nicks.
  EXPECT_EQ(badge.left, nick.right + 7) << "beside the nick";
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_mobile_mark_360").isEmpty());

  auto reports = com::Make<ReportEar>();
  world_.ClearOpenedUrls();
  // Module rectangles are the row's own coordinates.
  ASSERT_TRUE(ui::Click(Row(2100).get(), QPoint(badge.left + 5, badge.top + 5)));
  EXPECT_EQ(std::count(reports->heard.begin(), reports->heard.end(), u"26ABF9EA-F4CC-4e2f-B85C-CA40E41471BD"), 1);
  ASSERT_EQ(world_.opened_urls().size(), 1u);
  EXPECT_NE(world_.opened_urls()[0].url.find(u"/web/mobile?"), std::u16string::npos);
  // The usage record is found in the log, which the click has written by the time it returns.
  EXPECT_NE(world_.LogText().find("report 134230707 4005 9 3 0 0 0 0 1"), std::string::npos);
}

// The line shows the sum of rebroadcasts and comments, 2 + 1 = 3, and the readings apart from it.
// The test also checks that measuring the line does not change it and that it grows with its text.
TEST_F(MsgRowsTest, TheCountLineShowsTheCountsAndLeadsToTheMessagesPage) {
  auto counts = Util::Core::GetSingleton<IMsgCountStore>();
  ASSERT_TRUE(counts);
  ComPtr<IMVData> count = Util::Data::CreateMVData();
  count->Set(MsgInfoKey::kTweetId, UINT64{15});
  count->Set(MsgCountKey::kTransfer, DWORD{2});
  count->Set(MsgCountKey::kComment, DWORD{1});
  count->Set(MsgCountKey::kRead, DWORD{40});
  counts->UpdateCountInfo(List({count}).get());
  Load(List({Msg(15, 1500, kOther, u"Cy", {{kRunPlain, u"counted words"}})}).get());
  auto row = Row(1500);
  ASSERT_TRUE(row);
  EXPECT_EQ(Shown(row.get(), u"CountLine"), u"Rebroadcasts and comments: 3");
  EXPECT_EQ(Shown(row.get(), u"CountLineRead"), u"Read 40");
  auto ear = com::Make<PageEar>();
  ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"CountLine").get()));
  ASSERT_EQ(ear->opened.size(), 1u);
  EXPECT_EQ(ear->opened[0], (std::pair<DWORD, UINT64>{6, 15}));
  // A message that is not a favourite shows no mark, although the element for it exists.
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"FavorMark").get()));

  // Asked for its size, the line answers that of its widest total and keeps showing its own.
  ComPtr<IMsgItemModule> line;
  ASSERT_EQ(QueryAs<IMsgItemModuleOwner>(row.get())->QueryModule(kModCount, line.Put()), S_OK);
  SIZE own{}, widest{}, after{};
  line->GetSize(&own);
  ASSERT_EQ(line->CalcSize(-1, -1, &widest), S_OK);
  // A label with the same font and flags as the line gives the size to compare with. The font's
  // name matters: another one would give other numbers.
  auto measure = Util::LW::Create<ILWStatic>(lw::kind::kStatic);
  measure->SetFont(u"small");
  measure->SetTextFlags(kTextSingleLine | kTextNoPrefix);
  measure->SetText(u"99999999+");
  SIZE expected{};
  QueryAs<ILWCalcSize>(measure.get())->CalcSize(-1, -1, &expected);
  EXPECT_GT(expected.cx, 0);
  // The answer is the size of the longest total that can show, 99999999+, and not that of the
  // present 3.
  EXPECT_EQ(widest.cx, expected.cx);
  EXPECT_EQ(widest.cy, expected.cy);
  line->GetSize(&after);
  // Finding the widest size must not leave the long total in the line; its width, and further down
  // its text, are the same as before.
  EXPECT_EQ(after.cx, own.cx);
  ui::Idle();
  EXPECT_EQ(Shown(row.get(), u"CountLine"), u"Rebroadcasts and comments: 3");

  // A longer total gets the room it needs.
  count->Set(MsgCountKey::kTransfer, DWORD{12000});
  counts->UpdateCountInfo(List({count}).get());
  // The store has the new count, but the row takes it up when it is told to update.
  row->UpdateItem(kUpdateCount);
  ui::Idle();
  EXPECT_EQ(Shown(row.get(), u"CountLine"), u"Rebroadcasts and comments: 12001");
  measure->SetText(u"Rebroadcasts and comments: 12001");
  QueryAs<ILWCalcSize>(measure.get())->CalcSize(-1, -1, &expected);
  RECT placed{};
  ui::Find(row.get(), u"CountLine").As<ILWFrame>()->GetWindowPos(&placed);
  // The line was laid out for a total of one digit. Its width must now be exactly that of the
  // longer text.
  EXPECT_EQ(placed.right - placed.left, expected.cx);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_count_line_grown").isEmpty());
}

// Rows of the page of one message: data made in simple mode.
class SimpleModeFactory final : public com::Object<ISkribMsgItemFactory> {
 public:
  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    ComPtr<ISkribMsgItemData> data;
    // The two flags are what sets these rows apart. They are fixed here, so every record given to
    // this factory is made in the same mode.
    HRESULT hr = CreateMsgItemData(record, EDataFlag_TotalAggregateMode | EDataFlag_SimpleMode, data.Put());
    // Detach hands the reference over to the caller. When making the data fails, `out` is not
    // touched.
    if (SUCCEEDED(hr)) *out = data.Detach();
    return hr;
  }
  // This factory supplies the data and makes no control of its own.
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }
};

// The click report goes only on the service's own short links; any other source link opens as written.
TEST_F(MsgRowsTest, AClickOnTheSourceOpensItsLinkWithTheClickReportWhenTheLinkIsShort) {
  ComPtr<IMVDataCenterMgr> center;
  ASSERT_TRUE(QueryDataCenterMgr(center.Put()));
  // The first two links differ in whether they already have a query, which decides between ? and &
  // before t=. The third lies on another host and must be opened without any addition.
  const struct {
    UINT64 id;
    const char16_t* link;
    const char16_t* opened;  // its start
  } cases[] = {
      {21, u"http://s.skrib.net/app", u"http://s.skrib.net/app?t=21&area=source&clickfrom=1&msgfrom=3&clickscene="},
      {22, u"http://s.skrib.net/app?x=1", u"http://s.skrib.net/app?x=1&t=22&area=source&clickfrom=1&msgfrom=3"},
      {23, u"http://src.example/web", u"http://src.example/web"},
  };
  for (const auto& c : cases) {
    // The time comes from the id, so the rows of the three passes stand in one list and each is
    // still found by its own time.
    auto msg = Msg(c.id, static_cast<DWORD>(2000 + c.id), kOther, u"Sid", {{kRunPlain, u"from an app"}});
    msg->SetAs(u"cstrMsgSourceDescribe", std::u16string(u"App"));
    msg->SetAs(u"cstrMsgSourceUrl", std::u16string(c.link));
    msg->SetAs(u"dwPubFrom", DWORD{3});
    // Stored before the row is loaded, so that the click report can take the origin, msgfrom=3,
    // from the message.
    center->SetData(kStoreMsg, c.id, msg.get());
    Load(List({msg}).get());
    auto row = Row(static_cast<DWORD>(2000 + c.id));
    ASSERT_TRUE(row);
    world_.ClearOpenedUrls();
    ASSERT_TRUE(ui::Click(ui::Find(row.get(), u"Source").get(), QPoint(4, 4)));  // on its text
    ASSERT_EQ(world_.opened_urls().size(), 1u) << c.id;
    const std::u16string& opened = world_.opened_urls()[0].url;
    EXPECT_TRUE(opened.starts_with(c.opened)) << QString::fromStdU16String(opened).toStdString();
    // Since the opened address is compared by its start alone, this is what shows that link 23 did
    // not get the report's user part at its end.
    EXPECT_EQ(opened.find(u"&u=") != std::u16string::npos, c.id != 23) << c.id;
  }
}

// In simple mode the row has no rebroadcast button, and it shows its read count just under the
// pointer. The count is shortened in the row and written out in the tip.
TEST_F(MsgRowsTest, OnTheMessagesOwnPageTheReadCountShowsWhileThePointerIsOverTheRow) {
  auto counts = Util::Core::GetSingleton<IMsgCountStore>();
  ASSERT_TRUE(counts);
  ComPtr<IMVData> count = Util::Data::CreateMVData();
  count->Set(MsgInfoKey::kTweetId, UINT64{13});
  count->Set(MsgCountKey::kRead, DWORD{12345});
  counts->UpdateCountInfo(List({count}).get());
  // The factory must be set before the load, because the data of a row is made when the record
  // comes in.
  mgr_->SetItemFactory(com::Make<SimpleModeFactory>().get());
  Load(List({Msg(13, 1300, kOther, u"Ray", {{kRunPlain, u"counted"}})}).get());
  auto row = Row(1300);
  ASSERT_TRUE(row);
  auto read = ui::Find(row.get(), u"ReadCount");
  EXPECT_FALSE(ui::IsShown(read.get()));
  EXPECT_FALSE(ui::IsShown(ui::Find(row.get(), u"RebroadcastBtn").get()));
  EXPECT_TRUE(ui::IsShown(ui::Find(row.get(), u"Source").get()));
  ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
  ASSERT_TRUE(ui::IsShown(read.get()));
  // 12345 is 1.2345 times ten thousand and is shown with one decimal.
  EXPECT_EQ(ui::ShownText(read.get()), u"Read 1.2 ×10K");
  {
    // In the rows' shared "Normal" font: as wide and high as that font sets the text.
    ComPtr<ILWFont> normal;
    // The font is taken from the resources the rows share, so the comparison follows along if that
    // font is changed.
    ASSERT_EQ(CShareResourceMgr::GetInstance().GetFont(ShareRes::kFontNormal, normal.Put()), S_OK);
    auto format = Util::LW::Create<ILWTextFormat>();
    ASSERT_TRUE(format);
    format->SetFont(normal.get());
    format->SetFlags(kTextSingleLine | kTextNoPrefix);
    format->SetText(ui::ShownText(read.get()));
    SIZE want{}, shown{};
    // Measured without a limit on either side, like the element below, so that both sizes are
    // those of a single unbroken line.
    format->Measure(lw::kNoLimit, lw::kNoLimit, &want);
    QueryAs<ILWCalcSize>(read.get())->CalcSize(lw::kNoLimit, lw::kNoLimit, &shown);
    EXPECT_EQ(shown.cx, want.cx);
    EXPECT_EQ(shown.cy, want.cy);
  }
  ASSERT_TRUE(ui::Hover(read.get()));
  std::u16string tip;
  row->GetToolTip(&tip);
  EXPECT_EQ(tip, u"Read 12345 times");
  EXPECT_NE(world_.LogText().find("[Skrib|ReadCount] ReadCountTips:12345"), std::string::npos);
  EXPECT_FALSE(ui::Screenshot(site_->window.get(), "items_read_count").isEmpty());

  // The row's own page does not open again on a double click.
  auto ear = com::Make<PageEar>();
  ASSERT_TRUE(ui::DoubleClick(ui::Find(row.get(), u"MsgText").get(), QPoint(3, 3)));
  EXPECT_TRUE(ear->opened.empty());
}

// The time beside the nick, as a user with a microblog and a host user without one see it: only the first
// gets the underline under the pointer and the tip; a click opens the message's page for both.
TEST(MsgRowTimeLinkTest, TheTimeLooksLikeALinkOnlyToAUserWithAMicroblog) {
  // This test has no fixture, since it needs a world with another user in each pass; it does for
  // itself what the fixture does elsewhere.
  ui::EnsureApp();
  for (const bool registered : {true, false}) {
    support::TestWorld::Options options;
    // The host is started further down by hand, and the test then waits for the user to be online
    // before it asks about the microblog.
    options.start = false;
    if (!registered) options.uin = 20201;  // a host user without a microblog account
    support::TestWorld world(options);
    world.StartHost();
    ASSERT_TRUE(world.RunUntil([] { return Util::Contact::IsOnline(Util::Contact::GetSelfUin()) != 0; }));
    // Being registered becomes known some time after going online, so it is waited for. For the
    // other user there is nothing to wait for, and the state is checked below.
    if (registered) {
      ASSERT_TRUE(world.RunUntil([] { return SKUser::API::IsRegSkrib(0) != 0; }));
    }
    ASSERT_EQ(SKUser::API::IsRegSkrib(0) != 0, registered);
    auto site = com::Make<ListSite>();
    site->Open(world, 360, 300);
    auto mgr = world.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr);
    mgr->SetItemHost(site.get());
    int above = 0;
    std::set<UINT64> ids;
    ASSERT_EQ(mgr->UpdateItems(kUpdatingTop, List({Msg(5, 500, kOther, u"Ann", {{kRunPlain, u"hello"}})}).get(), 0, 99,
                               &above, &ids),
              S_OK);
    site->Sort();
    ui::Idle();
    auto row = RowAt<ISkribMsgItemCtrl>(*site, 500);
    ASSERT_TRUE(row);
    auto time = ui::Find(row.get(), u"Time");
    ASSERT_TRUE(time && ui::IsShown(time.get()));
    // The ink of the time's text: its underline adds a line of it.
    auto ink = [&] {
      ui::Idle();
      const QImage shot(ui::Screenshot(site->window.get(), registered ? "items_time_hot" : "items_time_guest"));
      RECT w{}, r{};
      QueryAs<ILWFrame>(site->window.get())->GetRect(&w);
      QueryAs<ILWFrame>(time.get())->GetRect(&r);
      int n = 0;
      // Dark pixels are counted within the time's rectangle. Its text gives the same number each
      // time, so a difference between two counts comes from the underline.
      for (LONG y = r.top; y < r.bottom; ++y)
        for (LONG x = r.left; x < r.right; ++x)
          if (shot.pixelColor(x - w.left, y - w.top).lightness() < 200) ++n;
      return n;
    };
    // The pointer is put on the text first, so that the first count shows the time without the
    // pointer over it.
    ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
    const int plain = ink();
    // The stay on the time asks once whether the user has a microblog (a check that logs each time), however often
    // the pointer moves and the row paints under it; the next stay asks again.
    int checks = 0;
    // The watcher has no captures and gets the address of the counter instead. It adds 1 for a
    // record that has both the tag and the word, and 0 for others.
    Util::Log::SetWatcher(
        [](void* n, const MVLogRecord&, std::u16string_view tag, std::u16string_view text) {
          *static_cast<int*>(n) += tag == u"SKMsg|ZimoNewest" && text.find(u"开通") != std::u16string_view::npos;
        },
        &checks);
    // The points all lie on the time, so the pointer never leaves it between them. With the hover
    // after the loop this makes five moves within a single stay.
    for (const QPoint at : {QPoint(2, 4), QPoint(4, 4), QPoint(6, 5), QPoint(8, 5)}) {
      ASSERT_TRUE(ui::Hover(time.get(), at));
      ui::Idle();
    }
    ASSERT_TRUE(ui::Hover(time.get()));
    const int hot = ink();
    // Kept before the pointer leaves, because the second stay raises the same counter.
    const int one_stay = checks;
    // Leaving for the text ends the first stay; coming back starts the second, which brings the
    // total to 2.
    ASSERT_TRUE(ui::Hover(ui::Find(row.get(), u"MsgText").get()));
    ASSERT_TRUE(ui::Hover(time.get()));
    ui::Idle();
    // Taken off before `checks` goes out of scope, since the watcher holds its address.
    Util::Log::SetWatcher(nullptr, nullptr);
    EXPECT_EQ(one_stay, 1);
    EXPECT_EQ(checks, 2);
    std::u16string tip;
    row->GetToolTip(&tip);
    RECT r{};
    QueryAs<ILWFrame>(time.get())->GetRect(&r);
    if (registered) {
      // An underline runs along the whole text, but its pixels may fall on dark ones already
      // there. A time 40 pixels wide must gain more than 20.
      EXPECT_GT(hot - plain, (r.right - r.left) / 2) << "underlined under the pointer";
      EXPECT_EQ(tip, LoadPluginString(u"SkribItem_Detail"));
    } else {
      EXPECT_EQ(hot, plain) << "no underline";
      EXPECT_EQ(tip, u"");
    }
    auto ear = com::Make<PageEar>();
    ASSERT_TRUE(ui::Click(time.get()));
    // The click does the same for both users: what differs is how the time looks and not what it
    // does.
    EXPECT_EQ(ear->opened, (std::vector<std::pair<DWORD, UINT64>>{{6, 5}})) << registered;
    // The same order as in the fixture's TearDown, done in each pass so that the list is gone
    // before its world ends with the pass.
    mgr->ReleaseAllItems();
    mgr->SetItemHost(nullptr);
    site->Close();
  }
}

}  // namespace
