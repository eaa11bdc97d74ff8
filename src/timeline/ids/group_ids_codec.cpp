/*
 * Writes the request for a page of tweet ids of some groups and reads the reply, both driven by
 * field tables whose order is the order on the wire.
 */
#include "timeline/ids/group_ids_codec.h"

#include "net/api/request_keys.h"

namespace ids {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;

constexpr Field kRequest[] = {
    Num(u"dwUserId", MVT_DWORD),
    codec::Nums(u"arrGroup", Head::kWord, MVT_WORD),
    Num(u"cPageFlag", MVT_BYTE),
    Num(u"wReqNum", MVT_WORD),
    Num(u"dwPageTime", MVT_DWORD),
    Num(u"ddwLastTweetId", MVT_UINT64),
    Num(u"dwResv", MVT_DWORD),
    Num(u"cContentType", MVT_BYTE),
    Num(u"dwType", MVT_DWORD),
    Num(u"cAccessLevel", MVT_BYTE),
    Num(CmdKey::kFrom),
};
constexpr Field kTweet[] = {Num(u"ddwTweetID", MVT_UINT64), Num(u"dwTime", MVT_DWORD)};
constexpr Field kResult[] = {Num(CmdKey::kResult)};
constexpr Field kReply[] = {Num(u"cStorageFlag", MVT_BYTE), codec::Records(u"arrTweet", Head::kWord, kTweet)};

}  // namespace

void CGroupIdsCodec::CodeBody() { Code(kRequest); }

void CGroupIdsCodec::DecodeBody(IMVData*) {
  // The list follows a result of 0 alone; after any other result the rest of the reply is left
  // unread.
  if (Decode(kResult) && Decoded(CmdKey::kResult) == 0) Decode(kReply);
}

}  // namespace ids
