#pragma once
// The entries of a search box's drop-down: a typed entry that offers to search
// the text in one way, a user row, and a separator. Typed entries and user rows
// highlight under the pointer and raise 0x10001 when chosen: a typed entry with
// the record it was given, a user row with {"dwUin"} (also for Enter on it).
// UI thread only.

#include "platform/corekit/mv_data.h"
#include "platform/lw/api/control.h"

struct IMVArray;

struct IMVSmartItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "5AA8B9BA-CFA2-49E9-82AE-D1C1C325D39C"_guid;

  /// A user row copies the user's fields (E_INVALIDARG for null); a typed entry keeps the record.
  virtual HRESULT SetItemData(IMVData* record) = 0;
  virtual HRESULT SetSelected(BOOL selected) = 0;
  virtual HRESULT Click() = 0;
  virtual HRESULT GetSelected(BOOL* out) = 0;

 protected:
  ~IMVSmartItemCtrl() = default;
};

struct IMVSearchOtherItemCtrl : IMVSmartItemCtrl {
  using Parent = IMVSmartItemCtrl;
  static constexpr GUID kIid = "78727EAC-0FF8-484D-81AE-A1F03D62989E"_guid;

  /// The entry's line as text nodes ("label", "toolTip", "content", "config", "bHightlightUnderLine").
  virtual HRESULT SetTextNodes(IMVArray* nodes) = 0;

 protected:
  ~IMVSearchOtherItemCtrl() = default;
};

struct IMVSmartBoxItemCtrl : IMVSmartItemCtrl {
  using Parent = IMVSmartItemCtrl;
  static constexpr GUID kIid = "CD2E442A-0C74-4A9E-8CBE-E421C8F6B7C3"_guid;

 protected:
  ~IMVSmartBoxItemCtrl() = default;
};

/// A line between entries; it reacts to nothing.
struct IMVLineItemCtrl : ILWControl {
  using Parent = ILWControl;
  static constexpr GUID kIid = "40A35EE5-23A0-47A0-BE8C-C1CE4579ED25"_guid;

 protected:
  ~IMVLineItemCtrl() = default;
};

inline constexpr DWORD kSmartItemChosen = 0x10001;

namespace SmartItemKey {
inline constexpr Key<INT> kSearchType{u"enumSearchType"};
inline constexpr Key<DWORD> kUin{u"dwUin"};
inline constexpr Key<std::u16string> kAccount{u"strAccountID"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<BOOL> kVip{u"bVip"};
inline constexpr Key<BOOL> kStar{u"bStar"};
inline constexpr Key<BOOL> kMember{u"bMember"};
}  // namespace SmartItemKey
