#include "core/panel/api/panel_state.h"

#include <algorithm>

#include "core/api/core.h"
#include "core/api/environment.h"
#include "core/api/log.h"
#include "core/api/main_panel_page.h"
#include "core/api/settings.h"
#include "data/api/msg_query.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/main_panel.h"
#include "platform/services/main_panel_counters.h"
#include "ui/items/reader/api/msg_info_read.h"
#include "ui/shell/api/page_mgr.h"

namespace {

constexpr char16_t kTag[] = u"Skrib|Highlight";
constexpr int kLogLevel = 3;
constexpr DWORD kDefaultRefreshMs = 5000;
constexpr DWORD kLeastWaitMs = 5000;
constexpr INT64 kMsPerSecond = 1000;
constexpr DWORD kHomePage = 1;
constexpr BYTE kBroadcast = 1;

inline constexpr Key<UINT64> kInfoMsgId{u"msgId"};
inline constexpr Key<std::u16string> kInfoNick{u"nickName"};
inline constexpr Key<DWORD> kInfoSender{u"senderUin"};
inline constexpr Key<ComPtr<IMVArray>> kInfoImages{u"imgUrl"};
inline constexpr Key<DWORD> kInfoTime{u"feedsTime"};
inline constexpr Key<std::u16string> kInfoText{u"feeds"};

// The panel's counts, read afresh for each question; all 0 without the panel.
class Counts {
 public:
  Counts() : panel_(Util::Core::GetService<IHostMainPanelService>()) {}
  bool present() const { return panel_ != nullptr; }
  DWORD Get(DWORD kind) const {
    DWORD count = 0;
    if (panel_) panel_->GetCount(kind, &count);
    return count;
  }
  DWORD RefreshIntervalMs() const {
    DWORD interval = kDefaultRefreshMs;
    if (panel_) panel_->GetValue(kValueRefreshInterval, &interval);
    return interval;
  }

 private:
  ComPtr<IHostMainPanelService> panel_;
};

int IsAllowRefresh(LPCWSTR last_key, DWORD* wait) {
  const INT64 last = SKCommon::API::GetTempInt64(last_key, 0);
  if (last == 0) return 1;
  const INT64 interval_s = Counts().RefreshIntervalMs() / kMsPerSecond;
  const INT64 now = GetRegulatedTime();
  const INT64 gone = now - last;
  if (gone >= 0 && gone > interval_s) return 1;
  if (wait) {
    const INT64 ms = now <= last ? interval_s * kMsPerSecond : gone * kMsPerSecond;
    *wait = static_cast<DWORD>(std::max<INT64>(ms, kLeastWaitMs));
  }
  return 0;
}

CMVBSTR SkribPageText() { return CMVBSTR(com::GuidToString(MainPanelPage::ID::guidSkrib)); }

}  // namespace

namespace SKMsg::API {

int IsAllowHomePageRefresh(DWORD* wait) { return IsAllowRefresh(u"i64HomePageTime", wait); }

int IsAllowAtMePageRefresh(DWORD* wait) { return IsAllowRefresh(u"i64AtMePageTime", wait); }

int IsHomeButtonHighlight() {
  const Counts counts;
  const DWORD fresh = counts.Get(kCountHomeNew), sent = counts.Get(kCountMySent);
  if (fresh != 0 || (!SKCommon::API::IsInHomePage() && sent != 0)) {
    SKLOG(kLogLevel, kTag, u"IsHomeButtonHighlight--->dwNewMsgCount=%u, dwMySendCount=%u", fresh, sent);
    return 1;
  }
  SKLOG(kLogLevel, kTag, u"IsHomeButtonHighlight--->false");
  return 0;
}

int IsSystemNoticeHighlight() {
  if (!SKCommon::API::GetSettingBool(u"bWebShow", 0)) return 0;
  const DWORD notices = Counts().Get(kCountSystemNotice);
  if (notices != 0) {
    SKLOG(kLogLevel, kTag, u"IsSystemNoticeHighlight--->dwNewSystemNotice=%u", notices);
    return 1;
  }
  SKLOG(kLogLevel, kTag, u"IsSystemNoticeHighlight--->false");
  return 0;
}

int IsAtMeButtonHighlight() {
  const Counts counts;
  DWORD fresh = 0;
  if (counts.present()) {
    const bool not_empty = SKCommon::API::GetSettingBool(u"bAtMeNotEmptyMsg", 0) != 0;
    fresh = counts.Get(not_empty ? kCountAtMeNotEmpty : kCountAtMeNew) + counts.Get(kCountAtMeExtra);
  }
  if (fresh != 0) {
    SKLOG(kLogLevel, kTag, u"IsAtMeButtonHighlight--->dwNewMsgCount=%u", fresh);
    return 1;
  }
  SKLOG(kLogLevel, kTag, u"IsAtMeButtonHighlight--->false");
  return 0;
}

}  // namespace SKMsg::API

