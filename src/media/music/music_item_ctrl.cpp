// One piece of a message's music: a play or pause icon, the song's name as a link
// and, while it plays, its singer and where it comes from. A click plays or pauses
// it through the music manager, which tells the line every change of state.

#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/service.h"
#include "core/api/strings.h"
#include "core/openers/api/page_openers.h"
#include "core/openers/api/web_openers.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "media/api/music_items.h"
#include "media/api/music_mgr.h"
#include "platform/com/guid.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/graphics.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/rich_static.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/msg_item_ctrl.h"
#include "ui/items/api/msg_item_module.h"
#include "ui/items/api/share_resource_mgr.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribMusic.xml|MusicItemControl";
constexpr char16_t kTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
constexpr char16_t kLinkLabel[] = u"MusicLable";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr RECT kIconRect{0, 2, 16, 18};
constexpr LONG kNameLeft = 18;
constexpr LONG kLineHeight = 20;
constexpr INT kTimelineMode = 1;
constexpr INT kSingerAlwaysMode = 2;
constexpr char16_t kRegisterFrom[] = u"im.Skrib.MusicShare";

struct Reports {
  const char16_t* icon;
  const char16_t* name;
};
constexpr Reports kTimelineReports{u"7171D7C1-CA3A-45D3-8A10-E8953C5113D7", u"9F4ADE46-67F0-4D6D-9109-2F6225E019C5"};
constexpr Reports kOtherReports{u"7CEE0734-8A66-4D05-BAFC-3941CB99E568", u"A8393E73-E038-4C83-A342-E3C82FA8826F"};

// The icon's looks by whether it offers to play, then by the mouse: normal, over, pressed.
using DrawLook = void (CShareResourceMgr::*)(ILWCanvas*, const RECT&);
enum IconLook { kNormal, kHover, kDown };
constexpr DrawLook kPlayLooks[] = {&CShareResourceMgr::DrawMusicPlayNormal, &CShareResourceMgr::DrawMusicPlayOver,
                                   &CShareResourceMgr::DrawMusicPlayDown};
constexpr DrawLook kPauseLooks[] = {&CShareResourceMgr::DrawMusicPauseNormal, &CShareResourceMgr::DrawMusicPauseOver,
                                    &CShareResourceMgr::DrawMusicPauseDown};

bool OffersPlay(INT state) {
  return state == SkribMusic::EIdle || state == SkribMusic::EStopped || state == SkribMusic::EPaused ||
         state == SkribMusic::EEnded;
}

std::u16string SourceText(DWORD source_id) {
  return LoadPluginString(source_id == SkribMusic::kServiceSource ? u"SkribMusicSoure" : u"SkribMusic_FromInternet");
}

bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

SIZE Measure(IUnknown* element) {
  SIZE s{};
  if (auto calc = QueryAs<ILWCalcSize>(element)) calc->CalcSize(lw::kNoLimit, lw::kNoLimit, &s);
  return s;
}

}  // namespace

