// The recommended-tag panel over the host's configuration file 5, driven with
// real clicks and keys.

#include "ui/search/api/tag_recommend_ctrl.h"

#include <gtest/gtest.h>

#include <string>

#include "core/api/core.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/factory.h"
#include "platform/services/server_config_service.h"
#include "support/report_log.h"
#include "support/test_world.h"
#include "support/ui/driver.h"

namespace {

using namespace std::chrono_literals;

// Hiking stands twice on purpose, before and after Sailing, so the order read back tells which of
// the two survives. With the later one kept, Outdoors reads Sailing, Hiking.
constexpr char kTags[] = R"xml(<?xml version="1.0" encoding="utf-8"?>
<RecommendTag>
  <type desc="Outdoors">
    <item name="Hiking"/>
    <item name="Sailing"/>
    <item name="Hiking"/>
  </type>
  <type desc="Work">
    <item name="Startups"/>
  </type>
</RecommendTag>)xml";

// Records what the panel raises. A null record is kept as an empty text, so such an event still
// counts in taken. The sink is built with this object's address, so an Owner has to stay where it
// was made.
struct Owner {
  void OnTaken(IMVData* r) { taken.push_back(r ? r->Value(kTagRecommendText) : u""); }
  void OnFirst(IMVData*) { ++firsts; }
  std::vector<std::u16string> taken;
  int firsts = 0;
  CControlEventSink<Owner> events{this};
};

class TagRecommendCtrlTest : public ::testing::Test {
 protected:
  // File 5 is replaced before the panel exists, so the panel finds these tags whenever it reads
  // them. Both sinks are connected before a test calls ShowFirstPage, so firsts misses no event.
  void SetUp() override {
    auto config = world_.Service<IHostServerConfigService>();
    ASSERT_TRUE(config);
    ASSERT_EQ(config->ReplaceContent(kServerConfigCommon, 5, reinterpret_cast<const BYTE*>(kTags), sizeof kTags - 1),
              S_OK);
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{100, 100, 460, 320}, kWindowNormal), S_OK);
    panel_ = Util::Core::CreateObject<ISkribTagRecommendCtrl>(CLSID_SkribTagRecommendCtrl);
    ASSERT_TRUE(panel_);
    ASSERT_EQ(panel_->OnCreate(window_.get(), nullptr), S_OK);
    window_->ShowWindow(kShowNormal);
    owner_.events.Connect(panel_.get(), kTagRecommendTaken, &Owner::OnTaken);
    owner_.events.Connect(panel_.get(), kTagRecommendFirstPage, &Owner::OnFirst);
  }
  void TearDown() override { window_->CloseWindow(FALSE); }

  // Reads the tags in order, the first container and then the second, leaving out hidden
  // containers and hidden children. first_enabled is written only when a tag is shown, so a caller
  // presets it to the value it does not expect.
  std::vector<std::u16string> Shown(bool* first_enabled = nullptr) {
    std::vector<std::u16string> out;
    for (const char16_t* name : {u"ItemContainerFirst", u"ItemContainerSecond"}) {
      auto box = ui::Find(panel_.get(), name);
      if (!ui::IsShown(box.get())) continue;
      DWORD n = 0;
      QueryAs<ILWFrame>(box.get())->GetChildCount(&n);
      for (DWORD i = 0; i < n; ++i) {
        ComPtr<ILWElement> child;
        QueryAs<ILWFrame>(box.get())->GetChildAt(i, child.Put());
        if (!ui::IsShown(child.get())) continue;
        out.push_back(ui::ShownText(child.get()));
        // The size is tested after the push, so this holds for the first shown tag alone, even
        // when that tag sits in the second container.
        if (out.size() == 1 && first_enabled) {
          BOOL on = FALSE;
          QueryAs<ILWFrame>(child.get())->IsEnabled(&on);
          *first_enabled = on != FALSE;
        }
      }
    }
    return out;
  }
  // Hands the panel the user's own tags as records that carry only the text. A failed assertion
  // here leaves this helper, not the test that called it.
  void SetMine(std::initializer_list<const char16_t*> tags) {
    ComPtr<IMVArray> mine = Util::Data::CreateMVArray();
    for (const char16_t* t : tags) {
      ComPtr<IMVData> r = Util::Data::CreateMVData();
      r->Set(kTagRecommendText, std::u16string(t));
      mine->Append(r);
    }
    ASSERT_EQ(panel_->SetMyTagList(mine.get()), S_OK);
  }
  void Write(const QString& text) {
    auto edit = ui::Find(panel_.get(), u"SearchEdit");
    ASSERT_TRUE(ui::Type(edit.get(), text));
    ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  }

  // Declared first and so destroyed last, after the panel, the window and the sinks that live in
  // it. No server is needed, since the tags come from the configuration file.
  support::TestWorld world_{support::TestWorld::Options{.with_server = false}};
  ComPtr<ILWWindow> window_;
  ComPtr<ISkribTagRecommendCtrl> panel_;
  Owner owner_;
  ComPtr<support::CReportLog> reports_ = com::Make<support::CReportLog>();
};

