/*
 * Lists the fields of the short link command in coding order and picks the reply layout by its
 * result. The reply is read in steps: the head first, then either the error fields or the body.
 */
#include "ui/base/short_url_codec.h"

namespace short_url {

namespace {

constexpr codec::Field kRequest[] = {
    codec::Num(kSubCmd),
    codec::Num(kFromFlag),
    codec::Str(kUrl, codec::Head::kByte),
};
constexpr codec::Field kReplyHead[] = {
    codec::Num(kSubCmd),
    codec::Num(kResult),
};
constexpr codec::Field kReplyError[] = {
    codec::Num(kErrorCode),
    codec::Str(kErrorMsg, codec::Head::kByte),
};
constexpr codec::Field kReplyBody[] = {
    codec::Str(u"strShortUrlSuffix", codec::Head::kByte),
    codec::Str(kLongUrl, codec::Head::kWord),
    codec::Num(kSecureFlag),
    codec::Num(u"dwInputyTime", MVT_DWORD),
    codec::Num(u"dwLastAccessTime", MVT_DWORD),
    codec::Num(u"dwInputCount", MVT_DWORD),
    codec::Num(u"dwQueryCount", MVT_DWORD),
    codec::Num(u"dwClickCount", MVT_DWORD),
    codec::Str(u"strReserve", codec::Head::kByte),
};

}  // namespace

void CShortUrlCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  Code(kRequest);
}

void CShortUrlCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  // Without a readable head there is no result to choose by, so nothing more is decoded.
  if (!Decode(kReplyHead)) return;
  // A missing result reads as 0xFF and so takes the error branch; only 0 leads to the body.
  if (Decoded(kResult, BYTE{0xFF}) != 0) {
    Decode(kReplyError);
    return;
  }
  Decode(kReplyBody);
}

}  // namespace short_url
