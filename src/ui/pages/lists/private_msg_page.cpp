// The user's private messages in two boxes, received and sent, one at a time,
// under a head row that switches between them and writes a new one; a tips row
// stands in for an empty or failed list.

#include "ui/pages/api/private_msg_page.h"
#include "core/api/core.h"
#include "core/api/log.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/settings.h"
#include "core/api/strings.h"
#include "core/msg/api/msg_api.h"
#include "core/users/api/info_read.h"
#include "core/users/api/user_api.h"
#include "net/api/cs_callback_sink.h"
#include "platform/corekit/fmt_string.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/services/contact.h"
#include "platform/services/main_panel_counters.h"
#include "platform/services/url.h"
#include "social/api/private_msg_page_mgr.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/private_msg_items.h"
#include "ui/pages/lists/list_msg_page.h"
#include "ui/shell/api/page_types.h"
#include "ui/shell/api/page_update.h"

namespace {

// Keeps one page for two message boxes and remembers in a single flag which of them is shown.
// Request asks the received or sent manager for the first or next part, and the reply reaches
// OnPage through reply_, sometimes before the request call has returned. Switching boxes and the
// arrival of new messages release the current rows, set the flag and only then refresh, because
// Request and OnPage both go by the flag. OnPage drops replies marked for the box that is not
// shown, fills the rows and decides whether the tips row is needed.
constexpr char16_t kLogTag[] = u"Skrib|PrivateMsgPageCtrl";
constexpr DWORD kItemLimit = 120;

}  // namespace

