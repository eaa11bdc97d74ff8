#include "host/mainframe/apply_queue.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/strings.h"
#include "core/dialogs/api/message_box.h"
#include "core/msg/api/msg_api.h"
#include "core/users/api/user_api.h"
#include "data/api/msg_query.h"
#include "platform/services/contact.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/publish/api/input_mgr.h"

namespace host {

namespace {

constexpr char16_t kTag[] = u"Skrib|Apply";
constexpr char16_t kApplication[] = u"SkribApply";
constexpr DWORD kApplyTimer = 101;
constexpr UINT kWarningBox = 0x30;
constexpr int kStore = 1;
constexpr DWORD kStatusOffline = 20;

inline constexpr Key<std::u16string> kFuin{u"fuin"};
inline constexpr Key<std::u16string> kMsgId{u"msgid"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<UINT64> kRequestId{u"n64MsgID"};
inline constexpr Key<std::u16string> kSubCmd{u"strSubCmd"};
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};

bool SameText(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; };
           return lower(x) == lower(y);
         });
}

std::u16string_view View(BSTR b) { return b ? std::u16string_view(b, SysStringLen(b)) : std::u16string_view(); }

/// The framework's conversion: the leading decimal digits, 0 without any.
UINT64 Number(std::u16string_view text, UINT64 limit) {
  UINT64 n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    const UINT64 digit = static_cast<UINT64>(c - u'0');
    if (n > (limit - digit) / 10) return 0;
    n = n * 10 + digit;
  }
  return n;
}

void Box(const char16_t* text) {
  Util::Skrib::MessageBoxExW(nullptr, LoadPluginString(text).c_str(),
                             LoadPluginString(u"Skrib_SettingCenter_MsgBoxTipTitle").c_str(), kWarningBox, nullptr,
                             nullptr);
}
void ShowApplyDeletedBox() { Box(u"Skrib_MirevoProtocol_DelMsg"); }
void ShowApplyUnverifiedBox() { Box(u"Skrib_MirevoProtocol_VerifyMsg"); }

/// True when the message may not be acted on; a box says why.
bool CheckApplyMsgStatus(IMVData* msg) {
  if (!msg) return true;
  const BYTE status = CSKMsgInfoRead(msg).GetStatus();
  if (status == 1 || status == 3 || status == 4) {
    ShowApplyDeletedBox();
    return true;
  }
  if (status == 2) {
    ShowApplyUnverifiedBox();
    return true;
  }
  return false;
}

void DoApply(UINT64 id, std::u16string_view kind) {
  if (SameText(kind, u"Rebroad")) {
    SKMsg::API::OpenInputWnd_RebroadMsg(id);
  } else if (SameText(kind, u"Reply")) {
    if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->Reply(id);
  } else if (SameText(kind, u"Comment")) {
    SKMsg::API::OpenInputWnd_CommentMsg(id, 0, nullptr);
  } else {
    SKLOG(3, kTag, u"this kind of application is not supported: %s", std::u16string(kind).c_str());
  }
}

ComPtr<IMVData> Stored(UINT64 id) {
  ComPtr<IMVData> msg;
  UtilSkrib::Msg::QueryMsgUnAddRef(id, kStore, msg.Put());
  return msg;
}

}  // namespace

CApplyQueue::CApplyQueue() { fetched_->SetHandler(&CApplyQueue::OnApplyMsgFetched); }

CApplyQueue::~CApplyQueue() { Stop(); }

void CApplyQueue::Stop() { timer_.Erase(kApplyTimer); }

