// The messages of a named list, newest first: fifteen ids a request from the list's
// message stream, their bodies from the message pump, one message row each. Each
// scroll to the end adds the next fifteen until more than 120 rows stand; then the
// page's "more" row leads to the list's web page.

#include "core/api/core.h"
#include "core/api/events.h"
#include "core/api/log.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/relays.h"
#include "platform/services/contact.h"
#include "platform/services/url.h"
#include "social/api/lists/list_keys.h"
#include "timeline/api/msg_mgr_evt.h"
#include "timeline/api/msg_pump.h"
#include "timeline/api/msg_record_keys.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/items/api/item_mgr_site.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/lists/common/list_actions.h"
#include "ui/lists/infopage/list_sub_page.h"
#include "ui/shell/api/page_types.h"

namespace lists_ui {
namespace {

constexpr char16_t kLogTag[] = u"Skrib|LIstMsgPage";
constexpr char16_t kReportTag[] = u"Skrib|DataReport";
constexpr DWORD kMoreAfterItems = 120;
constexpr HRESULT kBodiesComing = S_FALSE;
inline constexpr Key<ComPtr<IMVArray>> kMsgList{u"arrMsgList"};
constexpr char16_t kMoreFrom[] = u"im.Skrib.list.more";

class CListMsgSubPage;

// What the row manager and the message events reach: the sub page while it lives.
class CMsgSubPageLink final : public com::Object<ISkribItemMgrSite, ISkribMsgMgrEvt> {
 public:
  explicit CMsgSubPageLink(CListMsgSubPage* owner) : owner_(owner) {}
  void Detach() {
    owner_ = nullptr;
    listening_.End();
  }

  // ISkribItemMgrSite
  HRESULT GetItemContainer(ILWPanel** out) override;
  HRESULT GetStyle(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = 0;
    return S_OK;
  }
  HRESULT OnItemsLoaded(int) override { return S_OK; }
  HRESULT AttachGapItem(IUnknown*) override { return S_OK; }
  HRESULT Reserved1() override { return E_NOTIMPL; }
  HRESULT Reserved2() override { return E_NOTIMPL; }
  HRESULT Reserved3() override { return E_NOTIMPL; }
  HRESULT GetMsgPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = static_cast<DWORD>(ESKPAGE_LISTINFO);
    return S_OK;
  }
  HRESULT GetMsgPage(ISkribMsgPageCallback**) override { return E_FAIL; }
  HRESULT GetScrollView(ILWScrollView** out) override;
  HRESULT GetLoadingItemCtrlMgr(ILoadingItemCtrlMgr**) override { return E_FAIL; }
  HRESULT GetFaultItemCtrlMgr(IFaultItemCtrlMgr**) override { return E_FAIL; }

  // ISkribMsgMgrEvt
  HRESULT OnPublishMsg(UINT64, DWORD, IMVData*) override { return S_OK; }
  HRESULT OnDeleteMsg(int flag, IMVArray* ids) override;
  HRESULT OnCollectMsg(IMVArray*) override { return S_OK; }
  HRESULT OnRemoveCollectedMsg(IMVArray*) override { return S_OK; }
  HRESULT OnUpdateMsgs(const std::set<UINT64>&) override { return S_OK; }
  HRESULT OnGetTweetIdXForUsers(WORD, DWORD, IMVArray*) override { return S_OK; }

  void Listen() { listening_ = ::Listen<ISkribMsgMgrEvt>(this); }

 private:
  CListMsgSubPage* owner_;
  Subscription listening_;
};

class CListMsgSubPage final : public CListInfoSubPage {
 public:
  CListMsgSubPage() : link_(com::Make<CMsgSubPageLink>(this)) {
    ids_->SetHandler(&CListMsgSubPage::OnMsgIdList);
    bodies_->SetHandler(&CListMsgSubPage::OnMsgBodies);
    if (CreateObjectByIid(kMsgItemCtrlMgrClsid, ISkribMsgItemCtrlMgr::kIid, items_.PutVoid()) && items_)
      items_->SetItemHost(link_.get());
    link_->Listen();
  }
  ~CListMsgSubPage() override {
    link_->Detach();
    if (panel_notices_) {
      if (auto host = QueryAs<ILWListenerHost>(notifier_.get())) host->RemoveListener(panel_notices_.get());
      lw::ResetRelay(panel_notices_.get());
    }
    if (items_) {
      items_->ReleaseAllItems();
      items_->SetItemHost(nullptr);
    }
  }

