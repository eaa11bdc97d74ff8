#pragma once
// The reminders that the servers push: the accepted ones are fetched in full and
// announced, with their title, button and type, to the remind tip. The host makes
// the logic by its class id and hands it reminder pushes through its push sink.
// UI thread only.

#include "platform/corekit/mv_data.h"

/// The logic's own identity; it has no operations of its own.
struct ISkribRemindMsgUpdateLogic : IUnknown {
  static constexpr GUID kIid = "B8F7EFB5-9F11-429F-92DE-EB490F8A6B9D"_guid;

 protected:
  ~ISkribRemindMsgUpdateLogic() = default;
};

/// What the remind tip hears: message records with "strTitle", "cBtn", "cMainType"
/// and "cSubType" added; the array may be empty.
struct ISkribRemindMsgEvt : IUnknown {
  static constexpr GUID kIid = "BC6FCEF6-C8E9-406C-B13A-70A7AFCC9634"_guid;

  virtual HRESULT OnRemindMsgNotify(IMVArray* msgs) = 0;

 protected:
  ~ISkribRemindMsgEvt() = default;
};

inline constexpr CLSID kRemindMsgUpdateLogicClsid = "2EC9C7C2-BFC3-4AA8-8DB4-40CD3C4CED25"_guid;

/// A pushed reminder and what the announced record gets of it.
namespace RemindKey {

inline constexpr Key<UINT64> kTweetId{u"ddwTweetID"};
inline constexpr Key<DWORD> kTime{u"dwTime"};
inline constexpr Key<std::u16string> kTitle{u"strTitle"};
inline constexpr Key<BYTE> kBtn{u"cBtn"};
inline constexpr Key<BYTE> kMainType{u"cMainType"};
inline constexpr Key<BYTE> kSubType{u"cSubType"};
/// The message's type and why it is reminded; only pushes carry them.
inline constexpr Key<BYTE> kType{u"cType"};
inline constexpr Key<WORD> kReason{u"wReason"};

}  // namespace RemindKey
