/*
 * Shows a small borderless card about one buddy beside the list, at most one at a time per object.
 * Opening builds the window from its layout, fills in name, signature and icon, then lets the
 * extensions registered at the banner and entry points add their parts before the card is measured
 * and shown. A click on such a part goes back to the extension that supplied it. A delayed close
 * starts when the pointer leaves the row or the card, and entering the card cancels it. Every
 * route out ends in the same teardown, which also runs before a card for another buddy is built.
 */
#include "zimo/windows/mini_card.h"

#include <vector>

#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/factory.h"
#include "platform/lw/api/frame.h"
#include "platform/lw/api/listeners.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/card_icon.h"
#include "platform/services/host_ext_mgr.h"
#include "platform/taskline/callback_sink.h"
#include "zimo/core/host_core.h"
#include "zimo/windows/card_icon_slot.h"

namespace zimo {

namespace {

constexpr char16_t kLayout[] = u"sysxtml:Zimo\\MiniCard.xml|MiniCard";
constexpr char16_t kDefaultKind[] = u"default";
constexpr char16_t kTimestampKind[] = u"timestamp";
constexpr DWORD kCloseTimer = 1;

inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<DWORD> kVasType{u"VasType"};
inline constexpr Key<std::u16string> kText{u"text"};
inline constexpr Key<std::u16string> kTexture{u"texture"};

}  // namespace

using ProfileOpener = MiniCard::ProfileOpener;

// The click, hover and timer callbacks capture this object, so it must stay at one address while
// they are connected; the destructor runs Close to disconnect them.
class MiniCard::Impl {
 public:
  Impl(CHostCore* core, ProfileOpener open_profile)
      : core_(core), open_profile_(std::move(open_profile)), icon_slot_(core, CardKind::kMiniCard) {}
  ~Impl() { Close(); }

  // Returns true when a card for `uin` stands at the end. Asking again for the buddy already shown
  // keeps the card as it is: the new name, signature and position are ignored, but a pending close
  // is cancelled. A zero uin or a null core closes the current card and returns false, so the
  // later steps can use core_ unchecked.
  bool Open(DWORD uin, std::u16string name, std::u16string signature, POINT at) {
    timer_.Erase(kCloseTimer);
    if (window_ && uin == uin_) return true;
    Close();
    if (!core_ || !uin) return false;
    window_ = Util::LW::Create<ILWWindow>();
    ILWElement* target = window_.get();
    if (!window_ || FAILED(Util::LW::RawCreateLWElementByXtml(kLayout, &target, nullptr, {}, 0))) {
      window_.Reset();
      return false;
    }
    ILWFrame* self = window_.get();
    ComPtr<ILWStatic> name_text, sign_text;
    if (!lw::FindChildAs(self, u"CardName", &name_text) || !lw::FindChildAs(self, u"CardSignature", &sign_text) ||
        !lw::FindChildAs(self, u"CardIcon", &icon_) || !lw::FindChildAs(self, u"CardBanner", &banner_) ||
        !lw::FindChildAs(self, u"BannerIcon", &banner_icon_) || !lw::FindChildAs(self, u"BannerText", &banner_text_) ||
        !lw::FindChildAs(self, u"CardExtension", &extension_) || !lw::FindChildAs(self, u"CardEntry", &entry_)) {
      window_.Reset();
      return false;
    }
    // Set before the extensions are asked, because Context() reads uin_ to tell them whose card
    // this is.
    uin_ = uin;
    name_ = name;
    signature_ = signature;
    name_text->SetText(name);
    sign_text->SetText(signature);
    SIZE size{};
    // A first size with no limit in either direction, needed to create the window; FitHeight
    // corrects the height once the extensions' parts are known.
    if (auto calc = QueryAs<ILWCalcSize>(window_.get())) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &size);
    if (FAILED(window_->Create(nullptr, RECT{at.x, at.y, at.x + size.cx, at.y + size.cy},
                               kWindowBorderless | kWindowTopMost | kWindowNoActivate | kWindowTool))) {
      window_.Reset();
      return false;
    }
    window_->SetTitle(name);
    ListenClick(name_text.get(), [this] {
      if (open_profile_) open_profile_(uin_, name_, signature_);
    });
    // The giver is looked up at click time, so this can be connected before ShowBanner has chosen
    // one; until then a click does nothing.
    ListenClick(banner_text_.get(), [this] {
      if (banner_giver_) banner_giver_->OnCommand(0, 0, 0, Context().get());
    });
    ListenClick(entry_.get(), [this] {
      if (entry_giver_) entry_giver_->OnCommand(0, 0, 0, Context().get());
    });
    if (auto host = QueryAs<ILWListenerHost>(window_.get())) {
      // The card's own pointer events are told with the card's element as sender.
      hover_ = lw::MakeFrameRelay([this](ILWElement* sender, LWEvent* event, BOOL*, LRESULT*) {
        if (!event) return S_OK;
        // Enter and leave count only when the card itself is the sender, so moving between its
        // children does not start or stop the closing. Size changes pass from any sender, since
        // the one of interest comes from the extension area.
        if (event->id != FrameEvent::kSizeChanged && sender != QueryAs<ILWElement>(window_.get()).get()) return S_OK;
        if (event->id == FrameEvent::kSizeChanged && sender == QueryAs<ILWElement>(extension_.get()).get()) {
          FitHeight();
          return S_OK;
        }
        if (event->id == FrameEvent::kMouseEnter) timer_.Erase(kCloseTimer);
        if (event->id == FrameEvent::kMouseLeave) timer_.SetInterval(kCloseDelayMs, kCloseTimer);
        return S_OK;
      });
      host->AddListener(hover_.get());
    }
    // The parts are filled or hidden before the height is fitted, and that is done before showing,
    // so the card first appears at its final height.
    icon_slot_.Bind(icon_.get(), uin_);
    ShowBanner();
    ShowEntry();
    FitHeight();
    window_->ShowWindow(kShowNoActivate);
    icon_slot_.Shown();
    return true;
  }

