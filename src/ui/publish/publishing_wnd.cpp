#include "ui/publish/publishing_wnd.h"

#include "core/api/events.h"
#include "net/api/report_events.h"
#include "platform/lw/api/text.h"
#include "ui/publish/input_wnd_base.h"

namespace publish {

HRESULT CPublishingWnd::OnCreate(ILWElement*, IMVData* record) {
  const HRESULT hr = CreateParts(record);
  if (SUCCEEDED(hr) && !shown_) ShowInputWindow();
  return hr;
}

HRESULT CPublishingWnd::CreateBase(std::u16string_view layout, IMVData* record) {
  if (!record) return E_INVALIDARG;
  if (!inner()) return E_FAIL;
  record->Set(kLayoutNodeKey, std::u16string(layout));
  if (FAILED(inner()->OnCreate(nullptr, record))) return E_FAIL;
  edit_ = QueryAs<ISkribMsgEdit>(Control<ILWControl>(u"InputMsgEdit").get());
  send_ = Control<ILWButton>(u"SendMsgBtn");
  return edit_ ? S_OK : E_FAIL;
}

template <class I>
ComPtr<I> CPublishingWnd::Control(std::u16string_view name) {
  ComPtr<ILWControl> control;
  GetControlByName(CMVBSTR(name), control.Put());
  return QueryAs<I>(control.get());
}

std::u16string CPublishingWnd::Text() const {
  std::u16string text;
  if (edit_) edit_->GetMsgText(&text, TRUE);
  return text;
}

ComPtr<ILWFrame> CPublishingWnd::BuildPanel(HRESULT (ISkribInputWnd::*build)(ILWElement**)) {
  ComPtr<ILWElement> container;
  if (FAILED(Inner(build, container.Put())) || !container) return nullptr;
  return container.As<ILWFrame>();
}

ComPtr<ILWFrame> CPublishingWnd::BuildFrdPanel() { return BuildPanel(&ISkribInputWnd::CreateFrdPanel); }

ComPtr<ILWFrame> CPublishingWnd::BuildPrivateMsgPanel() { return BuildPanel(&ISkribInputWnd::CreatePrivateMsgPanel); }

void CPublishingWnd::SetTitleText(const std::u16string& title) {
  ComPtr<ILWStatic> text;
  if (lw::FindChildAs(SelfFrame(), u"TitleText", &text)) text->SetText(title);
}

void CPublishingWnd::ShowRelayCheck(bool checked) {
  ComPtr<ILWCheckButton> relay = Control<ILWCheckButton>(u"RelayCheckBtn");
  if (!relay) return;
  relay->SetCheck(checked);
  relay->SetHidden(FALSE);
  UpdateCounter();
}

bool CPublishingWnd::IsRelayChecked() {
  ComPtr<ILWCheckButton> relay = Control<ILWCheckButton>(u"RelayCheckBtn");
  BOOL checked = FALSE, hidden = TRUE;
  if (relay && SUCCEEDED(relay->GetHidden(&hidden)) && !hidden) relay->GetCheck(&checked);
  return checked != FALSE;
}

void CPublishingWnd::ReportPage(ESKPAGE_TYPE page_type) {
  FireNamed(u"ReportInfo", &ISkribPageReportEvt::ReportInfo, page_type);
}

void CPublishingWnd::ShowResultText(const std::u16string& text, ResultLook look) {
  ComPtr<ILWStatic> line = Control<ILWStatic>(u"ResultInfoCtrl");
  if (!line) return;
  line->SetClass(look == ResultLook::kSuccess ? kSuccessStyle : kFailureStyle);
  line->SetText(text);
}

void CPublishingWnd::ApplyAttachmentStyle(bool pictures, bool video, const char16_t* plain,
                                          const char16_t* with_pictures) {
  SetClass(pictures && !video ? with_pictures : plain);
}

}  // namespace publish
