#pragma once
// What the host's chat window with a buddy asks of the plug-in's listeners, besides
// the points of its extension managers (host_ext_mgr.h): whether the window has news
// for the buddy, and the controls it lays into the window for it. Listeners register
// with IMVCore::RegisterExtension under the interface ids below; the content events
// take a filter record (ChatFrameExtMatch) as the registration's parameter. The host
// asks when a chat window opens; each listener is called on the UI thread.
//
//   ComPtr<IMVData> filter = ChatFrameExtMatch::MakeCfgData({ChatFrameEvent::kUpdateContent});
//   core->RegisterExtension(IChatFrameContentEvt::kIid, GUID_NULL, reinterpret_cast<DWORD_PTR>(filter.get()), me);

#include <initializer_list>

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/corekit/export.h"
#include "platform/corekit/mv_data.h"

struct ILWFrame;

struct IHostExtensionMatch;

/// Chat-window events that the content listeners hear.
namespace ChatFrameEvent {
/// "Has this window news of the buddy?": a listener with news adds "arUpdateContent".
inline constexpr DWORD kUpdateContent = 10;
/// The switch that turns typed text forms of faces into faces has changed.
inline constexpr DWORD kUseFaceQuoteStringChange = 35;
}  // namespace ChatFrameEvent

/// An open chat window of the host, told of a change it follows. The windows list
/// themselves with the core under this id, with ChatFrameExtMatch::kFrameFilter as
/// the filter and the event they follow as the flags; ChatFrameExtMatch::CreateMatch
/// picks those of one event. UI thread only.
struct IChatFrameEventSink : IUnknown {
  static constexpr GUID kIid = "F9F29EEC-215D-43B2-B0E0-F9CAF5D87203"_guid;
  /// `reserved` is 0; `data` may be null. The result is not read.
  virtual HRESULT OnEvent(DWORD reserved, DWORD event, IUnknown* data) = 0;

 protected:
  ~IChatFrameEventSink() = default;
};

/// The field that a listener adds to the host's record when it has news.
inline constexpr Key<ComPtr<IMVArray>> kChatUpdateContent{u"arUpdateContent"};

/// The content listeners registered with a filter record: only the events it lists.
struct IChatFrameContentEvt : IUnknown {
  static constexpr GUID kIid = "D5A768FA-E015-4C0B-967A-82A208EA765D"_guid;
  /// `data` is the host's record for the window of `uin`; the result is not read.
  virtual HRESULT OnChatFrameUpdateContent(DWORD uin, DWORD event, IMVData* data) = 0;

 protected:
  ~IChatFrameContentEvt() = default;
};

/// The content listeners without a filter: every event.
struct IChatFrameContentAllEvt : IUnknown {
  static constexpr GUID kIid = "85EEB85E-7CC4-446D-A69E-2A7A51D43186"_guid;
  virtual HRESULT OnChatFrameUpdateContent(DWORD uin, DWORD event, IMVData* data) = 0;

 protected:
  ~IChatFrameContentAllEvt() = default;
};

/// A control of the chat window: made under `parent` for the buddy of `data`
/// ("dwUin"), handed out with a reference in *out; S_OK with a null *out when there
/// is nothing to show. The two leading numbers are 0.
struct IChatFrameCtrlProvider : IUnknown {
  virtual HRESULT GetChatFrameCtrl(DWORD reserved1, DWORD reserved2, IMVData* data, ILWFrame* parent,
                                   IUnknown** out) = 0;

 protected:
  ~IChatFrameCtrlProvider() = default;
};

/// The full news bar at the head of the message area.
struct IChatFrameNewsBar : IChatFrameCtrlProvider {
  static constexpr GUID kIid = "5DEE074D-945C-4731-9E0D-407DDA50046B"_guid;

 protected:
  ~IChatFrameNewsBar() = default;
};

/// The same bar, asked by windows of the side layout.
struct IChatFrameNewsBarSide : IChatFrameCtrlProvider {
  static constexpr GUID kIid = "0E67DAD1-0F65-48CA-BC5E-CCF798A5436B"_guid;

 protected:
  ~IChatFrameNewsBarSide() = default;
};

/// The compact news bar above the input box.
struct IChatFrameCompactBar : IChatFrameCtrlProvider {
  static constexpr GUID kIid = "D9D2EA05-9A79-424A-B39D-6B39C656B81F"_guid;

 protected:
  ~IChatFrameCompactBar() = default;
};

