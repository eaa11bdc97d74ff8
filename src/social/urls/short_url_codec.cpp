/*
 * Codes the request to shorten a URL and reads its reply, whose body depends on the result: 0 is
 * followed by the short URL's suffix and a reserve text, anything else by an error code and a
 * message.
 */
#include "social/urls/short_url_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "social/api/url_mgr.h"

namespace ShortUrl {

namespace {

using codec::Field;
using codec::Head;

constexpr Field kRequest[] = {codec::Num(kSubCmd), codec::Num(kFrom), codec::Str(kUrl, Head::kWord)};
constexpr Field kReplyHead[] = {codec::Num(kSubCmd), codec::Num(CmdKey::kResult)};
constexpr Field kMade[] = {codec::Str(UrlKey::kShortUrlSuffix, Head::kByte), codec::Str(UrlKey::kReserve, Head::kByte)};
constexpr Field kRefused[] = {codec::Num(kErrorCode), codec::Str(kErrorMsg, Head::kByte)};

}  // namespace

HRESULT CShortUrlCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CShortUrlCodec>(out); }

void CShortUrlCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  Code(kRequest);
}

void CShortUrlCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  // The result picks the table for the rest, so nothing more is read without the head.
  if (!Decode(kReplyHead)) return;
  Decode(Decoded(CmdKey::kResult, kResultMissing) == 0 ? codec::Fields(kMade) : codec::Fields(kRefused));
}

}  // namespace ShortUrl