  // Can be called repeatedly, also with no card open, since each step copes with what is already
  // gone. The relays are reset first so that tearing down the window does not call back into this
  // object, and the extension's block is destroyed while its parent window still exists.
  void Close() {
    timer_.Erase(kCloseTimer);
    for (auto& relay : relays_) lw::ResetRelay(relay.get());
    relays_.clear();
    if (hover_) lw::ResetRelay(hover_.get());
    hover_.Reset();
    if (auto block = QueryAs<ILWElement>(block_.get())) block->Destroy();
    block_.Reset();
    banner_giver_.Reset();
    entry_giver_.Reset();
    icon_slot_.Unbind();
    if (window_) {
      BOOL closed = TRUE;
      if (SUCCEEDED(window_->IsClosed(&closed)) && !closed) window_->CloseWindow(FALSE);
      window_.Reset();
    }
    uin_ = 0;
  }

  // Gives the pointer time to travel from the row to the card: if it enters within kCloseDelayMs
  // the hover relay erases the timer and the card stays, otherwise the timer closes it.
  void RowLeft() {
    if (window_) timer_.SetInterval(kCloseDelayMs, kCloseTimer);
  }

  ComPtr<ILWWindow> window_;
  DWORD uin_ = 0;
  DWORD time_stamp_ = 0;

 private:
  // Built anew for each use, so an extension that alters its copy does not affect what the next
  // call receives.
  ComPtr<IMVData> Context() const {
    ComPtr<IMVData> context = Util::Data::CreateMVData();
    context->Set(kUin, uin_);
    context->Set(kVasType, CardKind::kMiniCard);
    return context;
  }

  void ListenClick(IUnknown* control, std::function<void()> fn) {
    auto events = QueryAs<ILWControlEvents>(control);
    if (!events) return;
    auto relay = lw::MakeControlEventRelay([fn = std::move(fn)](DWORD, ILWElement*, IMVData*) {
      fn();
      return S_OK;
    });
    events->AdviseEvent(ToId(ControlEvent::kClick), relay.get());
    relays_.push_back(relay);
  }

  // The card is as high as its parts, the extensions' block among them, also when that grows or shrinks.
  void FitHeight() {
    auto calc = QueryAs<ILWCalcSize>(window_.get());
    RECT r{};
    SIZE wanted{};
    if (!calc || FAILED(window_->GetWindowRect(&r))) return;
    window_->SetAutoHeight(TRUE);  // placed, its height was fixed; measure what the parts want
    // The width is kept and only the height is free. With the top at 100 and a wanted height of
    // 180, the bottom moves to 280; a wanted height of 0 leaves the window where it is.
    if (FAILED(calc->CalcSize(r.right - r.left, lw::kNoLimit, &wanted))) return;
    // Measuring lets the frame take that height at once; the native window follows here.
    if (wanted.cy > 0) window_->MoveWindow(RECT{r.left, r.top, r.right, r.top + wanted.cy});
  }

