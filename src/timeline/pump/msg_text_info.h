#pragma once
// The ready stage of the pump: each message's text as text items, and the sender
// accounts that make a record ready. UI thread only.

#include <map>
#include <set>

#include "platform/corekit/mv_data.h"
#include "platform/corekit/mv_msg_pack.h"

namespace TextItemKey {

inline constexpr Key<BYTE> kType{u"cTextType"};
inline constexpr Key<std::u16string> kText{u"strText"};
inline constexpr Key<std::u16string> kId{u"strId"};
inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<DWORD> kUin{u"dwUin"};

}  // namespace TextItemKey

/// Kinds of text items.
enum TextItemType : BYTE {
  kTextItemPlain = 0,
  kTextItemUrl = 1,
  kTextItemMention = 2,
  kTextItemTopic = 3,
  kTextItemFace = 4,
};

/// Fields that a ready record adds to the raw one.
namespace ReadyKey {

inline constexpr Key<std::u16string> kNick{u"strNick"};
inline constexpr Key<std::u16string> kId{u"strId"};
inline constexpr Key<bool> kFamous{u"bFamous"};
inline constexpr Key<bool> kStar{u"bStar"};
inline constexpr Key<bool> kMember{u"bMember"};
inline constexpr Key<ComPtr<IMVArray>> kTextInfo{u"arrTextInfo"};

}  // namespace ReadyKey

struct ReadyMsgEntry {
  UINT64 ddwTweetID = 0;
  DWORD dwSenderUin = 0;
  std::u16string strNick, strId;
  bool bFamous = false;
  bool bAccountReady = false;
  ComPtr<IMVArray> arrTextInfo;
  bool bStar = false;
  bool bMember = false;
};

using SenderUins = std::set<DWORD>;
using MsgIdsBySender = std::map<DWORD, std::set<UINT64>>;
using MentionIds = std::set<std::u16string>;
using ReadyEntries = std::map<UINT64, ReadyMsgEntry>;

struct PendingAccountRequest {
  MsgIdsBySender msgIdsBySender;
  MentionIds mentionIds;
  ReadyEntries readyEntries;
};

namespace CMsgTextInfoHelper {

/// Text items of every record, the senders and mentioned accounts they need.
void BuildMsgTextInfo(IMVArray* msgs, SenderUins& sender_uins, MsgIdsBySender& by_sender, MentionIds& mentions,
                      ReadyEntries& entries);
/// Marks the entries whose sender account the host holds, with a nick; fills the
/// mention items, and turns mentions of unknown accounts into plain text.
void FillAccountInfo(ReadyEntries& entries, const MsgIdsBySender& by_sender);
/// The first text element of the pack; empty without one.
std::u16string GetMsgPackText(IMVMsgPack* pack);
/// CR LF and CR become LF; leading and trailing line feeds go, runs shrink to one.
void NormalizeLineBreaks(std::u16string& text);

}  // namespace CMsgTextInfoHelper
