// The messages of the user's own place, for the halls' location tabs. The place is
// the one the hall gives at creation and stays for the page's life.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/notify/api/memory_trace.h"
#include "net/api/cs_callback_sink.h"
#include "timeline/api/area_page_logic.h"
#include "ui/hall/pages/area_texts.h"
#include "ui/hall/pages/hall_msg_page.h"

namespace {

constexpr DWORD kPageKind = 26;
// The same id marks the refresh as running in ManualUpdate and as done in the reply handler, so
// the two calls must agree on it.
constexpr int kRefreshId = 5;

}  // namespace

// Refresh and LoadMoreMsg ask the logic object for messages under the three area codes. Answers
// that come later arrive through reply_ at OnMsgListCallback, which fills the rows and updates
// first_load_ and older_allowed_ for the next request.
class CAroundPageCtrl final : public hall::HallMsgPage<ISkribAroundPageCtrl> {
 public:
  // The halls make their pages by interface id, so the class id has to be that same id.
  static constexpr CLSID kClsid = ISkribAroundPageCtrl::kIid;

  CAroundPageCtrl() { reply_->SetHandler(&CAroundPageCtrl::OnMsgListCallback); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    SKLOG(3, hall::kPageLogTag, u"%s", u"CAroundPageCtrl creating");
    CMemoryUsageTrace trace(u"AroundPage Create");
    logic_ = Util::Core::CreateObject<ISkribAreaPageLogic>();
    // Without a record there is no area to ask for, so creation fails before the base page is
    // built.
    if (!logic_ || !init) return E_FAIL;
    area_ = hall::AreaCodes::From(init);
    if (!CreateBase(parent, init, hall::kAddIdolMode)) return E_FAIL;
    return S_OK;
  }
  HRESULT Destroy() override {
    // Forget works through logic_ and the stored area codes, so it has to run before logic_ is
    // reset.
    if (logic_) Forget();
    logic_.Reset();
    reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  HRESULT LoadHistoryMsg() override { return E_NOTIMPL; }
  HRESULT GetBusinessAreaInfo(BOOL* show, WORD*) override {
    if (show) *show = FALSE;
    return S_OK;
  }

  HRESULT Refresh() override {
    if (Offline() || !logic_) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    ComPtr<IMVArray> msgs;
    const HRESULT hr = Fetch(TRUE, msgs.Put());
    // S_FALSE means the request is under way and the reply handler will get the messages; the
    // handler also takes the loading row away. Any other result counts as not asked.
    if (hr == S_FALSE) {
      ShowTopLoading(true);
      ShowOfflinePrompt(false);
      SKLOG(3, u"Skrib|PageGeography", u"%s", u"nearby messages asked for");
    } else {
      SKLOG(3, u"Skrib|PageGeography", u"nearby messages not asked for: %ld", static_cast<LONG>(hr));
      ShowOfflinePrompt(true);
    }
    return hr;
  }

  HRESULT LoadMoreMsg() override {
    if (!logic_) return E_FAIL;
    // An empty first answer clears this flag: an area with no messages has no older ones either,
    // so reaching the end of the list sends no request.
    if (!older_allowed_) {
      SKLOG(3, u"Skrib|PageGeography", u"%s", u"older nearby messages skipped: the area has none");
      return S_OK;
    }
    ComPtr<IMVArray> msgs;
    return ShowOlder(Fetch(FALSE, msgs.Put()), msgs.get());
  }

  HRESULT OpenMoreWebPage() override {
    hall::OpenAreaWebPage();
    return S_OK;
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    // The hall passes its show_loading value as do_update, so FALSE leaves the list as it is.
    if (!do_update || !ClearForReload()) return S_OK;
    Refresh();
    MarkRefresh(kRefreshId, true);
    return S_OK;
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

 private:
  static CMVBSTR Bstr(const std::u16string& s) { return CMVBSTR(s); }
  void Forget() { logic_->RemoveLogic(Bstr(area_.country), Bstr(area_.province), Bstr(area_.city)); }
  HRESULT Fetch(BOOL newest, IMVArray** msgs) {
    return logic_->UpdateMsg(Bstr(area_.country), Bstr(area_.province), Bstr(area_.city), newest, msgs,
                             static_cast<ISkribReplyCallback*>(reply_.get()));
  }

  HRESULT OnMsgListCallback(LONG, IMVData* record) {
    // Keeps the page alive until the handler returns, even if a call below drops the last outside
    // reference.
    ComPtr<IUnknown> hold(Identity());
    if (!record || !Rows()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    // Opens a batch of row changes; each return below this line calls EndRows first.
    PageBase()->BeginItemUpdate(1);
    ShowTopLoading(false);
    ShowBottomLoading(false);
    ComPtr<IMVArray> list = MsgList(record);
    // Holds only for the first answer. If that brings 0 messages, older loads stop; if a later
    // refresh brings 3, older_allowed_ is true again.
    if (list && list->GetCount() == 0 && first_load_) {
      EndRows();
      first_load_ = false;
      older_allowed_ = false;
      ShowOfflinePrompt(true);
      return S_OK;
    }
    // A list with messages opens the older ones again, even after an empty area.
    if (list && list->GetCount() > 0) older_allowed_ = true;
    first_load_ = false;
    SKLOG(3, u"Skrib|Square", u"nearby messages came: %u", list ? list->GetCount() : 0u);
    AddMsgItems(list.get(), true);
    const DWORD count = ItemCount();
    EndRows();
    // The count is of rows on the page, not of messages in the answer, so an empty answer over
    // existing rows raises no prompt.
    if (count == 0) ShowOfflinePrompt(true);
    PageBase()->SetStyle(kStyleUpdateOwed, 0);
    MarkRefresh(kRefreshId, false);
    return S_OK;
  }

  ComPtr<ISkribAreaPageLogic> logic_;
  hall::AreaCodes area_;
  bool first_load_ = true;
  bool older_allowed_ = true;
  CCallbackSinkHolder<ReplySink<CAroundPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CAroundPageCtrl);