namespace SKCommon::API {

int IsAllMenuButtonHighlight(DWORD* new_fans, DWORD* private_unread) {
  const Counts counts;
  const DWORD fans = counts.Get(kCountNewFans), unread = counts.Get(kCountPrivateUnread);
  if (new_fans) *new_fans = fans;
  if (private_unread) *private_unread = unread;
  if (fans != 0 || unread != 0) {
    SKLOG(kLogLevel, kTag, u"IsAllMenuButtonHighlight--->dwNewFansCount=%u, dwPrivateUnreadMsgCount=%u", fans, unread);
    return 1;
  }
  SKLOG(kLogLevel, kTag, u"IsAllMenuButtonHighlight--->false");
  return 0;
}

int IsSquareButtonHighlight() {
  if (GetSettingBool(u"bWebShow", 0)) return 0;
  if (GetTempBool(u"bSquareBtnHightlight", 0)) {
    SKLOG(kLogLevel, kTag, u"IsSquareButtonHighlight--->TRUE");
    return 1;
  }
  SKLOG(kLogLevel, kTag, u"IsSquareButtonHighlight--->false");
  return 0;
}

int IsInHomePage() {
  return GetTempBool(u"bSkribTabSelected", 0) && GetSettingDWord(u"nSkribSelectedPage", 0) == kHomePage ? 1 : 0;
}

void GetCurPageID(BYTE* page_type) {
  if (!page_type) return;
  auto pages = Util::Core::GetService<ISkribPageMgr>();
  if (!pages) return;
  SkribPageKey current;
  *page_type = SUCCEEDED(pages->GetCurPageKey(&current)) ? static_cast<BYTE>(current.type & 0xFF) : 0;
}

int IsAutoFetch() {
  CMVBSTR name = SkribPageText();
  ComPtr<IMainPanelTabButton> button;
  for (const ComPtr<IMainPanelTabMgr>& tabs : CollectExtensions<IMainPanelTabMgr>(u"GetTabButton")) {
    ComPtr<IMainPanelTabButton> answer;
    tabs->GetTabButton(name.get(), answer.Put());
    button = answer;  // a later answer replaces an earlier one
  }
  if (!button) return 1;
  DWORD state = 0;
  button->GetTabState(&state);
  return state == kTabSelected || state == kTabSelectedByCode || state == kTabSelectedAtStart ? 0 : 1;
}

long GetMsgInfoByMsgId(INT64 id, IMVData** info) {
  if (!info) return E_FAIL;
  ComPtr<IMVData> out = Util::Data::CreateMVData();
  if (!out) return E_FAIL;
  *info = ComPtr<IMVData>(out).Detach();
  ComPtr<IMVData> record;
  // Each found message stays counted: the store would drop one that nobody else holds.
  if (!UtilSkrib::Msg::QueryMsg(static_cast<UINT64>(id), 1, record.Put()) || !record) return E_FAIL;
  CSKMsgInfoRead msg(record.get());
  if (msg.GetType() != kBroadcast) {
    ComPtr<IMVData> related;
    if (UtilSkrib::Msg::QueryMsg(msg.GetRelativeMsgID(), 1, related.Put()) && related) {
      msg = CSKMsgInfoRead(related.get());
    }
  }
  CMVBSTR nick;
  msg.GetNick(nick);
  out->Set(kInfoMsgId, msg.GetTweetID());
  out->Set(kInfoNick, nick.Str());
  out->Set(kInfoSender, msg.GetSenderUin());
  ComPtr<IMVArray> images;
  if (msg.GetPicUrls(images.Put()) && images) out->Set(kInfoImages, images);
  out->Set(kInfoTime, msg.GetTime());
  CMVStringW text;
  if (msg.GetPlainText(text, 1, TRUE)) out->Set(kInfoText, std::u16string(text));
  return S_OK;
}

}  // namespace SKCommon::API
