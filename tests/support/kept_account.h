#pragma once
// The account the host keeps of a user whose rows were shown: what the views that
// open a card or a recommendation have of the user before anything is fetched.

#include <string>
#include <string_view>

#include "core/users/api/user_api.h"
#include "platform/corekit/mv_data.h"

namespace support {

inline bool KeepAccount(DWORD uin, std::u16string_view id, std::u16string_view nick) {
  ComPtr<IMVData> account = Util::Data::CreateMVData();
  account->SetAs(u"strAccountID", std::u16string(id));
  account->SetAs(u"strNick", std::u16string(nick));
  account->SetAs(u"dwFlag1", DWORD{0});
  account->SetAs(u"dwFlag2", DWORD{0});
  return SKUser::API::SaveAccountInfo(uin, account.get(), 0) != 0;
}

}  // namespace support
