#pragma once
// The data of a private message row: the other party of the message and the box
// it was made for, which the page's setting gives at the time the data is made.

#include "ui/items/data/msg_item_data.h"

/// Flag bits of a private message's data.
enum EPrivateMsgDataFlag : DWORD {
  kPrivateFamousFlag = 0x2,
  kPrivateSendBoxFlag = 0x8,  // the other party is the receiver
  kPrivateUnreadFlag = 0x10000,
};

class CPrivateMsgItemData final : public CMsgItemData {
 public:
  CPrivateMsgItemData() { flags_ |= EDataFlag_NoOrigin; }

  /// E_FAIL for a record that is no private message; the object is then untouched.
  HRESULT Init(IMVData* record) override;
};
