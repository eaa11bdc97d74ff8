/*
 * Moves queued items to the tag manager in batches and sorts each reply into contents, items to
 * ask for again and lost items. A call to UpdateTagContent starts one batch, and each reply starts
 * the next, so the queue drains without a timer. An item missing from a reply is marked and queued
 * once more; missing again, it is reported lost. The queue and the sink are dropped together by a
 * clean-up that is registered whenever the sink is made.
 */
#include "discover/tags/tag_pump.h"

#include "core/api/events.h"
#include "core/api/log.h"
#include "discover/api/tag_codec.h"
#include "discover/api/tag_mgr.h"
#include "platform/taskline/dead_queue.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";
// Set on an item that is asked for again; one that a reply lacks a second time is lost.
constexpr Key<BYTE> kAskedAgain{u"cAskedAgain"};
// Among the clean-ups before the host's services stop.
constexpr DWORD kDeadQueuePriority = 50;

void Tell(IMVArray* contents, IMVArray* lost) { Fire(&ISkribTagPumpEvt::OnTagContentListUpdate, contents, lost); }

}  // namespace

CSkribTagPump* CSkribTagPump::GetInstance() {
  static CSkribTagPump pump;
  return &pump;
}

CallbackKeySink<CSkribTagPump>* CSkribTagPump::Sink() {
  // The clean-up empties sink_, so a later call makes a new sink and registers its clean-up again.
  if (!sink_) {
    sink_ = std::make_unique<CCallbackSinkHolder<CallbackKeySink<CSkribTagPump>>>(this);
    (*sink_)->SetHandler(&CSkribTagPump::OnTagContentCallback);
    Util::Misc::AddToDeadQueue(
        [this] {
          queue_.clear();
          sink_.reset();
        },
        kDeadQueuePriority);
  }
  return sink_->get();
}

BOOL CSkribTagPump::UpdateTagContent(IMVArray* items) {
  if (!items || items->GetCount() == 0) return FALSE;
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    if (items->GetAt(i, &item) && item) queue_.push_back(item);
  }
  return SendNextBatch();
}

// A refused batch is reported lost after the rest of the queue has been tried.
BOOL CSkribTagPump::SendNextBatch() {
  if (queue_.empty()) return TRUE;
  ComPtr<IMVArray> batch = Util::Data::CreateMVArray();
  while (!queue_.empty() && batch->GetCount() < kBatch) {
    batch->Append(queue_.front());
    queue_.pop_front();
  }
  ComPtr<ISkribTagMgr> manager = Util::Core::GetService<ISkribTagMgr>();
  if (manager && SUCCEEDED(manager->GetTagContents(batch.get(), Sink()))) return TRUE;
  SKLOG(3, kLogTag, u"%s", CMVStringW(u"FAILED pTagUpdateMgrr->UpdateMsg"));
  // Each call takes up to ten items off the queue, so the recursion ends. With 25 items all
  // refused, the batches hold 10, 10 and 5, and the 5 are reported first.
  SendNextBatch();
  Tell(nullptr, batch.get());
  return FALSE;
}

HRESULT CSkribTagPump::OnTagContentCallback(LONG, UINT_PTR, IMVData* data) {
  // The next batch leaves before this reply is checked, so a reply that brings nothing does not
  // stall the queue.
  SendNextBatch();
  if (!data) {
    SKLOG(3, kLogTag, u"%s", CMVStringW(u"pDataCallback == NULL"));
    return E_FAIL;
  }
  ComPtr<IMVArray> request = data->Value(TagMgrKey::kRequest);
  ComPtr<IMVArray> response = data->Value(TagMgrKey::kResponse);
  if (!request || request->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", CMVStringW(u"(parrRequest == NULL) || (uSizeRequest == 0)"));
    return E_FAIL;
  }
  if (!response || response->GetCount() == 0) {
    SKLOG(3, kLogTag, u"%s", CMVStringW(u"parrResponse == NULL"));
    Tell(nullptr, request.get());
    return E_FAIL;
  }
  ComPtr<IMVArray> missing;
  // Found tags are struck from a clone, so the request's own array stays whole. With 5, 6 and 7
  // asked and 5 and 7 answered, 6 remains.
  if (FAILED(request->Clone(missing.Put())) || !missing) missing = Util::Data::CreateMVArray();
  for (DWORD r = 0; r < response->GetCount(); ++r) {
    ComPtr<IMVData> tag;
    if (!response->GetAt(r, &tag) || !tag) continue;
    const UINT64 id = tag->Value(TagKey::kTagId);
    for (DWORD m = 0; m < missing->GetCount(); ++m) {
      ComPtr<IMVData> item;
      if (missing->GetAt(m, &item) && item && item->Value(TagKey::kTagId) == id) {
        missing->RemoveAt(m);
        break;
      }
    }
  }
  // A tag the server does not know would otherwise be asked for with every reply.
  ComPtr<IMVArray> again = Util::Data::CreateMVArray();
  ComPtr<IMVArray> lost = Util::Data::CreateMVArray();
  for (DWORD m = 0; m < missing->GetCount(); ++m) {
    ComPtr<IMVData> item;
    if (!missing->GetAt(m, &item) || !item) continue;
    if (item->Value(kAskedAgain) != 0) {
      lost->Append(item);
    } else {
      item->Set(kAskedAgain, BYTE{1});
      again->Append(item);
    }
  }
  // This is also FALSE when there is nothing to ask again; appending the empty list then leaves
  // the lost items as they are.
  if (UpdateTagContent(again.get())) {
    Tell(response.get(), lost->GetCount() > 0 ? lost.get() : nullptr);
  } else {
    again->AppendTo(lost.get());
    Tell(response.get(), lost.get());
  }
  return S_OK;
}
