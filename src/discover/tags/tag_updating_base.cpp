/*
 * Fetches the tag contents that the registry lacks and waits until none is outstanding. DoUpdate
 * strips the known ids, hands the rest to the pump and keeps them in updating_ids_. The pump's
 * replies come back through a small sink to OnTagContentListUpdate, which strikes ids off that
 * list and calls the derived NotifyResult when it runs empty. BuildTagList then reads the
 * registry, not the reply, so the registry must hold the records by that time.
 */
#include "discover/tags/tag_updating_base.h"

#include <algorithm>

#include "core/api/log.h"
#include "discover/api/tag_codec.h"
#include "discover/tags/tag_pump.h"
#include "discover/tags/tag_registry.h"
#include "platform/com/object.h"

namespace {

constexpr char16_t kLogTag[] = u"SKMsg";

// Reference counted, so it may outlive the logic that made it; once Detach has cut the link, a
// late reply gets E_UNEXPECTED instead of reaching a destroyed owner.
class CPumpSink final : public com::Object<ISkribTagPumpEvt> {
 public:
  explicit CPumpSink(CTagUpdatingLogicBase* owner) : owner_(owner) {}
  void Detach() { owner_ = nullptr; }
  HRESULT OnTagContentListUpdate(IMVArray* contents, IMVArray* lost) override {
    return owner_ ? owner_->OnTagContentListUpdate(contents, lost) : E_UNEXPECTED;
  }

 private:
  CTagUpdatingLogicBase* owner_;
};

void Log(const char16_t* text) { SKLOG(3, kLogTag, u"%s", CMVStringW(text)); }

}  // namespace

CTagUpdatingLogicBase::CTagUpdatingLogicBase()
    : sink_(com::Make<CPumpSink>(this)), listening_(ISkribTagPumpEvt::kIid, sink_.get()) {}

CTagUpdatingLogicBase::~CTagUpdatingLogicBase() {
  listening_.End();
  static_cast<CPumpSink*>(sink_.get())->Detach();
}

HRESULT CTagUpdatingLogicBase::DoUpdate(std::vector<UINT64> ids) {
  if (ids.empty()) {
    Log(u"aList.empty()");
    return S_OK;
  }
  CSkribTagRegistry* registry = CSkribTagRegistry::GetInstance();
  // With 5 registered, {5, 7, 9} becomes {7, 9}. The vector is this call's own copy, so the
  // caller's list keeps its ids.
  std::erase_if(ids, [registry](UINT64 id) { return registry->IsRegistered(id); });
  if (ids.empty()) {
    Log(u"aList.empty()2");
    return S_OK;
  }
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  for (UINT64 id : ids) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(TagKey::kTagId, id);
    item->Set(TagKey::kTagUin, DWORD{0});
    items->Append(item);
  }
  if (!CSkribTagPump::GetInstance()->UpdateTagContent(items.get())) {
    Log(u"!CSkribTagPump::GetInstance()->UpdateTagContent(pArrUinAdnId)");
    return E_FAIL;
  }
  Log(u"return S_FALSE;");
  // Stored after the pump has accepted, so a refusal starts no wait.
  updating_ids_ = std::move(ids);
  return S_FALSE;
}

HRESULT CTagUpdatingLogicBase::OnTagContentListUpdate(IMVArray* contents, IMVArray* lost) {
  if (!IsUpdating()) {
    Log(u"!IsUpdating()");
    return S_OK;
  }
  // Still fetching ids, or answered already: a reply to another object's request.
  if (updating_ids_.empty()) return S_OK;
  // A null array counts as empty, and an id that is not waited for is logged and passed over.
  auto drop = [this](IMVArray* records, const char16_t* format) {
    for (DWORD i = 0; records && i < records->GetCount(); ++i) {
      ComPtr<IMVData> record;
      if (!records->GetAt(i, &record) || !record) continue;
      const UINT64 id = record->Value(TagKey::kTagId);
      SKLOG(3, kLogTag, format, id);
      auto it = std::find(updating_ids_.begin(), updating_ids_.end(), id);
      if (it != updating_ids_.end()) updating_ids_.erase(it);
    }
  };
  drop(lost, u"拉tag [%I64u] 失败");
  drop(contents, u"拉tag [%I64u] 成功，从等待列表删除");
  SKLOG(3, kLogTag, u"m_UpdatingIdSet.size() = [%d]", static_cast<int>(updating_ids_.size()));
  // Waiting for {7, 9}, a reply with 7 lost and 9 delivered empties the list and answers the
  // callers; one with 9 alone leaves {7} and keeps them waiting.
  if (updating_ids_.empty()) NotifyResult();
  return S_OK;
}

// A lost id needs no handling of its own here: without a record in the registry it drops out of
// the list.
void CTagUpdatingLogicBase::BuildTagList(const std::vector<UINT64>& ids, IMVArray** list) {
  if (!list) return;
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  CSkribTagRegistry* registry = CSkribTagRegistry::GetInstance();
  for (UINT64 id : ids) {
    ComPtr<IMVData> tag;
    if (!registry->GetTagContent(id, tag.Put()) || !tag) continue;
    if (tag->Value(TagKey::kStatus) != 0 || tag->Value(TagKey::kContent).empty()) continue;
    out->Append(tag);
  }
  *list = out.Detach();
}
