// The frame of paged lists, in a real window, driven by clicks and keys.

#include "ui/base/api/sk_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/callback_key.h"
#include "platform/lw/api/edit.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/window.h"
#include "support/test_world.h"
#include "support/ui/app.h"
#include "support/ui/driver.h"

namespace {

// Keeps the callback from StartLoad until a test calls Answer, so the test decides when loading
// ends and with which result.
class FakeLoader final : public com::Object<ISKFrameLoader> {
 public:
  HRESULT StartLoad(IMVCallbackKey* callback) override {
    // Counted before the refusal, so refused starts count as well.
    ++starts;
    if (refuse) return E_FAIL;
    callback_ = callback;
    return S_OK;
  }
  HRESULT GetErrorText(BSTR* out) override { return CMVBSTR(u"The list could not be loaded.").CopyTo(out); }
  void Answer(LONG result) {
    // The callback is moved out before it is called. A StartLoad made from within OnCallback can
    // then store a new one without Answer touching it, and a second Answer without a new start
    // fails at the ASSERT.
    ComPtr<IMVCallbackKey> cb = std::move(callback_);
    ASSERT_TRUE(cb);
    cb->OnCallback(result, 0, nullptr);
  }
  int starts = 0;
  bool refuse = false;

 private:
  ComPtr<IMVCallbackKey> callback_;
};

// Stands for both a page and its pager and writes what the frame asks of it into calls, in order.
// Tests set state and pager directly; the frame reads them through GetState and GetPagerInfo.
class FakePage final : public com::Object<ISKFramePage, ISKFramePager> {
 public:
  HRESULT Attach(ISKFrame* frame) override {
    frame_ = frame;
    return S_OK;
  }
  HRESULT Detach() override {
    ++detached;
    frame_ = nullptr;
    return S_OK;
  }
  HRESULT Show(BOOL show) override {
    calls.push_back(show ? u"show" : u"hide");
    return S_OK;
  }
  HRESULT GetState(DWORD* out) override {
    *out = state;
    return S_OK;
  }
  HRESULT GetErrorText(BSTR* out) override { return CMVBSTR(u"Page failed").CopyTo(out); }
  HRESULT GetEmptyText(BSTR* out) override { return CMVBSTR(u"Nobody in this list").CopyTo(out); }
  HRESULT Reserved() override { return E_NOTIMPL; }
  HRESULT SetState(DWORD s) override {
    // Stored before the frame is told, so a frame that calls GetState from OnPageStateChanged
    // reads the new value. A page with no frame, or whose frame gives no sink, gets E_FAIL.
    state = s;
    ComPtr<ISKFramePageNotify> sink;
    if (frame_) frame_->GetPageNotifySink(sink.Put());
    return sink ? sink->OnPageStateChanged(this) : E_FAIL;
  }
  HRESULT Reload(BOOL flag) override {
    calls.push_back(flag ? u"reload(1)" : u"reload(0)");
    return S_OK;
  }
  HRESULT OnActivate() override {
    calls.push_back(u"activate");
    return S_OK;
  }
  // Not a page of accounts.
  HRESULT SetDataLogic(IAccountDataLogic*) override { return E_NOTIMPL; }
  HRESULT SetContainer(IAccountItemContainer*) override { return E_NOTIMPL; }
  HRESULT GetDataLogic(IAccountDataLogic**) override { return E_NOTIMPL; }
  HRESULT GetContainer(IAccountItemContainer**) override { return E_NOTIMPL; }
  HRESULT GetMemberArray(IMVArray**) override { return E_NOTIMPL; }
  HRESULT ShowNext(BOOL, IMVArray*) override { return E_NOTIMPL; }
  HRESULT GoToPage(DWORD index) override {
    // The index is written as a single digit, so "go 2" is the third page; this works for indexes
    // 0 to 9.
    calls.push_back(u"go " + std::u16string(1, static_cast<char16_t>(u'0' + index)));
    // Moves the current page without telling the frame. Whatever the pager shows after a click
    // comes from the frame asking again.
    pager.current = index;
    return S_OK;
  }
  HRESULT FirstPage() override { return GoToPage(0); }
  // Neither this nor NextPage checks a bound. The frame has to disable the buttons at both ends,
  // which the pager test checks.
  HRESULT PrevPage() override { return GoToPage(pager.current - 1); }
  HRESULT NextPage() override { return GoToPage(pager.current + 1); }
  HRESULT LastPage() override { return GoToPage(pager.count - 1); }
  HRESULT GetPagerInfo(SKPagerInfo* out) override {
    *out = pager;
    return S_OK;
  }

