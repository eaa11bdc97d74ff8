// The host's drop-down of name candidates, driven with real keys: with its search line it takes what is typed and
// Enter without a click, Escape closes it and says so; it has a frame, and stays inside the screen.

#include "zimo/windows/candidate_list.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <functional>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/screens.h"
#include "platform/lw/api/text.h"
#include "platform/services/candidate_list.h"
#include "support/callback_log.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

class CandidateListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::EnsureApp();
    owner_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(owner_->Create(nullptr, RECT{100, 100, 500, 400}, kWindowNormal), S_OK);
    owner_->ShowWindow(kShowNormal);
    ASSERT_EQ(zimo::CreateCandidateList(IHostCandidateList::kIid, list_.PutVoid()), S_OK);
    names_ = Util::Data::CreateMVArray();
    for (const char16_t* name : {u"Ben Cole(@ben_cole)", u"Marta Silva(@marta_silva)", u"马宇(@ma_yu)"})
      names_->Append(std::u16string(name));
  }
  void TearDown() override {
    list_.Reset();
    owner_->CloseWindow(FALSE);
    ui::Idle();
    EXPECT_EQ(ui::LiveWindows(), 0);
  }
  HRESULT Show(POINT at, DWORD search) {
    return list_->Show(at.x, at.y, 20, names_.get(), owner_.get(), selected_.get(), search, search ? 1 : 4,
                       search ? typed_.get() : nullptr, hidden_.get());
  }
  ComPtr<ILWWindow> Popup() { return ui::WindowShowing(u"Ben Cole(@ben_cole)"); }

  ComPtr<ILWWindow> owner_;
  ComPtr<IHostCandidateList> list_;
  ComPtr<IMVArray> names_;
  ComPtr<support::CCallbackLog> selected_ = com::Make<support::CCallbackLog>();
  ComPtr<support::CCallbackLog> typed_ = com::Make<support::CCallbackLog>();
  ComPtr<support::CCallbackLog> hidden_ = com::Make<support::CCallbackLog>();
};

TEST_F(CandidateListTest, WithItsSearchLineItTakesTheKeysWithoutAClick) {
  ASSERT_EQ(Show(POINT{150, 150}, 1), S_OK);
  ui::Idle();
  ComPtr<ILWWindow> popup = Popup();
  ASSERT_TRUE(popup);
  auto line = ui::Find(popup.get(), u"CandidateSearch");
  ASSERT_TRUE(line);
  // Keys go to the window with the focus: the list's, and there its search line.
  ASSERT_TRUE(ui::Key(line.get(), Qt::Key_M, Qt::NoModifier, QStringLiteral("m")));
  ASSERT_EQ(typed_->calls.size(), 1u);
  EXPECT_EQ(typed_->calls[0].data->Value(CandidateKey::kInputText), u"m");
  ASSERT_TRUE(ui::Key(line.get(), Qt::Key_Down));
  ASSERT_TRUE(ui::Key(line.get(), Qt::Key_Return));
  ASSERT_EQ(selected_->calls.size(), 1u);
  EXPECT_EQ(selected_->calls[0].data->Value(CandidateKey::kSelText), u"Marta Silva(@marta_silva)");
  BOOL shown = TRUE;
  list_->IsShown(&shown);
  EXPECT_FALSE(shown);

  ASSERT_EQ(Show(POINT{150, 150}, 1), S_OK);
  ui::Idle();
  hidden_->calls.clear();
  ASSERT_TRUE(ui::Key(ui::Find(Popup().get(), u"CandidateSearch").get(), Qt::Key_Escape));
  list_->IsShown(&shown);
  EXPECT_FALSE(shown);
  EXPECT_EQ(hidden_->calls.size(), 1u) << "the caller hears that it went";
}

// What the caller shows for the typed text comes while the list is told of it, as an edit's owner does.
class CShowsMatches final : public com::Object<IMVCallbackKey> {
 public:
  std::function<void(const std::u16string&)> matches;
  HRESULT OnCallback(LONG, UINT_PTR, IMVData* record) override {
    if (matches && record) matches(record->Value(CandidateKey::kInputText));
    return S_OK;
  }
};

// The list with its search line is as high as the matches of what is typed, also after it opened on many.
TEST_F(CandidateListTest, WithItsSearchLineItIsAsHighAsTheMatchesOfWhatIsTyped) {
  for (int i = 0; i < 10; ++i) names_->Append(u"Reader " + std::u16string(1, static_cast<char16_t>(u'a' + i)));
  auto shows = com::Make<CShowsMatches>();
  shows->matches = [&](const std::u16string& typed) {
    ComPtr<IMVArray> found = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < names_->GetCount(); ++i) {
      std::u16string name;
      if (names_->GetAt(i, &name) && name.find(typed) != std::u16string::npos) found->Append(name);
    }
    list_->Show(150, 150, 20, found.get(), owner_.get(), selected_.get(), 1, 1, shows.get(), hidden_.get());
  };
  ASSERT_EQ(list_->Show(150, 150, 20, names_.get(), owner_.get(), selected_.get(), 1, 1, shows.get(), hidden_.get()),
            S_OK);
  ui::Idle();
  ComPtr<ILWWindow> popup = Popup();
  ASSERT_TRUE(popup);
  const QRect all = ui::NativeGeometry(popup.get());
  EXPECT_EQ(all.height(), 1 + 30 + 26 * 13 + 1);
  ASSERT_TRUE(ui::Key(ui::Find(popup.get(), u"CandidateSearch").get(), Qt::Key_Y, Qt::NoModifier, "y"));
  ui::Idle();
  const QRect one = ui::NativeGeometry(popup.get());
  EXPECT_EQ(one.height(), 1 + 30 + 26 + 1) << "one match, one row";
  EXPECT_EQ(one.topLeft(), all.topLeft()) << "where it was";
  ui::Screenshot(popup.get(), "candidates_search_one_match");
}

