#include "net/api/praise/cs_praise.h"

#include "net/api/praise/praise_verifier.h"
#include "platform/com/object.h"
#include "platform/services/contact.h"

namespace CsPraise {

namespace {

using codec::Head;

constexpr std::size_t kReservedBytes = 32;
constexpr DWORD kPubFromClient = 1;
constexpr WORD kOneTlv = 1;
constexpr WORD kVerifyTlvId = 1;
// "bVarified", two word lengths, "dwReserved" and the word length of the empty "bufExt".
constexpr WORD kBlockFixedBytes = 11;
// "wTlvNum", "wTlvId" and "wLen".
constexpr WORD kBlockHeadBytes = 6;

inline constexpr Key<UINT64> kFavoriteId{u"ddwFavoriteId"};
inline constexpr Key<MVBuffer> kReserved{u"bufReserved"};
inline constexpr Key<std::u16string> kReserver{u"wstrReserver"};
inline constexpr Key<DWORD> kDwReserved{u"dwReserved"};
inline constexpr Key<WORD> kTlvNum{u"wTlvNum"};
inline constexpr Key<WORD> kTlvId{u"wTlvId"};
inline constexpr Key<WORD> kLen{u"wLen"};
inline constexpr Key<WORD> kStrLen{u"wStrLen"};
inline constexpr Key<DWORD> kPubFrom{u"dwPubFrom"};

constexpr codec::Field kCancelHead[] = {
    codec::Num(SubKey::kUin),     codec::Num(kFavoriteId),
    codec::Num(kParentSenderUin), codec::Num(kParentId),
    codec::Num(kRootSenderUin),   codec::Num(kRootId),
    codec::Num(CmdKey::kFrom),    codec::BufFixed(kReserved.name, kReservedBytes),
};
constexpr codec::Field kPraiseHead[] = {
    codec::Num(SubKey::kUin),
    codec::Num(kParentSenderUin),
    codec::Num(kParentId),
    codec::Num(kRootSenderUin),
    codec::Num(kRootId),
    codec::Num(CmdKey::kFrom),
    codec::Num(kPubFrom),
    codec::Str(SubKey::kWstrExt, Head::kWord),
    codec::BufFixed(kReserved.name, kReservedBytes),
};
constexpr codec::Field kVerifyBlock[] = {
    codec::Num(kStrLen),
    codec::Num(kTlvNum),
    codec::Num(kTlvId),
    codec::Num(kLen),
    codec::Num(kVerified),
    codec::Buf(kSign, Head::kWord),
    codec::Buf(kVerifyData, Head::kWord),
    codec::Num(kDwReserved),
    codec::Buf(SubKey::kBufExt, Head::kWord),
};
constexpr codec::Field kReserve[] = {codec::Str(kReserver, Head::kWord)};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kPraised[] = {codec::Num(SubKey::kUpdateSequence), codec::Num(SubKey::kTweetId),
                                     codec::Num(SubKey::kTime)};
constexpr codec::Field kLongError[] = {codec::Str(kErrorCode, Head::kWord)};
constexpr codec::Field kShortError[] = {codec::Str(kErrorCode, Head::kByte)};

}  // namespace

void CPraiseCodec::CodeBody() {
  if (!Code(praise_ ? codec::Fields(kPraiseHead) : codec::Fields(kCancelHead))) return;
  Code(CodeRecord()->Value(kVerified) ? codec::Fields(kVerifyBlock) : codec::Fields(kReserve));
}

void CPraiseCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  switch (Decoded(CmdKey::kResult)) {
    case 0:
      if (praise_) Decode(kPraised);
      break;
    case kResultVerify:
    case kResultVerifyAgain:
      Decode(kLongError);
      break;
    default:
      Decode(kShortError);
      break;
  }
}

namespace {

/// The fields both requests share, the verifier's and the block's lengths.
void FillRequest(IMVData* r, const Target& target, ISkribPraiseVerifier* verifier) {
  r->Set(SubKey::kUin, Util::Contact::GetSelfUin());
  r->Set(kParentSenderUin, target.parent_sender);
  r->Set(kParentId, target.parent_id);
  r->Set(kRootSenderUin, target.root_sender);
  r->Set(kRootId, target.root_id);
  r->Set(CmdKey::kFrom, kFromClient);
  r->Set(kReserved, Util::Data::CreateMVBuffer(kReservedBytes));
  r->Set(kReserver, std::u16string());
  r->Set(kDwReserved, DWORD{0});
  r->Set(SubKey::kBufExt, MVBuffer());
  r->Set(kTlvNum, kOneTlv);
  r->Set(kTlvId, kVerifyTlvId);
  if (verifier) verifier->AddVerification(r);
  const std::size_t sign = r->Value(kSign).size();
  const std::size_t data = r->Value(kVerifyData).size();
  const WORD len = static_cast<WORD>(sign + data + kBlockFixedBytes);
  r->Set(kLen, len);
  r->Set(kStrLen, static_cast<WORD>(len + kBlockHeadBytes));
}

}  // namespace

namespace {

class CAnswerVerifier final : public com::Object<ISkribPraiseVerifier> {
 public:
  explicit CAnswerVerifier(IMVData* answer) : answer_(answer) {}
  HRESULT AddVerification(IMVData* request) override { return answer_ ? answer_->CopyTo(request) : S_OK; }

 private:
  ComPtr<IMVData> answer_;
};

}  // namespace

ComPtr<ISkribPraiseVerifier> MakeAnswerVerifier(IMVData* answer) {
  return ComPtr<ISkribPraiseVerifier>(com::Make<CAnswerVerifier>(answer).get());
}

DWORD RefusalCode(std::u16string_view reason) {
  if (const size_t comma = reason.rfind(u','); comma != std::u16string_view::npos) reason.remove_prefix(comma + 1);
  while (!reason.empty() && (reason.front() == u' ' || reason.front() == u'\t')) reason.remove_prefix(1);
  DWORD n = 0;
  for (char16_t c : reason) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + static_cast<DWORD>(c - u'0');
  }
  return n;
}

}  // namespace CsPraise

namespace Cs0x11b4 {

HRESULT CCsJob::SendSubCmd0x11b4(DWORD parent_sender, UINT64 parent_id, DWORD root_sender, UINT64 root_id,
                                 CMVStringW ext, ISkribPraiseVerifier* verifier, IMVCallbackKey* callback,
                                 DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    CsPraise::FillRequest(r, {parent_sender, parent_id, root_sender, root_id}, verifier);
    r->Set(CsPraise::kPubFrom, CsPraise::kPubFromClient);
    r->Set(SubKey::kWstrExt, static_cast<std::u16string>(ext));
  });
}

}  // namespace Cs0x11b4

namespace Cs0x11b3 {

HRESULT CCsJob::SendSubCmd0x11b3(DWORD parent_sender, UINT64 parent_id, DWORD root_sender, UINT64 root_id,
                                 ISkribPraiseVerifier* verifier, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    CsPraise::FillRequest(r, {parent_sender, parent_id, root_sender, root_id}, verifier);
    r->Set(CsPraise::kFavoriteId, UINT64{0});
  });
}

}  // namespace Cs0x11b3
