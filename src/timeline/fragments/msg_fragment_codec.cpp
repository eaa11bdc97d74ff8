/*
 * Turns a long publish into slices for the wire and reads the server's answer to a slice. CodeBody
 * branches on the sub-command in the request record: the first slice builds the whole message and
 * keeps it in message_, and a later one cuts from it, so one codec object has to serve the first
 * slice before the others. DecodeBody reads groups of fields in turn, where the values just read
 * decide which group follows.
 */
#include "timeline/fragments/msg_fragment_codec.h"

#include <algorithm>

#include "net/api/request_keys.h"
#include "platform/corekit/encode.h"
#include "timeline/api/msg_codec.h"
#include "timeline/api/msg_fragment_mgr.h"
#include "timeline/api/msg_tlv.h"

namespace fragments {

namespace {

using codec::Buf;
using codec::Field;
using codec::Head;
using codec::Num;

constexpr std::size_t kReservedBytes = 16;
constexpr std::size_t kMaxMessageBytes = 0xFFFF;

constexpr Field kSender[] = {Num(u"dwUin", MVT_DWORD), Num(MsgFragment::kSeqId)};
constexpr Field kVerifiedHead[] = {
    codec::Flag(u"bVarified"),     Buf(u"bufSign", Head::kWord), Buf(u"bufVarified", Head::kWord),
    Num(u"dwReserved", MVT_DWORD), Buf(u"bufExt", Head::kWord),
};
constexpr Field kResult[] = {Num(CmdKey::kResult)};
constexpr Field kProgress[] = {Num(u"dwUin", MVT_DWORD), Num(MsgFragment::kSeqId), Num(MsgFragment::kNextOffset),
                               Num(MsgFragment::kBufferLen)};
constexpr Field kVerdict[] = {Num(u"dwSeq", MVT_DWORD), Num(CmdKey::kResult)};
constexpr Field kPublished[] = {Num(u"dwUpdateSequence", MVT_DWORD), Num(u"ddwTweetID", MVT_UINT64),
                                Num(u"dwTime", MVT_DWORD)};
constexpr Field kError[] = {codec::Str(u"strErrorMsg", Head::kByte)};
constexpr Field kVerification[] = {Buf(u"bufVarified", Head::kWord)};

}  // namespace

// Writes 16 zero bytes, then total, offset and length as 16-bit numbers, then the bytes. At offset
// 600 of a 1000-byte message at most 400 bytes are left; at offset 1000 or beyond the length is 0
// and the header goes out alone.
void MsgFragmentCodec::CodeSlice(WORD offset) {
  CMVCommPack& out = Pack();
  const std::size_t total = message_.size();
  const std::size_t length = offset < total ? std::min(MsgFragment::kSliceBytes, total - offset) : 0;
  out.AddZeros(kReservedBytes);
  out.AddWord(static_cast<WORD>(total));
  out.AddWord(offset);
  out.AddWord(static_cast<WORD>(length));
  if (length > 0) out.AddBuf(message_.data() + offset, length);
}

void MsgFragmentCodec::CodeBody() {
  IMVDataRead* request = CodeRecord();
  switch (request->Value(CmdKey::kSubCmd)) {
    case MsgFragment::kFirstSub: {
      if (!Code(kVerifiedHead) || !Code(kSender)) return;
      MVBuffer message = MsgTlv::PublishBody(request);
      // Checked before message_ is set, so a refused message is not kept; a size of 65536 would go
      // out as a total of 0.
      if (message.size() > kMaxMessageBytes) {
        BrokenCodec(u"strContent");  // the lengths on the wire are 16-bit
        return;
      }
      message_ = std::move(message);
      // The checksum covers the whole message, not the slice, and goes out with the first slice
      // alone.
      Pack().AddDWord(Util::Encode::CRC32(0, message_.data(), message_.size()));
      CodeSlice(0);
      break;
    }
    case MsgFragment::kNextSub:
      if (!Code(kSender)) return;
      CodeSlice(request->Value(MsgFragment::kNextOffset));
      break;
    default:
      break;
  }
}

void MsgFragmentCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (result == 0) {
    if (!Decode(kProgress) || Decoded(MsgFragment::kBufferLen) == 0) return;
    // The verdict holds kResult again, so the test that follows reads the verdict's value and not
    // the 0 found above. A buffer length of 0 means no verdict was sent.
    if (!Decode(kVerdict)) return;
    // kPublished has three entries and kError one; as bare arrays of different sizes they would
    // decay to pointers in the conditional and lose their lengths, hence codec::Fields.
    Decode(Decoded(CmdKey::kResult) == 0 ? codec::Fields(kPublished) : codec::Fields(kError));
  } else if (result == kMsgResultVerify || result == kMsgResultVerifyAgain) {
    Decode(kVerification);
  } else {
    Decode(kError);
  }
}

HRESULT CreateMsgFragmentCodec(MsgFragmentCodec** out) {
  if (!out) return E_POINTER;
  ComPtr<MsgFragmentCodec> codec = com::Make<MsgFragmentCodec>();
  *out = nullptr;
  return codec ? codec.CopyTo(out) : E_FAIL;
}

}  // namespace fragments
