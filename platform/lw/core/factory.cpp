#include "platform/lw/api/factory.h"

#include <QString>
#include <map>
#include <vector>

#include "platform/lw/api/scroll.h"
#include "platform/lw/api/wrapper.h"
#include "platform/lw/core/class_table.h"
#include "platform/lw/core/kinds.h"
#include "platform/lw/core/values.h"
#include "platform/lw/core/window_node.h"

namespace lw {

ComPtr<IUnknown> MakeNode() { return ComPtr<IUnknown>(com::Make<Node>()->SelfIdentity()); }
ComPtr<IUnknown> MakeWindow() { return ComPtr<IUnknown>(com::Make<WindowNode>()->SelfIdentity()); }

namespace {

struct Entry {
  GUID clsid;
  QString name;  // lower case
  Util::LW::ClassCreator creator;
};

Util::LW::ClassCreator Builtin(ComPtr<IUnknown> (*make)()) {
  return [make](REFIID iid, void** out) -> HRESULT {
    ComPtr<IUnknown> obj = make();
    return obj->QueryInterface(iid, out);
  };
}

std::vector<Entry>& Table() {
  static std::vector<Entry> table = [] {
    std::vector<Entry> t;
    auto add = [&](const GUID& id, std::initializer_list<const char16_t*> names, ComPtr<IUnknown> (*make)()) {
      bool first = true;
      for (const char16_t* n : names) {
        // Further names are tags only; the id stays with the first.
        t.push_back({first ? id : GUID_NULL, QString::fromUtf16(n), Builtin(make)});
        first = false;
      }
    };
    add(kind::kElement, {u"element", u"frame", u"control"}, MakeNode);
    add(kind::kFrame, {}, MakeNode);
    add(kind::kControl, {}, MakeNode);
    add(kind::kWindow, {u"window"}, MakeWindow);
    add(kind::kPanel, {u"panel", u"stackpanel"}, MakePanel);
    add(kind::kScrollView, {u"scrollview"}, MakeScrollView);
    add(kind::kStatic, {u"static", u"text", u"label"}, MakeStatic);
    add(kind::kImageStatic, {u"image", u"imagestatic"}, MakeImageStatic);
    add(kind::kButton, {u"button"}, MakeButton);
    add(kind::kCheckButton, {u"checkbutton", u"checkbox"}, MakeCheckButton);
    add(kind::kEdit, {u"edit"}, MakeEdit);
    t.push_back({kind::kFrame, QString(), Builtin(MakeNode)});
    t.push_back({kind::kControl, QString(), Builtin(MakeNode)});
    return t;
  }();
  return table;
}

}  // namespace

const Util::LW::ClassCreator* FindClassByName(const QString& name) {
  QString n = name.toLower();
  for (const Entry& e : Table()) {
    if (!e.name.isEmpty() && e.name == n) return &e.creator;
  }
  return nullptr;
}

const Util::LW::ClassCreator* FindClassById(const GUID& id) {
  if (id == GUID_NULL) return nullptr;
  for (const Entry& e : Table()) {
    if (e.clsid == id) return &e.creator;
  }
  return nullptr;
}

ILWFrame* GetSelfFrame(IUnknown* object) {
  auto element = QueryAs<ILWElement>(object);
  if (!element) return nullptr;
  ComPtr<ILWFrame> frame;
  if (FAILED(element->GetFrame(frame.Put()))) return nullptr;
  // The object holds its own frame for as long as it lives.
  return frame.get();
}

}  // namespace lw

namespace Util::LW {

HRESULT CreateObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  const ClassCreator* c = lw::FindClassById(clsid);
  if (!c) return REGDB_E_CLASSNOTREG;
  // A creator may register or unregister classes; call a copy.
  ClassCreator creator = *c;
  return creator(iid, out);
}

HRESULT RegisterClass(REFCLSID clsid, std::u16string_view name, ClassCreator creator) {
  if (clsid == GUID_NULL || !creator) return E_INVALIDARG;
  QString n = lw::ToQ(name).toLower();
  auto& table = lw::Table();
  for (const auto& e : table) {
    if (e.clsid == clsid) return E_INVALIDARG;
    if (!n.isEmpty() && e.name == n) return E_INVALIDARG;
  }
  table.push_back({clsid, n, std::move(creator)});
  return S_OK;
}

HRESULT UnregisterClass(REFCLSID clsid) {
  auto& table = lw::Table();
  auto n = std::erase_if(table, [&](const auto& e) { return e.clsid == clsid; });
  return n ? S_OK : S_FALSE;
}

}  // namespace Util::LW
