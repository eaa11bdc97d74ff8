#pragma once
// The data tests' world: the host, the plug-in and the server in the test's
// process, with small makers of message and account records.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/api/singleton.h"
#include "data/api/data_center.h"
#include "data/api/msg_keys.h"
#include "platform/corekit/mv_msg_pack.h"
#include "platform/services/account_store.h"
#include "support/test_world.h"

namespace data_test {

/// A message record with a text content pack.
inline ComPtr<IMVData> MakeMsg(UINT64 id, DWORD time, DWORD sender, std::u16string_view text = u"hello") {
  ComPtr<IMVData> msg = Util::Data::CreateMVData();
  msg->Set(MsgKey::kTweetId, id);
  msg->Set(MsgKey::kTime, time);
  msg->Set(MsgKey::kSenderUin, sender);
  ComPtr<IMVMsgPack> pack = Util::Msg::CreateMsgPack();
  ComPtr<IMVMsgElement> element;
  pack->AddElement(kMsgElementText, element.Put());
  element.As<IMVMsgTextElement>()->SetText(text);
  msg->SetObject<IMVMsgPack>(MsgKey::kMsgPack, pack.get());
  return msg;
}

/// The text of a message's content pack; empty without one.
inline std::u16string TextOf(IMVData* msg) {
  std::u16string text;
  ComPtr<IMVMsgPack> pack = msg ? msg->GetObject<IMVMsgPack>(MsgKey::kMsgPack) : nullptr;
  ComPtr<IMVMsgElement> element;
  if (pack && SUCCEEDED(pack->GetElement(0, element.Put()))) element.As<IMVMsgTextElement>()->GetText(&text);
  return text;
}

/// Keeps an account record (kind 1) for `uin` in the host's store.
inline void KeepAccount(DWORD uin, std::u16string_view id, std::u16string_view nick, DWORD flag1 = 0) {
  ComPtr<IMVData> account = Util::Data::CreateMVData();
  account->Set(AccountKey::kUin, uin);
  account->Set(AccountKey::kAccountId, std::u16string(id));
  account->Set(AccountKey::kNick, std::u16string(nick));
  account->Set(AccountKey::kFlag1, flag1);
  account->Set(AccountKey::kFlag2, DWORD{0});
  Util::Core::GetSingleton<IHostAccountStore>()->SaveRecord(uin, kAccountRecord, account.get());
}

class DataWorldTest : public ::testing::Test {
 protected:
  ComPtr<IMVDataCenterMgr> Center() {
    ComPtr<IMVDataCenterMgr> center;
    QueryDataCenterMgr(center.Put());
    return center;
  }
  ComPtr<IMVData> Stored(UINT64 id) {
    ComPtr<IMVData> record;
    Center()->QueryData(kStoreMsg, id, record.Put());
    return record;
  }

  support::TestWorld world_;
};

}  // namespace data_test
