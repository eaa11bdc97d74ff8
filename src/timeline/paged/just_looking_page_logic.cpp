// The newest public messages, one list, paged by the server's position.

#include <memory>

#include "core/api/object_entry.h"
#include "platform/com/dispatch.h"
#include "timeline/api/id_mgr.h"
#include "timeline/api/just_looking_page_logic.h"
#include "timeline/api/paged_page_logic_keys.h"
#include "timeline/paged/position_paged_logic.h"

namespace paged {

namespace {

// A cycle whose bodies never come stays open until the page drops the logic.
class CJustLookingMsgLogic final : public CPositionPagedLogic {
 public:
  CJustLookingMsgLogic() : CPositionPagedLogic(u"SKMsg", false) {}

 private:
  HRESULT RequestIdsAt(DWORD position, IMVCallbackKey* key) override {
    ComPtr<ISkribIdMgr> ids = GetIdMgr();
    if (!ids) return E_FAIL;
    return FAILED(ids->UpdateTweetIdForNewest(position, 0, 0, key)) ? E_FAIL : S_FALSE;
  }

  ComPtr<IMVData> MakeAnswer(IMVArray* msgs) override {
    ComPtr<IMVData> answer = Util::Data::CreateMVData();
    answer->Set(PagedKey::kMsgList, ComPtr<IMVArray>(msgs));
    return answer;
  }
};

}  // namespace

class CMVSkribJustLookingPageLogic final : public com::Object<ISkribJustLookingPageLogic, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = kJustLookingPageLogicClsid;

  HRESULT UpdateMsg(IMVArray** msgs, IUnknown* callback) override {
    if (!logic_) logic_ = std::make_unique<CJustLookingMsgLogic>();
    return logic_->Start(msgs, callback);
  }

  HRESULT RemoveLogic() override {
    logic_.reset();
    return S_OK;
  }

 private:
  std::unique_ptr<CJustLookingMsgLogic> logic_;
};

}  // namespace paged

using paged::CMVSkribJustLookingPageLogic;
SKRIB_OBJECT_ENTRY(CMVSkribJustLookingPageLogic);
SKRIB_OBJECT_ALIAS(CMVSkribJustLookingPageLogic, ISkribJustLookingPageLogic::kIid);
