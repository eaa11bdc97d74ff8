// The buddies' newest-message manager: the show rules of the host's places over the
// records of the buddies' and groups' managers, the click and show bookkeeping, the
// refresh with its one load of the buddies' message file, and at shut-down the save
// of the message store.

#include "host/api/buddy_skrib_info_mgr.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "core/api/singleton.h"
#include "core/lookups/api/lookups.h"
#include "data/api/msg_query.h"
#include "data/config/api/common_csc_mgr.h"
#include "host/api/chat_frame_ctrl.h"
#include "host/buddies/load_friend_msg_task.h"
#include "host/buddies/newest_places.h"
#include "media/api/image_helper.h"
#include "media/api/image_mgr.h"
#include "net/api/cs_callback_sink.h"
#include "net/api/users/cs_0xf7e1.h"
#include "platform/os/clock.h"
#include "platform/services/chat_frame_ext.h"
#include "platform/services/control_bits.h"
#include "platform/services/newest_msg_recorder.h"
#include "platform/taskline/async_loops.h"
#include "platform/taskline/weak_ptr.h"
#include "timeline/api/buddy_newest_evt.h"
#include "timeline/api/skrib_for_group_mgr.h"
#include "timeline/api/skrib_for_zimo_mgr.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace host {

namespace {

constexpr char16_t kCountTag[] = u"COUNT_TIME_FORTEST";
constexpr char16_t kNewestTag[] = u"Skrib|Newest";
constexpr char16_t kZimoNewestTag[] = u"SKMsg|ZimoNewest";
constexpr char16_t kBuddyListTag[] = u"CBuddySkribInfoMgr::IsShowNewestMsgInBuddyList";
constexpr char16_t kMiniCardTag[] = u"CBuddySkribInfoMgr::IsShowNewestMsgInMiniCard";
// The part of the user info that FetchBuddyUserInfo asks for; FetchBuddyUserInfoEx lets the caller
// choose other flags.
constexpr DWORD kUserInfoFlags = 0xE0;
constexpr BYTE kStatusDeleted = 3;
constexpr DWORD kSecondsPerDay = 24 * 60 * 60;
// The store argument shared by the lookup and by each AddMsgRef call here, so a message is counted
// in the same store in which it was found.
constexpr int kStore = 1;

// Times kept as fields of a buddy's record, apart from the last one, which belongs to a group
// member's record. They have no storage of their own, so without a record they can be neither
// written nor read.
inline constexpr Key<DWORD> kLastShowInBuddy{u"dwLastShowInBuddyTime"};
inline constexpr Key<DWORD> kLastShowInChat{u"dwLastShowInAIOTime"};
inline constexpr Key<DWORD> kChatTopLastClick{u"dwAIOTopLastClickTime"};
inline constexpr Key<DWORD> kGroupLastClick{u"dwLastClickTime"};

// Null stands for every failure alike: the buddies' manager is not running, it refuses, or it has
// no record. Callers need just one test.
ComPtr<IMVData> BuddyRecord(DWORD uin) {
  ComPtr<ISkribForZimoMgr> buddies;
  ComPtr<IMVData> record;
  if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies || FAILED(buddies->GetNewestMsg(uin, record.Put()))) return {};
  return record;
}

ComPtr<IMVData> GroupRecord(DWORD member) {
  ComPtr<ISkribForGroupMgr> groups;
  ComPtr<IMVData> record;
  if (!QuerySkribForGroupMgr(groups.Put()) || !groups || FAILED(groups->GetGroupNewestMsg(member, record.Put())))
    return {};
  return record;
}

bool SwitchOn() { return Util::Misc::IsServerControlBitOn(newest::kCtrlBitBuddySkrib) != FALSE; }

// A record without the reply flags reads as 0xFF, so the masked bits count as set and the record
// does not pass. Only a record that carries the field with those bits at 0 is shown.
bool FlagsClear(IMVDataRead* record) {
  return (record->Value(NewestKey::kReplyFlags, BYTE{0xFF}) & newest::kReplyFlagMask) == 0;
}

// Messages older than the configured number of whole days do not show; the rule is
// off without a configuration or with a number below 1.
bool IsMsgOutOfDate(DWORD time) {
  // Only whole days count, and the limit itself still shows. With days_out 3, a message aged 3
  // days and 23 hours gives days = 3, and 3 > 3 is false; at 4 full days (345600 seconds) 4 > 3
  // holds and it is out of date.
  ComPtr<ISkribCommonCSCMgr> config;
  ComPtr<IMVData> section;
  if (!GetCommonCSCMgr(config.Put()) || !config ||
      FAILED(config->GetConfigSection(CMVBSTR(kCscSectionBuddy), section.Put())) || !section)
    return false;
  const INT days_out = section->Value(kCscDaysOutNum, INT{0});
  const DWORD now = static_cast<DWORD>(GetRegulatedTime());
  // A message stamped later than the local idea of now is current. Without this test the unsigned
  // subtraction below would wrap to a huge age and hide it.
  if (now < time) return false;
  const DWORD days = (now - time) / kSecondsPerDay;
  return days_out >= 1 && days > static_cast<DWORD>(days_out);
}

