// The pushed reminders: filtered by the user's options, reported one by one, the
// accepted ones fetched 15 at a time and announced with their remind information.

#include <algorithm>
#include <map>
#include <string>

#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/scene_data.h"
#include "core/api/service.h"
#include "core/api/settings.h"
#include "core/users/api/user_api.h"
#include "data/api/account_query.h"
#include "net/api/report_events.h"
#include "platform/services/control_bits.h"
#include "platform/services/host_value_service.h"
#include "platform/services/push_notify_evt.h"
#include "timeline/api/msg_record_keys.h"
#include "timeline/api/msg_updating_logic_base.h"
#include "timeline/api/remind_msg_logic.h"

namespace remind {

namespace {

constexpr char16_t kTag[] = u"SKMsg";
constexpr DWORD kCtrlBitReminders = 129;
constexpr DWORD kOptionReminders = 66;
constexpr DWORD kOptionByReason = 81;
constexpr DWORD kOptionReasonSeven = 82;
constexpr DWORD kOptionSenders = 520;
constexpr WORD kReasonSeven = 7;
constexpr BYTE kMainSpecialListen = 3;
constexpr BYTE kMainRecommend = 4;
constexpr std::size_t kRecentMax = 10;
constexpr std::size_t kMsgsPerCycle = 15;
constexpr BYTE kReportAttrType = 1;
constexpr DWORD kReportAttrId = 2006;

// Values of the low byte of the sender option.
enum SenderRule : DWORD { kEverybody = 0, kFamousOrIdols = 1, kIdolsOnly = 2, kFamousOnly = 3 };

// The preset is the answer when the host value service is missing.
DWORD HostOption(DWORD id, DWORD preset) {
  DWORD value = preset;
  if (ComPtr<IHostValueService> values = Util::Core::GetService<IHostValueService>()) values->QueryValue(id, 0, &value);
  return value;
}

// Both lists must match: reason 2 with type 3 is refused. Reason 7 is in neither case accepted
// here; Accept handles it on its own.
bool IsRemindReason(WORD reason, BYTE type) {
  static constexpr WORD kReasons[] = {2, 3, 4, 5, 6, 9};
  static constexpr BYTE kTypes[] = {1, 2, 4, 5, 6, 7};
  return std::find(std::begin(kReasons), std::end(kReasons), reason) != std::end(kReasons) &&
         std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

// An account that cannot be looked up counts as not famous.
bool IsFamous(DWORD uin) {
  int famous = FALSE;
  return UtilSkrib::Account::QueryAccountIsFamous(uin, &famous) && famous;
}

bool IsRemindSenderAllowed(DWORD uin) {
  // Only the low byte holds the rule: 0x0102 gives 2, idols only. A value above 3 lets nobody
  // through.
  switch (HostOption(kOptionSenders, kEverybody) & 0xff) {
    case kEverybody:
      return true;
    case kFamousOrIdols:
      return IsFamous(uin) || SKUser::API::IsMyIdol(uin);
    case kIdolsOnly:
      return SKUser::API::IsMyIdol(uin) != 0;
    case kFamousOnly:
      return IsFamous(uin);
    default:
      return false;
  }
}

std::u16string Decimal(unsigned value) {
  const std::string text = std::to_string(value);
  return std::u16string(text.begin(), text.end());
}

// "52#main#sub", for every pushed reminder before any filter.
void ReportRemind(BYTE main_type, BYTE sub_type) {
  const std::u16string page = u"52#" + Decimal(main_type) + u"#" + Decimal(sub_type);
  ComPtr<IMVData> report;
  if (!Util::Skrib::CreateReportData(report.Put(), page.c_str(), kReportAttrType, kReportAttrId, u"1")) return;
  FireNamed(u"ReportData", &ISkribReportDataEvt::ReportData, report.get());
}

// What a push says about a reminder, kept until the message itself has been fetched and can carry
// it.
struct RemindInfo {
  std::u16string title;
  BYTE btn = 0, main_type = 0, sub_type = 0;
};

}  // namespace

// A push enters through OnSKMsgNotify; Accept files each reminder's information in info_ and picks
// those to announce, and AddMsgs puts their ids on list_ and starts a fetch unless one is running.
// NotifyMsgList ends the cycle: it joins the fetched messages with info_ by message id and tells
// the listeners. One cycle runs at a time, guarded by updating_.
class CMVRemindMsgUpdateLogic final
    : public Service<ISkribExtensionProvider, ISkribRemindMsgUpdateLogic, SkribPushNotifyDefaults<>>,
      public CMsgUpdatingLogicBase {
 public:
  static constexpr CLSID kClsid = kRemindMsgUpdateLogicClsid;

  // Ids still listed are dropped without an announcement.
  ~CMVRemindMsgUpdateLogic() override {
    KillUpdateTimer();
    ClearUpdateState();
    TweetList::FreeMsgIdList(std::move(list_));
  }

  HRESULT OnInit() override {
    // Pushes are ignored until this is set, and again after OnExit; OnExit itself does not end a
    // cycle under way.
    bound_ = true;
    return S_OK;
  }
  HRESULT OnExit() override {
    bound_ = false;
    return S_OK;
  }
  /// The host hands the reminder pushes to the push sink it gets here.
  HRESULT GetExtension(REFIID point, REFCLSID, DWORD_PTR, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (point != ISkribPushNotifyEvt::kIid) return E_NOINTERFACE;
    *out = static_cast<ISkribPushNotifyEvt*>(this);
    // The caller gets a counted reference and has to release it.
    AddRef();
    return S_OK;
  }

  HRESULT OnSKMsgNotify(DWORD sender, IMVArray* reminders, IMVArray*) override {
    if (!bound_ || !reminders || reminders->GetCount() == 0) return S_OK;
    if (!Util::Misc::IsServerControlBitOn(kCtrlBitReminders) || HostOption(kOptionReminders, 1) == 0) return S_OK;
    // Read once, so one push is judged by one set of switches. The two host options are on unless
    // the host says otherwise; the two settings are off by default. The sender rule is not among
    // them: it is read at each check.
    const Options options{HostOption(kOptionByReason, 1) != 0, HostOption(kOptionReasonSeven, 1) != 0,
                          SKCommon::API::GetSettingBool(u"bRecommend", FALSE) != 0,
                          SKCommon::API::GetSettingBool(u"bSpecialListen", FALSE) != 0};
    ComPtr<IMVArray> accepted = Util::Data::CreateMVArray();
    if (!accepted) return E_FAIL;
    for (DWORD i = 0; i < reminders->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!reminders->GetAt(i, &rec) || !rec) continue;
      // Called for refused reminders too, since it also stores their information and reports them.
      if (Accept(sender, rec.get(), options)) {
        // The list needs only id and time; title, button and types wait in info_.
        ComPtr<IMVData> id = Util::Data::CreateMVData();
        id->Set(RemindKey::kTweetId, rec->Value(RemindKey::kTweetId));
        id->Set(RemindKey::kTime, rec->Value(RemindKey::kTime));
        accepted->Append(id);
      }
    }
    if (accepted->GetCount() > 0) AddMsgs(accepted.get());
    return S_OK;
  }

