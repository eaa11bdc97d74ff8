/*
 * Builds elements and controls from layout files and supplies the prefixes of layout and resource
 * paths. The creators all go through CreateLWElementByXtml, which uses the plugin's name when none
 * is given.
 */
#include "ui/base/api/layout_loading.h"

#include "core/api/core.h"
#include "platform/com/bstr.h"
#include "platform/services/mv_core.h"

namespace {

// A failed GetName gives an empty name, which CreateLWElementByXtml replaces by the plugin's, so
// it ends up like a null core.
std::u16string NameOf(IMVCore* core) {
  if (!core) return GetPluginName();
  CMVBSTR name;
  if (FAILED(core->GetName(&name))) return {};
  return name.Str();
}

}  // namespace

std::u16string GetXtmlPathPrefix() { return GetPluginName() + u"xtml:"; }
std::u16string GetResPathPrefix() { return GetPluginName() + u"res:"; }

HRESULT CreateLWElementByXtml(std::u16string_view path, ILWElement** element, ILWElement* parent,
                              std::u16string_view name, DWORD flags) {
  std::u16string n(name);
  if (n.empty()) n = GetPluginName();
  return Util::LW::RawCreateLWElementByXtml(path, element, parent, n, flags);
}

HRESULT CreateLWElementByXtmlEx(std::u16string_view path, ILWElement* element, ILWElement* parent, IMVCore* core,
                                DWORD flags) {
  // The local passes the existing element in and takes whatever the call writes back; the caller
  // sees only the HRESULT.
  ILWElement* target = element;
  return CreateLWElementByXtml(path, &target, parent, NameOf(core), flags);
}

HRESULT CreateElementByXtmlWithCore(std::u16string_view path, ILWElement** element, ILWElement* parent, IMVCore* core,
                                    DWORD flags) {
  return CreateLWElementByXtml(path, element, parent, NameOf(core), flags);
}

HRESULT CreateLWControlByXtml(std::u16string_view path, ILWControl** control, ILWElement* parent,
                              std::u16string_view name) {
  // A pointer that is already set is refused, so a reference the caller holds is not overwritten.
  if (!control || *control) return E_INVALIDARG;
  ILWElement* made = nullptr;
  HRESULT hr = CreateLWElementByXtml(path, &made, parent, name, 0);
  ComPtr<ILWElement> root = ComPtr<ILWElement>::Adopt(made);
  if (FAILED(hr) || !root) return E_FAIL;
  ComPtr<ILWControl> typed = root.As<ILWControl>();
  // An element that is no control is destroyed, not just released, before the call fails.
  if (!typed) {
    root->Destroy();
    return E_FAIL;
  }
  *control = typed.Detach();
  return S_OK;
}

HRESULT CreateLWControlByXtmlEx(std::u16string_view path, ILWControl** control, ILWElement* parent, IMVCore* core) {
  return CreateLWControlByXtml(path, control, parent, NameOf(core));
}
