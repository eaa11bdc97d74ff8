// The search box driven with real keys and clicks: what it tells its listeners
// and what text it keeps.

#include <QClipboard>
#include <QGuiApplication>

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/search_box.h"
#include "support/ui/driver.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

// Drives a search box in a 240 by 28 window with typed keys, clicks, pastes and direct calls, then
// reads back its text and the events it raised. The fixture connects a recorder to four event ids
// before a test body starts, and the recorder notes the id, the text the box held at that moment
// and a number from the event's data. Comparing whole sequences makes an extra, missing or
// reordered event fail. The layout test leaves that record alone and builds a second box from
// markup.
inline constexpr Key<INT> kMark{u"nMark"};

// The sink keeps the listener's address, so a connected listener must not be moved or copied. The
// sink is declared last and so is destroyed first, while the list and the box pointer still exist.
struct Listener {
  // The text is read from the box during the callback, not taken from the event, so an entry shows
  // what the box already held when it told. Null params leave the mark at 0.
  void OnEvent(DWORD id, ILWElement*, IMVData* params) {
    std::u16string text;
    box->GetText(&text);
    INT mark = 0;
    if (params) params->Get(kMark, &mark);
    seen.push_back({id, text, mark});
  }
  struct Seen {
    DWORD id;
    std::u16string text;
    INT mark;
    bool operator==(const Seen&) const = default;
  };
  ComPtr<ILWSearchBox> box;
  std::vector<Seen> seen;
  CControlEventSink<Listener> events{this};
};

class SearchBoxTest : public LwTest {
 protected:
  // Connecting comes last, so events raised while the box is created and put into its window do
  // not reach the record.
  void SetUp() override {
    LwTest::SetUp();
    box_ = Util::LW::Create<ILWSearchBox>();
    ASSERT_TRUE(box_);
    ASSERT_EQ(box_->OnCreate(nullptr, nullptr), S_OK);
    window_ = Window(box_.get(), 240, 28);
    // This must precede the connections, because OnEvent reads the text through this pointer.
    listener_.box = box_;
    for (DWORD id : {kSearchBoxSearch, kSearchBoxTextChanged, kSearchBoxSuspend, kSearchBoxResume}) {
      ASSERT_TRUE(listener_.events.ConnectEx(box_.get(), id, &Listener::OnEvent));
    }
  }
  void TearDown() override {
    window_->CloseWindow(FALSE);
    LwTest::TearDown();
  }
  // The temporary ComPtr lives to the end of the full expression, so Edit().get() holds good for
  // the call it is passed to.
  ComPtr<ILWElement> Edit() { return ui::Find(box_.get(), kSearchBoxEditName); }

  ComPtr<ILWSearchBox> box_;
  ComPtr<ILWWindow> window_;
  Listener listener_;
};

// Two typed letters give two changes, "a" and then "ab", while Return and the button add one
// search apiece and no change. SetText tells the whole word as one change, not one a letter.
TEST_F(SearchBoxTest, TypingTellsEachChangeAndEnterOrTheButtonAsksForASearch) {
  ASSERT_TRUE(Edit());
  ASSERT_TRUE(ui::Type(Edit().get(), QStringLiteral("ab")));
  ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_Return));
  ASSERT_TRUE(ui::Click(ui::Find(box_.get(), u"SearchBtn").get()));
  box_->SetText(u"code");  // code changes are told as well
  using S = Listener::Seen;
  EXPECT_EQ(listener_.seen, (std::vector<S>{{kSearchBoxTextChanged, u"a", 0},
                                            {kSearchBoxTextChanged, u"ab", 0},
                                            {kSearchBoxSearch, u"ab", 0},
                                            {kSearchBoxSearch, u"ab", 0},
                                            {kSearchBoxTextChanged, u"code", 0}}));
}

