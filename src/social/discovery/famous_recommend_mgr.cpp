// The famous-account directory: the classes kept as the last class list gave
// them, pages of one class joined by class and start index.

#include "social/api/famous_recommend_mgr.h"

#include <map>

#include "core/api/events.h"
#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "net/api/callback_key_list.h"
#include "net/api/callback_key_table.h"
#include "net/api/cmd_data.h"
#include "net/api/cs_job.h"
#include "net/api/request_keys.h"
#include "platform/com/bstr.h"
#include "social/discovery/famous_recommend_codec.h"

namespace {

using namespace Famous;

inline constexpr Key<WORD> kSubClassId{u"wSubClassID"};
inline constexpr Key<WORD> kReserve{u"wReserve"};

// Class in the high word, start in the low one: class 3 from 15 on gives 0x0003000F. AnswerPage
// also passes this number to the callers as their key.
DWORD PageKey(WORD class_id, WORD start) { return (DWORD{class_id} << 16) | start; }

// "12#Sports": the id in decimal digits, then the name (possibly empty).
bool ParseClass(const std::u16string& entry, WORD* id, std::u16string* name) {
  const std::size_t hash = entry.find(u'#');
  // An entry without the sign, or with nothing before it, is refused. The out parameters are
  // written only after all digits have passed.
  if (hash == std::u16string::npos || hash == 0) return false;
  DWORD value = 0;
  for (std::size_t i = 0; i < hash; ++i) {
    const char16_t c = entry[i];
    if (c < u'0' || c > u'9') return false;
    // "65537#x" thus gives id 1.
    value = (value * 10 + (c - u'0')) & 0xFFFFFFu;  // only the low 16 bits count
  }
  *id = static_cast<WORD>(value & 0xFFFF);
  *name = entry.substr(hash + 1);
  return true;
}

// Two kinds of request share one channel: the class list, marked by class id kAllClasses, and
// pages of one class. The replies go separate ways in HandleReply, and each kind has its own
// waiting callers.
class CSkribFamousRecommendMgr final : public Service<ISkribFamousRecommendMgr>, protected CSKCsJobChannel {
 public:
  static constexpr CLSID kClsid = "52CEFD07-18CC-4327-A43F-2366A9F7EB1D"_guid;

  // Knows only the names a class list has brought; before the first one each id gives E_FAIL. The
  // caller owns the returned BSTR and must free it.
  HRESULT GetClassName(WORD class_id, BSTR* out) override {
    if (!out) return E_INVALIDARG;
    auto found = classes_.find(class_id);
    if (found == classes_.end()) return E_FAIL;
    *out = CMVBSTR(found->second).Detach();
    return S_OK;
  }

  // Searches by ascending id, so of two classes with the same name the lower id is found. The
  // comparison is exact, and *out is 0 after a miss.
  HRESULT GetClassId(BSTR name, WORD* out) override {
    if (!name || !out) return E_INVALIDARG;
    *out = 0;
    const std::u16string wanted(name, SysStringLen(name));
    for (const auto& [id, text] : classes_) {
      if (text != wanted) continue;
      *out = id;
      return S_OK;
    }
    return E_FAIL;
  }

  // Gives an empty list and S_OK while no class is known. *out is set only once the list is
  // complete, so a failure hands out no partial one.
  HRESULT GetClassList(IMVArray** out) override {
    if (!out) return E_INVALIDARG;
    ComPtr<IMVArray> list = Util::Data::CreateMVArray();
    if (!list) return E_FAIL;
    for (const auto& [id, name] : classes_) {
      ComPtr<IMVData> record = ClassRecord(id, name);
      if (!record) return E_FAIL;
      list->Append(record);
    }
    *out = list.Detach();
    return S_OK;
  }

  HRESULT RequestClassList(ISkribReplyCallback* sink) override {
    if (!sink) return E_INVALIDARG;
    if (list_waiters_.IsBusy()) {
      list_waiters_.Add(sink);
      return S_FALSE;
    }
    if (FAILED(SendRequest(kAllClasses, 0, 0))) return E_FAIL;
    // Added after the send: a sink left behind by a failed send would keep the list busy, and
    // later callers would join a request that never went out.
    list_waiters_.Add(sink);
    return S_OK;
  }

  HRESULT RequestClassAccounts(WORD class_id, WORD start, WORD count, IMVCallbackKey* callback) override {
    if (!callback) return E_INVALIDARG;
    const bool cut = count > kFamousPageMax;
    if (cut) count = kFamousPageMax;
    const DWORD key = PageKey(class_id, start);
    // The count is no part of the key, so a caller who joins gets the page in the size the first
    // one asked for.
    if (page_waiters_.Has(key)) {
      page_waiters_.Add(key, callback);
      return S_FALSE;
    }
    if (FAILED(SendRequest(class_id, start, count))) return E_FAIL;
    page_waiters_.Add(key, callback);
    // S_FALSE has two meanings here: the call joined a page under way, or its count was cut to
    // kFamousPageMax. Either way the callback is registered.
    return cut ? S_FALSE : S_OK;
  }

