/*
 * Turns the host's user-data requests into bytes and its replies into records, driven by constant
 * field tables. Each sub-command pairs a request table with a reply table, and one codec class
 * walks them after the common header. The field names double as record keys, so a name changed
 * here must change wherever the record is read. The tables have static storage because codecs
 * refer to them for their whole life.
 */
#include "zimo/services/user_data_codec.h"

#include "platform/corekit/codec/cmd_codec_base.h"
#include "platform/services/cs_cmd_service.h"

namespace zimo {
namespace {

using codec::Head;

constexpr WORD kVersion = 1;
constexpr DWORD kRequestHeadRest = 8;  // origin, three header bytes, reserve, extension flag
constexpr DWORD kReplyHead = 12;

constexpr codec::Field kAccountsRequest[] = {
    codec::Nums(u"arrUin", Head::kWord, MVT_DWORD),
    codec::Strs(u"arrAccountID", Head::kWord, Head::kWord),
};
// Shared by the accounts reply and the profile reply; a change here alters both layouts.
constexpr codec::Field kAccount[] = {
    codec::Num(u"dwUin", MVT_DWORD),   codec::Str(u"strAccountID", Head::kWord), codec::Str(u"strNick", Head::kWord),
    codec::Num(u"dwFlag1", MVT_DWORD), codec::Num(u"dwFlag2", MVT_DWORD),        codec::Str(u"strHeadUrl", Head::kWord),
};
constexpr codec::Field kAccountsReply[] = {codec::Records(u"arrUinInfo", Head::kWord, kAccount)};

// Two DWORDs, 8 bytes, which with the 12-byte header make a request of 20 bytes.
constexpr codec::Field kProfileRequest[] = {codec::Num(u"dwUin", MVT_DWORD), codec::Num(u"dwMask", MVT_DWORD)};
constexpr codec::Field kRelationsRequest[] = {codec::Nums(u"arrUin", Head::kWord, MVT_DWORD)};
// Relation bits travel as one byte per user, so an entry takes 4 + 1 = 5 bytes.
constexpr codec::Field kRelationEntry[] = {codec::Num(u"dwUin", MVT_DWORD), codec::Num(u"cRelation", MVT_BYTE)};
constexpr codec::Field kRelationsReply[] = {codec::Records(u"arrRelation", Head::kWord, kRelationEntry)};
constexpr codec::Field kWorkEntry[] = {
    codec::Str(u"strCompanyName", Head::kWord),
    codec::Str(u"strDepartmentName", Head::kWord),
    codec::Num(u"wID", MVT_WORD),
    codec::Num(u"wEnterCompanyYear", MVT_WORD),
    codec::Num(u"wLeftCompanyYear", MVT_WORD),
};
constexpr codec::Field kSchoolEntry[] = {
    codec::Num(u"dwSchoolId", MVT_DWORD),
    codec::Num(u"dwCollegeID", MVT_DWORD),
};
// The record service copies most of these fields to its store by name. The closing account list
// has the same key as in the accounts reply, so one routine can keep the accounts of both.
constexpr codec::Field kProfileReply[] = {
    codec::Num(u"dwUin", MVT_DWORD),
    codec::Str(u"strPersonalIntroduction", Head::kWord),
    codec::Num(u"wBirthYear", MVT_WORD),
    codec::Num(u"cBirthMonth", MVT_BYTE),
    codec::Num(u"cBirthDay", MVT_BYTE),
    codec::Num(u"cGender", MVT_BYTE),
    codec::Num(u"dwCountry", MVT_DWORD),
    codec::Num(u"dwProvince", MVT_DWORD),
    codec::Num(u"dwCity", MVT_DWORD),
    codec::Num(u"dwZone", MVT_DWORD),
    codec::Str(u"strIdentification", Head::kWord),
    codec::Str(u"strEmail", Head::kWord),
    codec::Str(u"strHomePage", Head::kWord),
    codec::Num(u"dwPrivateFlags", MVT_DWORD),
    codec::Num(u"cConstellation", MVT_BYTE),
    codec::Num(u"dwFansNum", MVT_DWORD),
    codec::Num(u"dwIdolNum", MVT_DWORD),
    codec::Num(u"dwTweetTotalNum", MVT_DWORD),
    codec::Num(u"cRelation", MVT_BYTE),
    codec::Records(u"arrWorkInfo", Head::kByte, kWorkEntry),
    codec::Records(u"arrSchoolInfo", Head::kByte, kSchoolEntry),
    codec::Records(u"arrUinInfo", Head::kWord, kAccount),
};

// Serves both the lower and the upper halves: a word 0x0000000500000002 comes as dwWord 2 in
// arrMaskWord and dwWord 5 in arrMaskWordHigh, matched by dwUin and cType.
constexpr codec::Field kMaskWordEntry[] = {
    codec::Num(u"dwUin", MVT_DWORD),
    codec::Num(u"cType", MVT_BYTE),
    codec::Num(u"dwWord", MVT_DWORD),
};
constexpr codec::Field kLoginReply[] = {
    codec::Nums(u"arrBuddyUin", Head::kWord, MVT_DWORD),
    codec::Nums(u"arrIdolUin", Head::kWord, MVT_DWORD),
    codec::Nums(u"arrFansUin", Head::kWord, MVT_DWORD),
    codec::Nums(u"arrBlockUin", Head::kWord, MVT_DWORD),
    codec::Num(u"dwFansNum", MVT_DWORD),
    codec::Num(u"dwIdolNum", MVT_DWORD),
    codec::Num(u"dwTweetTotalNum", MVT_DWORD),
    codec::Records(u"arrMaskWord", Head::kWord, kMaskWordEntry),
    codec::Records(u"arrMaskWordHigh", Head::kWord, kMaskWordEntry),
};

// The result is the byte after the 12 header bytes, ahead of any body field.
constexpr codec::Field kReplyHeadFields[] = {codec::Zeros(kReplyHead), codec::Num(u"cResult", MVT_BYTE)};

// One class serves all the sub-commands: only the number and the two tables differ. It keeps views
// of the tables, not the entries.
class CUserDataCodec final : public CCmdCodecBase {
 public:
  CUserDataCodec(WORD sub, codec::Fields request, codec::Fields reply) : sub_(sub), request_(request), reply_(reply) {
    EnableUnicodeString(TRUE);
  }

