/*
 * Creates the CUserNewestMsgLogic on the first GetLogic call and owns it until OnExit destroys it.
 * From then on GetLogic returns null instead of making another, so callers must check the pointer
 * and not keep it past OnExit.
 */
#include "timeline/newest/user_newest_msg_holder.h"

#include <memory>

#include "core/api/object_entry.h"
#include "core/api/service.h"
#include "timeline/api/user_newest_msg_logic.h"

namespace {

class CUserNewestMsgHolder final : public Service<ISkribUserNewestMsgHolder> {
 public:
  static constexpr CLSID kClsid = "3B9DD23A-C605-4051-8ABC-5270B5D08665"_guid;

  HRESULT OnExit() override {
    logic_.reset();
    exited_ = true;
    return S_OK;
  }
  CUserNewestMsgLogic* GetLogic() override {
    if (!logic_ && !exited_) logic_ = std::make_unique<CUserNewestMsgLogic>();
    return logic_.get();
  }

 private:
  std::unique_ptr<CUserNewestMsgLogic> logic_;
  bool exited_ = false;
};

SKRIB_OBJECT_ENTRY(CUserNewestMsgHolder);

}  // namespace
