/*
 * Builds a small frame object that carries a rectangle and an owner window for menus, and supplies
 * helpers that make menu items and report the chosen one. CreateSkribMenuItemEx stores a report id
 * as the item's user string, and ReportChosenMenuEntry reads that string back from an entry and
 * fires it.
 */
#include "ui/base/api/menu_temp_parent.h"

#include <string>

#include "core/api/object_entry.h"
#include "core/api/report_evt.h"
#include "platform/lw/api/wrapper.h"
#include "ui/base/api/lw_class.h"

namespace {

constexpr char16_t kItemClass[] = u"com.mirevo.skrib:SkribMenuItemEx";

}  // namespace

class CMenuTempParent final : public lw::CLWFrameImpl<IMenuTempParent> {
 public:
  static constexpr CLSID kClsid = CLSID_MenuTempParent;

  HRESULT SetRect(const RECT* rect) override {
    // A null rect leaves the previous one in place and still returns S_OK.
    if (rect) rect_ = *rect;
    return S_OK;
  }
  HRESULT SetOwnerWindow(ILWWindow* window) override {
    owner_ = window;
    return S_OK;
  }
  HRESULT GetRect(RECT* out) override {
    if (out) *out = rect_;
    return S_OK;
  }
  HRESULT GetOwnerWindow(ILWWindow** out) override {
    if (out) *out = ComPtr<ILWWindow>(owner_).Detach();
    return S_OK;
  }

 private:
  ComPtr<ILWWindow> owner_;
  RECT rect_{};
};

SKRIB_OBJECT_ENTRY(CMenuTempParent);
SKRIB_LW_CLASS(CMenuTempParent, u"");

BOOL CreateMenuTempParent(IMenuTempParent** out) {
  if (!out) return FALSE;
  *out = nullptr;
  // Success needs both a good HRESULT and a non-null object, so callers can test the BOOL alone.
  return SUCCEEDED(
             Util::LW::CreateObject(CLSID_MenuTempParent, IMenuTempParent::kIid, reinterpret_cast<void**>(out))) &&
                 *out
             ? TRUE
             : FALSE;
}

BOOL CreateSkribMenuItemEx(ILWMenu* menu, LPCWSTR name, LPCWSTR text, BOOL check, LPCWSTR report_id) {
  if (!menu) return FALSE;
  ComPtr<ILWMenuItem> item;
  if (FAILED(menu->CreateItem(item.Put())) || !item) return FALSE;
  item->SetName(name ? name : u"");
  item->SetText(text ? text : u"");
  item->SetChecked(check);
  // Without a report id the user string stays unset, and an empty string later fires no report.
  if (report_id) item->SetUserString(report_id);
  item->SetClass(kItemClass);
  return SUCCEEDED(menu->AppendItem(item.get())) ? TRUE : FALSE;
}

void ReportChosenMenuEntry(ILWElement* entry) {
  std::u16string report;
  if (auto frame = QueryAs<ILWFrame>(entry); frame && SUCCEEDED(frame->GetUserString(&report)) && !report.empty())
    FireReport(report.c_str());
}