  void Init(UINT64 list_id, ILWPanel* panel, ILWScrollView* view, CListInfoSubPageMgr* owner) override {
    CListInfoSubPage::Init(list_id, panel, view, owner);
    if (ComPtr<ISkribList> list = FindList(list_id, TRUE)) list->GetMsgArray(msgs_.Put());
    if (auto sort = QueryAs<ILWSortContainer>(panel)) sort->SetCompareSink(CreateSortKeyCompareSink().get());
    // The window's root tells when the window system resizes it.
    if (panel) panel->GetRootFrame(notifier_.Put());
    if (auto host = QueryAs<ILWListenerHost>(notifier_.get())) {
      panel_notices_ =
          lw::MakeFrameRelay([this](ILWElement*, LWEvent* event, BOOL*, LRESULT*) { return OnPanelNotify(event); });
      host->AddListener(panel_notices_.get());
    }
  }

  bool UseLoadingItemBg() const override { return true; }
  bool IsShowMore() override { return ItemCount() > kMoreAfterItems; }
  CMVStringW GetEmptyTips1() const override { return empty_text_; }

  void Load(BOOL reset) override {
    if (IsLoading()) return;
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    if (reset && list) list->QueryListInfo(kRecountFields, nullptr);
    pending_.Reset();
    const DWORD status = StatusOf(list.get());
    const bool others = CreatorOf(list.get()) != Util::Contact::GetSelfUin();
    if ((status & kListStatusDeleted) || (others && (status & (kListStatusPrivate | kListStatusAuditFailed)))) {
      MakeEmptyTips();
      SetEmpty();
      return;
    }
    SKLOG(3, kLogTag, u"%ls", u"开始拉取消息id列表");
    const HRESULT hr = msgs_ ? msgs_->RequestFirstPage(ids_.get()) : E_FAIL;
    if (hr == E_PENDING) return;
    if (FAILED(hr)) {
      SetError();
      return;
    }
    ClearMsgItems();
    SetLoading(1);
  }

  void OnScrollBottom() override {
    if (IsLoading() || IsShowMore()) return;
    FireReport(u"0x8001ada");
    SKLOG(3, kReportTag, u"%ls", u"list.msg.scrollbottom");
    if (pending_) {
      FetchMsgBodies();
      return;
    }
    const HRESULT hr = msgs_ ? msgs_->RequestNextPage(ids_.get()) : E_FAIL;
    if (FAILED(hr)) {
      SetNormal();
    } else {
      SetLoading(1);
    }
  }

  void OnMoreClick() override {
    FireReport(u"0x8001adb");
    SKLOG(3, kReportTag, u"%ls", u"list.msg.clickmore");
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyUInt64(u"LISTID", list_id_);
    fmt.PropertyStr(u"FROM", kMoreFrom);
    const CMVStringW url = fmt.DoFormat(LoadPluginString(u"SkribListInfoPage_More"));
    Util::URL::OpenUrlInIM(url.c_str(), Util::URL::kModifyAll, u"SkribListInfoPage_More");
  }

  ILWPanel* panel() const { return panel_.get(); }
  ILWScrollView* view() const { return view_.get(); }

  void OnDeleteMsg(IMVArray* ids) {
    if (!ids || ids->GetCount() == 0 || !items_) return;
    panel_->BeginUpdate();
    bool removed = false;
    for (DWORD i = 0; i < ids->GetCount(); ++i) {
      UINT64 id = 0;
      if (ids->GetAt(i, &id) && id != 0 && HasRow(id) && SUCCEEDED(items_->ReleaseItem(id, nullptr))) removed = true;
    }
    if (removed) Sort();
    panel_->EndUpdate();
    if (owner_) owner_->OnSubPageMore(this);
  }

