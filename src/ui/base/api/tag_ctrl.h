#pragma once
// The strip of one user's tags, which views embed as a child named "TagCtrl": it
// fetches the tags when asked, shows them all (flowing) or as many as fit in one
// row with "..." after them (fitting), opens a tag search when one is clicked,
// and, where the owner allows it, offers a tip over a hovered tag whose delete
// icon takes the tag off the strip and tells the owner. It sends nothing to the
// server itself. UI thread only.

#include <string>

#include "platform/com/bstr.h"
#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"
#include "platform/lw/api/popup.h"

struct ISkribTagCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "3B52C2B3-09B6-49A1-A3C5-A834F4153BDE"_guid;

  // Getters fail with E_FAIL for a null out pointer (the text getter with E_INVALIDARG).
  virtual HRESULT GetUin(DWORD* out) = 0;
  /// Clears the strip; another user's tags are dropped. Call RefreshTags next.
  virtual HRESULT SetUin(DWORD uin) = 0;
  virtual HRESULT GetFitMode(DWORD* out) = 0;
  /// 1: one row with the ellipsis and the priority tag first; 0: every tag, wrapping.
  virtual HRESULT SetFitMode(DWORD fit) = 0;
  virtual HRESULT GetPriorityTag(BSTR* out) = 0;
  /// A tag that the one-row layout shows first, in its own colour and not clickable.
  virtual HRESULT SetPriorityTag(std::u16string_view text) = 0;
  virtual HRESULT GetHoverTips(DWORD* out) = 0;
  /// 1: resting on a tag shows the tip with the delete icon.
  virtual HRESULT SetHoverTips(DWORD on) = 0;
  virtual HRESULT GetSpacing(LONG* out) = 0;
  virtual HRESULT SetSpacing(LONG pixels) = 0;
  virtual HRESULT GetLinkStyle(DWORD* out) = 0;
  /// Flowing layout only: 1 tags look like links, 0 without the underline.
  virtual HRESULT SetLinkStyle(DWORD style) = 0;
  virtual HRESULT GetReportContext(DWORD* out) = 0;
  /// Which usage reports a click sends: 0 none, or the view 1, 2 or 3.
  virtual HRESULT SetReportContext(DWORD context) = 0;
  virtual HRESULT GetMaxHeight(LONG* out) = 0;
  /// The most the strip asks for as its height.
  virtual HRESULT SetMaxHeight(LONG pixels) = 0;
  /// Flowing layout only: shows one more tag at once (its id comes later through AddTag).
  virtual HRESULT AppendTagItem(std::u16string_view text) = 0;
  /// With id 0 appends a tag record; with an id writes it into the first record of that text.
  virtual HRESULT AddTag(std::u16string_view text, UINT64 tag_id) = 0;
  /// Shows a copy of `tags` (records of "strTagContent" and "ddwTagID"); E_FAIL for null.
  virtual HRESULT SetTagList(IMVArray* tags) = 0;
  /// Fetches the user's tags; E_FAIL without a user or without the tag logic.
  virtual HRESULT RefreshTags() = 0;
  /// Fetches the user's tags anew from the server; the end raises TAGCTRL_EVT_FORCED_REFRESH_DONE.
  virtual HRESULT ForceRefreshTags() = 0;

 protected:
  ~ISkribTagCtrl() = default;
};

inline constexpr CLSID CLSID_SkribTagCtrl = "0408FD77-655E-41CA-9462-3A7341105411"_guid;

/// Control events of the strip.
inline constexpr DWORD TAGCTRL_EVT_TAGS_LOADED = 0x10001;
inline constexpr DWORD TAGCTRL_EVT_FORCED_REFRESH_DONE = 0x10002;  // "bResult"
inline constexpr DWORD TAGCTRL_EVT_TAG_DELETED = 0x10003;          // "strTagText", "ddwTagID"
inline constexpr DWORD TAGCTRL_EVT_NO_TAGS_LEFT = 0x10004;         // the same record

/// The tip that the strip shows over a hovered tag: the tag's text and a delete icon.
struct ISkribTagFloatingTips : ILWPopupWindow {
  using Parent = ILWPopupWindow;
  static constexpr GUID kIid = "B64CFA4B-C863-4DEA-9406-E1FCA1203206"_guid;

  virtual HRESULT GetText(BSTR* out) = 0;
  /// Shows the text and takes the width it needs.
  virtual HRESULT SetText(std::u16string_view text) = 0;
  /// Puts the tip's centre at a screen point.
  virtual HRESULT MoveCenteredAt(LONG x, LONG y) = 0;
  /// 1 (after raising TAGTIPS_EVT_MOUSE_LEFT) when the pointer is outside the tip's tag shape.
  virtual int IsMouseOutside() = 0;

 protected:
  ~ISkribTagFloatingTips() = default;
};

inline constexpr CLSID CLSID_SkribTagFloatingTips = "4308629F-8138-4C04-AD09-A828D654281D"_guid;

/// Control events of the tip.
inline constexpr DWORD TAGTIPS_EVT_MOUSE_LEFT = 0x10001;
inline constexpr DWORD TAGTIPS_EVT_DELETE = 0x10002;  // "strTagText"

namespace TagCtrlKey {

inline constexpr Key<BOOL> kResult{u"bResult"};
inline constexpr Key<std::u16string> kTagText{u"strTagText"};

}  // namespace TagCtrlKey