 protected:
  void SetCodeStruct() override {
    // The sub-command and version take 2 bytes each and the zeros 8, which makes the 12-byte
    // header.
    const codec::Field head[] = {codec::Const(MVT_WORD, sub_), codec::Const(MVT_WORD, kVersion),
                                 codec::Zeros(kRequestHeadRest)};
    if (Code(head)) Code(request_);
  }
  void SetDecodeStruct(IMVData*) override {
    // A refused request may carry no body, so decoding stops after a result other than 0. A result
    // that is absent reads as 0xFF and counts as a failure.
    if (!Decode(kReplyHeadFields) || Decoded(kHostResult, BYTE{0xFF}) != 0) return;
    Decode(reply_);
  }

 private:
  WORD sub_;
  codec::Fields request_;
  codec::Fields reply_;
};

}  // namespace

ComPtr<ICmdCodec> MakeUserDataCodec(WORD sub) {
  switch (sub) {
    case kLoginDataSub:
      // The sign-in request has no fields of its own: its body is the header alone.
      return ComPtr<ICmdCodec>(com::Make<CUserDataCodec>(sub, codec::Fields(), kLoginReply).get());
    case kAccountsSub:
      return ComPtr<ICmdCodec>(com::Make<CUserDataCodec>(sub, kAccountsRequest, kAccountsReply).get());
    case kProfileSub:
      return ComPtr<ICmdCodec>(com::Make<CUserDataCodec>(sub, kProfileRequest, kProfileReply).get());
    case kRelationsSub:
      return ComPtr<ICmdCodec>(com::Make<CUserDataCodec>(sub, kRelationsRequest, kRelationsReply).get());
    default:
      // An unknown sub-command yields a null codec, which the caller has to expect.
      return nullptr;
  }
}

ComPtr<ICmdCodec> MakeHostCommandCodec(WORD sub, codec::Fields request, codec::Fields reply) {
  return ComPtr<ICmdCodec>(com::Make<CUserDataCodec>(sub, request, reply).get());
}

ComPtr<IMVData> MakeUserDataRequest() {
  // Only the command number is set here; callers add the fields that the request table names.
  ComPtr<IMVData> request = Util::Data::CreateMVData();
  request->Set(kCsCmdNo, kHostUserCommand);
  return request;
}

}  // namespace zimo
