/*
 * Draws a gap row as rich text over a background image and turns clicks on its link into
 * kGapRowClickEvent. SetItemData ties the row and its data to each other and applies the data's
 * flags, which choose the text and the look independently. Later changes come through the same
 * Show and Set methods, called by the data or the manager. The two objects hold counted pointers
 * to each other until DetachItemData cuts them.
 */
#include "ui/items/gaps/fault_item_ctrl.h"

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "core/api/strings.h"
#include "ui/base/api/layout_loading.h"
#include "ui/base/api/lw_class.h"
#include "ui/items/api/share_resource_mgr.h"
#include "ui/items/gaps/row_helpers.h"

namespace {

constexpr char16_t kLayout[] = u"\\Skrib\\Controls.xml|FaultItemCtrl";
constexpr char16_t kTextCtrl[] = u"TextCtrl";
constexpr char16_t kLinkStyle[] = u"com.mirevo.skrib:SkribRSLinkTextHandNode";
// These labels go into the link nodes and are compared with the click record's label in
// OnTextLinkClick, which tells the two links apart by them.
constexpr char16_t kDefaultLabel[] = u"strDefaultLabel";
constexpr char16_t kRetryLabel[] = u"strRetryLabel";
constexpr char16_t kDefaultReport[] = u"11948A2B-AE07-4C97-AAD9-32514EEA9178";
constexpr char16_t kRetryReport[] = u"ACB9817E-B5C2-47F8-A868-A83611A9AC91";

}  // namespace

HRESULT CFaultItemCtrl::OnCreate(ILWElement* parent, IMVData*) {
  if (FAILED(CreateLWElementByXtmlEx(GetXtmlPathPrefix() + kLayout, inner(), parent, nullptr, 0))) return E_FAIL;
  if (!lw::FindChildAs(lw::GetSelfFrame(Identity()), kTextCtrl, &text_)) return E_FAIL;
  events_.Connect(text_.get(), ControlEvent::kNodeClick, &CFaultItemCtrl::OnTextLinkClick);
  return S_OK;
}

HRESULT CFaultItemCtrl::Destroy() {
  DetachItemData(nullptr);
  text_.Reset();
  return CSkribItemCtrlImpl::Destroy();
}

HRESULT CFaultItemCtrl::SetItemData(IUnknown* data) {
  if (!data) return E_INVALIDARG;
  // Checked before the base class is called, so data of the wrong kind leaves the present binding
  // untouched.
  ComPtr<IFaultItemData> fault = QueryAs<IFaultItemData>(data);
  if (!fault) return E_NOINTERFACE;
  HRESULT hr = CSkribItemCtrlImpl::SetItemData(data);
  if (FAILED(hr)) return hr;
  data_ = fault;
  data_->SetItemCtrl(this);
  DWORD flags = 0;
  data_->GetFlags(&flags);
  if (flags & kFaultShowFailText) {
    ShowFailText();
  } else {
    ShowDefaultText();
  }
  if (flags & kFaultGrayLook) {
    SetGrayLook();
  } else {
    SetNormalLook();
  }
  return S_OK;
}

HRESULT CFaultItemCtrl::DetachItemData(ISkribItemData** out) {
  // The data has to drop its pointer to this row while data_ can still reach it; otherwise it
  // would go on holding the row.
  if (data_) data_->SetItemCtrl(nullptr);
  data_.Reset();
  return CSkribItemCtrlImpl::DetachItemData(out);
}

HRESULT CFaultItemCtrl::ShowDefaultText() {
  if (!text_) return E_FAIL;
  text_->Clear();
  return text_->AppendClassNode(kLinkStyle, LoadPluginString(u"Skrib_SeeSepInfo").c_str(), kDefaultLabel);
}

HRESULT CFaultItemCtrl::ShowFailText() {
  if (!text_) return E_FAIL;
  text_->Clear();
  text_->AppendText(LoadPluginString(u"Skrib_SepCtrl_OffLine").c_str(), 0, {}, {});
  return text_->AppendClassNode(kLinkStyle, LoadPluginString(u"Skrib_SepCtrl_Retry").c_str(), kRetryLabel);
}

HRESULT CFaultItemCtrl::SetNormalLook() { return SetLook(ShareRes::kFaultItemBG, FALSE); }
HRESULT CFaultItemCtrl::SetGrayLook() { return SetLook(ShareRes::kFaultItemBGGray, TRUE); }

HRESULT CFaultItemCtrl::SetLook(DWORD image, BOOL hide_text) {
  std::u16string ref = CShareResourceMgr::GetInstance().GetImageRef(image);
  // A missing image ends the call before the text is hidden or shown, so background and text
  // change together.
  if (ref.empty() || FAILED(SetBackgroundImage(ref))) return E_FAIL;
  if (text_) text_->SetHidden(hide_text);
  Invalidate(FALSE);
  return S_OK;
}

void CFaultItemCtrl::OnTextLinkClick(IMVData* event) {
  ComPtr<IMVData> record(event);
  if (!record) record = Util::Data::CreateMVData();
  std::u16string label;
  record->Get(RowKeys::kLabel, &label);
  UINT64 id = 0;
  if (data_) data_->GetFaultId(&id);
  // The id joins the label in the same record, so a listener learns both the gap and the link; an
  // unbound row sends id 0.
  record->Set(RowKeys::kFaultId, id);
  if (label == kDefaultLabel) {
    FireReport(kDefaultReport);
  } else if (label == kRetryLabel) {
    FireReport(kRetryReport);
  } else {
    return;
  }
  RaiseEvent(kGapRowClickEvent, record.get());
}

SKRIB_OBJECT_ENTRY(CFaultItemCtrl);
SKRIB_LW_CLASS(CFaultItemCtrl, u"SkribFaultItemCtrl");