TEST_F(TagRecommendCtrlTest, FileFiveGivesTheCategoriesARepeatedNameKeepsItsLastPlaceAndTakenTagsAreDisabled) {
  // Sailing is the user's before the first page is drawn, so its button must come up disabled from
  // the start.
  SetMine({u"Sailing"});
  ASSERT_EQ(panel_->ShowFirstPage(), S_OK);
  EXPECT_EQ(owner_.firsts, 1);
  EXPECT_EQ(ui::ShownText(ui::Find(panel_.get(), u"CommendCrew").get()), u"Outdoors");
  bool first_enabled = true;
  EXPECT_EQ(Shown(&first_enabled), (std::vector<std::u16string>{u"Sailing", u"Hiking"}));
  EXPECT_FALSE(first_enabled);  // the user has it
  EXPECT_FALSE(ui::Screenshot(window_.get(), "tag_recommend_panel").isEmpty());

  // Hiking is the tag still free. One click has to give exactly one event and one report.
  ASSERT_TRUE(ui::Click(ui::FindByText(panel_.get(), u"Hiking").get()));
  EXPECT_EQ(owner_.taken, (std::vector<std::u16string>{u"Hiking"}));
  EXPECT_EQ(reports_->Count(u"BB0284E4-7023-49E8-AC02-468BF7158EA4"), 1);

  ASSERT_TRUE(ui::Click(ui::Find(panel_.get(), u"NextPageButton").get()));
  // The page turn gets a second of the world's time before the new page is read.
  world_.Advance(1000ms);
  EXPECT_EQ(ui::ShownText(ui::Find(panel_.get(), u"CommendCrew").get()), u"Work");
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Startups"}));
  DWORD page = 0;
  panel_->GetCurPage(&page);
  // Pages count from 1, so the second category, Work, is page 2.
  EXPECT_EQ(page, 2u);
  ASSERT_TRUE(ui::Click(ui::Find(panel_.get(), u"PrePageButton").get()));
  world_.Advance(1000ms);
  EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Sailing", u"Hiking"}));

  // Removed elsewhere, it can be taken again.
  ASSERT_EQ(panel_->RemoveMyTag(u"Hiking"), S_OK);
  BOOL on = FALSE;
  QueryAs<ILWFrame>(ui::FindByText(panel_.get(), u"Hiking").get())->IsEnabled(&on);
  EXPECT_TRUE(on);
  // An empty name is refused with an error instead of passing as a tag that was not found.
  EXPECT_EQ(panel_->RemoveMyTag(u""), E_FAIL);
}

// The pairs of lengths fix the limit at 24. Latin letters weigh one each, so 24 pass and 25 do
// not; the ideographs weigh three, so 8 make 24 and pass, while 9 make 27 and do not.
TEST_F(TagRecommendCtrlTest, WrittenTagsAreWeighedAndTheTenthIsTheLast) {
  ASSERT_EQ(panel_->ShowFirstPage(), S_OK);
  struct Case {
    QString text;
    bool taken;
  } cases[] = {
      {QString(24, u'a'), true},
      {QString(25, u'b'), false},
      {QString(8, QChar(0x5B57)), true},
      {QString(9, QChar(0x6587)), false},
      {QStringLiteral("  trimmed  "), true},
      {QStringLiteral("trimmed"), false},  // had already
  };
  for (const Case& c : cases) {
    owner_.taken.clear();
    // The answer is queued before the text is written, because the refusal's dialog comes up while
    // Write is still running.
    if (!c.taken) ui::Later([] { ui::AnswerDialog(u"OK"); });
    Write(c.text);
    EXPECT_EQ(owner_.taken.size(), c.taken ? 1u : 0u) << c.text.toStdString();
    // A refused text is selected and deleted by hand, so the next case does not add to what was
    // left in the edit.
    if (!c.taken) {
      auto edit = ui::Find(panel_.get(), u"SearchEdit");
      ASSERT_TRUE(ui::Click(edit.get()));
      ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_A, Qt::ControlModifier));
      ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Backspace));
    }
  }
  // Nine tags: one more goes in, the eleventh is refused.
  SetMine({u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
  // The loop has given the user three tags. That "ten" still goes in shows that SetMine replaced
  // the list: nine and one make ten, where three more would have passed the limit already.
  owner_.taken.clear();
  Write(QStringLiteral("ten"));
  ui::Later([] { ui::AnswerDialog(u"OK"); });
  Write(QStringLiteral("eleven"));
  EXPECT_EQ(owner_.taken, (std::vector<std::u16string>{u"ten"}));
}

}  // namespace