 private:
  // The member and follower counts and the status, asked again with each reload.
  static constexpr DWORD kRecountFields = ListAttr::kUserCount | ListAttr::kFansCount | ListAttr::kStatus;

  DWORD ItemCount() const {
    DWORD n = 0;
    if (items_) items_->GetItemCount(&n);
    return n;
  }
  bool HasRow(UINT64 id) {
    ComPtr<IMVArray> one = Util::Data::CreateMVArray();
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    record->Set(MsgRecKey::kTweetId, id);
    one->Append(record);
    std::set<UINT64> shown;
    items_->CollectShownIds(one.get(), &shown);
    return !shown.empty();
  }
  void Sort() {
    if (auto sort = QueryAs<ILWSortContainer>(panel_.get())) sort->SortItems();
  }
  // Failed with nothing shown is an error; with rows shown they stay.
  void FailedAnswer() {
    if (ItemCount() == 0) {
      SetError();
    } else {
      SetNormal();
    }
  }

  // While the page is resized the panel keeps its width; afterwards it stretches again.
  HRESULT OnPanelNotify(LWEvent* event) {
    if (!event || !panel_) return S_FALSE;
    if (event->id != FrameEvent::kResizeBegin && event->id != FrameEvent::kResizeEnd) return S_FALSE;
    panel_->SetAnchor(event->id == FrameEvent::kResizeBegin ? u"TOPLEFT" : u"TOPLEFT, RIGHT");
    BOOL updating = FALSE;
    panel_->IsInUpdate(&updating);
    if (updating) {
      panel_->EndUpdate();
      panel_->BeginUpdate();
    }
    panel_->Invalidate(FALSE);
    return S_FALSE;
  }

  HRESULT OnMsgIdList(LONG result, IMVData* record) {
    SKLOG(3, kLogTag, u"%ls", u"收到拉取消息id列表的回包");
    if (result != CALLBACK_RESULT_SUCCEED || !record) {
      FailedAnswer();
      return S_OK;
    }
    ComPtr<IMVArray> infos = record->Value(ListKey::kMsgInfo);
    if (!infos || infos->GetCount() == 0) {
      if (ItemCount() == 0) {
        MakeEmptyTips();
        SetEmpty();
      } else {
        SetNormal();
      }
      return S_OK;
    }
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < infos->GetCount(); ++i) {
      ComPtr<IMVData> info;
      if (infos->GetAt(i, &info) && info) ids->Append(info->Value(ListKey::kMsgId));
    }
    if (ids->GetCount() == 0) {
      SetNormal();
      return S_OK;
    }
    pending_ = ids;
    FetchMsgBodies();
    return S_OK;
  }

  void FetchMsgBodies() {
    ComPtr<IMVArray> request = Util::Data::CreateMVArray();
    for (DWORD i = 0; pending_ && i < pending_->GetCount(); ++i) {
      UINT64 id = 0;
      pending_->GetAt(i, &id);
      ComPtr<IMVData> r = Util::Data::CreateMVData();
      r->Set(MsgRecKey::kTweetId, id);
      request->Append(r);
    }
    ComPtr<ISkribMsgPumpEx> pump = GetMsgPumpExMgr();
    ComPtr<IMVArray> held;
    const HRESULT hr = pump ? pump->GetMsgList(request.get(), held.Put(), bodies_.get(), nullptr) : E_FAIL;
    if (hr == kBodiesComing) {
      SKLOG(3, kLogTag, u"开始拉取消息体，size=%lu", pending_ ? pending_->GetCount() : DWORD{0});
      SetLoading(1);
      return;
    }
    if (FAILED(hr)) {
      // A refusal keeps the ids for the next scroll to the end; what the store held shows now.
      if (held && held->GetCount() > 0) {
        AddMsgItems(held.get());
      } else {
        FailedAnswer();
      }
      return;
    }
    pending_.Reset();
    AddMsgItems(held.get());
  }

