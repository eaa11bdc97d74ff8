#pragma once
// The extension managers of the host's own windows are extension providers
// (ISkribExtensionProvider). The host creates each manager that the plug-in's
// manifest lists (by class id) once, calls OnInit, and asks its GetExtension for the
// object of an extension point whenever one of its windows needs that point (the
// class id GUID_NULL, the extra value 0); a point the manager does not serve gives
// E_NOINTERFACE. Several managers may answer the same point, and the window then
// shows what each gives, in manifest order. At shut-down, with the windows, the host
// calls OnExit and lets the managers go. UI thread only.
//
//   ComPtr<IUnknown> object;
//   if (SUCCEEDED(manager->GetExtension(kBuddyFlagPoint, GUID_NULL, 0, object.PutVoid())))
//     if (auto flag = QueryAs<IHostExtensionItem>(object.get())) flag->GetData(0, kind, context, out);

#include "platform/com/bstr.h"
#include "platform/com/dispatch.h"
#include "platform/services/skrib_extension_provider.h"

struct IMVArray;
struct IMVData;
struct ILWFrame;

/// An entry, icon, page or control that the plug-in offers at one of the host's
/// points (a manager's point, a main-panel page, a setting). The context record says
/// for whom ("dwUin", and what the point adds); the main panel and the settings pass
/// none. An operation the object does not offer answers E_NOTIMPL; once its owner is
/// gone, E_UNEXPECTED.
struct IHostExtensionItem : IDispatch {
  using Parent = IDispatch;
  static constexpr GUID kIid = "6E8A59F8-8025-43DE-95E2-77226FB45028"_guid;

  /// `kind` "timestamp" asks for "dwTimeStamp" (when the entry last changed); any
  /// other kind, or none, for the entry itself ("text", "texture", maybe "enable" and
  /// more, by point; a page: its tab). S_OK with a null *out: nothing to show now.
  virtual HRESULT GetData(DWORD reserved, BSTR kind, IMVData* context, IMVData** out) = 0;
  /// A control made under `parent`, with a reference in *out.
  virtual HRESULT GetControl(DWORD reserved1, DWORD reserved2, IMVData* context, ILWFrame* parent, IUnknown** out) = 0;
  /// `action` 0 is a click on the entry; a setting gets its apply code and its
  /// values in `context`.
  virtual HRESULT OnCommand(DWORD reserved1, int action, DWORD reserved2, IMVData* context) = 0;

 protected:
  ~IHostExtensionItem() = default;
};

/// Points of the host's windows and the consumers that ask again when the plug-in
/// notifies them (IMVCore::NotifyExtension with the point, the consumer, the kind
/// and the context record).
namespace HostExtPoint {
/// The flag behind a buddy's name in the buddy list.
inline constexpr GUID kBuddyFlag = "3835105B-FD37-4FF9-B728-99AE643146E1"_guid;
inline constexpr GUID kBuddyFlagConsumer = "4F1254BC-4363-4566-83B7-8F496C55A5CE"_guid;
/// Entries of a buddy's (and a group member's) context menu.
inline constexpr GUID kBuddyMenu = "0E180D0C-BF92-46AA-B8AE-2463F66610F5"_guid;
/// Entries of the contact list's menu.
inline constexpr GUID kContactListMenu = "C5B624FE-9778-45FB-9CFE-212FB603BA28"_guid;
/// The icon in a chat window's title (GetControl; context "dwUin", "CFType").
inline constexpr GUID kChatTitleFlag = "CC79F667-A36A-4ECD-B796-484EA47F954A"_guid;
/// Entries of a chat window's menus: its input box, its message area, a picture in
/// either (GetData, OnCommand; chat_frame_ext.h names the context's fields).
inline constexpr GUID kChatInputMenu = "8CF772FA-2E34-4726-9E5C-8BD53B0E700B"_guid;
inline constexpr GUID kChatShowMenu = "9425B752-9732-4066-8F6D-D9C9CD7D0488"_guid;
inline constexpr GUID kChatPictureMenu = "99D445D7-6F8D-4F57-AA3D-36BCF6B31F0C"_guid;
/// The signature-sync control of a chat window's tool row (GetControl).
inline constexpr GUID kChatSyncSig = "B1778EF8-5CDD-4B8C-87DD-3B14198E8474"_guid;
/// The state report of a control that is a manager itself (IHostStateReport).
inline constexpr GUID kStateReport = "329695C4-D194-4E59-8C4F-E4C4C86B040C"_guid;
}  // namespace HostExtPoint

/// The point of the microblog tab of the host's main panel.
inline constexpr GUID kMainPanelTabPoint = "8F81EB7E-606C-46A5-9EEE-D1F0A33A4F12"_guid;

/// What the main panel's tab tells its extension: a right click on the tab.
struct IHostTabExtension : IUnknown {
  static constexpr GUID kIid = "8F81EB7E-606C-46A5-9EEE-D1F0A33A4F12"_guid;

  /// The host does not call these three; they answer E_NOTIMPL.
  virtual HRESULT OnTabCreated(DWORD reserved1, DWORD reserved2) = 0;
  virtual HRESULT OnTabSelected(DWORD reserved1, DWORD reserved2) = 0;
  virtual HRESULT OnTabLeft(DWORD reserved1, DWORD reserved2) = 0;
  /// The user right-clicked the tab; the arguments are 0.
  virtual HRESULT OnTabRightClick(DWORD reserved1, DWORD reserved2) = 0;

 protected:
  ~IHostTabExtension() = default;
};

/// The host's manager of its panels' pages. Host service; UI thread only.
struct IHostPanelManager : IUnknown {
  static constexpr GUID kIid = "43A9D65E-7446-48BE-9778-8CE2FDE6A745"_guid;

  /// Opens the manager at the pages of `kind` ("strKindOther").
  virtual HRESULT OpenPanelManager(BSTR kind) = 0;

 protected:
  ~IHostPanelManager() = default;
};

/// The point of the host protocol's apply requests.
inline constexpr GUID kApplyPoint = "DBB0C223-69E5-4807-A5B1-584D080DAE49"_guid;

/// What the host hands an application of its protocol's links to.
struct IHostApplyExtension : IUnknown {
  static constexpr GUID kIid = "DBB0C223-69E5-4807-A5B1-584D080DAE49"_guid;

  /// `params` holds the link's query items as texts.
  virtual HRESULT OnApply(BSTR app, BSTR kind, IMVData* params) = 0;

 protected:
  ~IHostApplyExtension() = default;
};
