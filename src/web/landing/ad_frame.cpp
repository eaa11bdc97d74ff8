// The first landing frame: heads of people to follow and a ticker of hot topics.

#include "web/api/ad_frame.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/lookups/api/lookups.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/encode.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/taskline/mv_timer.h"
#include "ui/base/api/head_ctrl.h"
#include "ui/base/api/head_ctrl_update_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/shell/api/frames.h"
#include "web/api/ad_page_logic.h"
#include "web/landing/fade_in.h"
#include "web/landing/landing_heads.h"
#include "web/landing/landing_links.h"

namespace {

using landing::kOpaque;
using landing::NextFadeAlpha;

constexpr char16_t kLayout[] = u"\\Skrib\\AdPage.xml|AdFrame";
constexpr LONG kMaxWidth = 762;
constexpr LONG kHeadAreaHeight = 130, kGrowStep = 10;
constexpr DWORD kGrowTimer = 1, kFadeTimer = 2, kTickerTimer = 3;
constexpr DWORD kAnimationMs = 50, kTickerMs = 20;
constexpr size_t kHeads = 12, kLabels = 16, kMostTopics = 15;
constexpr DWORD kHeadClick = 0x10001;
constexpr char16_t kShownReport[] = u"85566391-70AF-4849-B108-03511834E98A";
constexpr char16_t kTopicReport[] = u"F703FC9B-EB6E-4007-8092-BAEBE4245B5D";

// The first showing in the process fades the heads in once more.
bool g_first_show = true;

// Top margins of one height band; `hidden` children take 0.
struct Band {
  LONG logo;
  bool desc;
  LONG desc_top;
  bool heads;
  LONG heads_top;
  LONG button_top;
  bool topics;
};

// The layout for height `h`, with the head area once the heads came (`grown`), without before.
Band BandFor(LONG h, bool grown) {
  const LONG d = h - 368;
  if (h >= 369) return {22 + d * 100 / 400, true, 8 + d * 46 / 400, grown, 15 + d * 39 / 400, 15 + d * 39 / 400, true};
  const LONG low_logo = h <= 130 ? h - 108 : 22;
  if (grown) {
    if (h == 368) return {22, true, 8, true, 15, 15, true};
    if (h >= 343) return {22, true, 8, true, 15, 15, false};
    if (h >= 275) return {22, false, 0, true, 8, 15, false};
    return {low_logo, false, 0, false, 0, 8, false};
  }
  if (h >= 223) return {22, true, 8, false, 0, 15, true};
  if (h >= 198) return {22, true, 8, false, 0, 15, false};
  return {low_logo, false, 0, false, 0, 8, false};
}

void SetTop(ILWFrame* frame, LONG top) {
  if (frame) frame->SetMargin(RECT{0, top, 0, 0});
}

RECT PosOf(ILWFrame* f) {
  RECT r{};
  if (f) f->GetWindowPos(&r);
  return r;
}

}  // namespace

class CSkribAdFrame final : public lw::CLWControlImpl<ISkribFrame, IMVTimerCallback> {
 public:
  static constexpr CLSID kClsid = CLSID_SkribAdFrame;

