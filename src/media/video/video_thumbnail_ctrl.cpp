#include "media/api/video_thumbnail_ctrl.h"

#include "core/api/environment.h"
#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "core/video/api/video_pictures.h"
#include "media/api/image_helper.h"
#include "media/api/video_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/lw/api/input_state.h"
#include "platform/lw/api/menu.h"
#include "platform/lw/api/relays.h"
#include "platform/lw/api/text.h"
#include "platform/lw/api/wrapper.h"
#include "platform/services/contact.h"
#include "platform/services/video_player.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kLayout[] = u"Skrib\\SkribImage.xml|SKVideoThumbnailCtrl";
constexpr BYTE kDownloadingAlpha = 200;
constexpr BYTE kShownAlpha = 255;
constexpr DWORD kMenuCommandId = 102;
constexpr char16_t kShowVideoTip[] = u"SKVidoeThumbnail_ShowVideo";
constexpr char16_t kReportDownload[] = u"0x8002003";
constexpr char16_t kReportNoPicture[] = u"0x8002001";
constexpr char16_t kReportPlay[] = u"0x8001fff";
constexpr char16_t kNormalFrame[] = u"\\Skrib\\image\\ThumbnailNormalFrame.gft";
constexpr char16_t kHoverFrame[] = u"\\Skrib\\image\\ThumbnailMouseOverFrame.gft";

struct MenuEntry {
  const char16_t* text;
  const char16_t* name;
};
constexpr MenuEntry kPlayEntry{u"Skrib_Video_PlayVideo", u"Menu_Video_PlayVideo"};
constexpr MenuEntry kLinkEntry{u"Skrib_Video_CopyLink", u"Menu_Video_CopyVideoLink"};
constexpr MenuEntry kReportEntry{u"SkribItem_Jubao", u"Menu_Video_Jubao"};

HRESULT CopyOut(const std::u16string& value, BSTR* out) {
  if (!out) return E_INVALIDARG;
  *out = SysAllocString(value.c_str());
  return S_OK;
}
HRESULT Store(BSTR value, std::u16string* field) {
  if (!value) return E_INVALIDARG;
  *field = CMVBSTR(value).Str();
  return S_OK;
}

}  // namespace

void PlayVideo(BSTR title, BSTR player_url, BSTR real_url) {
  FireReport(kReportPlay);
  ComPtr<ISkribVideoPlayer> player = Util::Core::GetSingleton<ISkribVideoPlayer>();
  if (!player) return;
  if (player->IsPlayerReady()) {
    player->PlayInPlayer(title, player_url, real_url);
  } else {
    player->OpenVideoPage(player_url);
  }
}