 private:
  static ComPtr<IMVData> ClassRecord(WORD id, const std::u16string& name) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) return nullptr;
    record->Set(FamousKey::kClassId, id);
    record->Set(FamousKey::kName, name);
    return record;
  }

  HRESULT SendRequest(WORD class_id, WORD start, WORD count) {
    ComPtr<IMVData> request;
    if (!Util::SkribCommon::CreateCmdData(kCsCmdMicroblog, kSubCmd, request.Put(), nullptr)) return E_FAIL;
    request->Set(FamousKey::kClassId, class_id);
    // Sent for pages as well as for the class list; the class id alone tells the two apart.
    request->Set(kSubClassId, kAllClasses);
    request->Set(kReserve, WORD{0});
    request->Set(FamousKey::kStartIndex, start);
    request->Set(FamousKey::kNum, count);
    return Send(request.get());
  }

  HRESULT GetCodec(ICmdCodec** out) override { return CFamousRecommendCodec::Create(out); }

  HRESULT HandleReply(IMVData* reply, IMVData* request) override {
    WORD class_id = 0, start = 0;
    // Class and start are taken from the request, so the waiting callers are found even when the
    // reply was cut.
    if (!request || !request->Get(FamousKey::kClassId, &class_id) || !request->Get(FamousKey::kStartIndex, &start)) {
      return E_FAIL;
    }
    // A reply cut before its result is a refusal, so that its callers still hear.
    const BYTE result = reply ? reply->Value(CmdKey::kResult, kResultMissing) : kResultMissing;
    if (class_id == kAllClasses) {
      // The server's result goes to the callers unchanged. List callers get no record with a
      // refusal, while page callers below get their request.
      if (result != 0) return AnswerList(result, nullptr);
      return OnClassList(reply);
    }
    const DWORD key = PageKey(class_id, start);
    if (result != 0) return AnswerPage(key, result, request);
    return OnPage(reply, request, class_id, key);
  }

  HRESULT HandleTimeOut(IMVData* request) override {
    WORD class_id = 0, start = 0;
    if (!request || !request->Get(FamousKey::kClassId, &class_id) || !request->Get(FamousKey::kStartIndex, &start)) {
      return E_FAIL;
    }
    if (class_id == kAllClasses) return AnswerList(CALLBACK_RESULT_TIMEOUT, request);
    return AnswerPage(PageKey(class_id, start), CALLBACK_RESULT_TIMEOUT, request);
  }

  // A reply without names is an empty list.
  HRESULT OnClassList(IMVData* reply) {
    ComPtr<IMVArray> entries, classes = Util::Data::CreateMVArray();
    ComPtr<IMVData> result = Util::Data::CreateMVData();
    if (!classes || !result) return AnswerList(CALLBACK_RESULT_FAILED, nullptr);
    reply->Get(FamousKey::kAccountNames, &entries);
    for (DWORD i = 0; entries && i < entries->GetCount(); ++i) {
      std::u16string entry, name;
      WORD id = 0;
      // An entry that does not parse is left out; the others still count.
      if (!entries->GetAt(i, &entry) || !ParseClass(entry, &id, &name)) continue;
      // Ids absent from this reply stay in classes_. An id named twice ends with the later name
      // here but stands twice in the answer.
      classes_[id] = name;
      if (ComPtr<IMVData> record = ClassRecord(id, name)) classes->Append(record);
    }
    result->Set(FamousKey::kClassInfo, classes);
    return AnswerList(CALLBACK_RESULT_SUCCEED, result.get());
  }

  // A class renamed on the server drops the page's callers: its listeners hear the new name.
  HRESULT OnPage(IMVData* reply, IMVData* request, WORD class_id, DWORD key) {
    std::u16string name;
    // Without a name the page cannot be checked against classes_, so its callers hear a failure,
    // with the request as record.
    if (!reply->Get(FamousKey::kName, &name)) return AnswerPage(key, CALLBACK_RESULT_FAILED, request);
    auto known = classes_.find(class_id);
    // A class not yet in classes_ passes, as there is no name to compare. With 12 known as
    // "Sports", a reply calling it "Games" goes on to the event below, and classes_ keeps "Sports"
    // until a class list replaces it.
    if (known == classes_.end() || known->second == name) return AnswerPage(key, CALLBACK_RESULT_SUCCEED, reply);
    page_waiters_.Remove(key);
    const CMVBSTR text(name);
    FireNamed(u"OnClassInfoChange", &ISkribFamousClassEvt::OnClassInfoChange, class_id, text.get());
    return S_OK;
  }

  // Callers are taken out first: one that asks again from inside the call is sent anew.
  HRESULT AnswerList(LONG result, IMVData* record) {
    list_waiters_.Answer(result, record);
    return S_OK;
  }

  HRESULT AnswerPage(DWORD key, LONG result, IMVData* record) {
    for (const ComPtr<IMVCallbackKey>& waiter : page_waiters_.Take(key)) {
      if (waiter) waiter->OnCallback(result, key, record);
    }
    return S_OK;
  }

  // Keyed by PageKey; callers under a key mean that this page's request is under way.
  CCallbackKeyTable page_waiters_;
  CCallbackKeyList list_waiters_;
  // Filled by OnClassList alone; the lookups above never ask the server.
  std::map<WORD, std::u16string> classes_;
};

SKRIB_OBJECT_ENTRY(CSkribFamousRecommendMgr);

}  // namespace