  // The first extension with a banner gives the line, and the block under it.
  void ShowBanner() {
    ComPtr<IMVData> context = Context();
    ComPtr<IMVData> banner;
    // Banner and block are chosen separately, each from the first extension that supplies one. If
    // A offers only a control and B offers only banner data, the text and clicks belong to B and
    // the block to A. The timestamp is asked only of the extension whose banner was taken.
    core_->managers().Each<IHostExtensionItem>(HostExtPoint::kMiniCardBanner, [&](IHostExtensionItem* point) {
      ComPtr<IMVData> given, stamp;
      if (!banner && SUCCEEDED(point->GetData(0, CMVBSTR(kDefaultKind), context.get(), given.Put())) && given) {
        banner = given;
        banner_giver_ = point;
        if (SUCCEEDED(point->GetData(0, CMVBSTR(kTimestampKind), context.get(), stamp.Put())) && stamp)
          time_stamp_ = stamp->Value(Key<DWORD>{u"dwTimeStamp"});
      }
      ComPtr<IUnknown> block;
      if (!block_ && SUCCEEDED(point->GetControl(0, 0, context.get(), extension_.get(), block.Put())) && block)
        block_ = block;
    });
    QueryAs<ILWFrame>(banner_.get())->SetHidden(banner ? FALSE : TRUE);
    if (!banner) return;
    banner_icon_->SetImage(banner->Value(kTexture));
    banner_text_->SetText(banner->Value(kText));
  }

  void ShowEntry() {
    ComPtr<IMVData> context = Context();
    ComPtr<IMVData> entry;
    // Later extensions are still visited but no longer asked once one has given an entry; with
    // none, the entry is hidden.
    core_->managers().Each<IHostExtensionItem>(HostExtPoint::kMiniCardEntry, [&](IHostExtensionItem* point) {
      ComPtr<IMVData> given;
      if (!entry && SUCCEEDED(point->GetData(0, CMVBSTR(kDefaultKind), context.get(), given.Put())) && given) {
        entry = given;
        entry_giver_ = point;
      }
    });
    auto frame = QueryAs<ILWFrame>(entry_.get());
    frame->SetHidden(entry ? FALSE : TRUE);
    if (entry) entry_->SetText(entry->Value(kText));
  }

  CHostCore* core_;
  ProfileOpener open_profile_;
  std::u16string name_, signature_;
  CardIconSlot icon_slot_;
  ComPtr<ILWImageStatic> icon_, banner_icon_;
  ComPtr<ILWFrame> banner_, extension_;
  ComPtr<ILWStatic> banner_text_, entry_;
  // Kept from the time the parts are filled until Close, so that clicks reach the extension whose
  // text is on display.
  ComPtr<IHostExtensionItem> banner_giver_, entry_giver_;
  ComPtr<IUnknown> block_;
  std::vector<ComPtr<ILWControlEventListener>> relays_;
  ComPtr<ILWFrameListener> hover_;
  // Declared last and therefore destroyed first, before the members its callback would touch.
  // Close erases the timer, so an elapsed interval does not repeat.
  MVTimer::CallbackSink timer_{[this](DWORD) { Close(); }};
};

MiniCard::MiniCard(CHostCore* core, ProfileOpener open_profile)
    : impl_(std::make_unique<Impl>(core, std::move(open_profile))) {}
MiniCard::~MiniCard() = default;
bool MiniCard::Open(DWORD uin, std::u16string name, std::u16string signature, POINT at) {
  return impl_->Open(uin, std::move(name), std::move(signature), at);
}
void MiniCard::Close() { impl_->Close(); }
// A window object may still be held after its window has closed, so the window itself is asked; a
// failed query counts as closed.
bool MiniCard::IsOpen() const {
  BOOL closed = TRUE;
  return impl_->window_ && SUCCEEDED(impl_->window_->IsClosed(&closed)) && !closed;
}
// The pointer is borrowed: Close, or an Open for another buddy, drops the reference held here.
ILWWindow* MiniCard::window() const { return impl_->window_.get(); }
DWORD MiniCard::uin() const { return impl_->uin_; }
DWORD MiniCard::time_stamp() const { return impl_->time_stamp_; }
void MiniCard::RowLeft() { impl_->RowLeft(); }

}  // namespace zimo
