// The user's favourite messages, newest favourite first, each row dated by when
// it became a favourite; a state row stands in for an empty or failed list.

#include "ui/pages/api/favor_page.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "platform/com/dispatch.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "platform/services/url.h"
#include "timeline/api/favor_msg_mgr.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/msg_item_data_over.h"
#include "ui/pages/lists/list_msg_page.h"
#include "ui/shell/api/page_types.h"

namespace {

// Builds the favourites page from a page control, a factory for its row data and a row for the
// empty and failed states. Refresh and LoadMoreMsg ask the favourites manager for messages and
// pass the page itself as the callback, so the answer arrives in OnReply, possibly before the
// request call returns. Two flags carry the context across: one tells a restart from a
// continuation, the other whether the answer has already come. OnReply fills the rows and, after a
// restart without messages, shows the state row, whose retry link leads back to Refresh.
constexpr char16_t kLogTag[] = u"Skrib|FavorMsg";
constexpr char16_t kStateLayout[] = u"\\Skrib\\Controls.xml|FavorStateItem";
constexpr char16_t kRetryLabel[] = u"Retry";
constexpr DWORD kItemLimit = 120;
constexpr DWORD kStateKind = 6;
// Minus six wraps to 0xFFFFFFFA, five below the largest DWORD, so it compares greater than
// practically any favourite time.
constexpr DWORD kStateSortValue = static_cast<DWORD>(-6);
constexpr DWORD kStateRetryEvent = 0x10001;
constexpr COLORREF kGrey = 0xFF808080;

/// A message row's data that dates the row by when the message became a favourite.
class CFavorMsgItemData final : public MsgItemDataOver {
 public:
  HRESULT Init(IMVData* record) override {
    if (FAILED(InitOver(record, EDataFlag_ShowAnyStatus))) return E_FAIL;
    favor_time_ = record->Value(kFavorAddTime);
    return S_OK;
  }
  // Sorting uses the same time that the row displays, so order and shown date cannot disagree.
  HRESULT GetSortValue(DWORD* out) override { return GetTime(out); }
  HRESULT GetTime(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = favor_time_;
    return S_OK;
  }

 private:
  DWORD favor_time_ = 0;
};

}  // namespace

class CFavorMsgItemFactory final : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>> {
 public:
  static constexpr CLSID kClsid = CLSID_FavorMsgItemFactory;

  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override {
    if (!out) return E_INVALIDARG;
    auto data = com::Make<CFavorMsgItemData>();
    // A null or unusable record fails without touching *out; on success the reference is detached
    // into *out and the caller must release it.
    if (!record || FAILED(data->Init(record))) return E_FAIL;
    *out = ComPtr<ISkribItemData>(static_cast<ISkribMsgItemData*>(data.get())).Detach();
    return S_OK;
  }
  HRESULT CreateItemCtrl(ILWFrame*, IMVData*, IUnknown**) override { return E_NOTIMPL; }
};

class CFavorStateItemCtrl final : public CSkribItemCtrlImpl<ISkribFavorStateItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_FavorStateItemCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kStateLayout, parent))) return E_FAIL;
    ILWFrame* self = SelfFrame();
    if (!lw::FindChildAs(self, u"NoFavorMsgSta", &none_) || !lw::FindChildAs(self, u"FetchFailStaEx", &failed_))
      return E_FAIL;
    events_.Connect(failed_.get(), ControlEvent::kNodeClick, &CFavorStateItemCtrl::OnLink);
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    data->SetKind(kStateKind);
    data->SetSortValue(kStateSortValue);
    return SetItemData(data.get());
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    return CSkribItemCtrlImpl::Destroy();
  }

  HRESULT SetState(BYTE state) override {
    // Before OnCreate has found both children there is nothing to switch, and the call still
    // reports success. A state other than the two below changes nothing either.
    if (!none_ || !failed_) return S_OK;
    if (state == kFavorStateNone) {
      none_->SetHidden(FALSE);
      failed_->SetHidden(TRUE);
    } else if (state == kFavorStateFailed) {
      none_->SetHidden(TRUE);
      // The text is built by appending, so without clearing, a second failure would add another
      // message and link behind the first.
      failed_->Clear();
      failed_->AppendText(LoadPluginString(u"Skrib_FavorPage_FetchFail"), kGrey, u"body", u"arrow");
      ComPtr<IMVData> link = Util::Data::CreateMVData();
      // The label is the fixed key that OnLink compares; the visible text is the localized
      // content, so translating it does not affect the click.
      link->SetAs(lw::node::kLabel, std::u16string(kRetryLabel));
      link->SetAs(lw::node::kContent, std::u16string(LoadPluginString(u"Skrib_FavorPage_Retry")));
      link->SetAs(lw::node::kConfig, std::u16string(u"com.mirevo.skrib:LinkTextNode"));
      failed_->AppendNode(u"link", link.get());
      failed_->UpdateLayout();
      failed_->SetHidden(FALSE);
    }
    return S_OK;
  }

 private:
  void OnLink(IMVData* click) {
    std::u16string label;
    if (click && click->Get(Key<std::u16string>{lw::node_event::kLabel}, &label) && label == kRetryLabel)
      RaiseEvent(kStateRetryEvent, nullptr);
  }

  ComPtr<ILWRichStatic> none_, failed_;
  CControlEventSink<CFavorStateItemCtrl> events_{this};
};

