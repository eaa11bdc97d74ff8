#include "ui/shell/yellow_bar_mgr.h"

#include "core/api/events.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "media/api/music_player_evt.h"
#include "platform/com/object.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/push_notify_evt.h"
#include "ui/shell/api/tips.h"
#include "ui/shell/tip_table.h"

namespace shell {
namespace {

constexpr char16_t kPrivateMsgTip[] = u"PrivateMsg";
constexpr char16_t kSquareTip[] = u"strSquarePageTip";
constexpr char16_t kMusicTip[] = u"MusicTip";
constexpr DWORD kTipDisplayMs = 10000;
constexpr WORD kReasonPrivateMsg = 7;
constexpr WORD kReasonSquarePage = 12;
constexpr WORD kTextNode = 2;
constexpr char16_t kPrivateMsgShownReport[] = u"B8AFBCFC-A473-47D8-88C5-D2930D271DD0";
constexpr char16_t kPrivateMsgClosedReport[] = u"9DE9314C-0427-4F3B-A32E-F5B919EF5FC9";
constexpr char16_t kMusicRepairReport[] = u"BE824B20-C3A5-4269-B7FD-488EB3C71890";

inline constexpr Key<WORD> kCountType{u"wCountType"};
inline constexpr Key<DWORD> kCount{u"dwCount"};
inline constexpr Key<WORD> kReason{u"wReason"};
inline constexpr char16_t kNoticeNodes[] = u"YellowBar_arrNodeInfo";
inline constexpr char16_t kNoticeText[] = u"YellowBar_strText";
inline constexpr char16_t kNoticeUrl[] = u"YellowBar_strURL";
inline constexpr char16_t kNoticeDisplaySeconds[] = u"YellowBar_wDisTime";

// Calls `fn` with each record of `array` whose `key` equals `want`; unreadable elements are skipped.
template <class Fn>
void ForEachReason(IMVArray* array, WORD want, Fn fn) {
  if (!array) return;
  for (DWORD i = 0; i < array->GetCount(); ++i) {
    ComPtr<IMVData> rec;
    if (!array->GetAt(i, &rec) || !rec) continue;
    if (rec->Value(kReason, WORD{0}) == want) fn();
  }
}

}  // namespace

class CSkribYellowBarMgr::Listeners final
    : public com::Object<ISkribTipStateEvt, ISkribMainFrameTipEvt, SkribPushNotifyDefaults<>, ISkribCountNotifyEvt,
                         ISkribMusicPlayerEvt> {
 public:
  void Init(ILWElement* page_panel) {
    panel_ = page_panel;
    tips_state_ = Listen<ISkribTipStateEvt>(this);
    frame_tips_ = Listen<ISkribMainFrameTipEvt>(this);
    pushes_ = Listen<ISkribPushNotifyEvt>(this);
    counts_ = Listen<ISkribCountNotifyEvt>(this);
    music_ = Listen<ISkribMusicPlayerEvt>(this);
  }
  void Unsubscribe() {
    tips_state_.End();
    frame_tips_.End();
    pushes_.End();
    counts_.End();
    music_.End();
  }
  CTipTable& table() { return table_; }

  // ISkribTipStateEvt
  HRESULT OnClose(BSTR type, BOOL by_click, BOOL) override {
    if (by_click && CMVBSTR(type).View() == kPrivateMsgTip) FireReport(kPrivateMsgClosedReport);
    return S_OK;
  }
  HRESULT OnClickLink(BSTR) override { return S_OK; }
  HRESULT OnShow() override { return S_OK; }

  // ISkribMainFrameTipEvt
  HRESULT ShowTip(BSTR type, IMVData* tip) override {
    if (auto control = table_.GetOrCreateTip(panel_.get(), std::u16string(CMVBSTR(type).View()).c_str())) {
      control->SetTipData(tip);
    }
    return S_OK;
  }
  HRESULT CloseTip(BSTR type) override {
    table_.CloseTipByType(CMVBSTR(type).View());
    return S_OK;
  }

  // ISkribPushNotifyEvt
  HRESULT OnSKMsgNotify(DWORD, IMVArray* reasons, IMVArray* notices) override {
    ForEachReason(reasons, kReasonPrivateMsg, [this] { ShowPrivateMsgTip(); });
    ForEachReason(notices, kReasonSquarePage, [this] { ShowSquarePageTip(); });
    return S_OK;
  }
  HRESULT OnYellowBarNotify(IMVData* notice) override {
    ShowConfiguredTip(notice);
    return S_OK;
  }

  // ISkribCountNotifyEvt
  HRESULT OnRefreshElapseNotify(IMVArray*) override { return S_OK; }
  HRESULT OnCountNotify(IMVArray* counts, IMVData*) override {
    if (!counts) return S_OK;
    if (!first_count_seen_) {
      first_count_seen_ = true;
      return S_OK;
    }
    for (DWORD i = 0; i < counts->GetCount(); ++i) {
      ComPtr<IMVData> rec;
      if (!counts->GetAt(i, &rec) || !rec) continue;
      if (rec->Value(kCountType, WORD{0}) != kCountPrivateUnread) continue;
      if (rec->Value(kCount, DWORD{0}) == 0) {
        table_.CloseTipByType(kPrivateMsgTip);
      } else {
        ShowPrivateMsgTip();
      }
      return S_OK;
    }
    return S_OK;
  }

  // ISkribMusicPlayerEvt: the main frame shows the player.
  HRESULT OnNotifyPlayMusic() override { return S_OK; }
  HRESULT OnShowRepairMusicdllTips() override {
    ShowMusicRepairTip();
    return S_OK;
  }

  void ShowMusicRepairTip() {
    auto tip = table_.GetOrCreateTip(panel_.get(), kMusicTip);
    if (!tip) return;
    tip->ShowText(LoadPluginString(u"Skrib_RepairMusicDllPrewording").c_str(),
                  LoadPluginString(u"Skrib_RepairMusic").c_str(), u"RepairMusicDLL", kTipDisplayMs);
    FireReport(kMusicRepairReport);
  }

 private:
  void ShowPrivateMsgTip() {
    auto tip = table_.GetOrCreateTip(panel_.get(), kPrivateMsgTip);
    if (!tip) return;
    tip->ShowText(LoadPluginString(u"SKYellowBarTip_PrivateMsgPre").c_str(),
                  LoadPluginString(u"SKYellowBarTip_PrivateMsgText").c_str(), u"PrivateMsgCome", kTipDisplayMs);
    FireReport(kPrivateMsgShownReport);
  }

  void ShowSquarePageTip() {
    if (auto tip = table_.GetOrCreateTip(panel_.get(), kSquareTip)) {
      tip->ShowText(LoadPluginString(u"SKYellowBarTip_SquarePage").c_str(), u"", u"SquarePage", kTipDisplayMs);
    }
  }

  void ShowConfiguredTip(IMVData* notice) {
    if (!notice) return;
    // A notice without nodes makes no tip: it would never be shown nor closed.
    ComPtr<IMVArray> nodes = notice->GetObject<IMVArray>(kNoticeNodes);
    ComPtr<IMVData> tip_record = Util::Data::CreateMVData();
    ComPtr<IMVArray> out = Util::Data::CreateMVArray();
    if (!nodes || !tip_record || !out) return;
    for (DWORD i = 0; i < nodes->GetCount(); ++i) {
      ComPtr<IMVData> node;
      if (!nodes->GetAt(i, &node) || !node) continue;
      if (node->HasField(kNoticeText, MVT_STRING)) {
        ComPtr<IMVData> text = Util::Data::CreateMVData();
        if (!text) continue;
        Util::Data::CopyMVDataField(text.get(), u"strText", node.get(), kNoticeText);
        Util::Data::CopyMVDataField(text.get(), u"strURL", node.get(), kNoticeUrl);
        text->SetAs(u"wType", kTextNode);
        out->Append(ComPtr<IMVData>(text));
      } else {
        Util::Data::CopyMVDataField(tip_record.get(), u"wIconID", node.get(), u"YellowBar_wDefaultIconID");
        Util::Data::CopyMVDataField(tip_record.get(), u"dwTextColor", node.get(), u"YellowBar_dwTextDefaultColor");
        Util::Data::CopyMVDataField(tip_record.get(), u"dwLinkColor", node.get(), u"YellowBar_dwLinkDefaultColor");
        WORD seconds = 0;
        if (node->HasField(kNoticeDisplaySeconds, MVT_WORD) && node->GetAs(kNoticeDisplaySeconds, &seconds)) {
          tip_record->SetAs(u"dwMisSeconds", DWORD{seconds} * 1000u);
        }
      }
    }
    tip_record->SetObject<IMVArray>(u"arrNodeData", out.get());
    if (auto tip = table_.GetOrCreateTip(panel_.get(), nullptr)) tip->SetTipData(tip_record.get());
  }

  ComPtr<ILWElement> panel_;
  CTipTable table_;
  bool first_count_seen_ = false;
  Subscription tips_state_, frame_tips_, pushes_, counts_, music_;
};

CSkribYellowBarMgr::CSkribYellowBarMgr() : listeners_(com::Make<Listeners>()) {}
CSkribYellowBarMgr::~CSkribYellowBarMgr() { listeners_->Unsubscribe(); }

void CSkribYellowBarMgr::Init(ILWElement* page_panel) { listeners_->Init(page_panel); }
void CSkribYellowBarMgr::Unsubscribe() { listeners_->Unsubscribe(); }
void CSkribYellowBarMgr::CloseTip(const char16_t* type) { listeners_->table().CloseTipByType(type ? type : u""); }
bool CSkribYellowBarMgr::HasTip() const { return listeners_->table().HasTips(); }

}  // namespace shell
