/*
 * Builds a frame that shows one line of text or hides itself, then tells the IHostAdEvt listeners
 * which of the two it was. InstallAdFrame registers a maker that yields a new frame for each
 * request, all sharing one listener registry. The position must be set before OnCreate, which
 * reads it once to choose.
 */
#include "zimo/services/ad_frame.h"

#include "platform/lw/api/factory.h"
#include "platform/lw/api/panel.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/host_ad.h"
#include "platform/taskline/async_loops.h"
#include "zimo/core/extension_registry.h"

namespace zimo {
namespace {

constexpr LONG kAdHeight = 60;
constexpr char16_t kAdText[] = u"Stand-in advertisement";

class CHostAdFrame final : public lw::CLWFrameImpl<IHostAdFrame> {
 public:
  CHostAdFrame(ExtensionRegistry* listeners, bool show_ad)
      : lw::CLWFrameImpl<IHostAdFrame>(ILWPanel::kIid), listeners_(listeners), show_ad_(show_ad) {}

  HRESULT SetPositionId(REFGUID position) override {
    position_ = position;
    return S_OK;
  }
  HRESULT SetAutoSize(BOOL) override { return S_OK; }
  HRESULT SetKeepLook(BOOL) override { return S_OK; }
  HRESULT SetOptions(IMVData*) override { return S_OK; }

  // Built into `parent`; the listeners hear whether there is an advertisement on the next turn.
  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (!inner() || FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    ComPtr<ILWFrame> placed;
    auto parent_frame = QueryAs<ILWFrame>(parent);
    // Joins the parent only when the frame has no parent yet, so that a frame already placed is
    // not added a second time.
    if (parent_frame && (FAILED(SelfFrame()->GetParent(placed.Put())) || !placed)) parent_frame->AddChild(SelfFrame());
    const bool has_ad = show_ad_ && position_ == kHomeAdPosition;
    if (has_ad) {
      SetAnchor(u"TOPLEFT,RIGHT");
      SetSize(lw::kNoLimit, kAdHeight);
      // The text fills the band and stands in its middle, not at the top of a column.
      if (auto panel = QueryAs<ILWPanel>(inner())) panel->SetFlow(kFlowAnchor);
      auto text = Util::LW::Create<ILWStatic>();
      if (text) {
        text->SetName(u"StandInAdText");
        text->SetAnchor(u"FILL");
        text->SetTextFlags(kTextCenter | kTextVCenter | kTextSingleLine);
        text->SetText(kAdText);
        SelfFrame()->AddChild(text.get());
      }
    } else {
      // No advertisement is not a failure: the frame hides, the listeners are still told, and
      // OnCreate returns S_OK.
      SetHidden(TRUE);
    }
    // The task carries this reference, so the frame lives until the task is done even if its user
    // lets go of it before the next turn.
    ComPtr<IUnknown> hold(Identity());
    auto tell = [listeners = listeners_, has_ad, hold] {
      listeners->Fire<IHostAdEvt>([&](IHostAdEvt* sink) { sink->OnAdReady(has_ad ? TRUE : FALSE); });
      if (has_ad) listeners->Fire<IHostAdEvt>([](IHostAdEvt* sink) { sink->OnAdShown(); });
    };
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask(tell);
    } else {
      // Without a main-thread loop the listeners are called before OnCreate returns, so they may
      // meet a frame whose maker has not got it back yet.
      tell();
    }
    return S_OK;
  }

 private:
  ExtensionRegistry* listeners_;
  bool show_ad_;
  GUID position_{};
};

}  // namespace

void InstallAdFrame(CHostCore& core, ExtensionRegistry* listeners, bool show_ad) {
  core.AddHostClass(IHostAdFrame::kIid, [listeners, show_ad](REFIID iid, void** out) {
    auto frame = com::Make<CHostAdFrame>(listeners, show_ad);
    // The caller gets a reference of its own here; the local one ends with the function, so a
    // frame asked for an interface it lacks is destroyed.
    return frame->QueryInterface(iid, out);
  });
}

}  // namespace zimo