  DWORD state = kPageContent;
  // The third value is the number of pages and the fourth the current one, counted from zero, so
  // this shows as "1" and "/3". The second picks the reduced pager when it is 1.
  SKPagerInfo pager{1, 0, 3, 0};
  std::vector<std::u16string> calls;
  int detached = 0;

 private:
  // Holds no reference: it is valid from Attach to Detach, which clears it.
  ISKFrame* frame_ = nullptr;
};

// SetUp makes the frame object but does not call its OnCreate. Tests first give it a loader, pages
// and a current key and then call Create, because what the frame does on creation depends on
// these.
class SKFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = Util::LW::Create<ILWWindow>();
    ASSERT_EQ(window_->Create(nullptr, RECT{0, 0, 360, 300}, kWindowNormal), S_OK);
    window_->ShowWindow(kShowNormal);
    ASSERT_EQ(Util::LW::CreateObject(CLSID_SKFrame, ISKFrame::kIid, frame_.PutVoid()), S_OK);
  }
  void TearDown() override {
    if (window_) window_->CloseWindow(FALSE);
    ui::Idle();
  }
  void Create() {
    ASSERT_EQ(frame_->OnCreate(window_.get(), nullptr), S_OK);
    // The frame is added to the window only if OnCreate has not already given it a parent.
    ComPtr<ILWFrame> parent;
    frame_->GetParent(parent.Put());
    if (!parent) window_->AddChild(frame_.get());
  }
  void AddPage(int key, FakePage* page) {
    // The test attaches the page itself, so that the page can reach the frame's sink when SetState
    // is called.
    page->Attach(frame_.get());
    ASSERT_EQ(frame_->AddPage(key, page), S_OK);
  }
  DWORD State() {
    // The odd starting value stands out in a failure if GetFrameState writes nothing.
    DWORD s = 99;
    frame_->GetFrameState(&s);
    return s;
  }
  std::u16string Text(const char16_t* name) { return ui::ShownText(ui::Find(frame_.get(), name).get()); }
  // Shown by its flag and its ancestors' (empty panels have no room to be seen in).
  bool Shown(const char16_t* name) {
    // A part that yields no ILWFrame counts as not shown, so a false result does not tell a hidden
    // part from one that is not there.
    BOOL on = FALSE;
    if (auto f = QueryAs<ILWFrame>(ui::Find(frame_.get(), name).get())) f->IsVisible(&on);
    return on != FALSE;
  }
  bool Enabled(const char16_t* name) {
    BOOL on = FALSE;
    if (auto f = QueryAs<ILWFrame>(ui::Find(frame_.get(), name).get())) f->IsEnabled(&on);
    return on != FALSE;
  }
  bool Click(const char16_t* name) { return ui::Click(ui::Find(frame_.get(), name).get()); }

  support::TestWorld world_;
  ComPtr<ILWWindow> window_;
  ComPtr<ISKFrame> frame_;
};

