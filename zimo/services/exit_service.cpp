#include "zimo/services/exit_service.h"

#include <string>
#include <utility>

#include "platform/com/object.h"
#include "platform/taskline/async_loops.h"
#include "zimo/core/host_log.h"

namespace zimo {
namespace {

class CExitService final : public com::Object<IHostExitService> {
 public:
  explicit CExitService(std::function<void(DWORD)> end) : end_(std::move(end)) {}

  HRESULT ForceExit(DWORD code) override {
    if (asked_) return S_FALSE;
    asked_ = true;
    HostLog("host", "the plug-in asks the host to end (code " + std::to_string(code) + ")");
    auto end = std::move(end_);
    if (!end) return S_OK;
    if (Taskline::MessageLoop* loop = Util::Misc::GetMainThreadLoop()) {
      loop->PostTask([end = std::move(end), code] { end(code); });
    } else {
      end(code);
    }
    return S_OK;
  }

 private:
  std::function<void(DWORD)> end_;
  bool asked_ = false;
};

}  // namespace

ComPtr<IHostExitService> MakeExitService(std::function<void(DWORD)> end) {
  return com::Make<CExitService>(std::move(end));
}

}  // namespace zimo