HRESULT CApplyQueue::OnApply(BSTR app, BSTR kind, IMVData* params) {
  if (!params) return E_INVALIDARG;
  if (!SameText(View(app), kApplication)) return S_OK;
  SKLOG(3, kTag, u"%s", u"a microblog application arrived");
  const std::u16string asked(View(kind));
  const bool message_kind = SameText(asked, u"Rebroad") || SameText(asked, u"Reply") || SameText(asked, u"Comment");
  const bool broadcast = SameText(asked, u"Broadcast");
  if (!message_kind && !broadcast) {
    SKLOG(3, kTag, u"this kind is not supported yet: %s", asked.c_str());
    return S_FALSE;
  }
  SKLOG(3, kTag, u"kind %s", asked.c_str());
  const DWORD self = Util::Contact::GetSelfUin();
  if (Util::Contact::GetStatus(self) == kStatusOffline) {
    Box(u"Skrib_UserInfo_UpdateFail");
    return S_OK;
  }
  const DWORD uin = static_cast<DWORD>(Number(params->Value(kFuin), 0xFFFFFFFFull));
  if (uin == 0) {
    SKLOG(3, kTag, u"%s", u"the protocol's uin 0 is not the signed-in uin: ignored");
    return E_FAIL;
  }
  if (broadcast) return OnBroadcast(uin);
  // A link meant for another account of this host is not this user's.
  if (uin != self) return S_OK;
  if (!SKUser::API::IsRegSkrib(uin)) {
    SKLOG(3, kTag, u"%s", u"this user has no microblog account");
    return E_FAIL;
  }
  const UINT64 id = Number(params->Value(kMsgId), ~UINT64{0});
  if (id == 0) {
    SKLOG(3, kTag, u"%s", u"the source message id is 0");
    return E_INVALIDARG;
  }
  if (ComPtr<IMVData> msg = Stored(id)) {
    SKLOG(3, kTag, u"the message %llu is stored", id);
    if (CheckApplyMsgStatus(msg.get())) {
      SKLOG(3, kTag, u"%s", u"the message's status is wrong; a tip was shown");
      return E_FAIL;
    }
    DoApply(id, asked);
    return S_OK;
  }
  SKLOG(3, kTag, u"%s", u"the message must be downloaded; it goes through the rate control");
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  // Nothing is queued without its record: the lists, the busy flag and the timer stay.
  if (!request) {
    SKLOG(3, kTag, u"%s", u"no record for the waiting request");
    return E_FAIL;
  }
  request->Set(kUin, uin);
  request->Set(kRequestId, id);
  request->Set(kSubCmd, asked);
  pending_.push_back(request);
  if (!busy_) {
    SKLOG(3, kTag, u"%s", u"the download can start at once");
    busy_ = true;
    ProcessNextApply(true);
  } else {
    SKLOG(3, kTag, u"%s", u"the request waits in the queue while the last one is in work");
  }
  return S_OK;
}

HRESULT CApplyQueue::OnBroadcast(DWORD uin) {
  if (uin != Util::Contact::GetSelfUin()) return E_FAIL;
  if (!SKUser::API::IsRegSkrib(uin)) {
    SKLOG(3, kTag, u"%s", u"this user has no microblog account");
    return E_FAIL;
  }
  if (auto input = Util::Core::GetService<ISkribInputMgr>()) input->Broadcast(nullptr, nullptr, nullptr);
  return S_OK;
}

void CApplyQueue::ProcessNextApply(bool start_timer) {
  // An empty entry leaves the queue so that the others go on.
  while (!pending_.empty() && !pending_.front()) {
    SKLOG(3, kTag, u"%s", u"the first waiting entry is empty");
    pending_.pop_front();
  }
  if (pending_.empty()) {
    SKLOG(3, kTag, u"%s", u"no request of the protocol is waiting");
    busy_ = false;
    return;
  }
  ComPtr<IMVData> request = pending_.front();
  const UINT64 id = request->Value(kRequestId);
  if (!Stored(id)) {
    // The request stays first until its download answers; no timer runs meanwhile.
    SKLOG(3, kTag, u"the download of %llu starts", id);
    StartApplyMsgDownload(id, request.get());
    return;
  }
  SKLOG(3, kTag, u"the message %llu arrived meanwhile", id);
  DoApply(id, request->Value(kSubCmd));
  pending_.pop_front();
  if (start_timer) {
    SKLOG(3, kTag, u"%s", u"the delay timer starts");
    busy_ = true;
    timer_.SetTimeout(delay_ms_, kApplyTimer);
  } else {
    SKLOG(3, kTag, u"%s", u"no timer is started");
  }
}

