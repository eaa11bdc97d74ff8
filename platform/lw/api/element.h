#pragma once
// The element level: identity, creation and tear-down, naming, look-up and update
// brackets. Every element, frame, control and window answers ILWElement; the
// pointer it gives is the element's identity.

#include <string>
#include <string_view>

#include "platform/com/unknown.h"

struct IMVData;
struct ILWFrame;
struct ILWElement;

/// Told once, when an element is destroyed (before its children are released).
struct ILWDestroyListener : IUnknown {
  static constexpr GUID kIid = "F830282F-3599-42C2-83D6-D3F94849F08B"_guid;
  virtual HRESULT OnDestroy(ILWElement* element) = 0;

 protected:
  ~ILWDestroyListener() = default;
};

/// The attributes of the layout node an element was made from.
struct ILWMetadata : IUnknown {
  static constexpr GUID kIid = "3C1B6F0E-58A2-4E57-9D1B-7A64C0E2B913"_guid;
  /// The node's tag.
  virtual HRESULT GetNodeName(std::u16string* out) = 0;
  /// S_FALSE (and *out untouched) when the node has no such attribute; names ignore case.
  virtual HRESULT GetAttribute(std::u16string_view name, std::u16string* out) = 0;
  virtual DWORD GetAttributeCount() = 0;
  virtual HRESULT GetAttributeAt(DWORD index, std::u16string* name, std::u16string* value) = 0;
  /// "file|node" for log lines.
  virtual HRESULT GetSource(std::u16string* out) = 0;

 protected:
  ~ILWMetadata() = default;
};

struct ILWElement : IUnknown {
  static constexpr GUID kIid = "A1767715-E4D9-464D-B62A-57142C58B9EE"_guid;

  /// The creation hook: classes load their layout here. `init` may be null.
  virtual HRESULT OnCreate(ILWElement* parent, IMVData* init) = 0;
  /// Closes the element's window when it is a window, else destroys the element.
  virtual HRESULT Close() = 0;
  /// Tear-down: raises ControlEvent::kDestroyed, tells the destroy listeners,
  /// destroys the children and leaves the parent. Safe to call twice.
  virtual HRESULT Destroy() = 0;
  /// Undoes a creation whose OnCreate failed: the element leaves its parent and
  /// goes with all it built, its destroy listeners told, but no kDestroyed is
  /// raised, as it never came to life. Safe to call twice.
  virtual HRESULT CancelCreate() = 0;
  /// Tells the innermost object who its outermost object is. Wrappers pass it
  /// on unchanged, so the last call wins; null restores the element itself.
  virtual HRESULT SetOuter(IUnknown* outer) = 0;
  /// The outermost object (the element itself when nothing wraps it).
  virtual HRESULT GetOuter(IUnknown** out) = 0;
  /// The outermost object's frame.
  virtual HRESULT GetFrame(ILWFrame** out) = 0;
  /// Hands the element the attributes of its layout node; S_FALSE for null.
  virtual HRESULT SetMetadata(ILWMetadata* metadata) = 0;
  /// Update brackets nest; the outermost EndUpdate lays out once.
  virtual HRESULT BeginUpdate() = 0;
  virtual HRESULT EndUpdate() = 0;
  virtual HRESULT IsInUpdate(BOOL* out) = 0;
  /// Searches all descendants (never the element itself), breadth first; a
  /// dotted name ("Panel.Button") walks down by names. Answers the outermost.
  virtual HRESULT FindChild(std::u16string_view name, ILWElement** out) = 0;
  virtual HRESULT AddDestroyListener(ILWDestroyListener* listener) = 0;
  /// S_FALSE when the listener was not added.
  virtual HRESULT RemoveDestroyListener(ILWDestroyListener* listener) = 0;
  virtual HRESULT SetName(std::u16string_view name) = 0;
  virtual HRESULT GetName(std::u16string* out) = 0;
  /// Applies a style by name ("com.mirevo.skrib:LinkTextNode"); E_INVALIDARG when unknown.
  virtual HRESULT SetClass(std::u16string_view style) = 0;
  virtual HRESULT GetClass(std::u16string* out) = 0;
  /// Applies one layout attribute, as if it stood on the element's node.
  virtual HRESULT SetAttribute(std::u16string_view name, std::u16string_view value) = 0;
  /// A record the owner attaches; the element only keeps it.
  virtual HRESULT SetUserData(IMVData* data) = 0;
  virtual HRESULT GetUserData(IMVData** out) = 0;

 protected:
  ~ILWElement() = default;
};