class CSkribMusicItemCtrl final : public lw::CLWControlImpl<ISkribMusicItemCtrl, lw::FwdCalcSize> {
 public:
  using Base = lw::CLWControlImpl<ISkribMusicItemCtrl, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SkribMusicItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* music) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"MusicName", &name_ctrl_) || !lw::FindChildAs(self, u"MusicAthor", &singer_ctrl_)) {
      return E_FAIL;
    }
    events_.Connect(name_ctrl_.get(), ControlEvent::kNodeClick, &CSkribMusicItemCtrl::OnNameClick);
    SetAttribute(u"ownerdraw", u"true");
    TakeMusic(music);
    return S_OK;
  }

  HRESULT Destroy() override {
    events_.DisconnectAll();
    name_ctrl_ = nullptr;
    singer_ctrl_ = nullptr;
    return Base::Destroy();
  }

  // However its holder sizes the line, the texts keep within it.
  HRESULT SetSize(LONG cx, LONG cy) override {
    const HRESULT hr = Base::SetSize(cx, cy);
    LayoutTexts(cx);
    return hr;
  }
  HRESULT SetWindowPos(LONG left, LONG top, LONG right, LONG bottom) override {
    const HRESULT hr = Base::SetWindowPos(left, top, right, bottom);
    LayoutTexts(right - left);
    return hr;
  }

  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out) return E_POINTER;
    BOOL hidden = TRUE;
    if (singer_ctrl_) singer_ctrl_->GetHidden(&hidden);
    *out = SIZE{name_size_.cx + kNameLeft + (hidden ? 0 : singer_size_.cx), kLineHeight};
    return S_OK;
  }

  HRESULT SetMsgId(UINT64 msg_id) override {
    msg_id_ = msg_id;
    return S_OK;
  }

  HRESULT SetPlayState(INT state) override {
    if (state == state_) return S_OK;
    state_ = state;
    UpdateTexts();
    return S_OK;
  }

  HRESULT GetPlayState(INT* out) override {
    if (!out) return E_INVALIDARG;
    *out = state_;
    return S_OK;
  }

  HRESULT SetDisplayMode(INT mode) override {
    mode_ = mode;
    if (mode == kSingerAlwaysMode && singer_ctrl_) singer_ctrl_->SetHidden(FALSE);
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event) return Base::OnEvent(sender, event, handled, result);
    ComPtr<CSkribMusicItemCtrl> hold(this);
    switch (event->id) {
      case FrameEvent::kCanvasPaint:
        if (IsSelf(sender)) PaintIcon(event->canvas);
        break;
      case FrameEvent::kLeftDown:
        if (InIcon()) {
          pressed_ = true;
          SetCursor(u"hand");
          SetToolTip(u"");
          Invalidate(FALSE);
        }
        break;
      case FrameEvent::kLeftUp:
        pressed_ = false;
        break;
      case FrameEvent::kMouseEnter:
      case FrameEvent::kMouseMove:
        OnPointerMoved();
        break;
      case FrameEvent::kMouseLeave:
        if (IsSelf(sender) && !InIcon() && hover_) {
          hover_ = pressed_ = false;
          SetCursor(u"arrow");
          SetToolTip(u"");
          Invalidate(FALSE);
        }
        break;
      case FrameEvent::kClick:
        if (InIcon() && Toggle()) FireReport(Column().icon);
        break;
      default:
        break;
    }
    return Base::OnEvent(sender, event, handled, result);
  }

 private:
  bool IsSelf(ILWElement* sender) {
    ComPtr<ILWElement> self = QueryAs<ILWElement>(Identity()), other = QueryAs<ILWElement>(sender);
    return self && other && self.get() == other.get();
  }

  bool InIcon() {
    RECT mine{};
    GetRect(&mine);
    const POINT at = Util::LW::GetCursorPos();
    return Inside(kIconRect, POINT{at.x - mine.left, at.y - mine.top});
  }

  void OnPointerMoved() {
    const bool in = InIcon();
    if (in && !hover_) {
      hover_ = true;
      SetCursor(u"hand");
      SetToolTip(Tooltip());
      Invalidate(FALSE);
    } else if (!in && hover_) {
      hover_ = false;
      SetCursor(u"arrow");
      SetToolTip(u"");
      Invalidate(FALSE);
    }
  }

  const Reports& Column() const { return mode_ == kTimelineMode ? kTimelineReports : kOtherReports; }

  void TakeMusic(IMVData* music) {
    if (!music) return;
    music_ = music;
    music_id_ = music->Value(MusicRecord::kId);
    source_id_ = music->Value(MusicRecord::kSourceId);
    singer_ = music->Value(MusicRecord::kAuthor);
    name_ = music->Value(MusicRecord::kName);
    // The placeholders go into the record too, so that the player shows the same words.
    if (name_.empty()) {
      name_ = LoadPluginString(u"SkribMusic_UnknownSong");
      music->Set(MusicRecord::kName, name_);
    }
    if (singer_.empty()) {
      singer_ = LoadPluginString(u"SkribMusic_UnknownAuthor");
      music->Set(MusicRecord::kAuthor, singer_);
    }
    AppendLink();
    name_size_ = Measure(name_ctrl_.get());
    singer_ctrl_->SetText(SingerLine());
    singer_size_ = Measure(singer_ctrl_.get());
    LayoutTexts(0);
  }

  std::u16string SingerLine() const {
    return LoadPluginString(u"Skrib_Sub_Symbol") + singer_ + u"  " + SourceText(source_id_);
  }

  std::u16string Tooltip() const {
    if (SkribMusic::IsPlayingState(state_)) return LoadPluginString(u"SkribMusic_Tooltip_Stop");
    if (state_ == SkribMusic::EPaused) return LoadPluginString(u"SkribMusic_Tooltip_play");
    if (OffersPlay(state_)) {
      return LoadPluginString(u"SkribMusic_Tooltip_playMusic") + u" " + name_ + u" " + singer_ +
             LoadPluginString(u"Skrib_Sub_Symbol") + SourceText(source_id_);
    }
    return {};
  }

  void AppendLink() {
    ComPtr<IMVData> node = Util::Data::CreateMVData();
    node->SetAs(lw::node::kLabel, std::u16string(kLinkLabel));
    node->SetAs(lw::node::kContent, name_);
    node->SetAs(lw::node::kConfig, std::u16string(kLinkStyle));
    node->SetAs(lw::node::kToolTip, Tooltip());
    name_ctrl_->AppendNode(u"link", node.get());
    name_ctrl_->EnableNodeEvents(TRUE);
  }

  void UpdateTexts() {
    if (!name_ctrl_ || !singer_ctrl_) return;
    name_ctrl_->Clear();
    AppendLink();
    if (mode_ != kSingerAlwaysMode) {
      BOOL was_hidden = TRUE;
      singer_ctrl_->GetHidden(&was_hidden);
      const bool show = state_ == SkribMusic::EPaused || SkribMusic::IsPlayingState(state_);
      singer_ctrl_->SetHidden(show ? FALSE : TRUE);
      if ((was_hidden == FALSE) != show) RelayoutItem();
    }
    // The holder sets the line's width, which it keeps while the row that holds it is hidden.
    LayoutTexts(lw::LaidOutSize(SelfFrame()).cx);
    Invalidate(FALSE);
  }

  // The message row lays out again once its media block forgets its height: the line takes the room its
  // singer needs, within the row.
  void RelayoutItem() {
    ComPtr<ILWFrame> parent;
    GetParent(parent.Put());
    if (ComPtr<IMsgItemModuleOwner> item = QueryAs<IMsgItemModuleOwner>(parent.get())) {
      for (DWORD id : {kModMedia, kModOriginMedia}) {
        ComPtr<IMsgItemModule> module;
        RECT r{};
        if (FAILED(item->QueryModule(id, module.Put())) || !module || FAILED(module->GetRect(&r))) continue;
        r.bottom = r.top;
        module->SetRect(&r);
      }
    }
    if (ComPtr<ISkribMsgItemCtrl> row = QueryAs<ISkribMsgItemCtrl>(parent.get())) {
      row->UpdateItem(kUpdateLayout);
    } else if (parent) {
      parent->UpdateLayout();
    }
  }

  // The name takes what it needs, the singer what is left; a name wider than the room takes all of it.
  void LayoutTexts(LONG width) {
    if (!name_ctrl_ || !singer_ctrl_) return;
    if (width <= 0) width = kNameLeft + name_size_.cx + singer_size_.cx;
    const LONG room = std::max<LONG>(0, width - kNameLeft);
    if (name_size_.cx > room) {
      name_ctrl_->SetWindowPos(kNameLeft, 0, kNameLeft + room, name_size_.cy);
      singer_ctrl_->SetWindowPos(kNameLeft + room, 0, kNameLeft + room, 0);
      return;
    }
    name_ctrl_->SetWindowPos(kNameLeft, 0, kNameLeft + name_size_.cx, name_size_.cy);
    const LONG singer = std::min(singer_size_.cx, room - name_size_.cx);
    const LONG left = kNameLeft + name_size_.cx;
    singer_ctrl_->SetWindowPos(left, 0, left + singer, singer_size_.cy);
  }

  void PaintIcon(ILWCanvas* canvas) {
    if (!canvas) return;
    const IconLook look = pressed_ ? kDown : hover_ ? kHover : kNormal;
    (CShareResourceMgr::GetInstance().*(OffersPlay(state_) ? kPlayLooks : kPauseLooks)[look])(canvas, kIconRect);
  }

  void OnNameClick(IMVData* record) {
    std::u16string label;
    if (!record || !record->GetAs(lw::node_event::kLabel, &label) || label != kLinkLabel) return;
    ComPtr<CSkribMusicItemCtrl> hold(this);
    Toggle();
    FireReport(Column().name);
  }

  bool Toggle() {
    if (Util::Contact::GetStatus(Util::Contact::GetSelfUin()) == Util::Contact::kStatusOffline) return false;
    if (!SkribMusic::IsKnownState(state_)) return true;
    if (OffersPlay(state_)) {
      Play();
    } else {
      Pause();
    }
    return true;
  }

  void ShowPanel() {
    ::RaiseHostPanel();
    CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
    Fire(&ISkribMainPanelEvt::ActivePage, page.get());
  }

  void Play() {
    if (!SKUser::API::IsRegSkrib(0)) {
      Skrib::URL::OpenRegWebPage(CMVStringW(kRegisterFrom));
      return;
    }
    if (GetRoamingValue(AdvConfig::EntryId::ShowSkribPanel, 1) == 0) {
      Util::URL::OpenUrlInIM(music_->Value(MusicRecord::kShortUrl).c_str(), Util::URL::kModifyNone,
                             u"Skrib_MusicShare");
      return;
    }
    ShowPanel();
    SKLOG(kLogLevel, kTag, u"music started from the timeline");
    if (auto music = Util::Core::GetService<ISkribMusicMgr>()) music->PlayMusic(msg_id_, music_.get());
  }

  void Pause() {
    if (!SKUser::API::IsRegSkrib(0)) {
      Skrib::URL::OpenRegWebPage(CMVStringW(kRegisterFrom));
      return;
    }
    if (GetRoamingValue(AdvConfig::EntryId::ShowSkribPanel, 1) == 0) {
      SetRoamingValue(AdvConfig::EntryId::ShowSkribPanel, 1);
    }
    ShowPanel();
    SKLOG(kLogLevel, kTag, u"music paused from the timeline");
    if (auto music = Util::Core::GetService<ISkribMusicMgr>()) music->PauseMusic(msg_id_, music_.get());
  }

  DWORD music_id_ = 0, source_id_ = 0;
  UINT64 msg_id_ = 0;
  std::u16string singer_, name_;
  ComPtr<IMVData> music_;
  bool hover_ = false, pressed_ = false;
  INT state_ = SkribMusic::EIdle;
  INT mode_ = kTimelineMode;
  CControlEventSink<CSkribMusicItemCtrl> events_{this};
  ComPtr<ILWRichStatic> name_ctrl_;
  ComPtr<ILWStatic> singer_ctrl_;
  SIZE name_size_{}, singer_size_{};
};

SKRIB_OBJECT_ENTRY(CSkribMusicItemCtrl);
SKRIB_LW_CLASS(CSkribMusicItemCtrl, u"SkribMusicItemCtrl");
