/*
 * Lays out the request and reply bodies of the user pair command as field tables, which are coded
 * and decoded in the order their entries stand, so moving an entry changes the message layout.
 */
#include "timeline/ids/user_pair_codec.h"

#include "net/api/request_keys.h"

namespace ids {

namespace {

using codec::BufFixed;
using codec::BufHeld;
using codec::Field;
using codec::Head;
using codec::Num;
using codec::Records;
using codec::Str;

constexpr Field kRequest[] = {
    Num(u"dwUin1", MVT_DWORD),      Num(u"dwUin2", MVT_DWORD), Num(u"dwFlag", MVT_DWORD),
    Num(u"ddwTweetID", MVT_UINT64), BufHeld(u"bufReserved32"), Str(u"wstrReserved", Head::kWord),
};
constexpr Field kTweet[] = {
    Num(u"ddwTweetID", MVT_UINT64),  Num(u"cStatus", MVT_BYTE),      Num(u"cType", MVT_BYTE),
    Num(u"dwTime", MVT_DWORD),       Num(u"ddwRootID", MVT_UINT64),  Num(u"dwRootUin", MVT_DWORD),
    Num(u"ddwParentID", MVT_UINT64), Num(u"dwParentUin", MVT_DWORD), BufFixed(u"bufReserve16", 16),
};
constexpr Field kResult[] = {Num(CmdKey::kResult)};
constexpr Field kReply[] = {
    Num(u"dwUin1", MVT_DWORD),         Num(u"dwUin2", MVT_DWORD),
    Num(u"dwNextFlag", MVT_DWORD),     Records(u"arrTweet", Head::kByte, kTweet),
    Str(u"wstrReserved", Head::kWord),
};

}  // namespace

void CUserPairTweetIdCodec::CodeBody() { Code(kRequest); }

void CUserPairTweetIdCodec::DecodeBody(IMVData*) {
  // With a nonzero result, say 5, decoding stops after the result; the next flag and the tweet
  // array are read from successful replies only.
  if (Decode(kResult) && Decoded(CmdKey::kResult) == 0) Decode(kReply);
}

}  // namespace ids
