// Everything written about one message: its rebroadcasts and comments, older
// ones as the list scrolls, under a head with the message itself and two tabs.

#include "core/api/core.h"
#include "core/api/guid_evt.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "platform/com/dispatch.h"
#include "platform/corekit/fmt_string.h"
#include "platform/services/url.h"
#include "timeline/api/aggregation_page_logic.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data.h"
#include "ui/pages/api/total_aggregate.h"
#include "ui/pages/lists/list_msg_page.h"
#include "ui/pages/lists/listeners.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"
#include "ui/shell/api/shell_evt.h"

namespace {

// Shows one conversation as a list page and supplies the row data it uses. OnCreate picks the
// conversation's id, builds the inner page, then the head, and hooks up deletions. Refresh and
// LoadMoreMsg ask the logic for messages by that id; answers that go out arrive in OnReply, which
// adds rows, keeps the running total and tells the head. Reload empties the list and starts it
// over, with the page update steps at the end calling it when the page is opened again. A request
// and its reply share answered_, since the reply may come before the request call returns.
constexpr char16_t kLogTag[] = u"Skrib|PageTotalAggregate";
constexpr DWORD kItemLimit = 120;
constexpr DWORD kItemFlags = 0x404;
constexpr GUID kOpenedEvent = "5FFB4385-476C-4614-97F5-6892905A00E5"_guid;

bool IsRelayType(BYTE type) { return type == 2 || type == 7 || type == 13; }

}  // namespace

/// The rows of a conversation: message rows in the conversation's look.
class CTotalAggrMsgItemFactory final : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>> {
 public:
  static constexpr CLSID kClsid = CLSID_TotalAggrMsgItemFactory;

  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<ISkribMsgItemData> data;
    // A call that succeeds but yields no object also counts as a failure, so the caller's pointer
    // is written only when there is a row to hand over.
    if (FAILED(CreateMsgItemData(record, kItemFlags, data.Put())) || !data) return E_FAIL;
    *out = ComPtr<ISkribItemData>(data.get()).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }
};

