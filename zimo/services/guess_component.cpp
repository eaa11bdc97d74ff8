#include "zimo/services/guess_component.h"

#include "platform/com/object.h"
#include "platform/services/guess_component.h"
#include "platform/services/url.h"
#include "zimo/core/host_core.h"

namespace zimo {

namespace {

constexpr char16_t kGuessTag[] = u"Zimo_Guess";

class CGuessComponent final : public com::Object<ISkribGuessComponent> {
 public:
  HRESULT OpenGuess(BSTR, BSTR url, DWORD) override {
    if (!url) return E_INVALIDARG;
    return Util::URL::OpenUrlInIM(url, Util::URL::kModifyNone, kGuessTag) ? S_OK : E_FAIL;
  }
};

}  // namespace

void InstallGuessComponent(CHostCore& core) {
  core.AddHostClass(ISkribGuessComponent::kIid,
                    [](REFIID iid, void** out) { return com::Make<CGuessComponent>()->QueryInterface(iid, out); });
}

}  // namespace zimo