class CPrivateMsgPageCtrl final : public pages::CListMsgPage<ISkribPrivateMsgPageCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_PrivateMsgPageCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    if (FAILED(inner()->OnCreate(parent, init))) return E_FAIL;
    if (!CreateObjectByIid(kPrivateMsgItemFactoryClsid, ISkribMsgItemFactory::kIid, factory_.PutVoid()) || !factory_) {
      return Fail();
    }
    auto rows = Rows();
    if (!rows) return Fail();
    rows->SetItemFactory(factory_.get());
    rows->SetItemLimit(kItemLimit);
    // A sender who changes his nick or head shows it on his rows at once.
    rows->EnableUserInfoRefresh();
    host_ = HeadHost();
    if (!host_) return Fail();
    if (!CreateObjectByIid(kPrivateMsgHeadItemCtrlClsid, IPrivateMsgHeadItemCtrl::kIid, head_.PutVoid()) || !head_ ||
        FAILED(head_->OnCreate(host_.get(), nullptr))) {
      return Fail();
    }
    // Matches the initial value of in_receive_box_; the two have to agree from the start.
    head_->SetCurrentBox(kReceiveBox);
    events_.Connect(head_.get(), kShowSendBoxEvent, &CPrivateMsgPageCtrl::OnSendBoxChosen);
    events_.Connect(head_.get(), kShowReceiveBoxEvent, &CPrivateMsgPageCtrl::OnReceiveBoxChosen);
    events_.Connect(head_.get(), kWritePrivateMsgEvent, &CPrivateMsgPageCtrl::OnWrite);
    if (!CreateObjectByIid(kPrivateMsgTipsItemCtrlClsid, IPrivateMsgTipsItemCtrl::kIid, tips_.PutVoid()) || !tips_ ||
        FAILED(tips_->OnCreate(host_.get(), nullptr))) {
      return Fail();
    }
    tips_->SetHidden(TRUE);
    events_.Connect(tips_.get(), kPrivateRetryEvent, &CPrivateMsgPageCtrl::OnRetry);
    events_.Connect(tips_.get(), kPrivateWriteEvent, &CPrivateMsgPageCtrl::OnWriteFromTips);
    reply_->SetHandler(&CPrivateMsgPageCtrl::OnPage);
    LayoutHost();
    UpdateLayout();
    SKCommon::API::SetSettingBool(kSendBoxSetting, FALSE);
    return S_OK;
  }

  HRESULT Destroy() override {
    // Events and replies are cut off first, because their handlers use head_ and tips_ without
    // null checks.
    events_.DisconnectAll();
    reply_.Reset();
    if (head_) head_->Destroy();
    if (tips_) tips_->Destroy();
    head_.Reset();
    tips_.Reset();
    host_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  // ISkribMsgPageCallback
  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = ESKPAGE_PRIVATEMSG;
    return S_OK;
  }
  HRESULT Refresh() override { return Request(false); }
  HRESULT LoadMoreMsg() override { return Request(true); }
  HRESULT OpenMoreWebPage() override {
    const bool send = !in_receive_box_;
    FireReport(send ? u"084A3782-9104-4b2c-97D8-2B955FC6CC9C" : u"84FE77E6-B9BC-49d8-B77B-2D675F92D0E8");
    ComPtr<IMVData> own;
    // The web address needs the user's own account name; without it nothing opens and the call
    // still succeeds.
    if (!SKUser::API::QueryAccountInfo(Util::Contact::GetSelfUin(), own.Put()) || !own) return S_OK;
    const CMVStringW account = CSKAccountInfoRead(own.get()).GetAccount();
    if (account.empty()) return S_OK;
    CFmtString fmt;
    Util::URL::GetSignFmt(fmt);
    fmt.PropertyStr(u"TargetAccount", account);
    const char16_t* id = send ? u"SkribSendPrivateMsgPage_More" : u"SkribRecvPrivateMsgPage_More";
    Util::URL::OpenUrlInIM(fmt.DoFormat(LoadPluginString(id)).c_str(), Util::URL::kModifyAll, id);
    FireReport(u"5D69B7AC-2CF3-4E31-A978-64935E56B874");
    return S_OK;
  }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD* area) override {
    if (!show || !area) return E_FAIL;
    *show = TRUE;
    *area = kBusinessArea;
    return S_OK;
  }
  // The managers here answer through reply_ and OnPage, so the reply method that comes with the
  // base class has nothing to do.
  HRESULT OnReply(LONG, IMVData*) override { return S_OK; }

  // ISkribPrivateMsgPageCtrl
  HRESULT OnNewPrivateMsg() override {
    // While the received box is already being fetched, its rows are left alone and no second
    // request is sent.
    if (in_receive_box_ && fetching_) return S_OK;
    DWORD unread = 0;
    // If the service is missing, the count stays 0 and the page is left as it is.
    if (auto panel = Util::Core::GetService<IHostMainPanelService>()) panel->GetCount(kCountPrivateUnread, &unread);
    if (unread == 0) return S_OK;
    if (auto base = PageBase()) {
      base->BeginItemUpdate(0);
      if (auto rows = Rows()) rows->ReleaseAllItems();
      base->EndItemUpdate();
    }
    tips_->SetHidden(TRUE);
    // Must precede Refresh, since Request picks the manager by this flag.
    in_receive_box_ = true;
    head_->SetCurrentBox(kReceiveBox);
    SKCommon::API::SetSettingBool(kSendBoxSetting, FALSE);
    return Refresh();
  }

 private:
  // The page shows the operations line of its area.
  static constexpr WORD kBusinessArea = 3;

  // Undoes a partly finished OnCreate: head_ and tips_ may still be null, but the base must
  // already be created.
  HRESULT Fail() {
    if (head_) head_->Destroy();
    if (tips_) tips_->Destroy();
    head_.Reset();
    tips_.Reset();
    inner()->Destroy();
    return E_FAIL;
  }

  void LayoutHost() {
    if (auto frame = QueryAs<ILWFrame>(host_.get())) frame->UpdateLayout();
  }

  // The first part of the box (more = false) or its next one.
  HRESULT Request(bool more) {
    // OnPage sets this to true. It is cleared before the call so that a reply arriving inside it
    // can be told from one still to come.
    answered_ = false;
    HRESULT hr = E_FAIL;
    if (in_receive_box_) {
      ComPtr<IRecvPrivateMsgLogicMgr> logic = Util::Core::GetService<IRecvPrivateMsgLogicMgr>();
      if (!logic) return S_OK;
      hr = more ? logic->LoadMoreMsgList(reply_.get()) : logic->LoadMsgList(reply_.get());
    } else {
      ComPtr<ISendPrivateMsgLogicMgr> logic = Util::Core::GetService<ISendPrivateMsgLogicMgr>();
      if (!logic) return S_OK;
      hr = more ? logic->LoadMoreMsgList(reply_.get()) : logic->LoadMsgList(reply_.get());
    }
    if (FAILED(hr)) {
      // A refused first part shows the retry tip; a refused next part leaves the rows already
      // shown untouched.
      if (!more) ShowTip(kTipRetry);
      return S_OK;
    }
    if (more) {
      FireReport(in_receive_box_ ? u"2CF88A04-8EC7-4421-88E8-1D1B1C143609" : u"412FA932-BB22-4601-9A82-A8424FF2F394");
    }
    // A page that was at hand came inside the call: nothing is being fetched any more.
    if (answered_) return S_OK;
    // Set only when the reply is still outstanding; set after an answer inside the call, it would
    // stay true and make OnNewPrivateMsg skip its refresh for the received box.
    fetching_ = true;
    ShowBottomLoading(true);
    LayoutHost();
    return S_OK;
  }

  HRESULT OnPage(LONG result, UINT_PTR, IMVData* reply) {
    answered_ = true;
    auto rows = Rows();
    if (!rows) return S_OK;
    // A reply belongs to the box it names: if the user has switched to the sent box, one marked as
    // received gives true != false and is dropped. A null reply names no box and goes on to the
    // failure branch.
    if (reply && (reply->Value(PrivateMsgPageKey::kRecvMsgList, FALSE) != FALSE) != in_receive_box_) return S_OK;
    fetching_ = false;
    if (result != CALLBACK_RESULT_SUCCEED || !reply) {
      HideLoading();
      // Rows from earlier parts stay visible after a failure, so the tip appears only over an
      // empty list.
      if (RowCount() == 0) ShowTip(kTipRetry);
      return S_OK;
    }
    auto base = PageBase();
    // The update begun here is closed by EndItemUpdate below, so a return added in between would
    // leave it open.
    base->BeginItemUpdate(1);
    HideLoading();
    head_->SetCurrentBox(in_receive_box_ ? kReceiveBox : kSendBox);
    SKCommon::API::SetSettingBool(kSendBoxSetting, in_receive_box_ ? FALSE : TRUE);
    ComPtr<IMVArray> msgs = reply->GetObject<IMVArray>(u"arrMsgList");
    SKLOG(3, kLogTag, u"box %s: %lu messages", in_receive_box_ ? u"received" : u"sent",
          msgs ? msgs->GetCount() : DWORD{0});
    AddRows(msgs.get());
    // Counts the rows after adding, not the messages in the reply: an empty next part with 20 rows
    // already shown keeps the tip hidden.
    if (RowCount() == 0) {
      ShowTip(in_receive_box_ ? kTipNoneReceived : kTipNoneSent);
    } else {
      tips_->SetHidden(TRUE);
    }
    base->EndItemUpdate();
    return S_OK;
  }

  void ShowTip(BYTE tip) {
    tips_->ShowTip(tip);
    tips_->SetHidden(FALSE);
  }

  // Releases the old box's rows before the new box is requested, so that the two boxes do not mix
  // in the list.
  void SwitchBox(bool receive) {
    if (auto base = PageBase()) {
      base->BeginItemUpdate(0);
      if (auto rows = Rows()) rows->ReleaseAllItems();
      base->EndItemUpdate();
    }
    tips_->SetHidden(TRUE);
    in_receive_box_ = receive;
    head_->SetCurrentBox(receive ? kReceiveBox : kSendBox);
    SKCommon::API::SetSettingBool(kSendBoxSetting, receive ? FALSE : TRUE);
    Refresh();
  }
  void OnSendBoxChosen(IMVData*) {
    FireReport(u"622FED89-2D17-4277-8326-71EE5BCD3EF2");
    SwitchBox(false);
  }
  void OnReceiveBoxChosen(IMVData*) {
    FireReport(u"1393ABCF-54EF-4cad-BC7A-036960759FE3");
    SwitchBox(true);
  }
  void OnWrite(IMVData*) {
    FireReport(u"09A6E37C-740F-4e89-BB4E-CE5B47BF11E7");
    SKMsg::API::OpenInputWnd_PrivateMsg(0, nullptr);
  }
  void OnRetry(IMVData*) {
    tips_->SetHidden(TRUE);
    Refresh();
  }
  void OnWriteFromTips(IMVData*) { SKMsg::API::OpenInputWnd_PrivateMsg(0, nullptr); }

  bool in_receive_box_ = true;
  // True from a request left waiting until OnPage accepts a reply for the shown box.
  bool fetching_ = false;
  bool answered_ = false;
  ComPtr<ISkribMsgItemFactory> factory_;
  ComPtr<IPrivateMsgHeadItemCtrl> head_;
  ComPtr<IPrivateMsgTipsItemCtrl> tips_;
  ComPtr<ILWElement> host_;
  CControlEventSink<CPrivateMsgPageCtrl> events_{this};
  CCallbackSinkHolder<CallbackKeySink<CPrivateMsgPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CPrivateMsgPageCtrl);
// Opened again to show new messages, the page reads its received box again.
SKRIB_PAGE_UPDATE_STEP(private_msg_refresh, ESKPAGE_PRIVATEMSG, PageUpdateWhen::kAlways,
                       [](ILWElement* page, const PageUpdate& update) {
                         // Goes on only for an add that carries init data with the refresh flag
                         // set; a missing flag reads as false.
                         if (!update.add || !update.init || !update.init->Value(kPrivateMsgRefresh, false)) return;
                         if (auto messages = QueryAs<ISkribPrivateMsgPageCtrl>(page)) messages->OnNewPrivateMsg();
                       });
SKRIB_OBJECT_ALIAS(CPrivateMsgPageCtrl, ISkribPrivateMsgPageCtrl::kIid);