class CTotalAggregateCtrl final : public pages::CListMsgPage<ISkribTotalAggregateCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_TotalAggregateCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    // Without init the page reports success but builds nothing: logic_ stays null, so Refresh does
    // nothing and LoadMoreMsg fails.
    if (!init) return S_OK;
    factory_ = com::Make<CTotalAggrMsgItemFactory>();
    if (!CreateObjectByIid(kAggregationAllPageLogicClsid, ISkribAggregationAllPageLogic::kIid, logic_.PutVoid()) ||
        !logic_) {
      // A plain failure is enough here, as neither the inner page nor the head has been created
      // yet; later steps go through Fail.
      return E_FAIL;
    }
    const BYTE type = init->Value(Key<BYTE>{u"cType"});
    shown_id_ = init->Value(Key<UINT64>{u"ddwTweetID"});
    // A relay stands for its root's conversation. For type 2 with id 900 and root 500, requests
    // and counts use 500 while deletion is watched for 900; for a type outside 2, 7 and 13 both
    // ids are 900.
    aggregate_id_ = IsRelayType(type) ? init->Value(Key<UINT64>{u"n64RootID"}) : shown_id_;
    loaded_ = 0;
    FireGuidEvent(kOpenedEvent, 0, 1);
    if (FAILED(inner()->OnCreate(parent, init))) return Fail();
    auto rows = Rows();
    if (!rows) return Fail();
    rows->SetItemFactory(factory_.get());
    rows->SetItemLimit(kItemLimit);
    ComPtr<ILWElement> host = HeadHost();
    if (!host ||
        !CreateObjectByIid(CLSID_TotalAggregateHeadCtrl, ISkribTotalAggregateHeadCtrl::kIid, head_.PutVoid()) ||
        !head_ || FAILED(head_->OnCreate(host.get(), init))) {
      return Fail();
    }
    head_->SetOwnerPage(this);
    // Set last, after every step that can fail, so Fail has no callback to clear.
    deletions_->on_deleted = [this](IMVArray* ids) { OnMsgDeleted(ids); };
    return S_OK;
  }

  HRESULT Destroy() override {
    // The callback holds a bare pointer to this page, so it is cut before anything else is taken
    // down.
    deletions_->on_deleted = nullptr;
    if (head_) head_->Destroy();
    head_.Reset();
    // This must be the id the requests were made with, so aggregate_id_ has to stay unchanged from
    // OnCreate until here.
    if (logic_) logic_->RemoveLogic(aggregate_id_, 0);
    logic_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // ISkribMsgPageCallback
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_TOTALAGGREGATE;
    return S_OK;
  }
  HRESULT Refresh() override {
    if (!logic_) return S_OK;
    logic_->SetMsgType(filter_);
    ComPtr<IMVArray> msgs;
    // Cleared before the request because OnReply can run inside UpdateMsg. If it has, its
    // HideLoading is already past, and a loading row shown afterwards would have no reply left to
    // remove it.
    answered_ = false;
    const HRESULT hr = logic_->UpdateMsg(aggregate_id_, TRUE, msgs.Put(), static_cast<ISkribReplyCallback*>(this), 0);
    if (hr == S_FALSE && !answered_) {
      ShowTopLoading(true);
      ShowBottomLoading(false);
    } else if (hr == S_OK) {
      SKLOG(3, kLogTag, u"%s", u"AutoUpdateNewMsg: answered at once");
    } else if (FAILED(hr)) {
      SKLOG(3, kLogTag, u"AutoUpdateNewMsg failed: %ld", static_cast<LONG>(hr));
    }
    return S_OK;
  }
  HRESULT LoadMoreMsg() override {
    if (!fetch_enabled_) return S_OK;
    if (!logic_) return E_FAIL;
    if (IsAggregateLoaded()) {
      SKLOG(3, kLogTag, u"%s", u"GetNormalMsg: the aggregate count has been reached");
      return S_OK;
    }
    ComPtr<IMVArray> msgs;
    answered_ = false;
    const HRESULT hr = logic_->UpdateMsg(aggregate_id_, FALSE, msgs.Put(), static_cast<ISkribReplyCallback*>(this), 0);
    if (hr == S_OK) {
      auto base = PageBase();
      base->BeginItemUpdate(0);
      AddRows(msgs.get());
      base->EndItemUpdate();
    } else if (hr == S_FALSE) {
      if (!answered_) {
        ShowBottomLoading(true);
        ShowTopLoading(false);
      }
    } else if (FAILED(hr)) {
      SKLOG(3, kLogTag, u"GetNormalMsg failed: %ld", static_cast<LONG>(hr));
    }
    return hr;
  }
  HRESULT OpenMoreWebPage() override {
    FireReport(u"3861672B-29D8-4167-8249-EAADF318CA71");
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    // Uses the conversation's id, so a page opened from a relay leads to the root message.
    fmt.PropertyUInt64(u"TweetId", aggregate_id_, u"%I64u");
    Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"SKRIB_TotalAggregate_WEBURL")).c_str(),
                           Util::URL::kModifyAll, u"SKRIB_TotalAggregate_WEBURL");
    return S_OK;
  }

  // ISkribReplyCallback: the logic answers a request that went out.
  HRESULT OnReply(LONG, IMVData* reply) override {
    answered_ = true;
    auto base = PageBase();
    if (!base) return S_OK;
    base->BeginItemUpdate(1);
    if (reply) {
      HideLoading();
      ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
      const DWORD n = msgs ? msgs->GetCount() : 0;
      // Grows by each reply's share: replies of 20 and then 15 messages make the head hear 20 and
      // then 35. A reply without a list adds 0.
      loaded_ += n;
      SKLOG(3, kLogTag, u"%lu messages came, %lu in all", n, loaded_);
      // The head learns how many messages the list holds now, not this reply's share.
      if (head_) head_->OnBatchLoaded(loaded_);
      AddRows(msgs.get());
      base->SetStyle(kStyleUpdateOwed, 0);
    }
    base->EndItemUpdate();
    return S_OK;
  }

  // ISkribTotalAggregateCtrl
  HRESULT GetMsgId(UINT64* out) override {
    if (!out) return E_FAIL;
    *out = aggregate_id_;
    return S_OK;
  }
  // Zero keeps the current filter. Fetching is switched off while the rows are released and the
  // new request goes out, so a LoadMoreMsg arriving in between returns without asking.
  HRESULT Reload(DWORD filter) override {
    if (filter != 0) filter_ = filter;
    fetch_enabled_ = false;
    if (auto base = PageBase()) {
      base->BeginItemUpdate(0);
      if (auto rows = Rows()) rows->ReleaseAllItems();
      base->EndItemUpdate();
    }
    // Must be zeroed before Refresh, whose reply may come at once and add to it; an old total
    // would also make IsAggregateLoaded stop the new list early.
    loaded_ = 0;
    if (head_) head_->RefreshCounts();
    Refresh();
    fetch_enabled_ = true;
    return S_OK;
  }
  HRESULT RefreshHead() override { return head_ ? head_->RefreshCounts() : S_OK; }

 private:
  // Undoes a partly finished OnCreate, the head before the inner page that hosts it. The head may
  // be null, or made but not successfully created.
  HRESULT Fail() {
    if (head_) head_->Destroy();
    head_.Reset();
    if (inner()) inner()->Destroy();
    return E_FAIL;
  }

  // One more page is asked for while the store knows of no fewer messages than were loaded.
  bool IsAggregateLoaded() {
    DWORD total = 0;
    SKMsg::API::QueryRelativeMsgCount(aggregate_id_, &total);
    // Strictly less: with 40 loaded and 40 known another page is still asked for, with 39 known it
    // is not. At 0 loaded the answer is false, so the first load is not held back.
    return total < loaded_;
  }

  void OnMsgDeleted(IMVArray* ids) {
    // Only the message the page was opened with counts here; deleting another message of the
    // conversation fires nothing from this page.
    if (pages::HoldsId(ids, shown_id_)) Fire(&ISkribPageItemEvt::OnDeleteItem, ESKPAGE_TOTALAGGREGATE, shown_id_);
  }

  ComPtr<ISkribAggregationAllPageLogic> logic_;
  ComPtr<CTotalAggrMsgItemFactory> factory_;
  ComPtr<ISkribTotalAggregateHeadCtrl> head_;
  DWORD filter_ = kAggregateAll;
  UINT64 aggregate_id_ = 0, shown_id_ = 0;
  DWORD loaded_ = 0;
  bool fetch_enabled_ = true;
  bool answered_ = false;
  ComPtr<pages::CMsgEventEars> deletions_ = com::Make<pages::CMsgEventEars>();
};

SKRIB_OBJECT_ENTRY(CTotalAggregateCtrl);
// Opened again, the conversation starts its list again; one not shown also counts again.
SKRIB_PAGE_UPDATE_STEP(conversation_reload, ESKPAGE_TOTALAGGREGATE, PageUpdateWhen::kAlways,
                       [](ILWElement* page, const PageUpdate&) {
                         // Passing 0 keeps the filter chosen earlier, so reopening does not switch
                         // it.
                         if (auto conversation = QueryAs<ISkribTotalAggregateCtrl>(page)) conversation->Reload(0);
                       });
SKRIB_PAGE_UPDATE_STEP(conversation_counts, ESKPAGE_TOTALAGGREGATE, PageUpdateWhen::kNotCurrent,
                       [](ILWElement* page, const PageUpdate&) {
                         if (auto conversation = QueryAs<ISkribTotalAggregateCtrl>(page)) conversation->RefreshHead();
                       });
SKRIB_OBJECT_ALIAS(CTotalAggregateCtrl, ISkribTotalAggregateCtrl::kIid);
SKRIB_OBJECT_ENTRY(CTotalAggrMsgItemFactory);