class CSKVideoThumbnailCtrl final
    : public com::Containable<lw::CLWControlImpl<ISKVideoThumbnailCtrl, lw::FwdCalcSize>> {
 public:
  using Base = lw::CLWControlImpl<ISKVideoThumbnailCtrl, lw::FwdCalcSize>;
  static constexpr CLSID kClsid = CLSID_SKVideoThumbnailCtrl;

  CSKVideoThumbnailCtrl() { download_sink_->SetHandler(&CSKVideoThumbnailCtrl::OnMiniPicDownloaded); }
  ~CSKVideoThumbnailCtrl() override {
    if (ComPtr<ISkribVideoMgr> videos = GetVideoMgr()) videos->RemoveCallback(download_sink_.get());
    download_sink_.Reset();
  }

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildControl(self, u"videoThumbnail", &picture_) ||
        !lw::FindChildControl(self, u"playThumbnail", &play_) ||
        !lw::FindChildAs(self, u"ThumbnailDownloadingCtrl", &downloading_ctrl_) ||
        !lw::FindChildAs(self, u"CannotPlayText", &cannot_play_)) {
      return E_FAIL;
    }
    return S_OK;
  }

  HRESULT SetHidden(BOOL hide) override {
    if (hide) ShowDownloading(FALSE);
    return Base::SetHidden(hide);
  }

  // The size it was given, also before the layout that places it ran.
  HRESULT CalcSize(LONG, LONG, SIZE* out) override {
    if (!out) return E_INVALIDARG;
    if (!picture_) return E_FAIL;
    if (sized_) {
      *out = SIZE{kVideoThumbWidth, kVideoThumbHeight};
      return S_OK;
    }
    return GetSize(out);
  }

  HRESULT SetTitle(BSTR v) override { return Store(v, &title_); }
  HRESULT GetTitle(BSTR* out) override { return CopyOut(title_, out); }
  HRESULT SetMiniPicUrl(BSTR v) override { return Store(v, &mini_url_); }
  HRESULT GetMiniPicUrl(BSTR* out) override { return CopyOut(mini_url_, out); }
  HRESULT SetPlayerUrl(BSTR v) override { return Store(v, &player_url_); }
  HRESULT GetPlayerUrl(BSTR* out) override { return CopyOut(player_url_, out); }
  HRESULT SetRealUrl(BSTR v) override { return Store(v, &real_url_); }
  HRESULT GetRealUrl(BSTR* out) override { return CopyOut(real_url_, out); }
  HRESULT SetMsgId(UINT64 id) override {
    msg_id_ = id;
    return S_OK;
  }
  HRESULT GetMsgId(UINT64* out) override {
    if (!out) return E_INVALIDARG;
    *out = msg_id_;
    return S_OK;
  }
  HRESULT SetSenderUin(DWORD uin) override {
    sender_ = uin;
    return S_OK;
  }
  HRESULT GetSenderUin(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = sender_;
    return S_OK;
  }

  HRESULT ShowDownloading(BOOL show) override {
    if (downloading_ctrl_) downloading_ctrl_->SetHidden(!show);
    return S_OK;
  }

  HRESULT LoadThumbnail() override {
    if (!picture_) return S_OK;
    SetSize(kVideoThumbWidth, kVideoThumbHeight);
    sized_ = true;
    cannot_play_->SetText(u"");
    downloading_ = false;
    SetBackgroundImage(GetResPathPrefix() + kNormalFrame);
    CMVStringW path;
    ComPtr<ISkribVideoMgr> videos = GetVideoMgr();
    if (videos) {
      BSTR found = nullptr;
      const HRESULT hr = videos->DownloadVideoPic(CMVBSTR(mini_url_), &found, download_sink_.get());
      path = CMVBSTR(found ? found : u"").Str();
      SysFreeString(found);
      // A picture whose download cannot even start never comes: nothing is waited for.
      if (FAILED(hr)) {
        path = SKVideo::API::GetFailedVideoPicPath();
        FireReport(kReportNoPicture);
      }
    }
    if (videos && path.empty()) {
      path = SKVideo::API::GetDefaultVideoPicPath();
      downloading_ = true;
      ShowDownloading(TRUE);
      SetTips(u"");
      picture_->SetImageAlpha(kDownloadingAlpha);
      FireReport(kReportDownload);
    } else {
      ShowDownloading(FALSE);
      SetTips(LoadPluginString(kShowVideoTip));
      picture_->SetImageAlpha(kShownAlpha);
    }
    picture_->SetImage(ImageRef(path));
    return S_OK;
  }

  HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) override {
    if (!event || !picture_) return Base::OnEvent(sender, event, handled, result);
    switch (event->id) {
      case FrameEvent::kMouseEnter: {
        SetBackgroundImage(GetResPathPrefix() + kHoverFrame);
        const char16_t* cursor = IsSelfOffline() || downloading_ ? u"arrow" : u"hand";
        picture_->SetCursor(cursor);
        play_->SetCursor(cursor);
        break;
      }
      case FrameEvent::kMouseLeave:
        SetBackgroundImage(GetResPathPrefix() + kNormalFrame);
        SetCursor(u"arrow");
        break;
      case FrameEvent::kClick:
        Play();
        break;
      case FrameEvent::kRightClick:
        if (result) *result = 0;
        ShowVideoMenu();
        break;
      default:
        return Base::OnEvent(sender, event, handled, result);
    }
    if (handled) *handled = TRUE;
    return S_OK;
  }

 private:
  void SetTips(const CMVStringW& tip) {
    play_->SetToolTip(tip);
    picture_->SetToolTip(tip);
  }

  void Play() { PlayVideo(CMVBSTR(title_), CMVBSTR(player_url_), CMVBSTR(real_url_)); }

  HRESULT OnMiniPicDownloaded(LONG result, UINT_PTR key, IMVData* data) {
    const std::u16string_view url(reinterpret_cast<const char16_t*>(key));
    if (!key || url != mini_url_) return S_OK;
    CMVStringW path;
    if (result == CALLBACK_RESULT_SUCCEED && data) {
      path = data->Value(kVideoPicPath);
      if (path.empty()) {
        BSTR found = nullptr;
        if (ComPtr<ISkribVideoMgr> videos = GetVideoMgr()) videos->GetLocalVideoPicPath(CMVBSTR(mini_url_), &found);
        path = CMVBSTR(found ? found : u"").Str();
        SysFreeString(found);
      }
    }
    if (path.empty()) {
      path = SKVideo::API::GetFailedVideoPicPath();
      FireReport(kReportNoPicture);
    }
    if (downloading_) {
      downloading_ = false;
      ShowDownloading(FALSE);
    }
    SetTips(LoadPluginString(kShowVideoTip));
    picture_->SetImageAlpha(kShownAlpha);
    cannot_play_->SetText(u"");
    picture_->SetImage(ImageRef(path));
    return S_OK;
  }

  void ShowVideoMenu() {
    ComPtr<ILWMenu> menu = Util::LW::Create<ILWMenu>();
    if (!menu) return;
    std::vector<const MenuEntry*> entries{&kPlayEntry, &kLinkEntry};
    if (sender_ != Util::Contact::GetSelfUin()) entries.push_back(&kReportEntry);
    for (const MenuEntry* entry : entries) {
      ComPtr<ILWMenuItem> item;
      if (FAILED(menu->CreateItem(item.Put())) || !item) continue;
      item->SetText(LoadPluginString(entry->text));
      item->SetName(entry->name);
      menu->AppendItem(item.get());
    }
    ComPtr<CSKVideoThumbnailCtrl> hold(this);
    ComPtr<ILWControlEventListener> sink =
        lw::MakeControlEventRelay([this](DWORD, ILWElement*, IMVData* record) { return OnVideoMenuCommand(record); });
    menu->SetCommandSink(sink.get(), kMenuCommandId);
    const POINT at = Util::LW::GetCursorPos();
    menu->TrackPopup(SelfFrame(), at.x, at.y, kMenuLeftAlign, nullptr);
    lw::ResetRelay(sink.get());
  }

  HRESULT OnVideoMenuCommand(IMVData* record) {
    std::u16string name;
    if (!record || !record->GetAs(lw::menu_event::kName, &name)) return S_OK;
    if (name == kPlayEntry.name) {
      Play();
    } else if (name == kLinkEntry.name) {
      CopyTextToClipboard(SelfFrame(), CMVStringW(player_url_));
    } else if (name == kReportEntry.name && sender_ != Util::Contact::GetSelfUin()) {
      Skrib::URL::OpenReportMsgWebPage(msg_id_);
    }
    return S_OK;
  }

  std::u16string title_, mini_url_, player_url_, real_url_;
  bool downloading_ = false;
  bool sized_ = false;  // LoadThumbnail gave the control its size
  UINT64 msg_id_ = 0;
  DWORD sender_ = 0;
  ComPtr<ILWImageStatic> picture_, play_;
  ComPtr<ILWStatic> cannot_play_;
  ComPtr<ILWFrame> downloading_ctrl_;
  CCallbackSinkHolder<CallbackKeySink<CSKVideoThumbnailCtrl>> download_sink_{this};
};

SKRIB_OBJECT_ENTRY(CSKVideoThumbnailCtrl);
SKRIB_LW_CLASS(CSKVideoThumbnailCtrl, u"SKVideoThumbnailCtrl");