TEST_F(CandidateListTest, ItIsFramedWithAHeadARowAndStaysInsideTheScreen) {
  Util::LW::ScopedScreens screens({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}}});
  for (DWORD search : {0u, 1u}) {
    SCOPED_TRACE(search ? "with its search line" : "under the edit");
    // Near the bottom right corner: it opens over the line, and left of the point.
    ASSERT_EQ(Show(POINT{760, 500}, search), S_OK);
    ui::Idle();
    ComPtr<ILWWindow> popup = Popup();
    ASSERT_TRUE(popup);
    RECT r{};
    popup->GetWindowRect(&r);
    EXPECT_LE(r.right, 800);
    EXPECT_LE(r.bottom, 500) << "over the line at 500";
    EXPECT_GE(r.top, 0);
    const QImage shot(ui::Screenshot(popup.get(), search ? "candidates_search" : "candidates"));
    ASSERT_FALSE(shot.isNull());
    const QColor inside = shot.pixelColor(shot.width() / 2, shot.height() - 4);
    for (const QPoint edge : {QPoint(0, shot.height() / 2), QPoint(shot.width() - 1, shot.height() / 2),
                              QPoint(shot.width() / 2, 0), QPoint(shot.width() / 2, shot.height() - 1)}) {
      EXPECT_NE(shot.pixelColor(edge), inside) << "the edge at " << edge.x() << "," << edge.y();
    }
    // A head beside each name, which picks the name as the name does.
    auto name = ui::FindByText(popup.get(), u"马宇(@ma_yu)");
    ASSERT_TRUE(name);
    RECT text{};
    QueryAs<ILWFrame>(name.get())->GetRect(&text);
    ComPtr<ILWElement> head;
    const POINT over_head{text.left - r.left + 12, (text.top + text.bottom) / 2 - r.top};
    ASSERT_EQ(QueryAs<ILWFrame>(popup.get())->HitTest(over_head, head.Put()), S_OK);
    ASSERT_TRUE(QueryAs<ILWImageStatic>(head.get()));
    selected_->calls.clear();
    ASSERT_TRUE(ui::Click(head.get()));
    ASSERT_EQ(selected_->calls.size(), 1u);
    EXPECT_EQ(selected_->calls[0].data->Value(CandidateKey::kSelText), u"马宇(@ma_yu)");
  }
}

// The edits' list stands over the line, so that the buttons under the edit stay free, and shows six names at a time;
// the choice scrolls through the rest and a click picks the name shown.
TEST_F(CandidateListTest, ManyNamesOpenOverTheLineSixAtATimeAndTheChoiceScrollsThroughThem) {
  Util::LW::ScopedScreens screens({{RECT{0, 0, 800, 600}, RECT{0, 0, 800, 560}}});
  names_ = Util::Data::CreateMVArray();
  for (int i = 0; i < 12; ++i) names_->Append(u"Name " + QString::number(i).toStdU16String());
  ASSERT_EQ(list_->Show(150, 300, 20, names_.get(), owner_.get(), selected_.get(), 0, 4, nullptr, hidden_.get()), S_OK);
  ui::Idle();
  ComPtr<ILWWindow> popup = ui::WindowShowing(u"Name 0");
  ASSERT_TRUE(popup);
  RECT r{};
  popup->GetWindowRect(&r);
  EXPECT_EQ(r.bottom, 300) << "over the line at 300";
  EXPECT_LE(r.bottom - r.top, 6 * 26 + 2);
  EXPECT_FALSE(ui::FindByText(popup.get(), u"Name 6")) << "six rows";
  ui::Screenshot(popup.get(), "candidates_many");

  for (int i = 0; i < 7; ++i) list_->OnKey(kVkDown);
  ui::Idle();
  EXPECT_TRUE(ui::FindByText(popup.get(), u"Name 7")) << "the choice scrolled into the rows";
  EXPECT_FALSE(ui::FindByText(popup.get(), u"Name 1"));
  ASSERT_TRUE(ui::Click(ui::FindByText(popup.get(), u"Name 5").get()));
  ASSERT_EQ(selected_->calls.size(), 1u);
  EXPECT_EQ(selected_->calls[0].data->Value(CandidateKey::kSelText), u"Name 5");

  // No room over a line at the top of the screen: under it.
  ASSERT_EQ(list_->Show(150, 40, 20, names_.get(), owner_.get(), selected_.get(), 0, 4, nullptr, hidden_.get()), S_OK);
  ui::Idle();
  ui::WindowShowing(u"Name 0")->GetWindowRect(&r);
  EXPECT_EQ(r.top, 60);
}

}  // namespace
