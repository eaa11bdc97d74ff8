// The row an empty message list shows: offline, or nothing found.

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/lw/api/event_sinks.h"
#include "platform/lw/api/rich_static.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/fail_prompt.h"
#include "ui/items/gaps/row_helpers.h"

namespace {
constexpr char16_t kLayout[] = u"\\Skrib\\Skrib.xml|FailPromptItem";
constexpr char16_t kPromptStatic[] = u"PromptStatic";
constexpr char16_t kRetryLabel[] = u"FailPromptRetry";
constexpr char16_t kRetryStyle[] = u"com.mirevo.skrib:LinkTextNode";
constexpr COLORREF kGrey = 0xFF808080;
}  // namespace

class CFailPromptCtrl final : public CSkribItemCtrlImpl<IFailPromptCtrl> {
 public:
  static constexpr CLSID kClsid = kFailPromptCtrlClsid;

  HRESULT OnCreate(ILWElement* parent, IMVData*) override {
    ComPtr<ISimpleItemData> data;
    if (FAILED(CreateSimpleItemData(data.Put())) || !data) return E_FAIL;
    if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
    if (!lw::FindChildAs(lw::GetSelfFrame(Identity()), kPromptStatic, &prompt_)) return E_FAIL;
    events_.Connect(prompt_.get(), ControlEvent::kNodeClick, &CFailPromptCtrl::OnPromptLinkClick);
    data->SetKind(kFailPromptKind);
    data->SetSortValue(kFailPromptSortValue);
    return SetItemData(data.get());
  }

  HRESULT SetItemData(IUnknown* data) override {
    if (!data) return E_INVALIDARG;
    if (!QueryAs<ISimpleItemData>(data)) return E_NOINTERFACE;
    return CSkribItemCtrlImpl::SetItemData(data);
  }

  HRESULT SetPromptType(BYTE type) override {
    if (!prompt_) return S_OK;
    switch (type) {
      case kPromptOffline:
        prompt_->Clear();
        prompt_->AppendText(LoadPluginString(u"Skrib_SepCtrl_OffLine"), 0, {}, {});
        // Back online, the user asks for the list again from here.
        prompt_->AppendClassNode(kRetryStyle, LoadPluginString(u"Skrib_SepCtrl_Retry"), kRetryLabel);
        break;
      case kPromptNoSearchResult:
        prompt_->Clear();
        prompt_->AppendText(LoadPluginString(u"Skrib_Search_FindMsgNoResult"), kGrey, {}, {});
        break;
      default:
        break;
    }
    prompt_->SetHidden(FALSE);
    return S_OK;
  }

 private:
  void OnPromptLinkClick(IMVData* record) {
    if (!record) return;
    std::u16string label;
    record->Get(RowKeys::kLabel, &label);
    if (label == kRetryLabel) RaiseEvent(kFailPromptRetryEvent, record);
  }

  ComPtr<ILWRichStatic> prompt_;
  CControlEventSink<CFailPromptCtrl> events_{this};
};

SKRIB_OBJECT_ENTRY(CFailPromptCtrl);
SKRIB_LW_CLASS(CFailPromptCtrl, u"SkribFailPromptCtrl");
