#pragma once
// The private message page's rows for its item manager: one private message row
// for every record that is a private message, none for any other.

#include "platform/com/dispatch.h"
#include "platform/com/object.h"
#include "ui/items/api/msg_item_ctrl_mgr.h"
#include "ui/items/api/private_msg_items.h"

class CPrivateMsgItemFactory final
    : public com::Object<ISkribMsgItemFactory, com::Dispatch<IDispatch>, com::NoClassInfo> {
 public:
  static constexpr CLSID kClsid = kPrivateMsgItemFactoryClsid;

  HRESULT CreateItemData(IMVData* record, ISkribItemData** out) override;
  HRESULT CreateItemCtrl(ILWFrame* list, IMVData* record, IUnknown** out) override;
};
