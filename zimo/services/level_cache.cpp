#include "zimo/services/level_cache.h"

#include <map>

#include "platform/com/object.h"

namespace zimo {
namespace {

class CLevelCache final : public com::Object<ISkribLevelCache> {
 public:
  HRESULT GetLevel(DWORD uin, BYTE* level, BOOL* found) override {
    if (!level || !found) return E_INVALIDARG;
    auto it = levels_.find(uin);
    *found = it != levels_.end() ? TRUE : FALSE;
    if (*found) *level = it->second;
    return S_OK;
  }
  HRESULT SetLevel(DWORD uin, BYTE level, DWORD) override {
    levels_[uin] = level;
    return S_OK;
  }

 private:
  std::map<DWORD, BYTE> levels_;
};

}  // namespace

ComPtr<ISkribLevelCache> MakeLevelCache() { return ComPtr<ISkribLevelCache>(com::Make<CLevelCache>().get()); }

}  // namespace zimo
