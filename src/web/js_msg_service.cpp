// The script message service: the actions that web pages ask for by a message id,
// a picture address or an account, with the message fetched first when the store
// lacks it.

#include <map>
#include <set>
#include <string>

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/main_panel_evt.h"
#include "core/api/main_panel_page.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/msg/api/msg_api.h"
#include "core/openers/api/page_openers.h"
#include "core/roaming/api/roaming_items.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "media/api/image_helper.h"
#include "media/api/image_mgr.h"
#include "media/api/image_types.h"
#include "media/api/music_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/guess_component.h"
#include "platform/services/url.h"
#include "platform/services/user_record_service.h"
#include "platform/services/video_player.h"
#include "timeline/api/msg_list_updating_logic.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/input_mgr.h"
#include "web/api/js_msg_service.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|JSMsgService";
constexpr char16_t kMusicTag[] = u"Skrib|Music";
constexpr int kLogLevel = 3;
constexpr UINT kWarningBox = 0x30;
constexpr LONG kReplyOk = -2;

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<BYTE> kStatus{u"cStatus"};
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
inline constexpr Key<ComPtr<IMVArray>> kMusicUrls{u"arrMusicUrl"};
inline constexpr Key<std::u16string> kShortUrl{u"strShortUrl"};

// Messages that carry the message they quote.
bool CarriesOrigin(BYTE type) { return type == 2 || type == 7 || type == 13; }

ComPtr<IMVData> StoredMsg(UINT64 id) {
  ComPtr<IMVData> rec;
  if (!UtilSkrib::Msg::QueryMsgUnAddRef(id, TRUE, rec.Put())) return nullptr;
  return rec;
}

}  // namespace

class CSkribJSMsgService final : public Service<ISkribJSMsgService, ISkribImageDownloadEvt> {
 public:
  static constexpr CLSID kClsid = "1A03FE17-BB12-410A-A6BB-522BAD88EBF9"_guid;

  HRESULT OnInit() override {
    account_key_->SetHandler(&CSkribJSMsgService::OnAccountUinReply);
    fetch_key_->SetHandler(&CSkribJSMsgService::OnMsgListReply);
    downloads_ = Listen<ISkribImageDownloadEvt>(this);
    return S_OK;
  }
  HRESULT OnExit() override {
    fetch_key_.Reset();
    downloads_ = Subscription();
    return S_OK;
  }

  HRESULT Broadcast() override {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->Broadcast(nullptr, nullptr, nullptr);
    return S_OK;
  }
  HRESULT ReBroad(UINT64 id, LPCWSTR text, ILWFrame* owner) override {
    if (text) rebroad_texts_[id] = text;
    ComPtr<IMVData> rec;
    if (!ReadyToAct(id, JSMSGACTION_REBROAD, owner, &rec)) return S_OK;
    auto input = Util::Core::GetService<ISkribInputMgr>();
    if (!input) return S_OK;
    return text ? input->ReBroadcastWithContent(id, text) : input->ReBroadcast(id);
  }
  HRESULT Comment(UINT64 id, ILWFrame* owner) override {
    ComPtr<IMVData> rec;
    if (ReadyToAct(id, JSMSGACTION_COMMENT, owner, &rec)) SKMsg::API::OpenInputWnd_CommentMsg(id, 0, nullptr);
    return S_OK;
  }
  HRESULT OpenMsgPage(UINT64 id, ILWFrame* owner) override {
    ComPtr<IMVData> rec;
    if (ReadyToAct(id, JSMSGACTION_OPENMSGPAGE, owner, &rec)) SKPage::API::OpenTotalAggregatePage(rec.get());
    return S_OK;
  }
  HRESULT PlayMusic(UINT64 id, ILWFrame* owner) override {
    ComPtr<IMVData> rec;
    if (ReadyToAct(id, JSMSGACTION_PLAYMUSIC, owner, &rec)) PlayMsgMusic(id);
    return S_OK;
  }