void CApplyQueue::OnApplyTimer(DWORD id) {
  if (id != kApplyTimer) {
    SKLOG(3, kTag, u"%s", u"the timer kind is not recognised");
    return;
  }
  busy_ = false;
  SKLOG(3, kTag, u"%s", u"the timer fired; the last timer is cleared");
  timer_.Erase(kApplyTimer);
  const size_t n = pending_.size();
  SKLOG(3, kTag, u"%lu requests wait", static_cast<DWORD>(n));
  ProcessNextApply(n > 1);
}

void CApplyQueue::StartApplyMsgDownload(UINT64 id, IMVData* request) {
  downloading_.push_back(ComPtr<IMVData>(request));
  ComPtr<IMVData> wanted = Util::Data::CreateMVData();
  wanted->Set(kTweetId, id);
  wanted->Set(kTime, DWORD{0});
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  ids->Append(wanted);
  SKLOG(3, kTag, u"the fetch of %llu is handed over", id);
  ComPtr<IMVData> result;
  busy_ = true;
  const HRESULT hr = downloads_.UpdateMsgList(ids.get(), fetched_.get(), result.Put(), nullptr);
  if (hr == S_OK) {
    SKLOG(3, kTag, u"%s", u"no download was needed");
    OnApplyMsgListReady(result.get());
    DownloadAnswered(id);
  } else if (FAILED(hr)) {
    SKLOG(3, kTag, u"%s", u"the download could not start");
    ShowApplyUnverifiedBox();
    DownloadAnswered(id);
  }
}

HRESULT CApplyQueue::OnApplyMsgFetched(LONG result, UINT_PTR, IMVData* data) {
  const UINT64 id = pending_.empty() || !pending_.front() ? 0 : pending_.front()->Value(kRequestId);
  HRESULT hr = S_OK;
  if (result == CALLBACK_RESULT_SUCCEED && data) {
    OnApplyMsgListReady(data);
  } else {
    SKLOG(3, kTag, u"%s", u"fetching the message body failed");
    ShowApplyUnverifiedBox();
    hr = E_FAIL;
  }
  DownloadAnswered(id);
  return hr;
}

void CApplyQueue::OnApplyMsgListReady(IMVData* data) {
  ComPtr<IMVArray> msgs;
  if (!data || !data->Get(kMsgList, &msgs) || !msgs) {
    SKLOG(3, kTag, u"%s", u"reading the content of the returned message failed");
    return;
  }
  if (msgs->GetCount() != 1) {
    SKLOG(3, kTag, u"%lu messages came back", msgs->GetCount());
    ShowApplyUnverifiedBox();
    return;
  }
  ComPtr<IMVData> msg;
  msgs->GetAt(0, &msg);
  const UINT64 id = msg ? msg->Value(kTweetId) : 0;
  if (id == 0) return;
  if (!CheckApplyMsgStatus(msg.get())) {
    SKLOG(3, kTag, u"the message %llu came back", id);
    PerformDownloadedApplies(id);
  } else {
    DropDownloadedApplies(id);
  }
}

void CApplyQueue::PerformDownloadedApplies(UINT64 id) {
  for (auto it = downloading_.begin(); it != downloading_.end();) {
    if ((*it)->Value(kRequestId) != id) {
      ++it;
      continue;
    }
    if (Stored(id)) {
      DoApply(id, (*it)->Value(kSubCmd));
      it = downloading_.erase(it);
    } else {
      SKLOG(3, kTag, u"%s", u"the message is missing although it was just downloaded");
      ++it;
    }
  }
}

void CApplyQueue::DropDownloadedApplies(UINT64 id) {
  downloading_.erase(std::remove_if(downloading_.begin(), downloading_.end(),
                                    [id](const ComPtr<IMVData>& r) { return r->Value(kRequestId) == id; }),
                     downloading_.end());
}

// The next request goes on from the timer, out of the download's answer.
void CApplyQueue::DownloadAnswered(UINT64 id) {
  if (!pending_.empty() && pending_.front() && pending_.front()->Value(kRequestId) == id) pending_.pop_front();
  busy_ = true;
  timer_.SetTimeout(delay_ms_, kApplyTimer);
}

}  // namespace host
