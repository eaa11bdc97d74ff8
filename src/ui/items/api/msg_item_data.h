#pragma once
// The data behind a message row: what the row and its modules ask of a message
// again and again, its text as content nodes, and the store's reference on it.

#include <string_view>

#include "platform/corekit/mv_data.h"
#include "ui/base/api/item_data.h"

struct ILWRichStatic;
struct ISkribMsgItemCtrl;

/// Bits of the item data's flag word.
enum EMsgItemDataFlag : DWORD {
  EDataFlag_NoHead = 0x1,
  EDataFlag_Famous = 0x2,
  EDataFlag_NoOrigin = 0x4,
  EDataFlag_MyMsg = 0x8,
  EDataFlag_KnownSource = 0x10,
  EDataFlag_HasMedia = 0x20,
  EDataFlag_ShowAnyStatus = 0x40,  // set before Init: removed and deleted messages are shown
  EDataFlag_NoMedia = 0x80,        // set before Init: media are not counted
  EDataFlag_NoSource = 0x100,      // set before Init: the source is not looked up
  EDataFlag_PlainLinks = 0x200,    // links, topics and mentions as plain text
  EDataFlag_TotalAggregateMode = 0x400,
  EDataFlag_SimpleMode = 0x800,
  EDataFlag_AddIdol = 0x1000,
  EDataFlag_Style2000 = 0x2000,
  EDataFlag_Style4000 = 0x4000,
  EDataFlag_Star = 0x8000,
};
/// Bits of the second flag word.
enum EMsgItemDataFlag2 : DWORD {
  EDataFlag2_Praisable = 0x1,
  EDataFlag2_Member = 0x2,
};

/// Kinds of message item data.
inline constexpr DWORD kMsgItemKind = 1;
inline constexpr DWORD kQuotingMsgItemKind = 2;

struct ISkribMsgItemData : ISkribItemData {
  using Parent = ISkribItemData;
  static constexpr GUID kIid = "0F55EF45-0BD0-4275-B9C5-A97EF106A1AF"_guid;

  virtual HRESULT GetType(DWORD* out) = 0;
  virtual HRESULT GetMsgId(UINT64* out) = 0;
  virtual HRESULT GetSenderUin(DWORD* out) = 0;
  virtual HRESULT GetTime(DWORD* out) = 0;
  /// With a reference; E_FAIL without one.
  virtual HRESULT GetMsgRecord(IMVData** out) = 0;
  virtual HRESULT GetFlags(DWORD* out) = 0;
  virtual HRESULT ModifyFlags(DWORD remove, DWORD add) = 0;
  /// The quoted message's data, with a reference; E_FAIL (and null) without one.
  virtual HRESULT GetOriginData(ISkribMsgItemData** out) = 0;
  /// The store's reference on the message (and on the quoted one).
  virtual HRESULT AddMsgRef() = 0;
  virtual HRESULT ReleaseMsg() = 0;
  /// The row that shows this data, or null.
  virtual HRESULT SetItemCtrl(ISkribMsgItemCtrl* row) = 0;
  /// Passed on to the row; S_OK also without one.
  virtual HRESULT NotifyUserInfoChanged(DWORD uin) = 0;
  virtual HRESULT NotifyUpdate(DWORD mask) = 0;
  /// Writes the text into the rich static, once: the nodes are used up.
  virtual HRESULT FillRichStatic(ILWRichStatic* text) = 0;
  /// The uin behind a mention's label; E_FAIL for an unknown label.
  virtual HRESULT GetMentionUin(std::u16string_view label, DWORD* out) = 0;
  virtual HRESULT ModifyFlags2(DWORD remove, DWORD add) = 0;
  virtual HRESULT GetFlags2(DWORD* out) = 0;
  /// Reads the famous, star and member marks again from the account of `uin` where `uin` sent the message or the
  /// quoted one: the account may come after the row. S_OK when a mark changed, else S_FALSE.
  virtual HRESULT ReadSenderMarks(DWORD uin) = 0;

 protected:
  ~ISkribMsgItemData() = default;
};

/// A new data object of a message record; E_FAIL when the message is not to be shown.
HRESULT CreateMsgItemData(IMVData* record, DWORD preset_flags, ISkribMsgItemData** out);
