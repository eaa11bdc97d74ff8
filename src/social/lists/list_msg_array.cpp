// A list's message stream, walked back from the newest message a batch at a time.

#include "core/api/object_entry.h"
#include "net/api/callback_key_list.h"
#include "net/api/request_keys.h"
#include "platform/com/dispatch.h"
#include "social/api/lists/list_keys.h"
#include "social/lists/list_objects.h"
#include "social/lists/list_sender.h"

namespace Lists {

namespace {

constexpr BYTE kFirstPage = 0;
constexpr BYTE kOlderPage = 1;

// Keeps a cursor, the id and time of the oldest message seen, and allows one request at a time.
// The messages themselves are not stored; each batch goes straight to the waiting sinks.
class CMsgArray final : public com::Object<ISkribListMsgArray, com::NoClassInfo>, private CListSender {
 public:
  static constexpr CLSID kClsid = "657409A4-091F-41D2-9366-10BD7B4C08C8"_guid;

  HRESULT Init(UINT64 list_id, DWORD) override {
    list_id_ = list_id;
    return S_OK;
  }

  HRESULT RequestFirstPage(ISkribReplyCallback* sink) override {
    // Refused before the cursor is reset, so the reply still under way is not mixed with a fresh
    // start.
    if (busy_) return E_PENDING;
    last_id_ = 0;
    last_time_ = 0;
    over_ = FALSE;
    return Request(kFirstPage, sink);
  }

  HRESULT RequestNextPage(ISkribReplyCallback* sink) override {
    if (busy_ || over_) return E_FAIL;
    // Without a complete cursor there is no point to continue from, so the walk starts at the
    // newest message.
    if (last_id_ == 0 || last_time_ == 0) return RequestFirstPage(sink);
    return Request(kOlderPage, sink);
  }

  HRESULT GetDataOver(BOOL* over) override {
    if (over) *over = over_;
    return S_OK;
  }

  HRESULT HasMore(BOOL* more) override {
    if (more) *more = !over_;
    return S_OK;
  }

 private:
  HRESULT Request(BYTE page_flag, ISkribReplyCallback* sink) {
    ComPtr<IMVData> request = NewListRequest(kSubMessages);
    ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
    if (!request || !ids) return E_FAIL;
    ids->Append(list_id_);
    request->Set(ListKey::kListIds, ids);
    request->Set(ListKey::kMsgPageFlag, page_flag);
    request->Set(ListKey::kItemCount, kMsgBatch);
    request->Set(ListKey::kMsgTime, page_flag == kFirstPage ? DWORD{0} : last_time_);
    request->Set(ListKey::kMsgId, page_flag == kFirstPage ? UINT64{0} : last_id_);
    // The sink is added and `busy_` set only once the command was accepted. After a refusal the
    // caller has its E_FAIL, no sink is left waiting and the next request is not blocked.
    if (FAILED(SendListCmd(request.get()))) return E_FAIL;
    waiters_.Add(sink);
    busy_ = TRUE;
    return S_OK;
  }

  void OnListReply(WORD sub, IMVData* reply, IMVData*) override {
    if (sub != kSubMessages) return;
    if (reply->Value(CmdKey::kResult, kResultMissing) != 0) {
      // The cursor and `over_` are untouched by a failure, so RequestNextPage can ask for the same
      // batch again.
      Finish(CALLBACK_RESULT_FAILED, nullptr);
      return;
    }
    reply->Get(ListKey::kDataOver, &over_);
    ComPtr<IMVArray> msgs = reply->Value(ListKey::kMsgInfo);
    if (!msgs || msgs->GetCount() == 0) {
      over_ = TRUE;
    } else {
      // A batch even one message short of kMsgBatch marks the end, whatever the server's own flag
      // said. That flag is read first so that this test can overrule it.
      if (msgs->GetCount() < kMsgBatch) over_ = TRUE;
      ComPtr<IMVData> last;
      // The last entry of the batch becomes the cursor, and the next older page starts from it.
      if (msgs->GetAt(msgs->GetCount() - 1, &last) && last) {
        last->Get(ListKey::kMsgId, &last_id_);
        last->Get(ListKey::kMsgTime, &last_time_);
      }
    }
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (record && msgs) record->Set(ListKey::kMsgInfo, msgs);
    Finish(CALLBACK_RESULT_SUCCEED, record.get());
  }

  // A time-out is reported as a failure.
  void OnListTimeOut(WORD sub, IMVData*) override {
    if (sub == kSubMessages) Finish(CALLBACK_RESULT_FAILED, nullptr);
  }

  // The waiters are taken out first, so that a caller may ask again from inside its sink.
  void Finish(LONG result, IMVData* record) {
    // A sink may release the last outside reference to this array while it is being answered.
    ComPtr<ISkribListMsgArray> self(this);
    busy_ = FALSE;
    waiters_.Answer(result, record);
  }

  UINT64 list_id_ = 0;
  UINT64 last_id_ = 0;  // the oldest message so far
  DWORD last_time_ = 0;
  BOOL over_ = FALSE;
  BOOL busy_ = FALSE;
  CCallbackKeyList waiters_;
};

SKRIB_OBJECT_ENTRY(CMsgArray);

}  // namespace

ComPtr<ISkribListMsgArray> MakeMsgArray(UINT64 list_id) {
  ComPtr<ISkribListMsgArray> array = com::Make<CMsgArray>();
  if (array) array->Init(list_id, 0);
  return array;
}

}  // namespace Lists