TEST_F(SKFrameTest, AFailedLoaderShowsItsTextAndTheRetryShowsTheStoredPage) {
  auto loader = com::Make<FakeLoader>();
  auto page = com::Make<FakePage>();
  frame_->SetFrameLoader(loader.get());
  AddPage(7, page.get());
  // Setting the key before Create just stores it: the page is activated and shown once the loader
  // has succeeded.
  frame_->SetCurrentPageKey(7);
  Create();
  EXPECT_EQ(State(), kFrameLoading);
  EXPECT_TRUE(Shown(u"FrameLoadingCtrl"));
  EXPECT_TRUE(page->calls.empty()) << "nothing switches before the loader is done";

  // The results are codes of their own: -3 ends in the failed state, while the -2 further down
  // counts as loaded and brings up the stored page. A negative number alone does not mean failure.
  loader->Answer(-3);
  EXPECT_EQ(State(), kFrameLoadFailed);
  EXPECT_TRUE(Shown(u"FrameErrorPanel"));
  EXPECT_FALSE(Shown(u"FrameLoadingCtrl"));
  EXPECT_FALSE(Shown(u"ScrollView"));
  EXPECT_EQ(Text(u"FrameErrorTipsSta"), u"The list could not be loaded.");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_page_frame_failed").isEmpty());

  ASSERT_TRUE(Click(u"FrameErrorRetrySta"));
  // The first start came from Create, the second from the retry.
  EXPECT_EQ(loader->starts, 2);
  EXPECT_EQ(State(), kFrameLoading);
  frame_->Refresh();  // while the loader runs: nothing
  EXPECT_EQ(loader->starts, 2);
  loader->Answer(-2);
  ComPtr<ILWPanel> rows;
  // The fake page adds no rows, so the test fills the container itself to have something in the
  // screenshot.
  frame_->GetItemContainer(rows.Put());
  ASSERT_TRUE(rows);
  for (const char16_t* name : {u"Lena Park", u"Omar Haddad", u"Wei Zhang"}) {
    auto row = Util::LW::Create<ILWStatic>();
    row->SetText(name);
    row->SetMargin(RECT{16, 8, 16, 8});
    rows->AddChild(row.get());
  }
  EXPECT_EQ(State(), kFramePageContent);
  // After loading, the page is activated and then shown, and it is not asked to reload.
  EXPECT_EQ(page->calls, (std::vector<std::u16string>{u"activate", u"show"}));
  EXPECT_TRUE(Shown(u"ItemContainer"));
  EXPECT_TRUE(Shown(u"SwitchPagePanel"));
  EXPECT_EQ(Text(u"PageNumEdit"), u"1");
  EXPECT_EQ(Text(u"TotalPageCountSta"), u"/3");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_page_frame_pager").isEmpty());

  // Loaded: Refresh reloads the page with TRUE, its own retry link with FALSE.
  frame_->Refresh();
  page->SetState(kPageError);
  EXPECT_EQ(State(), kFramePageError);
  EXPECT_EQ(Text(u"ErrorTipsSta"), u"Page failed");
  EXPECT_FALSE(ui::Screenshot(window_.get(), "skrib_page_frame_page_error").isEmpty());
  ASSERT_TRUE(Click(u"ErrorRetrySta"));
  // The last entry comes from the retry link and the one before it from Refresh.
  EXPECT_EQ(page->calls.back(), u"reload(0)");
  EXPECT_EQ(page->calls[page->calls.size() - 2], u"reload(1)");

  frame_->Destroy();
  // Destroying the frame detaches the page exactly once.
  EXPECT_EQ(page->detached, 1);
}

TEST_F(SKFrameTest, PageStatesShowTheirPartsAndSetTheFrameState) {
  auto page = com::Make<FakePage>();
  AddPage(1, page.get());
  Create();  // no loader: loaded at once, no page yet
  EXPECT_EQ(State(), kFrameLoaded);
  EXPECT_FALSE(Shown(u"ScrollView"));
  ASSERT_EQ(frame_->SwitchPage(1, 0), S_OK);
  // One page state with the frame state and the visible parts it leads to. The rows run in order
  // on the same page, and the one with 9 must follow kPageContent, since it expects the frame
  // state which that row left behind.
  struct Case {
    DWORD page_state, frame_state;
    bool items, loading, error, empty, define;
  };
  const Case cases[] = {
      {kPageLoading, kFramePageLoading, false, true, false, false, false},
      {kPageLoadingWithRows, kFramePageLoading, true, true, false, false, false},
      {kPageError, kFramePageError, false, false, true, false, false},
      {kPageEmpty, kFramePageEmpty, false, false, false, true, false},
      {kPageDefined, kFramePageDefined, false, false, false, false, true},
      {kPageContent, kFramePageContent, true, false, false, false, false},
      {9, kFramePageContent, true, false, false, false, false},  // unknown: the frame state stays
  };
  for (const auto& c : cases) {
    page->SetState(c.page_state);
    EXPECT_EQ(State(), c.frame_state) << c.page_state;
    // For the unknown state the frame state is all that is checked; its five flags are not used.
    if (c.page_state > kPageContent) continue;
    EXPECT_TRUE(Shown(u"ScrollView")) << c.page_state;
    EXPECT_EQ(Shown(u"ItemContainer"), c.items) << c.page_state;
    EXPECT_EQ(Shown(u"LoadingCtrl"), c.loading) << c.page_state;
    EXPECT_EQ(Shown(u"ErrorPanel"), c.error) << c.page_state;
    EXPECT_EQ(Shown(u"EmptyPanel"), c.empty) << c.page_state;
    EXPECT_EQ(Shown(u"DefinePanel"), c.define) << c.page_state;
  }
  page->SetState(kPageEmpty);
  EXPECT_EQ(Text(u"EmptyTipsSta"), u"Nobody in this list");
  EXPECT_FALSE(Shown(u"MoreCtrl")) << "no more area without the page's say";

  // Switching to the current page tells nothing; other pages are not heard.
  auto other = com::Make<FakePage>();
  AddPage(2, other.get());
  // Cleared so that a call made by the next SwitchPage would stand alone in the list.
  page->calls.clear();
  EXPECT_EQ(frame_->SwitchPage(1, 0), S_OK);
  EXPECT_TRUE(page->calls.empty());
  EXPECT_EQ(frame_->SwitchPage(5, 0), E_FAIL);
  // This page is attached to the same frame, so the failure comes from its not being the current
  // page and not from a missing frame.
  EXPECT_EQ(other->SetState(kPageError), E_FAIL);
  // Still the state from the kPageEmpty set above, untouched by the other page's error.
  EXPECT_EQ(State(), kFramePageEmpty);
  EXPECT_EQ(frame_->AddPage(3, nullptr), E_FAIL);
}