class CFavorPageCtrl final : public pages::CListMsgPage<ISkribFavorPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_FavorPageCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    factory_ = com::Make<CFavorMsgItemFactory>();
    auto rows = Rows();
    if (!rows) {
      // The base is already created here, so it has to be destroyed before reporting failure.
      inner()->Destroy();
      return E_FAIL;
    }
    rows->SetItemFactory(factory_.get());
    rows->SetItemLimit(kItemLimit);
    // A sender who changes his nick or head shows it on his rows at once.
    rows->EnableUserInfoRefresh();
    return S_OK;
  }
  HRESULT Destroy() override {
    // Set first, so that a reply arriving during or after the teardown is dropped by OnReply.
    destroyed_ = true;
    events_.DisconnectAll();
    if (state_) state_->Destroy();
    state_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_FAVORMSG;
    return S_OK;
  }
  HRESULT Refresh() override {
    ComPtr<ISkribFavorMsgMgr> mgr;
    if (!GetFavorMsgMgr(mgr.Put()) || !mgr) return S_OK;
    ComPtr<IMVArray> msgs;
    // OnReply sets this to true. If it ran inside GetFavorMsg, the loading row must stay away,
    // because it would appear after the reply had already removed the loading rows.
    answered_ = false;
    // Before the call: the answer may come inside it.
    last_was_restart_ = true;
    const HRESULT hr = mgr->GetFavorMsg(TRUE, msgs.Put(), this);
    if (FAILED(hr)) {
      ShowState(kFavorStateFailed);
      SKLOG(3, kLogTag, u"the first favourites were refused: %ld", static_cast<LONG>(hr));
    } else if (hr == S_OK) {
      SKLOG(3, kLogTag, u"%s", u"the first favourites were at hand");
    } else if (!answered_) {
      ShowTopLoading(true);
    }
    return S_OK;
  }
  HRESULT LoadMoreMsg() override {
    ComPtr<ISkribFavorMsgMgr> mgr;
    if (!GetFavorMsgMgr(mgr.Put()) || !mgr) return S_OK;
    ComPtr<IMVArray> msgs;
    answered_ = false;
    // Marks a continuation, so an empty answer in OnReply adds no rows and shows no state row over
    // the existing list.
    last_was_restart_ = false;
    const HRESULT hr = mgr->GetFavorMsg(FALSE, msgs.Put(), this);
    if (FAILED(hr)) {
      SKLOG(3, kLogTag, u"more favourites were refused: %ld", static_cast<LONG>(hr));
    } else if (hr == S_OK) {
      // With S_OK the rows are taken straight from the returned array, with no loading row; any
      // other success code leaves them to OnReply.
      auto base = PageBase();
      base->BeginItemUpdate(0);
      AddRows(msgs.get());
      base->EndItemUpdate();
    } else if (!answered_) {
      ShowBottomLoading(true);
      FireReport(u"A1BBB2A3-D248-4285-B1C4-775B1240A4E8");
    }
    return hr;
  }
  HRESULT OpenMoreWebPage() override {
    FireReport(u"440E0C7E-514A-4C9A-9F23-393137E9B18D");
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(u"SkribMyFavor")).c_str(), Util::URL::kModifyNone, u"0");
    return S_OK;
  }

  HRESULT OnReply(LONG, IMVData* reply) override {
    // An answer that comes after the page closed finds nothing to fill.
    if (destroyed_) return S_OK;
    answered_ = true;
    if (!reply) {
      SKLOG(3, kLogTag, u"%s", u"OnCallback_UpdateMsg:pDataCallback is Null");
      return S_OK;
    }
    auto base = PageBase();
    base->BeginItemUpdate(1);
    HideLoading();
    ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
    const DWORD n = msgs ? msgs->GetCount() : 0;
    AddRows(msgs.get());
    DWORD total = 0;
    ComPtr<ISkribFavorMsgMgr> mgr;
    if (GetFavorMsgMgr(mgr.Put()) && mgr) mgr->GetFavorMsgCount(&total);
    if (last_was_restart_) {
      if (n == 0) {
        // No messages but a nonzero total means the fetch went wrong: 0 received with a total of
        // 35 shows the failed state, 0 with a total of 0 the empty one.
        ShowState(total == 0 ? kFavorStateNone : kFavorStateFailed);
      } else if (total == kItemLimit) {
        // A total of exactly 120 raises the row limit to 121; a total of 119 or 121 leaves it as
        // it was.
        if (auto rows = Rows()) rows->SetItemLimit(kItemLimit + 1);
      }
    }
    base->EndItemUpdate();
    base->SetStyle(kStyleUpdateOwed, 0);
    return S_OK;
  }

 private:
  // Creates the state row on first use and keeps it for later calls. state_ is set only after
  // OnCreate succeeded, so a failed attempt is destroyed and the next call tries again.
  void ShowState(BYTE state) {
    if (!state_) {
      ComPtr<ILWElement> host = HeadHost();
      auto made = com::Make<CFavorStateItemCtrl>();
      if (!host || FAILED(made->OnCreate(host.get(), nullptr))) {
        made->Destroy();
        return;
      }
      events_.Connect(made->Identity(), kStateRetryEvent, &CFavorPageCtrl::OnRetry);
      state_ = ComPtr<ISkribFavorStateItemCtrl>(made.get());
    }
    state_->SetHidden(FALSE);
    state_->SetState(state);
  }
  // Hides the row before asking again; if the request is refused at once, ShowState brings it
  // back.
  void OnRetry(IMVData*) {
    if (state_) state_->SetHidden(TRUE);
    Refresh();
  }

  ComPtr<CFavorMsgItemFactory> factory_;
  ComPtr<ISkribFavorStateItemCtrl> state_;
  bool last_was_restart_ = false;
  bool answered_ = false;
  bool destroyed_ = false;
  CControlEventSink<CFavorPageCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CFavorPageCtrl);
SKRIB_OBJECT_ALIAS(CFavorPageCtrl, ISkribFavorPageCtrl::kIid);
SKRIB_OBJECT_ENTRY(CFavorMsgItemFactory);
SKRIB_OBJECT_ENTRY(CFavorStateItemCtrl);
