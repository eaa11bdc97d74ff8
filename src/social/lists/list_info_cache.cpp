/*
 * Keeps one list object for each list id and fills these objects from the server's answers. A
 * query turns attribute bits into wire field ids and sends the sink along in the request; the
 * reply first updates the objects, then reports to that sink, which can thus read the new values
 * from them. Objects are added and not removed, so a caller that asks again for an id gets the
 * same object.
 */
#include "social/lists/list_info_cache.h"

#include "core/api/log.h"
#include "net/api/request_keys.h"
#include "social/api/lists/list_keys.h"
#include "social/lists/list_objects.h"

namespace Lists {

BOOL CListInfoCache::GetList(UINT64 list_id, BOOL create, ISkribList** out) {
  auto it = lists_.find(list_id);
  if (it == lists_.end()) {
    // Without create, an unknown id gives FALSE and leaves out untouched.
    if (!create) return FALSE;
    ComPtr<ISkribList> list = MakeList(list_id);
    if (!list) return FALSE;
    it = lists_.emplace(list_id, list).first;
  }
  if (out) it->second.CopyTo(out);
  return TRUE;
}

BOOL CListInfoCache::QueryListInfo(IMVArray* list_ids, DWORD attributes, ISkribReplyCallback* sink) {
  if (!list_ids || attributes == 0) return FALSE;
  ComPtr<IMVData> request = NewListRequest(kSubListInfo);
  ComPtr<IMVArray> fields = Util::Data::CreateMVArray();
  if (!request || !fields) return FALSE;
  // Bits outside kListFields add no field but still come back in the record's attribute flag.
  for (const FieldDef& field : kListFields) {
    if (attributes & field.bit) fields->Append(field.id);
  }
  request->Set(ListKey::kListIds, ComPtr<IMVArray>(list_ids));
  request->Set(ListKey::kFields, fields);
  request->Set(ListKey::kAttrFlag, attributes);
  SetSink(request.get(), sink);
  return SUCCEEDED(SendListCmd(request.get()));
}

void CListInfoCache::OnListReply(WORD sub, IMVData* reply, IMVData* request) {
  if (sub != kSubListInfo) return;
  const BYTE result = reply->Value(CmdKey::kResult, kResultMissing);
  ComPtr<IMVArray> infos = reply->Value(ListKey::kListInfo);
  if (result == 0) {
    for (DWORD i = 0; infos && i < infos->GetCount(); ++i) {
      ComPtr<IMVData> info;
      UINT64 id = 0;
      if (!infos->GetAt(i, &info) || !info || !info->Get(ListKey::kListId, &id) || id == 0) continue;
      ComPtr<ISkribList> list;
      if (!GetList(id, TRUE, list.Put())) continue;
      SKLOG(3, u"Skrib|ListInfo", u"list info of %I64u from the server, setting it", id);
      SetListInfo(list.get(), info.get());
      SKLOG(3, u"Skrib|ListInfo", u"list info of %I64u set", id);
    }
  }
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(CmdKey::kResult, result);
  record->Set(ListKey::kRequestArray, request->Value(ListKey::kListIds));
  // A failed reply may carry infos too; they go into the record but not into the objects.
  if (infos) record->Set(ListKey::kListInfo, infos);
  record->Set(ListKey::kAttrFlag, request->Value(ListKey::kAttrFlag));
  Answer(SinkOf(request).get(), result == 0 ? CALLBACK_RESULT_SUCCEED : CALLBACK_RESULT_FAILED, record.get());
}

// The record has no kResult here, since no reply came; the result code tells a timeout apart.
void CListInfoCache::OnListTimeOut(WORD sub, IMVData* request) {
  if (sub != kSubListInfo) return;
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  if (!record) return;
  record->Set(ListKey::kRequestArray, request->Value(ListKey::kListIds));
  record->Set(ListKey::kAttrFlag, request->Value(ListKey::kAttrFlag));
  Answer(SinkOf(request).get(), CALLBACK_RESULT_TIMEOUT, record.get());
}

}  // namespace Lists
