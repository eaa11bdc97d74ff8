/*
 * Builds the records that the row tests feed to lists, without a server or a page. Msg makes one
 * message from its runs, Rebroadcast wraps another around an existing one, and List gathers
 * records into the array that the item manager takes. SetCounts goes another way: it writes to the
 * shared count store, so a row finds its counts by message id and not in its record.
 */
#pragma once
// Message records as the store hands them to a list, for the row tests.

#include <initializer_list>
#include <string>

#include "core/api/singleton.h"
#include "platform/corekit/mv_data.h"
#include "platform/services/msg_count_store.h"
#include "ui/items/reader/api/msg_info_keys.h"

namespace items_test {

// One piece of a message's text. The nick and uin matter for kRunMention and are not written for
// other types.
struct Run {
  BYTE type;
  std::u16string text;
  std::u16string nick = {};
  DWORD uin = 0;
};

inline ComPtr<IMVData> Msg(UINT64 id, DWORD time, DWORD sender, std::u16string nick, std::initializer_list<Run> runs,
                           BYTE type = 1, BYTE status = 0) {
  ComPtr<IMVData> r = Util::Data::CreateMVData();
  r->Set(MsgInfoKey::kTweetId, id);
  r->Set(MsgInfoKey::kTime, time);
  r->Set(MsgInfoKey::kSenderUin, sender);
  r->Set(MsgInfoKey::kType, type);
  r->Set(MsgInfoKey::kStatus, status);
  r->Set(MsgInfoKey::kNick, nick);
  // The account id is made from the first three characters of the nick, or fewer if it is shorter:
  // "Eve" gives acctEve, "Bartholomew" gives acctBar.
  r->Set(MsgInfoKey::kId, u"acct" + std::u16string(nick.begin(), nick.begin() + std::min<size_t>(nick.size(), 3)));
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  for (const Run& run : runs) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(MsgInfoKey::kTextType, run.type);
    item->Set(MsgInfoKey::kText, run.text);
    if (run.type == kRunMention) {
      item->SetAs(u"strNick", run.nick);
      item->SetAs(u"dwUin", run.uin);
    }
    list->Append(item);
  }
  r->Set(MsgInfoKey::kTextInfo, list);
  return r;
}

/// A rebroadcast of `origin`.
inline ComPtr<IMVData> Rebroadcast(UINT64 id, DWORD time, DWORD sender, std::u16string nick,
                                   std::initializer_list<Run> runs, IMVData* origin) {
  ComPtr<IMVData> r = Msg(id, time, sender, nick, runs, 2);
  // The record refers to `origin` itself and makes no copy, while the root sender and id are read
  // from it now.
  r->Set(MsgInfoKey::kOriginMsg, ComPtr<IMVData>(origin));
  r->Set(MsgInfoKey::kRootSenderUin, origin->Value(MsgInfoKey::kSenderUin));
  r->Set(MsgInfoKey::kRootId, origin->Value(MsgInfoKey::kTweetId));
  return r;
}

inline ComPtr<IMVArray> List(std::initializer_list<ComPtr<IMVData>> records) {
  ComPtr<IMVArray> list = Util::Data::CreateMVArray();
  for (const auto& r : records) list->Append(r);
  return list;
}

/// Keeps a message's rebroadcast and comment counts, as a reply of counts does.
inline void SetCounts(UINT64 id, DWORD transfers, DWORD comments) {
  ComPtr<IMVData> count = Util::Data::CreateMVData();
  count->Set(MsgInfoKey::kTweetId, id);
  count->Set(MsgCountKey::kTransfer, transfers);
  count->Set(MsgCountKey::kComment, comments);
  Util::Core::GetSingleton<IMsgCountStore>()->UpdateCountInfo(List({count}).get());
}

}  // namespace items_test
