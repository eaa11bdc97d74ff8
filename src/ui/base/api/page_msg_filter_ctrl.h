#pragma once
// The filter line above the @me list: a drop-down holding one check box that
// shows only messages with words of their own. It keeps no state: the owner gives
// the text and the tick, and hears each change of the box as control event 0x10003
// with the box's record ("bChecked"). Init record: "strNotEmptyText",
// "bNotEmptyChecked". UI thread only.

#include <string>

#include "platform/corekit/mv_data.h"
#include "ui/base/api/item_ctrl.h"

struct ISkribPageMsgFilterCtrl : ISkribItemCtrl {
  using Parent = ISkribItemCtrl;
  static constexpr GUID kIid = "A2D18E3C-C1AA-4EC4-B344-B326265FA40C"_guid;
  /// Ticks or clears the box; the box's own answer.
  virtual HRESULT SetNotEmptyChecked(BOOL checked) = 0;

 protected:
  ~ISkribPageMsgFilterCtrl() = default;
};

inline constexpr CLSID CLSID_PageMsgFilterCtrl = "858AC27F-F054-4AAA-9E0B-49041D8AACD1"_guid;
inline constexpr DWORD kPageMsgFilterEvent = 0x10003;
inline constexpr Key<std::u16string> kNotEmptyText{u"strNotEmptyText"};
inline constexpr Key<BOOL> kNotEmptyChecked{u"bNotEmptyChecked"};
