// The broadcasts hot now: the hot list's messages, each ranked by the hot value the
// list gave it, without those that can no longer be shown.

#include "core/api/core.h"
#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/notify/api/memory_trace.h"
#include "core/openers/api/web_openers.h"
#include "net/api/cs_callback_sink.h"
#include "platform/services/contact.h"
#include "timeline/api/hot_msg_logic.h"
#include "ui/hall/pages/hall_msg_page.h"
#include "ui/hall/pages/sorted_msg_items.h"
#include "ui/items/reader/api/msg_info_read.h"

namespace {

constexpr DWORD kPageKind = 13;
constexpr int kRefreshId = 13;
constexpr WORD kHotList = 1;
constexpr WORD kHotLists[] = {1, 2, 3};
constexpr char16_t kTag[] = u"Skrib|Square";
constexpr char16_t kManualUpdateReport[] = u"C55A74C4-160D-4453-88F2-470EF637346C";
inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};

}  // namespace

// The hot messages' rows, ranked by their hot value, with the idol mark.
class CHotMsgItemFactory final : public hall::SortedMsgItemFactory {
 public:
  static constexpr CLSID kClsid = "46654888-0A70-4C0B-9505-A05C84A399A8"_guid;
  CHotMsgItemFactory() : SortedMsgItemFactory(EDataFlag_AddIdol) {}
};
SKRIB_OBJECT_ENTRY(CHotMsgItemFactory);

// Requests leave through logic_ with reply_ as their sink, and later answers come back to
// OnMsgListCallback. FilterHotMsgList writes the sort key, both there and in LoadMoreMsg for a
// batch that is already at hand, so it has to run before the rows are added.
class CHotMsgPageCtrl final : public hall::HallMsgPage<ISkribHotMsgPageCtrl> {
 public:
  static constexpr CLSID kClsid = ISkribHotMsgPageCtrl::kIid;

  CHotMsgPageCtrl() { reply_->SetHandler(&CHotMsgPageCtrl::OnMsgListCallback); }

  HRESULT OnCreate(ILWElement* parent, IMVData* init) override {
    factory_ = com::Make<CHotMsgItemFactory>();
    return CreateBase(parent, init, hall::kAddIdolMode, factory_.get()) ? S_OK : E_FAIL;
  }
  HRESULT Destroy() override {
    // logic_ is still null when the page closes without LoadHistoryMsg having run.
    if (logic_)
      for (WORD list : kHotLists) logic_->RemoveHotMsgLogic(list);
    reply_.Reset();
    return inner() ? inner()->Destroy() : E_FAIL;
  }

  HRESULT GetPageType(DWORD* out) override {
    if (!out) return E_INVALIDARG;
    *out = kPageKind;
    return S_OK;
  }
  // Has to run before Refresh and LoadMoreMsg, which return E_FAIL while logic_ is null. A second
  // call keeps the object already made.
  HRESULT LoadHistoryMsg() override {
    if (!logic_) logic_ = Util::Core::CreateObject<ISkribHotMsgLogic>(kHotMsgLogicClsid);
    return S_OK;
  }

  HRESULT Refresh() override {
    if (Offline()) {
      ShowOfflinePrompt(true);
      return E_FAIL;
    }
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> msgs;
    // The TRUE here against the FALSE in LoadMoreMsg is all that tells the two requests apart.
    // S_FALSE means the messages come later through reply_, so the top loading row stays up until
    // OnMsgListCallback takes it down.
    const HRESULT hr = logic_->GetHotMsg(kHotList, TRUE, msgs.Put(), reply_.get());
    if (hr == S_FALSE) ShowTopLoading(true);
    return hr;
  }

  HRESULT LoadMoreMsg() override {
    if (!logic_) return E_FAIL;
    ComPtr<IMVArray> msgs;
    const HRESULT hr = logic_->GetHotMsg(kHotList, FALSE, msgs.Put(), reply_.get());
    if (hr == S_OK) FilterHotMsgList(msgs.get());
    return ShowOlder(hr, msgs.get());
  }

  HRESULT OpenMoreWebPage() override {
    Skrib::URL::OpenMoreWebPage(ESKPAGE_TYPE{kPageKind}, Util::Contact::GetSelfUin());
    return S_OK;
  }

  HRESULT ManualUpdate(BOOL do_update, BOOL) override {
    // do_update is tested first because ClearForReload acts as well as answers: it empties the
    // list even when it then returns false for being offline.
    if (!do_update || !ClearForReload()) return S_OK;
    FireReport(kManualUpdateReport);
    Refresh();
    MarkRefresh(kRefreshId, true);
    return S_OK;
  }

  HRESULT OnReply(LONG result, IMVData* record) override { return OnMsgListCallback(result, record); }

 private:
  HRESULT OnMsgListCallback(LONG, IMVData* record) {
    // Holds a reference to the page for the length of the call, so that a release set off by the
    // row changes cannot destroy it halfway.
    ComPtr<IUnknown> hold(Identity());
    // Leaves before BeginItemUpdate, so that each begun update is matched by EndRows.
    if (!record || !Rows()) return E_FAIL;
    CMemoryUsageTrace trace(u"HotMsgPage UpdateMsg");
    PageBase()->BeginItemUpdate(1);
    ShowTopLoading(false);
    ShowBottomLoading(false);
    ComPtr<IMVArray> list = MsgList(record);
    FilterHotMsgList(list.get());
    SortNewestFirst(list.get());
    AddMsgItems(list.get(), true);
    EndRows();
    MarkRefresh(kRefreshId, false);
    return S_OK;
  }

  // Each message is ranked by its hot value; the ones that cannot be shown go.
  void FilterHotMsgList(IMVArray* msgs) {
    const DWORD count = msgs ? msgs->GetCount() : 0;
    SKLOG(3, kTag, u"热门消息页面返回消息数：%u", count);
    // Until a batch with messages has come, each batch decides the prompt: an empty or null one
    // shows it, and the first with messages hides it and ends this phase. The count is taken
    // before filtering, so 20 messages that are all removed below still hide the prompt.
    if (first_load_) {
      if (count > 0) first_load_ = false;
      ShowOfflinePrompt(count == 0);
    }
    // The index moves on only past an entry that stays. If the second of three is removed, i
    // remains 1 and the former third entry, now at 1, is looked at next.
    for (DWORD i = 0; msgs && i < msgs->GetCount();) {
      ComPtr<IMVData> record;
      if (!msgs->GetAt(i, &record) || !record) {
        ++i;
        continue;
      }
      DWORD hot = 0;
      // A message without a known hot value gets 0, and so does one whose lookup fails, whatever
      // the call left in `hot`.
      if (!logic_ || FAILED(logic_->GetHotValue(kHotList, record->Value(kTweetId), &hot))) hot = 0;
      record->Set(hall::kSortKey, hot);
      if (CSKMsgInfoRead(record.get()).GetStatus() != 0) {
        msgs->RemoveAt(i);
      } else {
        ++i;
      }
    }
  }

  ComPtr<ISkribHotMsgLogic> logic_;
  ComPtr<CHotMsgItemFactory> factory_;
  bool first_load_ = true;
  CCallbackSinkHolder<ReplySink<CHotMsgPageCtrl>> reply_{this};
};

SKRIB_OBJECT_ENTRY(CHotMsgPageCtrl);
