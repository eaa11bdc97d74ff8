#pragma once
// Layout references and loading for the plug-in's UI objects, and the typed
// makers of their inner framework objects.
//
//   GetXtmlPathPrefix() + u"\\Skrib\\Controls.xml|FaultItemCtrl"

#include <string>
#include <string_view>

#include "platform/lw/api/popup.h"
#include "platform/lw/api/window.h"
#include "platform/lw/api/wrapper.h"

struct IMVCore;

/// The plug-in's name followed directly by "xtml:" / "res:".
std::u16string GetXtmlPathPrefix();
std::u16string GetResPathPrefix();

/// Builds a layout into *element (when set) or as a new element under `parent`;
/// an empty name is the plug-in's own. The framework's result, unchanged.
HRESULT CreateLWElementByXtml(std::u16string_view path, ILWElement** element, ILWElement* parent,
                              std::u16string_view name, DWORD flags);
/// Builds into the given element, naming the skin after `core` (the plug-in's when null).
HRESULT CreateLWElementByXtmlEx(std::u16string_view path, ILWElement* element, ILWElement* parent, IMVCore* core,
                                DWORD flags);
/// Makes a new element tree under `parent`, named after `core` (the plug-in's when null).
HRESULT CreateElementByXtmlWithCore(std::u16string_view path, ILWElement** element, ILWElement* parent, IMVCore* core,
                                    DWORD flags);
/// A new control from a layout; *control must be null. E_FAIL when the layout
/// fails or its root is no control (*control then stays null).
HRESULT CreateLWControlByXtml(std::u16string_view path, ILWControl** control, ILWElement* parent,
                              std::u16string_view name);
HRESULT CreateLWControlByXtmlEx(std::u16string_view path, ILWControl** control, ILWElement* parent, IMVCore* core);

/// The typed makers of inner objects: true when the factory made one.
template <class I>
bool CreateLWObject(I** out, REFCLSID id = I::kIid) {
  return out && SUCCEEDED(Util::LW::CreateObject(id, I::kIid, reinterpret_cast<void**>(out))) && *out;
}
inline bool CreateLWControlObject(ILWControl** out) { return CreateLWObject(out); }
inline bool CreateLWFrameObject(ILWFrame** out) { return CreateLWObject(out); }
inline bool CreateLWWindowObject(ILWWindow** out) { return CreateLWObject(out); }
inline bool CreateLWPopupWindowObject(ILWPopupWindow** out) { return CreateLWObject(out); }

/// The UI object's own frame (its outermost object's), without a reference. Named
/// apart from lw::GetSelfFrame so that calls from inside a wrapper stay unambiguous.
inline ILWFrame* SelfFrameOf(IUnknown* object) { return lw::GetSelfFrame(object); }
