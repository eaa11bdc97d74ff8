// One micro channel's messages under the row of channel tabs; a tab pick empties
// the list and loads its channel from the newest messages.

#include <array>

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/openers/api/web_openers.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/services/channel_tab_ctrl.h"
#include "ui/hall/pages/hall_msg_page.h"
#include "ui/hall/pages/micro_channel_logic.h"
#include "ui/hall/pages/sorted_msg_items.h"
#include "ui/items/api/item_mgr_site.h"

namespace {

constexpr DWORD kPageKind = 27;
// This mark is set when a request starts waiting and cleared by OnMsgListCallback when a list
// arrives; the other one is set by ManualUpdate.
constexpr int kFetchRefreshId = 8;
constexpr int kManualRefreshId = 27;
constexpr DWORD kFirstBatchSort = 5000;
constexpr char16_t kTag[] = u"Skrib|Square";
constexpr char16_t kShownReport[] = u"0x800240b";
constexpr char16_t kFoldedReport[] = u"0x8002416";
constexpr char16_t kUnfoldedReport[] = u"0x8002417";
// The tab row heads the list.
constexpr int kHeadOrder = -1;
inline constexpr Key<DWORD> kChannelId{u"dwChannelID"};
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

struct Channel {
  const char16_t* caption;
  DWORD id;
  const char16_t* report;
};
// The position in this table is the tab's index, and texts_ runs parallel to it. Ids and report
// codes follow no sequence that could be worked out from the index, so a new tab needs all three
// values and a larger array size.
constexpr std::array<Channel, 8> kChannels = {{
    {u"Skrib_MicroChannelTab1_Information", 47, u"0x8002418"},
    {u"Skrib_MicroChannelTab2_Entertainment", 48, u"0x8002419"},
    {u"Skrib_MicroChannelTab3_Live", 49, u"0x800241a"},
    {u"Skrib_MicroChannelTab4_Constellation", 19, u"0x800241b"},
    {u"Skrib_MicroChannelTab5_Beauty", 43, u"0x800241c"},
    {u"Skrib_MicroChannelTab6_Funny", 40, u"0x800241d"},
    {u"Skrib_MicroChannelTab7_Innovation", 33, u"0x800241f"},
    {u"Skrib_MicroChannelTab8_Food", 35, u"0x800241e"},
}};

}  // namespace

// A channel's rows, ranked as the channel orders them, in the fourth row style with the idol mark.
class CMicroChannelMsgItemFactory final : public hall::SortedMsgItemFactory {
 public:
  static constexpr CLSID kClsid = "1386DBA8-D253-4E5A-A00B-7C5E90BB3CF5"_guid;
  CMicroChannelMsgItemFactory() : SortedMsgItemFactory(EDataFlag_Style4000 | EDataFlag_AddIdol) {}
};
SKRIB_OBJECT_ENTRY(CMicroChannelMsgItemFactory);

class CMicroChannelPageCtrl final : public hall::HallMsgPage<ISkribMicroChannelPageCtrl> {
 public:
  static constexpr CLSID kClsid = ISkribMicroChannelPageCtrl::kIid;