  // Also called straight from AddMsgs when no answer is to be awaited. The messages are collected
  // before the list and the update state are let go.
  void NotifyMsgList(IMVData*) override {
    KillUpdateTimer();
    ComPtr<IMVArray> msgs = FillMsgArray();
    // Whatever came while this cycle ran is dropped with the list.
    TweetList::FreeMsgIdList(std::move(list_));
    ClearUpdateState();
    // Cleared before the listeners are told, so a push that arrives from inside one of them can
    // start a new cycle.
    updating_ = false;
    PrefetchSenderHeads(msgs.get(), nullptr);
    for (DWORD i = 0; i < msgs->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!msgs->GetAt(i, &msg) || !msg) continue;
      auto found = info_.find(msg->Value(MsgRecKey::kTweetId));
      // A message without stored information is still announced, just without the remind fields.
      if (found == info_.end()) continue;
      msg->Set(RemindKey::kTitle, found->second.title);
      msg->Set(RemindKey::kBtn, found->second.btn);
      msg->Set(RemindKey::kMainType, found->second.main_type);
      msg->Set(RemindKey::kSubType, found->second.sub_type);
      // Used once: a later push of the same id starts from a blank record.
      info_.erase(found);
    }
    FireNamed(u"OnRemindMsgNotify", &ISkribRemindMsgEvt::OnRemindMsgNotify, msgs.get());
  }
  BOOL IsUpdating() override { return updating_; }
  void DeleteMsgNotify(UINT64) override {}