/// The filter record of a content listener: the events it wants.
namespace ChatFrameExtMatch {

inline constexpr Key<DWORD> kCount{u"dwEventCount"};
inline constexpr Key<ComPtr<IMVArray>> kEvents{u"arEvents"};
inline constexpr Key<DWORD> kFlag{u"dwFlag"};

inline ComPtr<IMVData> MakeCfgData(std::initializer_list<DWORD> events, DWORD flag = 0) {
  ComPtr<IMVData> record = Util::Data::CreateMVData();
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  for (DWORD event : events) list->Append(event);
  record->Set(kCount, static_cast<DWORD>(events.size()));
  record->Set(kEvents, list);
  record->Set(kFlag, flag);
  return record;
}

/// The filter under which the chat windows list their event sinks.
inline constexpr GUID kFrameFilter = "B3CB22C6-4506-4285-8792-1BC269DDA4B1"_guid;

/// A match for CollectExtensions that keeps the chat windows following `event`.
COREKIT_EXPORT ComPtr<IHostExtensionMatch> CreateMatch(DWORD event);

/// Whether a listener registered with `filter` hears `event`; none hears without a filter.
inline bool Accepts(IMVData* filter, DWORD event) {
  ComPtr<IMVArray> events;
  if (!filter || !filter->Get(kEvents, &events) || !events) return false;
  for (DWORD i = 0; i < events->GetCount(); ++i) {
    DWORD listed = 0;
    if (events->GetAt(i, &listed) && listed == event) return true;
  }
  return false;
}

}  // namespace ChatFrameExtMatch

/// A picture object that the chat window embeds in its text (the input box and the
/// message area). The object under a context menu is handed to the menu's points as
/// "RichEditOle" in "ItemData".
struct HostPictureInfo {
  DWORD mask = 0;       // 1: the path is asked for
  std::u16string path;  // the picture's file
};

struct IHostPictureObject : IUnknown {
  static constexpr GUID kIid = "EF26B03E-38ED-4536-92D8-0331A6A6FC6D"_guid;
  virtual HRESULT GetPictureInfo(HostPictureInfo* info) = 0;

 protected:
  ~IHostPictureObject() = default;
};

/// The selection of a chat window's areas, by the window's id and type.
namespace ChatFrameArea {
inline constexpr DWORD kInput = 0;
inline constexpr DWORD kMessages = 1;
}  // namespace ChatFrameArea

/// The host's open chat windows as the menus' handlers see them. Host service.
struct IChatFrameSelection : IUnknown {
  static constexpr GUID kIid = "3F6C2A1E-5B7D-4E28-9A41-7C0D3B8E6F15"_guid;
  /// The selected text of one area of window `frame_id`; E_FAIL when no such window is open.
  virtual HRESULT GetSelText(DWORD frame_id, INT frame_type, DWORD area, BSTR* out) = 0;

 protected:
  ~IChatFrameSelection() = default;
};

namespace Util::ChatSession {

/// The selected text of a chat window's input box, or of its message area; empty
/// without the window.
COREKIT_EXPORT std::u16string GetEditSelTextInChatFrame(DWORD frame_id, INT frame_type);
COREKIT_EXPORT std::u16string GetShowSelTextInChatFrame(DWORD frame_id, INT frame_type);

}  // namespace Util::ChatSession

/// The host's signature synchronisation: whether the user's signature follows the
/// microblog. `kind` 1 is the microblog's. Host service; UI thread only.
///
/// The sink is the common one-operation callback (a 32-bit value and a record, the
/// plug-in's reply callback) seen from the host's side, hence the shared id: one
/// object must not offer both views.
struct IHostSyncSigSink : IUnknown {
  static constexpr GUID kIid = "D6B6842B-C5CA-4516-A4A2-3C90C5FD4C44"_guid;
  /// The state changed; `record` holds "cWhetherSyncValue" (non-zero: synchronise).
  virtual HRESULT OnSyncSigChanged(DWORD kind, IMVData* record) = 0;

 protected:
  ~IHostSyncSigSink() = default;
};

inline constexpr Key<BYTE> kSyncSigValue{u"cWhetherSyncValue"};

struct IHostSyncSigService : IUnknown {
  static constexpr GUID kIid = "9B67B3B1-4C31-4CFA-8206-C3F6B8E03675"_guid;
  /// The user chose a state; the host keeps it and tells every sink of `kind`, later.
  virtual HRESULT SetSyncSig(DWORD kind, BOOL sync) = 0;
  /// Lists a sink; it hears the state the host holds on a later turn, then each change.
  virtual HRESULT AdviseSyncSig(DWORD kind, IHostSyncSigSink* sink) = 0;
  /// S_FALSE when it was not listed.
  virtual HRESULT UnadviseSyncSig(DWORD kind, IHostSyncSigSink* sink) = 0;

 protected:
  ~IHostSyncSigService() = default;
};

/// What the host collects of the controls in its windows for its state report: one
/// record per value ("nIndex", "cByteValue").
struct IHostStateReport : IUnknown {
  static constexpr GUID kIid = "329695C4-D194-4E59-8C4F-E4C4C86B040C"_guid;
  /// Not offered by the plug-in's controls (E_NOTIMPL).
  virtual HRESULT OnGetStateReport(IMVData* out) = 0;
  /// Appends the control's values to `out` (may be null: nothing appended).
  virtual HRESULT OnGetStateReportByteArray(IMVArray* out) = 0;

 protected:
  ~IHostStateReport() = default;
};

inline constexpr Key<INT> kStateReportIndex{u"nIndex"};
inline constexpr Key<BYTE> kStateReportValue{u"cByteValue"};