  CMicroChannelPageCtrl() {
    // The loaded captions serve twice: OnCreate fills the tabs with them, and OnChannelTabSelected
    // finds the channel by comparing them with the chosen text. They therefore have to differ from
    // one another, since the first match wins.
    for (std::size_t i = 0; i < kChannels.size(); ++i) texts_[i] = LoadPluginString(kChannels[i].caption);
    reply_->SetHandler(&CMicroChannelPageCtrl::OnMsgListCallback);
  }
  ~CMicroChannelPageCtrl() override { events_.DisconnectAll(); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // `init` is required because the channel to open is read from it.
    if (!parent || !init) return E_FAIL;
    channel_ = init->Value(kChannelId);
    factory_ = com::Make<CMicroChannelMsgItemFactory>();
    if (!CreateBase(parent, init, hall::kAddIdolMode, factory_.get())) return E_FAIL;
    auto site = QueryAs<ISkribItemMgrSite>(inner());
    ComPtr<ILWPanel> container;
    tabs_ = Util::Core::CreateObject<IChannelTabCtrl>();
    // Each test guards the next call, so the order matters. CreateBase cleans up after its own
    // failures, but from here on the inner page exists and has to be destroyed by hand.
    if (!site || FAILED(site->GetItemContainer(container.Put())) || !container || !tabs_ ||
        FAILED(tabs_->OnCreate(container.get(), nullptr))) {
      inner()->Destroy();
      return E_FAIL;
    }
    tabs_->SetOrderValue(kHeadOrder);
    ComPtr<IMVArray> texts = Util::Data::CreateMVArray();
    // Channel 19, for example, selects index 3. An id that is not in the table leaves the first
    // tab selected.
    DWORD selected = 0;
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      texts->Append(std::u16string(texts_[i]));
      if (kChannels[i].id == channel_) selected = static_cast<DWORD>(i);
    }
    tabs_->SetItems(texts.get(), selected);
    // Connected only after SetItems, so that filling the tabs and choosing the first selection
    // cannot be taken for a pick by the user and start a load.
    events_.Connect(tabs_.get(), kChannelTabChosen, &CMicroChannelPageCtrl::OnChannelTabSelected);
    events_.Connect(tabs_.get(), kChannelTabFolded, &CMicroChannelPageCtrl::OnClassifyToggled);
    return S_OK;
  }
  HRESULT Destroy() override {
    // Tab events are cut off first, since a pick would call Refresh and start a new fetch.
    // ResetJob then drops a fetch still running, without answering it.
    events_.DisconnectAll();
    reply_.Reset();
    logic_.ResetJob();
    tabs_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }
  HRESULT Show(int command) override {
    if (command == kShowNormal) FireReport(kShownReport);
    return inner() ? inner()->Show(command) : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  // There is nothing to prepare: logic_ is a plain member and exists as long as the page does.
  HRESULT LoadHistoryMsg() override { return E_NOTIMPL; }

  HRESULT Refresh() override {
    // GetChannelMsg returns E_FAIL while a fetch is running, so a tab picked in the middle of one
    // would not load. The old fetch is ended before the offline test, and so it stops even when no
    // new one can start.
    if (logic_.IsWorking()) {
      logic_.ResetJob();
      SKLOG(3, kTag, u"%s", u"the last micro-channel fetch had not ended; it is ended by force");
    }
    if (Offline()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    // Each reload starts the batch keys over; callers that change the channel or reload by hand
    // have emptied the list before.
    sort_ = kFirstBatchSort;
    SKLOG(3, kTag, u"micro channel %u: newest messages asked for", channel_);
    SKCommon::API::SetTempDWord(u"PAGE_TYPE", kPageKind);
    SKCommon::API::SetTempDWord(u"PAGE_PARAM", channel_);
    if (FAILED(logic_.GetChannelMsg(channel_, reply_.get()))) {
      // The offline prompt also stands for a request that could not be sent; a click on it, once
      // online, leads back to Refresh.
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    ShowTopLoading(true);
    MarkRefresh(kFetchRefreshId, true);
    ShowOfflinePrompt(false);
    return S_OK;
  }

  HRESULT LoadMoreMsg() override {
    // Unlike Refresh, a call during a running fetch leaves that fetch alone and reports success.
    if (logic_.IsWorking()) return S_OK;
    SKLOG(3, kTag, u"micro channel %u: older messages asked for", channel_);
    ComPtr<IMVArray> msgs;
    return ShowOlderAsReply(logic_.UpdateMsg(msgs.Put(), reply_.get()), msgs.get(), kFetchRefreshId);
  }

  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_TYPE{kPageKind}, 0);
    return S_OK;
  }
  // Without an item manager the list counts as full.
  HRESULT IsAllLoaded(BOOL* out) override {
    if (!out) return E_INVALIDARG;
    if (!Rows()) {
      *out = TRUE;
      return S_OK;
    }
    // The shared version answers E_FAIL without rows, which is why that case is settled above.
    return HallMsgPage::IsAllLoaded(out);
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    if (!do_update || !ClearForReload()) return S_OK;
    Refresh();
    MarkRefresh(kManualRefreshId, true);
    return S_OK;
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

  /// The channel asked for last; tests read it.
  DWORD channel() const { return channel_; }

 private:
  HRESULT OnMsgListCallback(LONG, IMVData* record) {
    ComPtr<IUnknown> hold(Identity());
    SKLOG(3, kTag, u"%s", u"micro-channel messages came");
    ComPtr<IMVArray> list = MsgList(record);
    if (!list) return S_OK;
    BeginRows();
    MarkRefresh(kFetchRefreshId, false);
    HideLoading();
    SKLOG(3, kTag, u"micro-channel batch of %u", list->GetCount());
    for (DWORD i = 0; i < list->GetCount(); ++i) {
      ComPtr<IMVData> msg;
      if (!list->GetAt(i, &msg) || !msg) continue;
      // All messages of a batch share one key, so batches are ranked as they arrived and time
      // decides only within a batch. After a refresh the first batch has 5000, the second 4999.
      msg->Set(hall::kSortKey, sort_);
      SKLOG(3, u"Skrib|ImageSource", u"microchannel:MsgID：%I64u", msg->Value(kTweetId));
    }
    // An empty batch uses up a key too. The test stops at 0, because the unsigned value would
    // otherwise wrap round to the highest key.
    if (sort_ > 0) --sort_;
    SortNewestFirst(list.get());
    if (list->GetCount() > 0) AddMsgItems(list.get(), false);
    EndRows();
    // Checked after the rows are in. An empty batch below rows already shown brings up no prompt.
    if (list->GetCount() == 0 && ItemCount() == 0) ShowOfflinePrompt(true);
    return S_OK;
  }

  void OnChannelTabSelected(IMVData* record) {
    std::u16string chosen;
    if (record) record->Get(kChannelTabContent, &chosen);
    SKLOG(3, kTag, u"微频道页当前类型:%s，选中类型为：%s", current_text_.c_str(), chosen.c_str());
    // Picking the current tab again does not reload it. current_text_ is empty until the first
    // pick, so that pick loads even when it names the channel already open.
    if (chosen == current_text_) return;
    current_text_ = chosen;
    ClearList(false);
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
      // When no caption matches, channel_ keeps its value and the Refresh below loads that channel
      // again.
      if (chosen != texts_[i]) continue;
      FireReport(kChannels[i].report);
      channel_ = kChannels[i].id;
      break;
    }
    Refresh();
  }

  void OnClassifyToggled(IMVData* record) {
    BeginRows();
    EndRows();
    // A missing record or a missing flag counts as unfolded.
    FireReport(record && record->Value(kChannelTabHidden, FALSE) ? kFoldedReport : kUnfoldedReport);
  }

  std::array<std::u16string, kChannels.size()> texts_;
  std::u16string current_text_;
  MicroChannelLogic logic_;
  DWORD channel_ = 0;
  DWORD sort_ = kFirstBatchSort;
  ComPtr<CMicroChannelMsgItemFactory> factory_;
  ComPtr<IChannelTabCtrl> tabs_;
  // Members are destroyed in reverse order, so the two sinks declared last go before tabs_ and
  // logic_, which may still refer to them.
  CControlEventSink<CMicroChannelPageCtrl> events_{this};
  CCallbackSinkHolder<ReplySink<CMicroChannelPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CMicroChannelPageCtrl);