// The recorder is optional: callers pass the singleton unchecked, and a null one just means that
// no reason is recorded.
void ReportNotShown(INewestMsgRecorder* trace, DWORD uin, DWORD reason) {
  if (trace) trace->ReportNotShownReason(uin, reason);
}

// A look at the store takes no reference: one taken and given back would remove a record nobody else counted.
bool StoredMsg(UINT64 id, IMVData** out) { return id && UtilSkrib::Msg::QueryMsgUnAddRef(id, kStore, out) && *out; }

// The picture shown for a local one: the stand-ins of forbidden and unviewable pictures.
constexpr BYTE kPictureForbidden = 1, kPictureUnviewable = 2;
std::u16string ShownPicture(const std::u16string& local, BYTE state) {
  const BYTE size = SkribImage::DOWNLOAD_SIZE_240;
  std::u16string chosen = local;
  if (state == kPictureForbidden) chosen = GetForbiddenImagePath(size, TRUE);
  if (state == kPictureUnviewable) chosen = GetUnlookImagePath(size, TRUE);
  const std::u16string thumb = LoadImageFile(chosen, FALSE);
  return thumb.empty() ? chosen : thumb;
}

/// Hands the host's chat window a news bar of one kind.
class CChatBarSink final : public com::Object<IChatFrameNewsBar, IChatFrameNewsBarSide, IChatFrameCompactBar> {
 public:
  explicit CChatBarSink(DWORD kind) : kind_(kind) {}
  // The gate is the sink's only tie to the manager. An empty gate makes GetChatFrameCtrl offer no
  // bar, which is how the manager's destructor switches off a sink that is still referenced
  // elsewhere.
  void SetGate(std::function<bool(DWORD uin)> gate) { gate_ = std::move(gate); }

  // Having no bar to offer is not an error: a closed gate, a missing parent or a bar that cannot
  // be set up answers S_OK and leaves *out as it was. Only missing data is refused, because the
  // buddy's number comes from it.
  HRESULT GetChatFrameCtrl(DWORD, DWORD, IMVData* data, ILWFrame* parent, IUnknown** out) override {
    if (!data) return E_INVALIDARG;
    const DWORD uin = data->Value(Key<DWORD>{u"dwUin"});
    if (!gate_ || !gate_(uin) || !parent || !out) return S_OK;
    ComPtr<ISkribChatFrameCtrl> bar = Util::Core::CreateObject<ISkribChatFrameCtrl>();
    // The order matters: the bar must know its buddy and kind before OnCreate. If either call
    // fails, the ComPtr drops the half-made bar here and the caller sees none.
    if (!bar || FAILED(bar->SetBuddy(uin, kind_)) || FAILED(bar->OnCreate(parent, nullptr))) return S_OK;
    *out = ComPtr<IUnknown>(static_cast<IUnknown*>(bar.get())).Detach();
    return S_OK;
  }

 private:
  DWORD kind_;
  std::function<bool(DWORD)> gate_;
};

}  // namespace

