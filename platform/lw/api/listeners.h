#pragma once
// The side interfaces of every element: frame listeners, the event handler that
// wrappers override, control events and the size query.
//
// A frame event goes, in order: OnFilterEvent of every ancestor from the root
// down to the target, then for the target and each ancestor up to the root its
// listeners and then its handler's OnEvent. Setting *handled stops it there.
// Control events go to the sinks advised on the control that raises them.

#include <string_view>

#include "platform/com/unknown.h"
#include "platform/lw/api/events.h"
#include "platform/lw/api/geometry.h"

struct IMVData;
struct ILWElement;

/// Told the frame events of the frames it listens to, its children's included.
struct ILWFrameListener : IUnknown {
  static constexpr GUID kIid = "9294FFA1-C82F-22B5-382C-AA0C9FC6299C"_guid;
  /// `sender` is the outermost object of the element the event happened to.
  virtual HRESULT OnNotify(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) = 0;

 protected:
  ~ILWFrameListener() = default;
};

struct ILWListenerHost : IUnknown {
  static constexpr GUID kIid = "85675A56-F6F5-4D26-8334-888FF31DDE43"_guid;
  /// Adding a present listener changes nothing.
  virtual HRESULT AddListener(ILWFrameListener* listener) = 0;
  /// S_FALSE when it was not added.
  virtual HRESULT RemoveListener(ILWFrameListener* listener) = 0;

 protected:
  ~ILWListenerHost() = default;
};

/// The framework calls this on the outermost object; a wrapper handles what it
/// wants and passes the rest to its inner object, whose default does the kind's work.
struct ILWEventHandler : IUnknown {
  static constexpr GUID kIid = "24A92AD1-D975-4DA9-91B8-9E9DA9EA9C3B"_guid;
  virtual HRESULT OnEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) = 0;
  /// Runs before the target sees the event; *handled = TRUE swallows it.
  virtual HRESULT OnFilterEvent(ILWElement* sender, LWEvent* event, BOOL* handled, LRESULT* result) = 0;

 protected:
  ~ILWEventHandler() = default;
};

struct ILWControlEventListener : IUnknown {
  static constexpr GUID kIid = "78B5F698-78D3-46F0-8834-E70176D03440"_guid;
  /// `params` may be null; handlers may write answers into it (a close query's "bCancelClose").
  virtual HRESULT OnEvent(DWORD id, ILWElement* sender, IMVData* params) = 0;
  virtual HRESULT OnNamedEvent(std::u16string_view name, ILWElement* sender, IMVData* params) = 0;

 protected:
  ~ILWControlEventListener() = default;
};

struct ILWControlEvents : IUnknown {
  static constexpr GUID kIid = "6CCBBC7B-5C0A-49AA-B199-6733FDCD7DD4"_guid;
  /// Subscribes to one event id; a listener added twice for one id is told once.
  virtual HRESULT AdviseEvent(DWORD id, ILWControlEventListener* listener) = 0;
  /// Removes the listener from every event id of this control.
  virtual HRESULT RemoveEventListener(ILWControlEventListener* listener) = 0;
  /// Tells the listeners of `id`, in the order they were added, with the
  /// control's outermost object as sender. Synchronous.
  virtual HRESULT RaiseEvent(DWORD id, IMVData* params) = 0;
  virtual HRESULT RaiseNamedEvent(std::u16string_view name, IMVData* params) = 0;

 protected:
  ~ILWControlEvents() = default;
};

/// The size an element wants. A component of lw::kNoLimit means no limit: the
/// layout asks (width, kNoLimit) for the height at a width.
struct ILWCalcSize : IUnknown {
  static constexpr GUID kIid = "6AD9DE48-EFF6-4432-B542-339A62B03E5E"_guid;
  virtual HRESULT CalcSize(LONG width, LONG height, SIZE* out) = 0;

 protected:
  ~ILWCalcSize() = default;
};
