// The newest public messages, for a user who only looks around; the host opens it.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/openers/api/web_openers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"
#include "timeline/api/just_looking_page_logic.h"
#include "ui/hall/pages/hall_msg_page.h"

namespace {

constexpr DWORD kPageKind = 8;
constexpr int kRefreshId = 11;
constexpr char16_t kDeliveredReport[] = u"BB9DC4F6-BD28-4C15-BD29-FA3A10EE9859";

}  // namespace

// Refresh and LoadMoreMsg make the same UpdateMsg call with the same arguments. What sets a reload
// apart is the RemoveLogic call that ManualUpdate and OnFailPromptClick place before Refresh.
class CJustLookingPageCtrl final : public hall::HallMsgPage<ISkribJustLookingPageCtrl, lw::FwdCalcSize> {
 public:
  static constexpr CLSID kClsid = CLSID_JustLookingPageCtrl;

  CJustLookingPageCtrl() { reply_->SetHandler(&CJustLookingPageCtrl::OnMsgListCallback); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    return CreateBase(parent, init, hall::kAddIdolMode) ? S_OK : E_FAIL;
  }
  // The reply sink and the logic are let go before the inner page is destroyed, while the page
  // they report to is still whole.
  HRESULT Destroy() override {
    reply_.Reset();
    logic_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  // Has to succeed before messages can be asked for, since Refresh and LoadMoreMsg return E_FAIL
  // without logic_. Repeated calls keep the first object.
  HRESULT LoadHistoryMsg() override {
    if (!logic_) logic_ = Util::Core::CreateObject<ISkribJustLookingPageLogic>(kJustLookingPageLogicClsid);
    return logic_ ? S_OK : E_FAIL;
  }

  HRESULT Refresh() override {
    if (Offline()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    if (!logic_) {
      SKLOG(3, hall::kPageLogTag, u"%s", u"just looking: no page logic to start");
      return E_FAIL;
    }
    ComPtr<IMVArray> msgs;
    const HRESULT hr = logic_->UpdateMsg(msgs.Put(), reply_.get());
    if (FAILED(hr)) {
      SKLOG(3, hall::kPageLogTag, u"%s", u"just looking: the newest messages could not be asked for");
    } else if (hr == S_OK) {
      SKLOG(3, hall::kPageLogTag, u"%s", u"just looking: the newest messages came at once?!");
    } else {
      // Stays up until the reply, when OnMsgListCallback takes down both loading rows without
      // asking which of the two requests was answered.
      ShowTopLoading(true);
      SKLOG(3, hall::kPageLogTag, u"%s", u"just looking: the newest messages asked for");
    }
    return hr;
  }

  HRESULT LoadMoreMsg() override {
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> msgs;
    const HRESULT hr = logic_->UpdateMsg(msgs.Put(), reply_.get());
    if (FAILED(hr)) {
      SKLOG(3, hall::kPageLogTag, u"%s", u"GetNormalMsg could not start");
    } else if (hr == S_OK) {
      SKLOG(3, hall::kPageLogTag, u"%s", u"GetNormalMsg answered at once");
    } else {
      SKLOG(3, hall::kPageLogTag, u"%s", u"GetNormalMsg started");
    }
    // ShowOlder acts on `hr`: S_OK adds the rows now, S_FALSE puts up the bottom loading row, and
    // a failure changes nothing on screen. The code is passed back to the caller in each case.
    return ShowOlder(hr, msgs.get());
  }

  // Differs from the shared version by the RemoveLogic call, which has to come before Refresh so
  // that the new request does not go out on the logic's earlier state.
  HRESULT OnFailPromptClick(IMVData*) override {
    if (Offline()) return S_OK;
    ShowOfflinePrompt(false);
    if (logic_) logic_->RemoveLogic();
    return Refresh();
  }
  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_TYPE{kPageKind}, Util::Contact::GetSelfUin());
    return S_OK;
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    // Offline, the list has been emptied and the prompt is up by the time this returns, and
    // neither a request nor a refresh mark follows.
    if (!do_update || !ClearForReload()) return S_OK;
    if (logic_) logic_->RemoveLogic();
    Refresh();
    MarkRefresh(kRefreshId, true);
    return S_OK;
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

 private:
  HRESULT OnMsgListCallback(LONG, IMVData* record) {
    // Keeps the page referenced until the handler returns, even if adding rows makes its last
    // outside owner let go.
    ComPtr<IUnknown> hold(Identity());
    if (!Rows()) return E_FAIL;
    PageBase()->BeginItemUpdate(1);
    ShowTopLoading(false);
    ShowBottomLoading(false);
    // A null record needs no test of its own: MsgList gives a null list for it, and AddMsgItems
    // leaves at once on a null or empty list. The loading rows and the refresh mark are still
    // cleared in that case.
    AddMsgItems(MsgList(record).get(), true);
    EndRows();
    FireReport(kDeliveredReport);
    MarkRefresh(kRefreshId, false);
    return S_OK;
  }

  ComPtr<ISkribJustLookingPageLogic> logic_;
  CCallbackSinkHolder<ReplySink<CJustLookingPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CJustLookingPageCtrl);