  HRESULT OpenImage(LPCWSTR url, ILWFrame* owner) override {
    owner_ = owner;
    auto images = Util::Core::GetService<ISkribImageMgr>();
    if (!images || !url) return S_OK;
    CMVBSTR path;
    BYTE state = 0xFF;
    images->GetImagePath(CMVBSTR(url), SkribImage::DOWNLOAD_SIZE_2000, &path, &state);
    if (!path.View().empty()) {
      OpenLocalImageFile(CMVStringW(path.View()));
    } else {
      awaited_.insert(std::u16string(url));
    }
    return S_OK;
  }
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE size, BSTR path) override {
    if (!url || size != SkribImage::DOWNLOAD_SIZE_2000) return S_OK;
    if (awaited_.erase(std::u16string(url)) == 0) return S_OK;
    if (result == kImageDownloadFailed) {
      ShowGuardedBox(owner_.get(), u"SKThumbnail_LoadingFailed");
    } else {
      OpenLocalImageFile(CMVStringW(path ? std::u16string_view(path) : std::u16string_view()));
    }
    return S_OK;
  }

  HRESULT OpenVideo(LPCWSTR title, LPCWSTR video_url, LPCWSTR play_url) override {
    ComPtr<ISkribVideoPlayer> player = Util::Core::GetSingleton<ISkribVideoPlayer>();
    if (!player) return S_OK;
    CMVBSTR t(title ? title : u""), video(video_url ? video_url : u""), play(play_url ? play_url : u"");
    if (player->IsPlayerReady()) {
      player->PlayInPlayer(t, play, video);
    } else {
      player->OpenVideoPage(play);
    }
    return S_OK;
  }
  HRESULT OpenLive(LPCWSTR title, LPCWSTR live_url, LPCWSTR play_url) override {
    return OpenVideo(title, live_url, play_url);
  }
  HRESULT OpenGuess(LPCWSTR title, LPCWSTR url, DWORD number) override {
    if (ComPtr<ISkribGuessComponent> guess = Util::Core::GetSingleton<ISkribGuessComponent>())
      guess->OpenGuess(CMVBSTR(title ? title : u""), CMVBSTR(url ? url : u""), number);
    return S_OK;
  }

  HRESULT OpenGuestPageByAccount(LPCWSTR account) override {
    pending_account_ = account ? account : u"";
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(pending_account_), &uin)) {
      SKPage::API::OpenGuestPage(uin);
      return S_OK;
    }
    auto records = Util::Core::GetService<IUserRecordService>();
    if (!records) return E_FAIL;
    ComPtr<IMVArray> accounts = Util::Data::CreateMVArray();
    accounts->Append(pending_account_);
    DWORD cookie = 0;
    records->FetchAccountInfoByIds(nullptr, accounts.get(), account_key_.get(), &cookie, nullptr);
    SKLOG(kLogLevel, kTag, u"asked the server for the uin of account %s", pending_account_.c_str());
    return S_OK;
  }
  HRESULT ShowMessageBox(LPCWSTR title, LPCWSTR text) override {
    Util::Skrib::MessageBoxExW(nullptr, text ? text : u"", title ? title : u"", kWarningBox, nullptr, nullptr);
    return S_OK;
  }

 private:
  // Fetch-before-act: true when the stored message may be acted on now (`*rec` is it).
  // A missing message is fetched and the action remembered for its arrival.
  bool ReadyToAct(UINT64 id, DWORD action, ILWFrame* owner, ComPtr<IMVData>* rec) {
    owner_ = owner;
    *rec = StoredMsg(id);
    if (!*rec) {
      SKLOG(kLogLevel, kTag, u"message %I64u is not in the message pool; fetching it first", id);
      FetchMsg(id, action);
      return false;
    }
    return !CheckMsgUnavailable(rec->get());
  }

  void FetchMsg(UINT64 id, DWORD action) {
    SKLOG(kLogLevel, kTag, u"fetch of message %I64u started", id);
    ComPtr<IMVData> wanted = Util::Data::CreateMVData();
    wanted->Set(kTweetId, id);
    wanted->Set(kTime, DWORD{0});
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    ids->Append(wanted);
    pending_[id] |= action;
    ComPtr<IMVData> held;
    // The fetcher answers at once when it holds the record after all; that answer is a reply too.
    if (fetcher_.UpdateMsgList(ids.get(), fetch_key_.get(), held.Put(), nullptr) == S_OK && held)
      OnMsgListReply(kReplyOk, 0, held.get());
  }

  HRESULT OnMsgListReply(LONG result, UINT_PTR, IMVData* reply) {
    if (result != kReplyOk || !reply) return E_FAIL;
    ComPtr<IMVArray> list;
    if (!reply->Get(kMsgList, &list) || !list) {
      SKLOG(kLogLevel, kTag, u"the contents returned by the fetch cannot be read");
      return S_OK;
    }
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!list->GetAt(i, &msg) || !msg) continue;
      const UINT64 id = msg->Value(kTweetId);
      if (id == 0) continue;
      if (CheckMsgUnavailable(msg.get())) {
        pending_.erase(id);
      } else {
        SKLOG(kLogLevel, kTag, u"fetch of message %I64u completed", id);
        DoPendingActions(id);
      }
    }
    return S_OK;
  }

  void DoPendingActions(UINT64 id) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    const DWORD bits = it->second;
    if (bits & JSMSGACTION_COMMENT) SKMsg::API::OpenInputWnd_CommentMsg(id, 0, nullptr);
    if (bits & JSMSGACTION_REBROAD) {
      auto input = Util::Core::GetService<ISkribInputMgr>();
      if (!input) return;  // the later actions wait with it
      auto text = rebroad_texts_.find(id);
      if (text != rebroad_texts_.end()) {
        input->ReBroadcastWithContent(id, text->second.c_str());
      } else {
        input->ReBroadcast(id);
      }
    }
    if (bits & JSMSGACTION_OPENMSGPAGE) {
      if (ComPtr<IMVData> rec = StoredMsg(id)) SKPage::API::OpenTotalAggregatePage(rec.get());
    }
    if (bits & JSMSGACTION_PLAYMUSIC) PlayMsgMusic(id);
    pending_[id] = 0;  // the map may have changed under the windows opened above
  }

  // True, after its box, for a message that is deleted or under review; a null one without a box.
  BOOL CheckMsgUnavailable(IMVData* rec) {
    if (!rec) return TRUE;
    CSKMsgInfoRead msg(rec);
    BYTE status = rec->Value(kStatus, BYTE{0});
    if (CarriesOrigin(msg.GetType())) {
      ComPtr<IMVData> origin;
      if (!msg.GetOriginMsgInfo(origin.Put()) || !origin) return FALSE;
      if (status == 0) status = origin->Value(kStatus, BYTE{0});
    }
    if (status == 1 || status == 3 || status == 4) {
      Util::Skrib::MessageBoxExW(owner_.get(), LoadPluginString(u"Skrib_MirevoProtocol_DelMsg").c_str(),
                                 LoadPluginString(u"Skrib_SettingCenter_MsgBoxTipTitle").c_str(), kWarningBox, nullptr,
                                 nullptr);
      return TRUE;
    }
    if (status == 2) {
      ShowGuardedBox(nullptr, u"Skrib_MirevoProtocol_VerifyMsg");
      return TRUE;
    }
    return FALSE;
  }

  // One box of the guarded kinds at a time.
  void ShowGuardedBox(ILWFrame* owner, const char16_t* text_key) {
    if (box_guard_) return;
    box_guard_ = 1;
    ComPtr<ILWFrame> hold(owner);
    Util::Skrib::MessageBoxExW(owner, LoadPluginString(text_key).c_str(),
                               LoadPluginString(u"Skrib_SettingCenter_MsgBoxTipTitle").c_str(), kWarningBox, nullptr,
                               nullptr);
    box_guard_ = 0;
  }

  void PlayMsgMusic(UINT64 id) {
    ComPtr<IMVData> rec = StoredMsg(id);
    if (!rec) return;
    ComPtr<IMVArray> musics;
    rec->Get(kMusicUrls, &musics);
    auto player = Util::Core::GetService<ISkribMusicMgr>();
    if (!player) return;
    ComPtr<IMVData> music;
    for (DWORD i = 0; musics && i < musics->GetCount() && !music; ++i) {
      ComPtr<IMVData> entry;
      if (musics->GetAt(i, &entry) && entry) music = entry;
    }
    if (!music) return;
    if (GetRoamingValue(AdvConfig::EntryId::ShowSkribPanel, 1) != 0) {
      ::RaiseHostPanel();
      CMVBSTR page(com::GuidToString(MainPanelPage::ID::guidSkrib));
      FireNamed(u"ActivePage", &ISkribMainPanelEvt::ActivePage, page.get());
      SKLOG(kLogLevel, kMusicTag, u"timeline上触发播放！");
      player->PlayMusic(id, music.get());
    } else {
      std::u16string url;
      music->Get(kShortUrl, &url);
      Util::URL::OpenUrlInIM(url.c_str(), Util::URL::kModifyNone, u"Skrib_MusicShare");
    }
  }

  HRESULT OnAccountUinReply(LONG, UINT_PTR, IMVData*) {
    DWORD uin = 0;
    if (SKUser::API::QueryUinBySKAccount(CMVStringW(pending_account_), &uin)) SKPage::API::OpenGuestPage(uin);
    return S_OK;
  }

  std::u16string pending_account_;
  CCallbackSinkHolder<CallbackKeySink<CSkribJSMsgService>> account_key_{this};
  CMsgListUpdatingLogic fetcher_;
  CCallbackSinkHolder<CallbackKeySink<CSkribJSMsgService>> fetch_key_{this};
  std::map<UINT64, DWORD> pending_;
  std::map<UINT64, std::u16string> rebroad_texts_;
  ComPtr<ILWFrame> owner_;
  Subscription downloads_;
  std::set<std::u16string> awaited_;
  DWORD box_guard_ = 0;
};

SKRIB_OBJECT_ENTRY(CSkribJSMsgService);
