// The publishing body alone, as its class id makes it: the shared window with its
// edit, counter and attachments, none of a kind's own parts, and nothing sent but
// the text.

#include "core/api/object_entry.h"
#include "ui/publish/input_wnd_base.h"

namespace publish {

class CPlainInputWnd final : public CSkribInputWndBase {
 public:
  static constexpr CLSID kClsid = "9C6E1D85-9CA6-44C1-84C5-FE9F9B7E3A5C"_guid;

 protected:
  HRESULT CreateParts(IMVData* record) override { return CreateBase(u"BroadcastWnd", record); }
};

static const core::ObjectEntry<CPlainInputWnd> kPlainInputWnd(u"CSkribInputWndBase");

}  // namespace publish
