// UI objects over framework objects: a class loads its layout, finds its children,
// reacts to a real click and raises its own event; wrappers nest.

#include "platform/lw/api/wrapper.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/button.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "tests/platform/lw/lw_fixture.h"

namespace {

using lwtest::LwTest;

constexpr DWORD kRetried = 0x10001;
inline constexpr Key<INT> kTries{u"nTries"};

struct IFaultRow : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "7A10F3C2-0001-4E2B-9C3D-1B2A3C4D5E01"_guid;
  virtual int Tries() = 0;
};

// The whole of a row with a retry button.
class CFaultRow final : public lw::CLWControlImpl<IFaultRow> {
 public:
  explicit CFaultRow(std::u16string layout) : layout_(std::move(layout)) {}
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(LoadLayout(layout_, parent))) return E_FAIL;
    if (!lw::FindChildAs(SelfFrame(), u"RetryBtn", &retry_)) return E_FAIL;
    lw::FindChildAs(SelfFrame(), u"FailInfo", &info_);
    events_.Connect(retry_.get(), ControlEvent::kClick, &CFaultRow::OnRetry);
    return S_OK;
  }
  int Tries() override { return tries_; }

 private:
  void OnRetry(IMVData*) {
    info_->SetText(u"Retrying");
    ComPtr<IMVData> rec = Util::Data::CreateMVData();
    rec->Set(kTries, ++tries_);
    RaiseEvent(kRetried, rec.get());
  }

  std::u16string layout_;
  ComPtr<ILWButton> retry_;
  ComPtr<ILWStatic> info_;
  int tries_ = 0;
  CControlEventSink<CFaultRow> events_{this};
};

// Listens to the row from outside, as a page would.
struct Page {
  void OnRetried(IMVData* rec) { last = rec ? rec->Value(kTries) : -1; }
  int last = 0;
  CControlEventSink<Page> events{this};
};

constexpr char kRowXml[] = R"(<layouts>
  <Control name="FaultRow" height="40" anchor="TOPLEFT,RIGHT">
    <Static name="FailInfo" anchor="LEFTCENTER" margin="12,0,0,0" text="Failed to load"/>
    <Button name="RetryBtn" anchor="RIGHTCENTER" margin="0,0,12,0" width="60" height="24" text="Retry"/>
  </Control>
</layouts>)";

TEST_F(LwTest, AWrapperLoadsItsLayoutGetsARealClickAndRaisesItsOwnEvent) {
  auto win = Window(nullptr, 300, 100);
  auto row = com::Make<CFaultRow>(Layout("Row.xml", kRowXml, "FaultRow"));
  ASSERT_EQ(row->OnCreate(win.get(), nullptr), S_OK);  // made under its parent
  Page page;
  ASSERT_TRUE(page.events.Connect(row->Identity(), kRetried, &Page::OnRetried));

  ComPtr<ILWElement> retry;
  ASSERT_EQ(row->FindChild(u"retrybtn", retry.Put()), S_OK);
  EXPECT_EQ(lwtest::PosOf(retry.get()).right, 300 - 12);  // anchored right inside the row
  Click(win.get(), retry.get());
  Click(win.get(), retry.get());
  EXPECT_EQ(row->Tries(), 2);
  EXPECT_EQ(page.last, 2);
  ComPtr<ILWStatic> info;
  ASSERT_TRUE(lw::FindChildAs(lw::GetSelfFrame(row->Identity()), u"FailInfo", &info));
  std::u16string text;
  info->GetText(&text);
  EXPECT_EQ(text, u"Retrying");
  win->CloseWindow(FALSE);
}

// A wrapper of a wrapper: the framework object only knows the outermost one.
struct IOuterRow : IFaultRow {
  using Parent = IFaultRow;
  static constexpr GUID kIid = "7A10F3C2-0002-4E2B-9C3D-1B2A3C4D5E02"_guid;
};
constexpr GUID kNoSuchKind = "7A10F3C2-00FF-4E2B-9C3D-1B2A3C4D5EFF"_guid;
constexpr GUID kFaultRowClass = "7A10F3C2-0003-4E2B-9C3D-1B2A3C4D5E03"_guid;

