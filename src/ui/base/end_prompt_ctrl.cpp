// The row at the end of a message list that has no more messages: a short note
// and a link to where the list goes on, on the web.

#include "core/api/object_entry.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/item_ctrl.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/base/api/msg_page_ctrl.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|EndPromptItem";
constexpr char16_t kLink[] = u"EndPromptLink";
// Below every message and the bottom loading row.
constexpr DWORD kEndPromptSortKey = 0;

}  // namespace

class CEndPromptCtrl final : public CSkribItemCtrlImpl<ISkribItemCtrl> {
 public:
  static constexpr CLSID kClsid = CLSID_EndPromptCtrl;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    if (FAILED(LoadLayout(GetXtmlPathPrefix() + kLayout, parent))) return E_FAIL;
    ComPtr<ILWStatic> link;
    if (!lw::FindChildControl(SelfFrameOf(Identity()), kLink, &link)) return E_FAIL;
    events_.Connect(link.get(), ControlEvent::kClick, &CEndPromptCtrl::OnLinkClick);
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    data->SetKind(kEndPromptItemKind);
    data->SetSortValue(kEndPromptSortKey);
    return SetItemData(data.get());
  }
  HRESULT Destroy() override {
    events_.DisconnectAll();
    return Base::Destroy();
  }

 private:
  void OnLinkClick(IMVData*) { Raise(static_cast<ControlEvent>(kEndPromptClickEvent)); }

  CControlEventSink<CEndPromptCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CEndPromptCtrl);
SKRIB_LW_CLASS(CEndPromptCtrl, u"SkribEndPromptCtrl");