 private:
  struct Options {
    bool by_reason, reason_seven, recommend, special_listen;
  };

  // Keeps the reminder's information, reports it, and tells whether it is to be announced.
  bool Accept(DWORD sender, IMVData* rec, const Options& options) {
    const UINT64 id = rec->Value(RemindKey::kTweetId);
    const std::u16string title = rec->Value(RemindKey::kTitle);
    const BYTE own_main = rec->Value(RemindKey::kMainType), own_sub = rec->Value(RemindKey::kSubType);
    const BYTE type = rec->Value(RemindKey::kType);
    const WORD reason = rec->Value(RemindKey::kReason);
    // A second push of the same id updates the first: an empty title or a zero type keeps the
    // older value, while the button is always replaced.
    RemindInfo& info = info_[id];
    if (!title.empty()) info.title = title;
    info.btn = rec->Value(RemindKey::kBtn);
    if (own_main) info.main_type = own_main;
    if (own_sub) info.sub_type = own_sub;
    // The reason overrides the types that the push brought. A reminder with main type 4 and reason
    // 7 is stored and reported as 1 and 1, yet the tests below use own_main, so the recommend
    // setting still applies to it.
    if (reason == kReasonSeven) {
      info.main_type = 1, info.sub_type = 1;
    } else if (IsRemindReason(reason, type)) {
      info.main_type = 2, info.sub_type = 1;
    }
    ReportRemind(info.main_type, info.sub_type);

    if (std::find(recent_.begin(), recent_.end(), id) != recent_.end()) return false;
    // One matching switch is enough. The sender rule binds only the last case and stands at its
    // end, so accounts are looked up only when nothing else has decided.
    const bool accept = (options.reason_seven && reason == kReasonSeven) ||
                        (options.recommend && own_main == kMainRecommend) ||
                        (options.special_listen && own_main == kMainSpecialListen) ||
                        (options.by_reason && IsRemindReason(reason, type) && IsRemindSenderAllowed(sender));
    if (!accept) return false;
    // Only accepted ids are remembered, so a refused reminder can still pass if it is pushed again
    // after the options change. The eleventh id pushes out the oldest.
    recent_.push_back(id);
    if (recent_.size() > kRecentMax) recent_.erase(recent_.begin());
    return true;
  }

  void AddMsgs(IMVArray* ids) {
    TweetNodePtr page = TweetList::BuildMsgIdListFromArray(ids);
    if (!page) return;
    // Taken before page is moved away, as the back link is set on this node.
    TweetNode* const first = page.get();
    if (TweetNode* last = TweetList::LastMsgIdNode(list_.get())) {
      first->pPre = last;
      last->pNext = std::move(page);
    } else {
      list_ = std::move(page);
    }
    if (updating_) {
      SKLOG(3, kTag, u" CMVRemindMsgUpdateLogic:: Now msg is updating !!!");
      return;
    }
    // Set before the fetch starts, so that a push arriving during DoUpdateMsg is only listed and
    // does not start a second one.
    updating_ = true;
    TweetNodeList nodes;
    // Takes ids that have no message yet, in list order; with 20 of them it stops at 15.
    for (TweetNode* n = list_.get(); n && nodes.size() < kMsgsPerCycle; n = n->pNext.get()) {
      if (n->eTweetState == ETweetState_IdOnly) nodes.push_back(n->Self());
    }
    const HRESULT hr = nodes.empty() ? S_OK : DoUpdateMsg(nodes, 0, nullptr);
    // S_FALSE means the answer is still to come. Any other result, failure or an empty batch
    // included, ends the cycle here; otherwise updating_ would stay set and later pushes would
    // only be listed.
    if (hr != S_FALSE) {
      SKLOG(3, kTag, u" CMVRemindMsgUpdateLogic:: hr != S_FALSE!");
      NotifyMsgList(nullptr);
      return;
    }
    ResetUpdateTimer();
  }

  bool bound_ = false;
  // Owns the first node, and each node owns the next through pNext; pPre is a plain back pointer.
  TweetNodePtr list_;
  bool updating_ = false;
  std::vector<UINT64> recent_;  // oldest first
  // By message id; filled by Accept and emptied entry by entry in NotifyMsgList.
  std::map<UINT64, RemindInfo> info_;
};

}  // namespace remind

using remind::CMVRemindMsgUpdateLogic;
SKRIB_OBJECT_ENTRY(CMVRemindMsgUpdateLogic);
