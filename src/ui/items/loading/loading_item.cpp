/*
 * Shows a loading row, an animation with an optional text, and holds the sort value and flags
 * behind it. SetItemData ties row and data together with counted pointers both ways, and
 * DetachItemData cuts them. The kLoadingShowWording flag decides about the text when data is bound
 * or ModifyFlags is called, while SetHidden acts on the whole row.
 */
#include "ui/items/loading/loading_item.h"

#include "core/api/object_entry.h"
#include "core/api/strings.h"
#include "platform/lw/api/text.h"
#include "ui/base/api/layout_loading.h"
#include "ui/items/api/fault_item.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/gaps/row_helpers.h"

namespace {
constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|LoadingItemCtrl";
constexpr char16_t kAnimation[] = u"LoadingCtrl";
constexpr char16_t kWording[] = u"LoadWording";

void HideChild(ILWFrame* self, const char16_t* name, BOOL hide) {
  ComPtr<ILWFrame> child;
  // A layout without the named child is accepted, and the call does nothing.
  if (lw::FindChildAs(self, name, &child)) child->SetHidden(hide);
}
}  // namespace

ComPtr<ILoadingItemData> CLoadingItemData::Create(IMVData* record) {
  auto data = com::Make<CLoadingItemData>();
  if (FAILED(data->Init(record))) return {};
  return ComPtr<ILoadingItemData>(data.get());
}

HRESULT CLoadingItemData::Init(IMVData* record) {
  if (!record) return E_INVALIDARG;
  record->Get(RowKeys::kSort, &sort_);
  record->Get(RowKeys::kFlags, &flags_);
  return S_OK;
}

// The kind follows the flags, so a row with kLoadingAtGap reports a kind of its own, apart from
// the top and bottom rows.
HRESULT CLoadingItemData::GetKind(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = (flags_ & kLoadingAtGap) ? kGapLoadingItemKind : kLoadingItemKind;
  return S_OK;
}

HRESULT CLoadingItemData::GetSortValue(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = sort_;
  return S_OK;
}

HRESULT CLoadingItemData::CalcSize(int, int, SIZE* out) {
  if (!out) return E_INVALIDARG;
  out->cy = kGapRowHeight;
  return S_OK;
}

HRESULT CLoadingItemData::GetFlags(DWORD* out) {
  if (!out) return E_INVALIDARG;
  *out = flags_;
  return S_OK;
}

HRESULT CLoadingItemData::ModifyFlags(DWORD remove, DWORD add) {
  flags_ = (flags_ & ~remove) | add;
  // Only the text is refreshed; a change of kLoadingAtGap shows in the next GetKind call, not in
  // the row's background.
  if (row_) row_->ShowWording((flags_ & kLoadingShowWording) ? TRUE : FALSE);
  return S_OK;
}

HRESULT CLoadingItemData::SetItemCtrl(ILoadingItemCtrl* row) {
  row_ = row;
  return S_OK;
}

HRESULT CLoadingItemData::SetSortValue(DWORD value) {
  sort_ = value;
  return S_OK;
}

HRESULT CLoadingItemCtrl::OnCreate(ILWElement* parent, IMVData* init) {
  DWORD flags = 0;
  // Without an init record the flags stay 0, which selects the kLoadingItemBG background.
  if (init) init->Get(RowKeys::kFlags, &flags);
  HRESULT hr = CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0);
  // Text and background are optional: a missing child or image is skipped, and the result returned
  // is that of loading the layout.
  ComPtr<ILWStatic> wording;
  if (SUCCEEDED(hr) && lw::FindChildAs(lw::GetSelfFrame(Identity()), kWording, &wording)) {
    wording->SetText(LoadPluginString(u"Skrib_Loading"));
  }
  if (!(flags & kLoadingNoBackground)) {
    DWORD image = (flags & kLoadingAtGap) ? ShareRes::kFaultItemBG : ShareRes::kLoadingItemBG;
    std::u16string ref = CShareResourceMgr::GetInstance().GetImageRef(image);
    if (SUCCEEDED(hr) && !ref.empty()) SetBackgroundImage(ref);
  }
  return hr;
}

HRESULT CLoadingItemCtrl::Destroy() {
  DetachItemData(nullptr);
  return CSkribItemCtrlImpl::Destroy();
}

HRESULT CLoadingItemCtrl::SetHidden(BOOL hide) {
  ILWFrame* self = lw::GetSelfFrame(Identity());
  HideChild(self, kAnimation, hide);
  // Hiding takes the text along, but showing leaves it as it is, so a row bound without
  // kLoadingShowWording gains no text when it appears. After a hide, the text returns through
  // ShowWording or a new binding.
  if (hide) HideChild(self, kWording, TRUE);
  return CSkribItemCtrlImpl::SetHidden(hide);
}

HRESULT CLoadingItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  ComPtr<ILoadingItemData> loading = QueryAs<ILoadingItemData>(data);
  if (!loading) return E_NOINTERFACE;
  HRESULT hr = CSkribItemCtrlImpl::SetItemData(data);
  if (FAILED(hr)) return hr;
  data_ = loading;
  data_->SetItemCtrl(this);
  DWORD flags = 0;
  data_->GetFlags(&flags);
  return ShowWording((flags & kLoadingShowWording) ? TRUE : FALSE);
}

HRESULT CLoadingItemCtrl::DetachItemData(ISkribItemData** out) {
  // Must run while data_ is still set: the data holds this row, and the pair would otherwise keep
  // each other alive.
  if (data_) data_->SetItemCtrl(nullptr);
  data_.Reset();
  return CSkribItemCtrlImpl::DetachItemData(out);
}

HRESULT CLoadingItemCtrl::ShowWording(BOOL show) {
  HideChild(lw::GetSelfFrame(Identity()), kWording, show ? FALSE : TRUE);
  return S_OK;
}

SKRIB_OBJECT_ENTRY(CLoadingItemCtrl);