  CSkribAdFrame() { data_->SetHandler(&CSkribAdFrame::OnData); }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    if (!FindChildren()) return S_OK;
    if (!SKUser::API::IsRegSkrib(0)) {
      logic_ = Util::Core::CreateObject<IAdPageLogic>(CLSID_AdPageLogic);
      if (!logic_ || FAILED(logic_->Init(data_.get()))) {
        logic_.Reset();
        return S_OK;
      }
    }
    events_.Connect(reg_btn_.get(), ControlEvent::kClick, &CSkribAdFrame::OnRegister);
    for (size_t i = 1; i < kLabels; ++i)
      events_.ConnectEx(labels_[i].get(), ControlEvent::kClick, &CSkribAdFrame::OnTopic);
    for (auto& head : heads_) events_.ConnectEx(head.get(), kHeadClick, &CSkribAdFrame::OnHead);
    wired_ = true;
    SelfFrame()->UpdateLayout();
    Relayout();
    return S_OK;
  }

  HRESULT Destroy() override {
    MVTimer::EraseTimerCallback(this, 0);
    events_.DisconnectAll();
    data_.Reset();
    logic_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // The tab shows the frame (or hides it).
  HRESULT OnSkribTabSelected(BOOL shown) override {
    if (!shown) return S_OK;
    FireReport(kShownReport);
    if (!logic_) return S_OK;
    logic_->Refresh();
    if (g_first_show) {
      g_first_show = false;
      if (grown_) {
        image_panel_->SetHidden(TRUE);
        StartHeadAnimation();
      }
    }
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (event && wired_) {
      if (event->id == FrameEvent::kSizeChanged && sender == QueryAs<ILWElement>(SelfFrame()).get()) Relayout();
      if (event->id == FrameEvent::kMouseEnter || event->id == FrameEvent::kMouseLeave) {
        const bool label = std::any_of(labels_.begin(), labels_.end(), [&](const ComPtr<ILWFrame>& l) {
          return QueryAs<ILWElement>(l.get()).get() == sender;
        });
        if (label) ticker_running_ = event->id == FrameEvent::kMouseLeave;
      }
    }
    auto own = QueryAs<ILWEventHandler>(inner());
    return own ? own->OnEvent(sender, event, handled, result) : S_OK;
  }

  HRESULT OnTimer(DWORD id) override {
    if (id == kGrowTimer) Grow();
    if (id == kFadeTimer) Fade();
    if (id == kTickerTimer) Tick();
    return S_OK;
  }

 protected:
  ~CSkribAdFrame() override = default;

 private:
  bool FindChildren() {
    ILWFrame* self = SelfFrame();
    const std::pair<const char16_t*, ComPtr<ILWFrame>*> named[] = {
        {u"Container", &container_},    {u"LogoPanel", &logo_},         {u"DescPanel", &desc_},
        {u"ImageFrame", &image_frame_}, {u"ImagePanel", &image_panel_}, {u"BtnPanel", &btn_panel_},
        {u"TopicPanel", &topic_panel_}};
    for (const auto& [name, out] : named)
      if (!lw::FindChildAs(self, name, out)) return false;
    for (size_t i = 0; i < kHeads; ++i) {
      CMVStringW name;
      name.Format(u"ImageCtrl%02u", static_cast<unsigned>(i + 1));
      if (!lw::FindChildAs(self, name.c_str(), &heads_[i])) return false;
    }
    for (size_t i = 0; i < kLabels; ++i) {
      CMVStringW name;
      name.Format(u"Topic%u", static_cast<unsigned>(i + 1));
      if (!lw::FindChildAs(self, name.c_str(), &labels_[i])) return false;
    }
    return lw::FindChildAs(self, u"RegBtn", &reg_btn_);
  }

  void Relayout() {
    if (!container_ || !image_panel_) return;
    SIZE size{};
    SelfFrame()->GetSize(&size);
    container_->SetSize(std::min(size.cx, kMaxWidth), size.cy);
    const Band band = BandFor(size.cy, grown_);
    SetTop(logo_.get(), band.logo);
    desc_->SetHidden(band.desc ? FALSE : TRUE);
    SetTop(desc_.get(), band.desc_top);
    SetTop(image_frame_.get(), band.heads_top);
    SetTop(btn_panel_.get(), band.button_top);
    topic_panel_->SetHidden(band.topics ? FALSE : TRUE);
    BOOL hidden = FALSE;
    image_frame_->GetHidden(&hidden);
    if (!hidden != band.heads) {
      image_frame_->SetHidden(band.heads ? FALSE : TRUE);
      if (band.heads) StartHeadAnimation();
    }
  }

  HRESULT OnData(LONG result, UINT_PTR, IMVData* record) {
    if (result != CALLBACK_RESULT_SUCCEED || !record) return E_FAIL;
    const BYTE flag = record->Value(AdPageKey::kFlag);
    if (flag & AdPageKey::kUsers) ShowUsers(record);
    if (flag & AdPageKey::kTopics) ShowTopics(record);
    return S_OK;
  }

  void ShowUsers(IMVData* record) {
    ComPtr<IMVArray> users;
    if (!record->Get(AdPageKey::kUserList, &users) || !users) return;
    auto mgr = GetHeadCtrlUpdateMgr();
    if (mgr) mgr->SetBatchMode(TRUE);
    image_panel_->SetHidden(TRUE);
    landing::ClearHeads(heads_);
    landing::FillHeads(users.get(), heads_, [](DWORD, DWORD, const std::u16string&) {});
    if (mgr) mgr->SetBatchMode(FALSE);
    StartHeadAnimation();
  }

  void StartHeadAnimation() {
    if (!image_panel_ || !image_frame_) return;
    if (!grown_) {
      grown_ = true;
      MVTimer::EraseTimerCallback(this, kGrowTimer);
      MVTimer::SetInterval(kAnimationMs, this, kGrowTimer);
      return;
    }
    // The head area may be hidden by a short window while it grows: its height is the one it was given.
    if (lw::LaidOutSize(image_frame_.get()).cy != kHeadAreaHeight) return;
    StartFade();
  }

  void StartFade() {
    MVTimer::EraseTimerCallback(this, kFadeTimer);
    image_panel_->SetAlpha(0);
    image_panel_->SetHidden(TRUE);
    MVTimer::SetInterval(kAnimationMs, this, kFadeTimer);
  }

  void Grow() {
    const LONG height = std::min(lw::LaidOutSize(image_frame_.get()).cy + kGrowStep, kHeadAreaHeight);
    // The width keeps following the layout.
    image_frame_->SetSize(lw::kNoLimit, height);
    image_panel_->SetSize(lw::kNoLimit, height);
    SelfFrame()->UpdateLayout();
    Relayout();
    if (height < kHeadAreaHeight) return;
    MVTimer::EraseTimerCallback(this, kGrowTimer);
    StartFade();
  }

  void Fade() {
    BYTE alpha = 0;
    const bool fading = NextFadeAlpha(image_panel_.get(), &alpha);
    if (!fading || alpha == kOpaque) MVTimer::EraseTimerCallback(this, kFadeTimer);
    if (!fading) return;
    BOOL visible = FALSE;
    SelfFrame()->IsVisible(&visible);
    if (visible) image_panel_->SetHidden(FALSE);
    image_panel_->SetAlpha(alpha);
  }

  void ShowTopics(IMVData* record) {
    ComPtr<IMVArray> topics;
    if (!record->Get(AdPageKey::kTopicList, &topics) || !topics) return;
    size_t next = 1;
    for (DWORD i = 0; i < std::min<DWORD>(topics->GetCount(), kMostTopics); ++i) {
      ComPtr<IMVData> topic;
      std::u16string name;
      if (!topics->GetAt(i, &topic) || !topic || !topic->Get(AdPageKey::kTopicName, &name) || name.empty()) continue;
      SetLabel(next++, name);
    }
    SetLabel(0, LoadPluginString(u"Skrib_AdPage_HotTopic").c_str());
    for (size_t i = next; i < kLabels; ++i) SetLabel(i, u"");
    ticker_count_ = next;
    SIZE panel{};
    topic_panel_->GetSize(&panel);
    LONG x = panel.cx;
    for (size_t i = 0; i < ticker_count_; ++i) x = PlaceLabel(i, x, panel.cy);
    first_label_ = 0;
    if (!ticker_started_) {
      ticker_started_ = true;
      MVTimer::SetInterval(kTickerMs, this, kTickerTimer);
    }
  }

  void SetLabel(size_t i, std::u16string_view text) {
    if (auto label = QueryAs<ILWStatic>(labels_[i].get())) {
      label->SetText(text);
    } else {
      labels_[i]->SetFrameText(text);
    }
  }

  // Puts label `i` at `x`, centred in the strip; answers its right edge.
  LONG PlaceLabel(size_t i, LONG x, LONG strip_height) {
    SIZE size{};
    labels_[i]->GetSize(&size);
    labels_[i]->MoveTo(x, (strip_height - size.cy) / 2);
    return x + size.cx;
  }

  // One pixel to the left; a label that left the strip goes behind the last one.
  void Tick() {
    BOOL visible = FALSE;
    SelfFrame()->IsVisible(&visible);
    if (!visible || ticker_count_ < 1 || !ticker_running_) return;
    SIZE panel{};
    topic_panel_->GetSize(&panel);
    auto before = [&](size_t i) { return i == 0 ? ticker_count_ - 1 : i - 1; };
    size_t first = first_label_, prev = before(first);
    if (PosOf(labels_[prev].get()).right < panel.cx + 2) {
      for (size_t moved = 0; moved < ticker_count_ && PosOf(labels_[first].get()).right < 1; ++moved) {
        const RECT p = PosOf(labels_[prev].get());
        labels_[first]->MoveTo(std::max(p.right, panel.cx), p.top);
        first_label_ = (first_label_ + 1) % ticker_count_;
        first = first_label_;
        prev = before(first);
      }
    }
    LONG x = PlaceLabel(first, PosOf(labels_[first].get()).left - 1, panel.cy);
    for (size_t n = 1; n < ticker_count_; ++n) x = PlaceLabel((first + n) % ticker_count_, x, panel.cy);
  }

  void OnRegister(IMVData*) { landing::OpenRegistration(); }

  void OnHead(DWORD, ILWElement* sender, IMVData*) { landing::OpenGuestPageOfHead(sender); }

  void OnTopic(DWORD, ILWElement* sender, IMVData*) {
    std::u16string text;
    if (auto label = QueryAs<ILWStatic>(sender)) label->GetText(&text);
    if (text.empty()) return;
    std::erase(text, u'#');
    CFmtString fmt = landing::SignedProps();
    fmt.PropertyStr(u"Huati", Util::Encode::EncodeUrl(text, true, true));
    landing::OpenFilled(fmt, u"Skrib_Huati", u"0");
    FireReport(kTopicReport);
  }

  ComPtr<ILWFrame> container_, logo_, desc_, image_frame_, image_panel_, btn_panel_, topic_panel_;
  std::array<ComPtr<ILWFrame>, kHeads> heads_;
  std::array<ComPtr<ILWFrame>, kLabels> labels_;
  ComPtr<ILWFrame> reg_btn_;
  bool wired_ = false;
  bool grown_ = false;
  bool ticker_started_ = false;  // per frame: each frame starts its own ticker
  bool ticker_running_ = true;
  size_t ticker_count_ = 0;
  size_t first_label_ = 0;
  ComPtr<IAdPageLogic> logic_;
  CCallbackSinkHolder<CallbackKeySink<CSkribAdFrame>> data_{this};
  CControlEventSink<CSkribAdFrame> events_{this};
};

SKRIB_OBJECT_ENTRY(CSkribAdFrame);