TEST_F(SKFrameTest, PagerButtonsAndThePageNumberDriveTheCurrentPage) {
  auto page = com::Make<FakePage>();
  AddPage(1, page.get());
  frame_->SetCurrentPageKey(1);
  Create();
  // Drops the entries for activating and showing, so that from here on calls holds nothing but
  // page changes.
  page->calls.clear();
  EXPECT_FALSE(Enabled(u"FirstBtn"));
  EXPECT_FALSE(Enabled(u"PrevBtn"));
  EXPECT_TRUE(Enabled(u"NextBtn"));
  ASSERT_TRUE(Click(u"LastBtn"));
  // The fake page told the frame nothing, so the frame must have read the pager again after the
  // click. Index 2 shows as "3".
  EXPECT_EQ(Text(u"PageNumEdit"), u"3");
  EXPECT_FALSE(Enabled(u"NextBtn"));
  EXPECT_FALSE(Enabled(u"LastBtn"));
  EXPECT_TRUE(Enabled(u"PrevBtn"));
  ASSERT_TRUE(Click(u"PrevBtn"));
  EXPECT_EQ(Text(u"PageNumEdit"), u"2");

  // Typed numbers go with Enter only; 0 means the first page; text that is no number does nothing.
  auto edit = ui::Find(frame_.get(), u"PageNumEdit");
  // Emptied first, or the typed 0 would join the "2" already there.
  QueryAs<ILWEdit>(edit.get())->SetText(u"");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("0")));
  // Typing alone added no entry; these two come from the Last and Prev buttons.
  EXPECT_EQ(page->calls, (std::vector<std::u16string>{u"go 2", u"go 1"}));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  EXPECT_EQ(page->calls.back(), u"go 0");
  QueryAs<ILWEdit>(edit.get())->SetText(u"");
  ASSERT_TRUE(ui::Type(edit.get(), QStringLiteral("x")));
  ASSERT_TRUE(ui::Key(edit.get(), Qt::Key_Return));
  // Still "go 2", "go 1" and "go 0": the Enter after "x" added nothing.
  EXPECT_EQ(page->calls.size(), 3u);

  // While the page loads every pager control is off; the reduced pager; one page hides it.
  page->SetState(kPageLoading);
  for (const char16_t* name : {u"FirstBtn", u"PrevBtn", u"NextBtn", u"LastBtn", u"PageNumEdit"}) {
    EXPECT_FALSE(Enabled(name)) << std::string(name, name + std::char_traits<char16_t>::length(name));
  }
  // Changing the pager is not noticed by itself; the SetState that follows makes the frame read
  // it. These are two pages with the first one current, in the reduced form.
  page->pager = {1, 1, 2, 0};
  page->SetState(kPageContent);
  EXPECT_TRUE(Shown(u"EasySwitchPanel"));
  EXPECT_FALSE(Shown(u"SwitchPanel"));
  ASSERT_TRUE(Click(u"EasyNextBtn"));
  EXPECT_EQ(page->calls.back(), u"go 1");
  // Index 1 of two pages is the last one.
  EXPECT_FALSE(Enabled(u"EasyNextBtn"));
  page->pager = {1, 0, 1, 0};
  page->SetState(kPageContent);
  EXPECT_FALSE(Shown(u"SwitchPagePanel"));
}

}  // namespace
