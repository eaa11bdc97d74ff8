#include "ui/items/private/private_msg_item_data.h"

#include "core/api/settings.h"
#include "ui/items/api/private_msg_items.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace {

constexpr BYTE kPrivateMsgType = 3;
constexpr Key<DWORD> kReceiverUin{u"dwParentSenderUin"};
constexpr Key<BOOL> kUnread{u"bNew"};

}  // namespace

HRESULT CPrivateMsgItemData::Init(IMVData* record) {
  if (!record || record->Value(MsgInfoKey::kType) != kPrivateMsgType) return E_FAIL;
  type_ = kPrivateMsgType;
  id_ = record->Value(MsgInfoKey::kTweetId);
  sender_ = record->Value(MsgInfoKey::kSenderUin);
  if (SKCommon::API::GetSettingBool(kSendBoxSetting, TRUE)) {
    flags_ |= kPrivateSendBoxFlag;
    sender_ = record->Value(kReceiverUin);
  } else {
    if (record->Value(MsgInfoKey::kFamous)) flags_ |= kPrivateFamousFlag;
    if (record->Value(kUnread)) flags_ |= kPrivateUnreadFlag;
  }
  time_ = record->Value(MsgInfoKey::kTime);
  record_ = record;
  return S_OK;
}