class COuterRow final : public lw::CLWControlImpl<IOuterRow> {
 public:
  COuterRow() : Wrapper(kFaultRowClass) {}
  int Tries() override {
    auto inner_row = QueryAs<IFaultRow>(inner());
    return inner_row ? inner_row->Tries() : -1;
  }
  HRESULT OnEvent(ILWElement* sender, LWEvent* e, BOOL* handled, LRESULT* result) override {
    if (e->id == FrameEvent::kClick) ++clicks;
    return lw::CLWControlImpl<IOuterRow>::OnEvent(sender, e, handled, result);
  }
  int clicks = 0;
};

TEST_F(LwTest, ThroughTwoWrappersEventsReachTheOutermostAndLookUpsReturnIt) {
  std::u16string layout = Layout("Row.xml", kRowXml, "FaultRow");
  ASSERT_EQ(Util::LW::RegisterClass(
                kFaultRowClass, u"",
                [layout](REFIID iid, void** out) { return com::Make<CFaultRow>(layout)->QueryInterface(iid, out); }),
            S_OK);
  auto outer = com::Make<COuterRow>();
  ASSERT_EQ(outer->OnCreate(nullptr, nullptr), S_OK);
  // The inner wrapper's OnCreate loads the layout; the outer forwarded it there.
  auto win = Window(nullptr, 300, 100);
  win->AddChild(QueryAs<ILWElement>(outer.get()).get());

  ComPtr<IUnknown> outer_id = QueryAs<IUnknown>(outer->Identity());
  ComPtr<ILWFrame> frame;
  QueryAs<ILWElement>(outer.get())->GetFrame(frame.Put());
  EXPECT_EQ(QueryAs<IUnknown>(frame.get()), outer_id);
  ComPtr<ILWElement> child;
  win->GetChildAt(0, child.Put());
  EXPECT_EQ(QueryAs<IUnknown>(child.get()), outer_id);
  ComPtr<ILWElement> retry;
  ASSERT_EQ(outer->FindChild(u"RetryBtn", retry.Put()), S_OK);
  ComPtr<ILWFrame> retry_parent;
  QueryAs<ILWFrame>(retry.get())->GetParent(retry_parent.Put());
  EXPECT_EQ(QueryAs<IUnknown>(retry_parent.get()), outer_id);

  Click(win.get(), retry.get());
  EXPECT_EQ(outer->clicks, 1);  // the button's click reached the outermost handler
  EXPECT_EQ(outer->Tries(), 1);
  win->CloseWindow(FALSE);
  Util::LW::UnregisterClass(kFaultRowClass);
}

TEST_F(LwTest, AWrapperWithoutInnerObjectFailsEveryOperationAndIsReleased) {
  class CEmpty final : public lw::CLWControlImpl<ILWControl> {
   public:
    CEmpty() : Wrapper(kNoSuchKind) {}
  };
  auto empty = com::Make<CEmpty>();
  SIZE s{};
  EXPECT_EQ(empty->GetSize(&s), E_FAIL);
  EXPECT_EQ(empty->SetHidden(TRUE), E_FAIL);
  EXPECT_EQ(empty->SetFocus(), E_FAIL);
  LWEvent e;
  BOOL handled = FALSE;
  LRESULT r = 0;
  EXPECT_EQ(QueryAs<ILWFrameListener>(empty.get())->OnNotify(nullptr, &e, &handled, &r), S_FALSE);
  EXPECT_EQ(QueryAs<ILWControlEvents>(empty.get())->RaiseEvent(1, nullptr), E_FAIL);
  ComPtr<ILWButton> b;
  EXPECT_FALSE(lw::FindChildAs(nullptr, u"x", &b));
  EXPECT_FALSE(lw::FindChildAs(lw::GetSelfFrame(empty->Identity()), u"", &b));
}

}  // namespace
