// Every kind of message-list row at a narrow and a wide list: each is drawn and saved,
// nothing it shows reaches past the row, and its parts do not cover one another.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <set>

#include "core/api/environment.h"
#include "core/api/settings.h"
#include "core/api/singleton.h"
#include "data/api/data_center.h"
#include "platform/services/account_store.h"
#include "platform/services/contact.h"
#include "platform/services/msg_count_store.h"
#include "src/ui/items/list_site.h"
#include "src/ui/items/msg_records.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/items/api/private_msg_items.h"

namespace {

using items_test::List;
using items_test::ListSite;
using items_test::Msg;
using items_test::Rebroadcast;
using items_test::RowAt;
using items_test::SetCounts;

constexpr DWORD kOther = 20001;
// The private look stores the user's own number under this key.
constexpr Key<DWORD> kReceiver{u"dwParentSenderUin"};

// Shared edges count as inside. An empty rectangle gets no exemption: (0,0)-(0,0) fails against a
// row whose top is 50.
bool Inside(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
// Parts that only touch do not overlap, since the comparisons are strict: a bottom of 20 and a top
// of 20 share nothing. The test for empty is needed because a rectangle without height in the
// middle of another would pass the four comparisons.
bool Overlap(const RECT& a, const RECT& b) {
  return !Empty(a) && !Empty(b) && a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}
std::string Describe(const RECT& r) {
  return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
         std::to_string(r.bottom) + ")";
}

// Changes the record it is given and returns that same record, so the call can be nested inside
// Load.
ComPtr<IMVData> WithPictures(ComPtr<IMVData> record, int count) {
  ComPtr<IMVArray> pictures = Util::Data::CreateMVArray();
  for (int i = 0; i < count; ++i) {
    ComPtr<IMVData> picture = Util::Data::CreateMVData();
    // Adds one character, '1' + i, so the addresses end in a digit for up to nine pictures: three
    // give look1, look2 and look3.
    picture->Set(MsgInfoKey::kPicUrl, u"http://pic.example/look" + std::u16string(1, char16_t(u'1' + i)));
    picture->Set(MsgInfoKey::kImageWidth, DWORD{400});
    picture->Set(MsgInfoKey::kImageHeight, DWORD{300});
    pictures->Append(picture);
  }
  record->Set(MsgInfoKey::kPicUrls, pictures);
  return record;
}

class RowLooksTest : public ::testing::Test {
 protected:
  // Runs once per look and width, each time after Close. The site comes first because the manager
  // is given it as host, and the factory is set before Load brings in any row.
  void Open(LONG width, bool private_rows) {
    site_->Open(world_, width, 560);
    mgr_ = world_.Create<ISkribMsgItemCtrlMgr>(kMsgItemCtrlMgrClsid);
    ASSERT_TRUE(mgr_);
    mgr_->SetItemHost(site_.get());
    if (private_rows) {
      factory_ = world_.Create<ISkribMsgItemFactory>(kPrivateMsgItemFactoryClsid);
      ASSERT_TRUE(factory_);
      mgr_->SetItemFactory(factory_.get());
    }
  }
  void Close() {
    // Nothing is open on the first round, nor after an earlier Close, which reset the manager, so
    // calling this twice does no harm.
    if (!mgr_) return;
    // Rows go while the manager still has its host; then the tie to the host is cut, and the site
    // closes last, when nothing is left that draws on it.
    mgr_->ReleaseAllItems();
    mgr_->SetItemHost(nullptr);
    mgr_.Reset();
    factory_.Reset();
    site_->Close();
  }
  // Also runs when an ASSERT ends the test halfway, so the last row is let go before the members
  // are destroyed.
  void TearDown() override { Close(); }

 public:
  // Public because the looks call it through a RowLooksTest&, which protected access would not
  // allow from the derived test class. Only the "gap" look passes its own gap arguments. The two
  // outputs of UpdateItems are needed for the call but not checked.
  void Load(ComPtr<IMVData> record, UINT64 gap = 0, DWORD gap_op = 99) {
    int above = 0;
    std::set<UINT64> newer;
    EXPECT_EQ(mgr_->UpdateItems(kUpdatingTop, List({record}).get(), gap, gap_op, &above, &newer), S_OK);
    // Rectangles are read only after the rows have been put in order and pending work has run.
    site_->Sort();
    ui::Idle();
  }

 protected:
  // Every shown part of the row lies inside it, and the row inside the list.
  void ExpectContained(IUnknown* row, const std::string& where) {
    RECT list{}, box{};
    QueryAs<ILWFrame>(site_->container.get())->GetRect(&list);
    QueryAs<ILWFrame>(row)->GetRect(&box);
    EXPECT_FALSE(Empty(box)) << where;
    // Only the sides are held against the list. Top and bottom are not, so a row taller than the
    // 560 high list does not fail for that.
    EXPECT_TRUE(box.left >= list.left && box.right <= list.right) << where << " row " << Describe(box);
    // Walks the frames level by level. Frames at any depth are compared with the box of the whole
    // row, not with that of their parent.
    std::deque<ComPtr<ILWFrame>> queue{QueryAs<ILWFrame>(row)};
    while (!queue.empty()) {
      ComPtr<ILWFrame> frame = queue.front();
      queue.pop_front();
      DWORD count = 0;
      frame->GetChildCount(&count);
      for (DWORD i = 0; i < count; ++i) {
        ComPtr<ILWElement> child;
        // A hidden child is not queued either, so nothing beneath it is checked.
        if (FAILED(frame->GetChildAt(i, child.Put())) || !ui::IsShown(child.get())) continue;
        auto part = child.As<ILWFrame>();
        if (!part) continue;
        RECT r{};
        part->GetRect(&r);
        std::u16string name;
        child->GetName(&name);
        EXPECT_TRUE(Inside(r, box)) << where << " part " << std::string(name.begin(), name.end()) << " " << Describe(r)
                                    << " row " << Describe(box);
        queue.push_back(part);
      }
    }
  }

  // The named parts that show have no area in common.
  void ExpectApart(IUnknown* row, std::initializer_list<const char16_t*> names, const std::string& where) {
    std::vector<std::pair<std::u16string, RECT>> shown;
    for (const char16_t* name : names) {
      auto part = ui::Find(row, name);
      if (!ui::IsShown(part.get())) continue;
      RECT r{};
      QueryAs<ILWFrame>(part.get())->GetRect(&r);
      shown.emplace_back(name, r);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      // Starting at i + 1 compares each pair once and never a part with itself.
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
            << where << " " << std::string(shown[i].first.begin(), shown[i].first.end()) << " "
            << Describe(shown[i].second) << " over " << std::string(shown[j].first.begin(), shown[j].first.end()) << " "
            << Describe(shown[j].second);
      }
    }
  }

  // The row's stacked modules that show have no area in common.
  static void ExpectModulesApart(IUnknown* row, const std::string& where) {
    auto owner = QueryAs<IMsgItemModuleOwner>(row);
    // A row that does not own modules passes with nothing checked.
    if (!owner) return;
    std::vector<std::pair<DWORD, RECT>> shown;
    for (DWORD id : {kModNick, kModText, kModOriginFrame, kModMedia, kModCount, kModBottomBar}) {
      ComPtr<IMsgItemModule> module;
      BOOL visible = FALSE;
      RECT r{};
      // Kinds of rows differ in their modules, so one that is missing is passed over, not
      // reported.
      if (FAILED(owner->QueryModule(id, module.Put())) || !module) continue;
      module->IsVisible(&visible);
      module->GetRect(&r);
      if (visible && !Empty(r)) shown.emplace_back(id, r);
    }
    for (size_t i = 0; i < shown.size(); ++i) {
      for (size_t j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(Overlap(shown[i].second, shown[j].second))
            << where << " module " << shown[i].first << " " << Describe(shown[i].second) << " over module "
            << shown[j].first << " " << Describe(shown[j].second);
      }
    }
  }

  // Declared first and therefore destroyed last: the site, manager and factory below go before the
  // world they were opened in.
  support::TestWorld world_;
  // One site serves the whole test and is opened and closed again for each look.
  ComPtr<ListSite> site_ = com::Make<ListSite>();
  ComPtr<ISkribMsgItemCtrlMgr> mgr_;
  ComPtr<ISkribMsgItemFactory> factory_;
};

struct Look {
  const char* name;
  bool private_rows;
  // Loads the row and gives its sort value.
  std::function<DWORD(RowLooksTest&)> load;
};

TEST_F(RowLooksTest, EveryKindOfRowStaysInsideItselfAtANarrowAndAWideList) {
  // Ninety letters without a blank give the line breaking no place between words.
  const std::u16string word(90, u'W');
  const std::vector<Look> looks = {
      {"plain", false,
       [](RowLooksTest& t) {
         SetCounts(1, 3, 4);
         t.Load(Msg(1, 100, kOther, u"Ann", {{kRunPlain, u"a plain message of a few words"}}));
         return DWORD{100};
       }},
      {"rebroadcast", false,
       [](RowLooksTest& t) {
         // The counts are set for 10, the quoted message, not for 11, the row's own.
         SetCounts(10, 1, 2);
         auto origin = Msg(10, 150, 30003, u"Orla", {{kRunPlain, u"the original words, quoted in full here"}});
         t.Load(Rebroadcast(11, 160, kOther, u"Rex", {{kRunPlain, u"look at this"}}, origin.get()));
         // The row sorts by its own 160, not by the 150 of the message it quotes.
         return DWORD{160};
       }},
      {"chinese", false,
       [](RowLooksTest& t) {
         // Chinese text has no blanks to wrap at, and faces, a mention, a topic and a link stand
         // between its runs, so lines must break around all of these.
         t.Load(Msg(9, 900, kOther, u"小明",
                    {{kRunPlain, u"今天天气很好"},
                     {kRunFace, u"/smile"},
                     {kRunPlain, u"，和"},
                     {kRunMention, u"xiaohong", u"小红", 40005},
                     {kRunPlain, u"一起去公园散步，看到了很多花，有红的、黄的、白的，还有很多叫不出名字的"},
                     {kRunFace, u"/laugh"},
                     {kRunTopic, u"#春天#"},
                     {kRunPlain, u"照片在这里："},
                     {kRunUrl, u"http://t.example/xyz"},
                     {kRunPlain, u"。欢迎大家来看看，下次一起去吧！"}}));
         return DWORD{900};
       }},
      {"pictures", false,
       [](RowLooksTest& t) {
         SetCounts(5, 2, 0);
         t.Load(WithPictures(Msg(5, 500, kOther, u"Pia", {{kRunPlain, u"three pictures of the sea"}}), 3));
         return DWORD{500};
       }},
      {"gap", false,
       [](RowLooksTest& t) {
         t.Load(Msg(7, 700, kOther, u"Gus", {{kRunPlain, u"above the gap"}}), 7, kGapAdd);
         // One below the message's 700: this picks the row of the gap, not the message above it.
         return DWORD{699};
       }},
      {"markup", false,
       [word](RowLooksTest& t) {
         // Tags, a right-to-left override, percent signs and an entity, with a long nick and the
         // unbroken word. Only the layout is checked here, not how these characters are drawn.
         t.Load(Msg(8, 800, kOther, u"<b>Bold</b>\u202Enick" + std::u16string(60, u'n'),
                    {{kRunPlain, u"<i>not italic</i> %s %n &amp; " + word}}));
         return DWORD{800};
       }},
      {"private", true,
       [word](RowLooksTest& t) {
         ComPtr<IMVData> account = Util::Data::CreateMVData();
         account->Set(AccountKey::kAccountId, std::u16string(u"acctpen"));
         account->Set(AccountKey::kNick, std::u16string(u"<b>很长很长的昵称</b>" + std::u16string(40, u'P')));
         // Saved before Load, under the same number 12345 that the message gives as its sender.
         // Its nick is long and differs from the message's "Sender".
         Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(12345, kAccountRecord, account.get());
         SKCommon::API::SetSettingBool(kSendBoxSetting, FALSE);
         // Read once, because the record and the returned sort value must be the same number; a
         // second reading could already be a second later.
         const DWORD now = static_cast<DWORD>(GetRegulatedTime());
         auto record = Msg(30, now, 12345, u"Sender",
                           {{kRunPlain, u"一条私信，带着链接 "},
                            {kRunUrl, u"http://url.example/abc"},
                            {kRunFace, u"/smile"},
                            {kRunPlain, u" " + word}},
                           3);
         record->Set(kReceiver, Util::Contact::GetSelfUin());
         ComPtr<IMVDataCenterMgr> center;
         // Stored under 30, the id of the record itself, before the row is loaded. If there is no
         // data centre the step is skipped and the row is loaded all the same.
         if (QueryDataCenterMgr(center.Put())) center->SetData(kStoreMsg, UINT64{30}, record.get());
         t.Load(record);
         return now;
       }},
  };
  // Seven looks at two widths make fourteen rounds.
  for (LONG width : {280, 600}) {
    for (const Look& look : looks) {
      const std::string where = std::string(look.name) + " at " + std::to_string(width);
      // The row of the round before must be gone first, or the search below could meet it.
      Close();
      Open(width, look.private_rows);
      const DWORD sort = look.load(*this);
      ComPtr<IUnknown> row;
      // The gap look attaches more than one row, so the sort value is needed to tell them apart.
      for (auto& attached : site_->attached) {
        if (ItemSortKey(attached.get()) == sort) row = attached;
      }
      // Ends the whole test, as the checks below need a row. Those checks only record failures, so
      // one bad look does not keep the others from running.
      ASSERT_TRUE(row) << where;
      ExpectContained(row.get(), where);
      ExpectApart(row.get(), {u"Head", u"Nick", u"MsgTime", u"MsgText", u"MsgTextCtrl", u"OriginFrame", u"TextCtrl"},
                  where);
      ExpectModulesApart(row.get(), where);
      EXPECT_FALSE(
          ui::Screenshot(site_->window.get(), QStringLiteral("items_look_%1_%2").arg(look.name).arg(width)).isEmpty())
          << where;
    }
  }
}

}  // namespace