  HRESULT OnMsgBodies(LONG result, UINT_PTR, IMVData* record) {
    SKLOG(3, kLogTag, u"%ls", u"收到拉取消息体的回包");
    ComPtr<IMVArray> msgs = record ? record->Value(kMsgList) : nullptr;
    if (result != CALLBACK_RESULT_SUCCEED || !msgs || msgs->GetCount() == 0) {
      FailedAnswer();
      return S_OK;
    }
    pending_.Reset();
    AddMsgItems(msgs.get());
    return S_OK;
  }

  void AddMsgItems(IMVArray* msgs) {
    view_->BeginUpdate();
    SKLOG(3, kLogTag, u"%ls", u"开始添加Item");
    int above = 0;
    if (items_ && msgs && msgs->GetCount() > 0) items_->LoadMsgs(msgs, &above, nullptr);
    Sort();
    view_->EndUpdate();
    if (owner_) owner_->OnSubPageMore(this);
    SKLOG(3, kLogTag, u"%ls", u"添加Item结束");
    SetNormal();
  }

  void ClearMsgItems() {
    panel_->BeginUpdate();
    if (items_) items_->ReleaseAllItems();
    panel_->EndUpdate();
    if (owner_) owner_->OnSubPageMore(this);
  }

  void MakeEmptyTips() {
    ComPtr<ISkribList> list = FindList(list_id_, TRUE);
    const DWORD status = StatusOf(list.get());
    DWORD members = 0;
    if (!list || FAILED(list->GetUserCount(&members))) members = 0;
    const bool mine = CreatorOf(list.get()) == Util::Contact::GetSelfUin();
    const char16_t* key = u"Skrib_ListInfoPage_NoMsg";
    if (status & kListStatusDeleted) {
      key = u"Skrib_List_ErrorTips_Deleted";
    } else if (mine) {
      key = members == 0 ? u"Skrib_ListInfoPage_NoUserTips1" : u"Skrib_ListInfoPage_NoMsg";
    } else if (status & kListStatusPrivate) {
      key = u"Skrib_List_ErrorTips_Privated";
    } else if (status & kListStatusAuditFailed) {
      key = u"Skrib_List_ErrorTips_Aduit_Fail";
    } else if (members == 0) {
      key = u"Skrib_ListInfoPage_NoUserTips2";
    }
    empty_text_ = LoadPluginString(key);
  }

  ComPtr<CMsgSubPageLink> link_;
  ComPtr<ISkribMsgItemCtrlMgr> items_;
  ComPtr<ISkribListMsgArray> msgs_;
  ComPtr<IMVArray> pending_;
  ComPtr<ILWFrame> notifier_;
  ComPtr<ILWFrameListener> panel_notices_;
  CMVStringW empty_text_;
  CCallbackSinkHolder<ReplySink<CListMsgSubPage>> ids_{this};
  CCallbackSinkHolder<CallbackKeySink<CListMsgSubPage>> bodies_{this};
};

HRESULT CMsgSubPageLink::GetItemContainer(ILWPanel** out) {
  if (!out) return E_INVALIDARG;
  if (!owner_ || !owner_->panel()) return E_FAIL;
  return ComPtr<ILWPanel>(owner_->panel()).CopyTo(out);
}

HRESULT CMsgSubPageLink::GetScrollView(ILWScrollView** out) {
  if (!out) return E_INVALIDARG;
  if (!owner_ || !owner_->view()) return E_FAIL;
  return ComPtr<ILWScrollView>(owner_->view()).CopyTo(out);
}

HRESULT CMsgSubPageLink::OnDeleteMsg(int flag, IMVArray* ids) {
  // Messages that only left a timeline still belong to the list.
  if (owner_ && flag != 0) owner_->OnDeleteMsg(ids);
  return S_OK;
}

}  // namespace

std::unique_ptr<CListInfoSubPage> MakeListMsgSubPage() { return std::make_unique<CListMsgSubPage>(); }

}  // namespace lists_ui