// Answers what each place of the host may show of a buddy or group member. The records belong to
// the buddies' and group managers and are looked up anew on every call; this class keeps only
// waiting previews, user-info requests and the first-refresh flag. Show questions run through the
// switch, the record, its flags, the click time and the age; clicks are written back into the
// record and announced through ISkribBuddyNewestEvt.
class CBuddySkribInfoMgr final
    : public Service<IBuddySkribInfoMgr, ISkribImageDownloadEvt, IChatFrameContentEvt, IChatFrameContentAllEvt> {
 public:
  static constexpr CLSID kClsid = "CFF08C84-13EE-4432-9AB7-4BA9269D68C2"_guid;

  CBuddySkribInfoMgr() {
    user_info_sink_->SetHandler(&CBuddySkribInfoMgr::OnUserInfoFetched);
    // The gates hold a bare `this`, and the sinks are reference-counted objects that listeners may
    // share, so the destructor has to take the gates away again.
    for (CChatBarSink* sink : {full_bar_.get(), compact_bar_.get()})
      sink->SetGate([this](DWORD uin) { return ShouldShowInChatWindow(uin); });
  }
  // Weak pointers go first, so that a follow-up of the message load still waiting in the main loop
  // finds no manager. Then the gates are emptied, since a sink may outlive this object and would
  // otherwise call into freed memory.
  ~CBuddySkribInfoMgr() override {
    weak_factory_.InvalidateWeakPtrs();
    for (CChatBarSink* sink : {full_bar_.get(), compact_bar_.get()}) sink->SetGate({});
  }

  HRESULT OnInit() override {
    listeners_.push_back(Listen<ISkribImageDownloadEvt>(this));
    ComPtr<IMVData> filter = ChatFrameExtMatch::MakeCfgData({ChatFrameEvent::kUpdateContent});
    listeners_.push_back(Listen<IChatFrameContentEvt>(this, GUID_NULL, reinterpret_cast<DWORD_PTR>(filter.get())));
    listeners_.push_back(Listen<IChatFrameContentAllEvt>(this));
    // One full-bar object serves two listening points, the news bar and its side variant; the
    // compact bar has its own sink. All three are registered under this manager's interface id as
    // the source.
    IUnknown* full = static_cast<IChatFrameNewsBar*>(full_bar_.get());
    listeners_.emplace_back(IChatFrameNewsBar::kIid, full, IBuddySkribInfoMgr::kIid);
    listeners_.emplace_back(IChatFrameNewsBarSide::kIid, full, IBuddySkribInfoMgr::kIid);
    listeners_.emplace_back(IChatFrameCompactBar::kIid, static_cast<IChatFrameCompactBar*>(compact_bar_.get()),
                            IBuddySkribInfoMgr::kIid);
    return S_OK;
  }

  HRESULT OnExit() override {
    // Subscriptions end before the save, so no further events are delivered through them while the
    // manager shuts down.
    listeners_.clear();
    UtilSkrib::Msg::SaveMsg194();
    return S_OK;
  }

  // The chat window asks whether it has news of the buddy (event 10 only).
  HRESULT OnChatFrameUpdateContent(DWORD uin, DWORD event, IMVData* data) override {
    if (event != ChatFrameEvent::kUpdateContent) return S_OK;
    if (!data) return E_INVALIDARG;
    // The presence of the array is the answer, not its content: an empty one says there is news.
    // Without news the field is left unset.
    if (ShouldShowInChatWindow(uin)) data->Set(kChatUpdateContent, Util::Data::CreateMVArray());
    return S_OK;
  }

  // S_OK means *path is the picture to show; S_FALSE means it is the default picture and
  // OnImagePreviewDownloadComplete will follow when the download is reported. In both cases the
  // caller owns the returned string.
  HRESULT GetImagePreviewPath(BSTR url, BSTR* path, DWORD) override {
    if (!path) return E_INVALIDARG;
    ComPtr<ISkribImageMgr> images = GetImageMgr();
    if (!images) return E_FAIL;
    CMVBSTR local;
    BYTE state = 0xFF;
    images->GetImagePath(url, SkribImage::DOWNLOAD_SIZE_240, &local, &state);
    HRESULT hr = S_OK;
    std::u16string shown;
    if (!local.View().empty()) {
      shown = ShownPicture(local.Str(), state);
    } else {
      const std::u16string wanted = CMVBSTR(url).Str();
      // Each address waits once, however many bars ask for it, because its completion is announced
      // to all listeners with a single event.
      if (std::find(pending_previews_.begin(), pending_previews_.end(), wanted) == pending_previews_.end())
        pending_previews_.push_back(wanted);
      shown = GetDefaultImagePath(SkribImage::DOWNLOAD_SIZE_240, TRUE);
      hr = S_FALSE;
    }
    *path = CMVBSTR(shown).Detach();
    return hr;
  }

  // A picture that a chat window's bar waits for arrived.
  HRESULT OnDownloadImageComplete(BYTE result, BSTR url, BYTE, BSTR) override {
    // Downloads of the whole plug-in arrive here, so those nobody asked a preview for are dropped.
    // The address leaves the list whatever the result was, and a later request can queue it again.
    const std::u16string arrived = CMVBSTR(url).Str();
    auto found = std::find(pending_previews_.begin(), pending_previews_.end(), arrived);
    if (found == pending_previews_.end()) return S_OK;
    pending_previews_.erase(found);
    if (arrived.empty()) return S_OK;
    // The default picture stays the preview if the download failed or the file cannot be found, so
    // listeners get the event with something to draw, and `result` tells them how it went.
    std::u16string preview = GetDefaultImagePath(SkribImage::DOWNLOAD_SIZE_240, TRUE);
    if (ComPtr<ISkribImageMgr> images = GetImageMgr()) {
      CMVBSTR local;
      BYTE state = 0xFF;
      if (SUCCEEDED(images->QueryImagePath(url, SkribImage::DOWNLOAD_SIZE_240, &local, &state)) &&
          !local.View().empty())
        preview = ShownPicture(local.Str(), state);
    }
    FireNamed(u"OnImagePreviewDownloadComplete", &ISkribBuddyNewestEvt::OnImagePreviewDownloadComplete, result,
              CMVBSTR(arrived).get(), CMVBSTR(preview).get());
    return S_OK;
  }

  // The temporary record lives until the whole expression ends, so the raw pointer stays valid
  // during the call. A missing record is answered with FALSE and S_OK, not with an error.
  HRESULT HasNewestMsg(DWORD uin, BOOL* out) override { return HasRecordWithClearFlags(BuddyRecord(uin).get(), out); }

  HRESULT GetNewestMsgTime(DWORD uin, DWORD* time, DWORD place) override {
    if (!time) return E_INVALIDARG;
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) return E_FAIL;
    return ReadTime(record.get(), uin, place, time);
  }

  HRESULT GetNewestMsg(DWORD uin, IMVData** msg, DWORD place) override {
    if (!msg) return E_INVALIDARG;
    *msg = nullptr;
    if (!PeekNewestMsg(uin, place, msg)) return E_FAIL;
    // Besides the COM reference in *msg, the caller receives one reference in the message store
    // and has to give it back. The list, picture and source queries below take no store reference.
    UtilSkrib::Msg::AddMsgRef(CSKMsgInfoRead(*msg).GetTweetID(), kStore);
    return S_OK;
  }

  // The result can be shorter than `uins`: buddies without a stored message and deleted messages
  // are left out, so positions in the two arrays do not correspond. If nothing remains, the answer
  // is E_FAIL and *msgs stays null.
  HRESULT GetNewestMsgList(IMVArray* uins, IMVArray** msgs, DWORD place) override {
    if (!uins || !msgs) return E_INVALIDARG;
    *msgs = nullptr;
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < uins->GetCount(); ++i) {
      DWORD uin = 0;
      ComPtr<IMVData> msg;
      if (!uins->GetAt(i, &uin) || !PeekNewestMsg(uin, place, msg.Put())) continue;
      if (CSKMsgInfoRead(msg.get()).GetStatus() != kStatusDeleted) out->Append(msg);
    }
    if (out->GetCount() == 0) return E_FAIL;
    *msgs = out.Detach();
    return S_OK;
  }

  HRESULT GetNewestMsgPicUrls(DWORD uin, IMVArray** urls, DWORD place) override {
    if (!urls) return E_INVALIDARG;
    *urls = nullptr;
    ComPtr<IMVData> msg;
    if (!PeekNewestMsg(uin, place, msg.Put())) return E_FAIL;
    ComPtr<IMVArray> found;
    if (!CSKMsgInfoRead(msg.get()).GetPicUrls(found.Put()) || !found) return E_FAIL;
    *urls = found.Detach();
    return S_OK;
  }

  HRESULT GetNewestMsgSource(DWORD uin, BSTR* text, DWORD place) override {
    if (!text) return E_INVALIDARG;
    ComPtr<IMVData> msg;
    if (!PeekNewestMsg(uin, place, msg.Put())) return E_FAIL;
    CSKMsgInfoRead reader(msg.get());
    ::GetMsgSourceText(reader.GetFrom(), reader.GetPubFrom(), text);
    return S_OK;
  }

  HRESULT SetLastShowInBuddyTime(DWORD uin, DWORD time) override { return Write(uin, kLastShowInBuddy, time); }
  HRESULT GetLastShowInBuddyTime(DWORD uin, DWORD* time) override { return Read(uin, kLastShowInBuddy, time); }
  HRESULT SetLastShowInAIOTime(DWORD uin, DWORD time) override { return Write(uin, kLastShowInChat, time); }
  HRESULT GetLastShowInAIOTime(DWORD uin, DWORD* time) override { return Read(uin, kLastShowInChat, time); }

  HRESULT SetLastClickTime(DWORD uin, DWORD time, DWORD place) override {
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) {
      SKLOG(3, u"CBuddySkribInfoMgr::SetLastClickTime error", u"no record of uin %lu", uin);
      return E_FAIL;
    }
    HRESULT hr = S_OK;
    // A place without a click field of its own stores nothing, yet the click is still announced
    // below. A failed write returns before the event, so listeners do not hear of a click that was
    // not kept.
    if (const Key<DWORD>* field = newest::ClickTimeKey(place)) {
      hr = record->Set(*field, time);
      if (FAILED(hr)) return hr;
    }
    FireClicked(uin, time);
    return hr;
  }

  HRESULT GetLastClickTime(DWORD uin, DWORD* time, DWORD place) override {
    if (!time) return E_INVALIDARG;
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) return E_FAIL;
    // For a place without a click field the answer is S_OK and *time is not written; the caller
    // should set it beforehand.
    if (const Key<DWORD>* field = newest::ClickTimeKey(place)) record->Get(*field, time);
    return S_OK;
  }

  HRESULT SetAIOTopLastClickTime(DWORD uin, DWORD time) override {
    const HRESULT hr = Write(uin, kChatTopLastClick, time);
    if (SUCCEEDED(hr)) FireClicked(uin, time);
    return hr;
  }
  HRESULT GetAIOTopLastClickTime(DWORD uin, DWORD* time) override { return Read(uin, kChatTopLastClick, time); }

  // The first call past the switch loads the buddies' saved messages before it asks for new ones,
  // on the logic thread if there is one; later calls go straight to the request. S_OK means that
  // the refresh was started, not that messages have arrived.
  HRESULT UpdateAllNewestMsg(BOOL local_user, IMVData* scene) override {
    SKLOG(3, kCountTag, u"UpdateAllNewestMsg   Begin:%lu", GetTickCount());
    if (!SwitchOn()) {
      SKLOG(3, kZimoNewestTag, u"master switch off: the buddies' newest messages are not refreshed");
      return E_FAIL;
    }
    SKLOG(3, kNewestTag, u"use son thread to pull newest msg 0 --->updating=%d", first_refresh_done_ ? 1 : 0);
    if (!first_refresh_done_) {
      Taskline::MessageLoop* logic = Util::Misc::GetLogicThreadLoop();
      if (!logic) {
        SKLOG(3, kNewestTag, u"use main thread to pull newest msg 2");
        UtilSkrib::Msg::LoadZimoFriendMsg();
        // Same order as in the posted follow-up: first the places learn of the saved messages,
        // then newer ones are requested.
        FriendMsgLoaded();
        UpdateAllNewestMsgMain(local_user, scene);
      } else {
        SKLOG(3, kNewestTag, u"use son thread to pull newest msg 1");
        // The scene must outlive this call because the follow-up uses it later; the captured
        // ComPtr holds it until then. The manager itself is captured weakly, so a pending load
        // does not keep it alive.
        ComPtr<IMVData> keep(scene);
        auto then = Taskline::MakeTask([weak = weak_factory_.GetWeakPtr(), local_user, keep] {
          if (CBuddySkribInfoMgr* self = weak.get()) {
            self->FriendMsgLoaded();
            self->UpdateAllNewestMsgMain(local_user, keep.get());
          }
        });
        logic->PostTask(std::make_unique<LoadFriendMsgTask>(&UtilSkrib::Msg::LoadZimoFriendMsg,
                                                            Util::Misc::GetMainThreadLoop(), std::move(then)));
      }
      // Set as soon as the load is posted, not when it ends, so a second refresh in between cannot
      // post the load again. It takes the other branch and requests at once, even if the saved
      // messages are still being read.
      first_refresh_done_ = true;
    } else {
      SKLOG(3, kNewestTag, u"use main thread to pull newest msg 3");
      UpdateAllNewestMsgMain(local_user, scene);
    }
    SKLOG(3, kCountTag, u"UpdateAllNewestMsg   end:%lu", GetTickCount());
    return S_OK;
  }

  HRESULT IsShowNewestMsgInBuddyList(DWORD uin, BOOL* show, BOOL check_local) override {
    return ShowRule(uin, show, check_local, NewestPlace::kBuddyList, kBuddyListTag);
  }
  HRESULT IsShowNewestMsgInMiniCard(DWORD uin, BOOL* show, BOOL check_local) override {
    return ShowRule(uin, show, check_local, NewestPlace::kMiniCard, kMiniCardTag);
  }

  // A looser rule than IsShowNewestMsgInMiniCard: neither click time nor age counts, only the
  // switch, the record and its flags.
  HRESULT IsNeedShowSkribInMiniCard(DWORD uin, BOOL* show) override {
    if (!show) return E_INVALIDARG;
    *show = FALSE;
    if (!SwitchOn()) return S_OK;
    SKLOG(3, kZimoNewestTag, u"mini card: judging whether to show the messages of %lu", uin);
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) {
      SKLOG(3, kZimoNewestTag, u"mini card: no local data of %lu, nothing to show", uin);
      return S_OK;
    }
    if (!FlagsClear(record.get())) {
      SKLOG(3, kZimoNewestTag, u"mini card: the flag of %lu is off, nothing to show", uin);
      return S_OK;
    }
    *show = TRUE;
    newest::NewestEntry entry;
    // A yes has a side effect: the message of the mini card's place gains one store reference. If
    // the record has no entry for that place, the answer is still TRUE and nothing is counted.
    if (newest::ReadNewest(record.get(), NewestPlace::kMiniCard, &entry)) UtilSkrib::Msg::AddMsgRef(entry.id, kStore);
    SKLOG(3, kZimoNewestTag, u"mini card: the messages of %lu are to show", uin);
    return S_OK;
  }

  HRESULT IsNewestMsgOutOfDate(DWORD uin, BOOL* out, DWORD place) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVData> record = BuddyRecord(uin);
    newest::NewestEntry entry;
    if (!record || !newest::ReadNewest(record.get(), place, &entry)) return E_FAIL;
    *out = IsMsgOutOfDate(entry.time) ? TRUE : FALSE;
    return S_OK;
  }

  HRESULT FetchBuddyUserInfo(DWORD uin, BOOL force) override {
    return FetchBuddyUserInfoEx(uin, force, kUserInfoFlags);
  }

  // S_OK also when nothing is sent. `force` repeats a finished fetch but does not double a running
  // one. The flags are not part of the check: after a successful fetch, other flags need `force`
  // to be sent.
  HRESULT FetchBuddyUserInfoEx(DWORD uin, BOOL force, DWORD flags) override {
    if (fetched_users_.count(uin) && !force) return S_OK;
    if (pending_users_.count(uin)) return S_OK;
    auto job = std::make_unique<Cs0xf7e1::CCsJob>();
    if (FAILED(job->SendSubCmd0xf7e1(uin, flags, user_info_sink_.get(), nullptr))) return E_FAIL;
    // The map owns the job while it runs and marks the user as pending; a job that could not be
    // sent is destroyed here and leaves no mark, so the next call tries again.
    pending_users_[uin] = std::move(job);
    return S_OK;
  }

  // The group's counterpart of ShowRule, on the member's record and the general place. It has no
  // stored-message check and a single click field for all places.
  HRESULT IsShowNewestMsgInGroup(DWORD member, BOOL* show, DWORD) override {
    if (!show) return E_INVALIDARG;
    *show = FALSE;
    ComPtr<INewestMsgRecorder> trace = Util::Core::GetSingleton<INewestMsgRecorder>();
    // The comma expression records the reason and then yields S_OK: not showing is a normal
    // answer, told through *show alone.
    if (!SwitchOn()) return ReportNotShown(trace.get(), member, NotShownReason::kSwitchOff), S_OK;
    ComPtr<IMVData> record = GroupRecord(member);
    if (!record) return ReportNotShown(trace.get(), member, NotShownReason::kNoRecord), S_OK;
    if (!FlagsClear(record.get())) return ReportNotShown(trace.get(), member, NotShownReason::kFlagsNotClear), S_OK;
    newest::NewestEntry entry;
    newest::ReadNewest(record.get(), NewestPlace::kGeneral, &entry);
    if (record->Value(kGroupLastClick) == entry.time)
      return ReportNotShown(trace.get(), member, NotShownReason::kClicked), S_OK;
    if (IsMsgOutOfDate(entry.time)) return ReportNotShown(trace.get(), member, NotShownReason::kOutOfDate), S_OK;
    *show = TRUE;
    return S_OK;
  }

  HRESULT GetGroupNewestMsgTime(DWORD member, DWORD* time) override {
    if (!time) return E_INVALIDARG;
    ComPtr<IMVData> record = GroupRecord(member);
    if (!record) return E_FAIL;
    return ReadTime(record.get(), member, NewestPlace::kGeneral, time);
  }

  HRESULT HasGroupNewestMsg(DWORD member, BOOL* out) override {
    return HasRecordWithClearFlags(GroupRecord(member).get(), out);
  }

  // Both outputs are optional. Unlike GetGroupNewestMsgTime, an entry with id 0 is not refused
  // here, so a caller that needs the message must check the id.
  BOOL GetGroupNewestMsgIdAndTime(DWORD member, UINT64* id, DWORD* time) override {
    ComPtr<IMVData> record = GroupRecord(member);
    newest::NewestEntry entry;
    if (!record || !newest::ReadNewest(record.get(), NewestPlace::kGeneral, &entry)) return FALSE;
    if (id) *id = entry.id;
    if (time) *time = entry.time;
    return TRUE;
  }

  HRESULT SetGroupLastClickTime(DWORD member, DWORD time) override {
    ComPtr<IMVData> record = GroupRecord(member);
    if (!record) return E_FAIL;
    const HRESULT hr = record->Set(kGroupLastClick, time);
    if (SUCCEEDED(hr)) FireClicked(member, time);
    return hr;
  }

  HRESULT GetGroupNewestRecord(DWORD member, IMVData** out) override {
    if (!out) return E_INVALIDARG;
    *out = GroupRecord(member).Detach();
    return *out ? S_OK : E_FAIL;
  }

 private:
  // The chat window is gated on the buddy list's place: a message shows there once.
  bool ShouldShowInChatWindow(DWORD uin) {
    BOOL has = FALSE, old = TRUE;
    if (FAILED(HasNewestMsg(uin, &has)) || !has) return false;
    // `old` starts as TRUE and a failure counts as out of date, so a buddy without an entry for
    // the place gets no bar.
    if (FAILED(IsNewestMsgOutOfDate(uin, &old, NewestPlace::kBuddyList)) || old) return false;
    ComPtr<IMVData> msg;
    if (!PeekNewestMsg(uin, NewestPlace::kBuddyList, msg.Put())) return false;
    const DWORD time = CSKMsgInfoRead(msg.get()).GetTime();
    DWORD shown = 0;
    GetLastShowInAIOTime(uin, &shown);
    // Strictly newer: with a last shown time of 1000, a message of 1000 stays away and one of 1001
    // shows. This check writes nothing; the gate closes only when SetLastShowInAIOTime stores the
    // message's time, so asking repeatedly is harmless.
    return time > shown;
  }

  static HRESULT HasRecordWithClearFlags(IMVData* record, BOOL* out) {
    if (!out) return E_INVALIDARG;
    *out = SwitchOn() && record && FlagsClear(record) ? TRUE : FALSE;
    return S_OK;
  }

  static HRESULT ReadTime(IMVData* record, DWORD uin, DWORD place, DWORD* time) {
    newest::NewestEntry entry;
    // An entry with id 0 names no message, so its time is not handed out.
    if (!newest::ReadNewest(record, place, &entry) || !entry.id) return E_FAIL;
    *time = entry.time;
    SKLOG(3, kZimoNewestTag, u"newest message of %lu: id %llu, time %lu", uin, entry.id, entry.time);
    return S_OK;
  }

  // Shared by the setters of single time fields; they differ only in the key. No record is created
  // for an unknown buddy: the write fails with E_FAIL.
  static HRESULT Write(DWORD uin, const Key<DWORD>& field, DWORD value) {
    ComPtr<IMVData> record = BuddyRecord(uin);
    return record ? record->Set(field, value) : E_FAIL;
  }
  static HRESULT Read(DWORD uin, const Key<DWORD>& field, DWORD* value) {
    if (!value) return E_INVALIDARG;
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) return E_FAIL;
    return record->Get(field, value) ? S_OK : E_FAIL;
  }

  static void FireClicked(DWORD uin, DWORD time) {
    FireNamed(u"OnSkribClicked", &ISkribBuddyNewestEvt::OnSkribClicked, uin, time);
  }

  // The rule of the buddy list and the mini card, each with its own place and click time.
  HRESULT ShowRule(DWORD uin, BOOL* show, BOOL check_local, DWORD place, const char16_t* tag) {
    if (!show) return E_INVALIDARG;
    *show = FALSE;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======1===:%lu", uin);
    ComPtr<INewestMsgRecorder> trace = Util::Core::GetSingleton<INewestMsgRecorder>();
    if (!SwitchOn()) return ReportNotShown(trace.get(), uin, NotShownReason::kSwitchOff), S_OK;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======2===:%lu", uin);
    ComPtr<IMVData> record = BuddyRecord(uin);
    if (!record) return ReportNotShown(trace.get(), uin, NotShownReason::kNoRecord), S_OK;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======3===:%lu", uin);
    if (!FlagsClear(record.get())) return ReportNotShown(trace.get(), uin, NotShownReason::kFlagsNotClear), S_OK;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======4===:%lu", uin);
    newest::NewestEntry entry;
    newest::ReadNewest(record.get(), place, &entry);
    // With `check_local` the message itself must be in the store, not just named by the record.
    // Before the saved messages are loaded this can say no; FriendMsgLoaded then makes the places
    // ask again.
    if (check_local) {
      SKLOG(3, tag, u"BEGIN UIN DWUIN ======5===uin:%lu,dwNewestTime:%lu", uin, entry.time);
      ComPtr<IMVData> msg;
      if (entry.time == 0 || !StoredMsg(entry.id, msg.Put()))
        return ReportNotShown(trace.get(), uin, NotShownReason::kNotStored), S_OK;
      SKLOG(3, tag, u"BEGIN UIN DWUIN ======6===:%lu", uin);
    }
    DWORD clicked = 0;
    if (const Key<DWORD>* field = newest::ClickTimeKey(place)) record->Get(*field, &clicked);
    // Equality, not order: a click is stored as the time of the clicked message. Clicked at 1000,
    // the message of 1000 is hidden, and a newer one of 1500 shows again because 1000 differs from
    // 1500. An entry time of 0 with no click also ends here, as 0 equals 0.
    if (clicked == entry.time) return ReportNotShown(trace.get(), uin, NotShownReason::kClicked), S_OK;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======7===:%lu", uin);
    if (IsMsgOutOfDate(entry.time)) return ReportNotShown(trace.get(), uin, NotShownReason::kOutOfDate), S_OK;
    SKLOG(3, tag, u"BEGIN UIN DWUIN ======8===:%lu", uin);
    *show = TRUE;
    return S_OK;
  }

  // The buddies' saved messages are readable now: the places that asked before the load
  // found none of them and ask again for the buddies this event names.
  static void FriendMsgLoaded() {
    ComPtr<ISkribForZimoMgr> buddies;
    ComPtr<IMVArray> uins;
    if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies || FAILED(buddies->GetCachedUins(TRUE, uins.Put())) || !uins)
      return;
    SKLOG(3, kNewestTag, u"the buddies' saved messages are loaded: %lu buddies", uins->GetCount());
    FireNamed(u"OnNewestMsgUpdate", &ISkribBuddyNewestEvt::OnNewestMsgUpdate, uins.get(), 0);
  }

  void UpdateAllNewestMsgMain(BOOL local_user, IMVData* scene) {
    SKLOG(3, u"CBuddySkribInfoMgr::UpdateAllNewestMsgMain", u"%s", u"");
    ComPtr<ISkribForZimoMgr> buddies;
    if (!QuerySkribForZimoMgr(buddies.Put()) || !buddies) return;
    if (local_user) {
      buddies->UpdateNewestMsgWithLocalUser(scene);
    } else {
      buddies->UpdateNewestMsgWithNewUser(scene);
    }
  }

  HRESULT OnUserInfoFetched(LONG result, UINT_PTR, IMVData* reply) {
    if (!reply) return E_INVALIDARG;
    const DWORD uin = reply->Value(Key<DWORD>{u"dwUin"});
    // The request is over whatever its result, so the user is no longer pending. Only a success
    // marks him as fetched; after a failure the next call asks again even without `force`.
    pending_users_.erase(uin);
    if (result == CALLBACK_RESULT_SUCCEED) fetched_users_.insert(uin);
    return S_OK;
  }

  // Addresses whose preview was answered with the default picture, without duplicates;
  // OnDownloadImageComplete takes them out.
  std::vector<std::u16string> pending_previews_;
  ComPtr<CChatBarSink> full_bar_ = com::Make<CChatBarSink>(kChatBarFull);
  ComPtr<CChatBarSink> compact_bar_ = com::Make<CChatBarSink>(kChatBarCompact);
  std::vector<Subscription> listeners_;
  // Users whose info arrived during this manager's life; entries are not removed, so only `force`
  // fetches them again.
  std::set<DWORD> fetched_users_;
  std::map<DWORD, std::unique_ptr<Cs0xf7e1::CCsJob>> pending_users_;
  CCallbackSinkHolder<CallbackKeySink<CBuddySkribInfoMgr>> user_info_sink_{this};
  // Set by the first refresh past the master switch. The message store lives as long
  // as this manager, so the buddies' file is loaded once for each store, also when the
  // host starts the plug-in again in the same process.
  bool first_refresh_done_ = false;
  // Last, so that posted follow-ups find the manager gone before anything else goes.
  Taskline::WeakPtrFactory<CBuddySkribInfoMgr> weak_factory_{this};
};

}  // namespace host

// Gives the caller a COM reference to the message but none in the store; whoever keeps the message
// longer should use GetNewestMsg, which counts it. *msg is null whenever the answer is FALSE: no
// record, no entry for the place, or a message that is not stored.
BOOL PeekNewestMsg(DWORD uin, DWORD place, IMVData** msg) {
  if (!msg) return FALSE;
  *msg = nullptr;
  ComPtr<IMVData> record = host::BuddyRecord(uin);
  newest::NewestEntry entry;
  ComPtr<IMVData> found;
  if (!record || !newest::ReadNewest(record.get(), place, &entry) || !host::StoredMsg(entry.id, found.Put()))
    return FALSE;
  *msg = found.Detach();
  return TRUE;
}

using host::CBuddySkribInfoMgr;
SKRIB_OBJECT_ENTRY(CBuddySkribInfoMgr);