TEST_F(SearchBoxTest, OthersRaiseTheSearchWithTheirRecordAndTrackingIsBracketed) {
  ComPtr<IMVData> rec = Util::Data::CreateMVData();
  rec->Set(kMark, 4);
  QueryAs<ILWControlEvents>(box_.get())->RaiseEvent(kSearchBoxSearch, rec.get());
  box_->SuspendTracking();
  box_->ResumeTracking();
  using S = Listener::Seen;
  EXPECT_EQ(listener_.seen,
            (std::vector<S>{{kSearchBoxSearch, u"", 4}, {kSearchBoxSuspend, u"", 0}, {kSearchBoxResume, u"", 0}}));
}

TEST_F(SearchBoxTest, PromptShowsWhileEmptyAndAnEmptyEntryFocusesTheEdit) {
  box_->SetPromptText(u"Search people, topics");
  std::u16string prompt;
  box_->GetPromptText(&prompt);
  EXPECT_EQ(prompt, u"Search people, topics");
  EXPECT_EQ(ui::ShownText(Edit().get()), u"");
  EXPECT_EQ(box_->RefreshPrompt(), S_OK);
  box_->ShowEmptyEntry();
  BOOL focus = FALSE;
  QueryAs<ILWControl>(Edit().get())->HasFocus(&focus);
  EXPECT_TRUE(focus);
  // Setting the prompt, refreshing it and moving the focus are no changes of text, so nothing may
  // be told.
  EXPECT_TRUE(listener_.seen.empty());
}

// Pasted or set text loses control characters and lone surrogate halves, and is
// cut at the limit without splitting a pair; each change is told once, clean.
TEST_F(SearchBoxTest, BadTextIsCleanedBeforeAnyoneHearsOfIt) {
  struct Case {
    std::u16string in, out;
  } cases[] = {
      {u"a\tb\x01\x7F"
       u"c",
       u"abc"},
      {std::u16string(u"x") + char16_t(0xD83D), u"x"},
      {std::u16string(1, char16_t(0xDE00)) + u"y", u"y"},
      {u"\U0001F600z", u"\U0001F600z"},
  };
  for (const Case& c : cases) {
    listener_.seen.clear();
    box_->SetText(u"");
    // Emptying the box after the previous case is a change too; this second clear keeps it out of
    // the count of one below.
    listener_.seen.clear();
    QGuiApplication::clipboard()->setText(QString::fromStdU16String(c.in));
    ASSERT_TRUE(ui::Click(Edit().get()));
    ASSERT_TRUE(ui::Key(Edit().get(), Qt::Key_V, Qt::ControlModifier));
    std::u16string text;
    box_->GetText(&text);
    EXPECT_EQ(text, c.out);
    ASSERT_EQ(listener_.seen.size(), 1u);
    EXPECT_EQ(listener_.seen[0].text, c.out);
  }
  // The pair takes two units, so limit - 1 letters plus the pair make limit + 1. A plain cut at
  // the limit would keep the pair's first half; the whole pair goes instead, leaving limit - 1
  // units.
  std::u16string longer(kSearchBoxMaxText - 1, u'a');
  box_->SetText(longer + u"\U0001F600");  // the pair would cross the limit
  std::u16string text;
  box_->GetText(&text);
  EXPECT_EQ(text, longer);
  box_->SetText(std::u16string(2000, u'b'));
  box_->GetText(&text);
  EXPECT_EQ(text.size(), kSearchBoxMaxText);
}

TEST_F(SearchBoxTest, LayoutsMakeItByTag) {
  auto ref = Layout("Box.xml",
                    R"(<layouts><Control name="Page"><SearchBox name="SkribSearchCtrl"/></Control></layouts>)", "Page");
  ILWElement* made = nullptr;
  ASSERT_EQ(Util::LW::RawCreateLWElementByXtml(ref, &made, nullptr, u"", 0), S_OK);
  ComPtr<ILWElement> page = ComPtr<ILWElement>::Adopt(made);
  auto box = ui::Find(page.get(), u"SkribSearchCtrl").As<ILWSearchBox>();
  ASSERT_TRUE(box);
  EXPECT_TRUE(ui::Find(box.get(), kSearchBoxEditName).As<ILWEdit>());
  // This page was not put into window_, so the CloseWindow in TearDown does not cover it and the
  // test destroys it here.
  page->Destroy();
}

}  // namespace
