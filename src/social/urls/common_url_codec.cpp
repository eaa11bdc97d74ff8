/*
 * Turns a URL information request into bytes and the reply back into keyed data. Encoding runs two
 * field tables for the fixed part and then a loop for the URLs. Decoding goes from head to body to
 * items and stops at the first step that fails or at a non-zero result, so a refused reply yields
 * no body fields.
 */
#include "social/urls/common_url_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "net/api/sub_cmd_reply_head.h"
#include "social/api/common_url_mgr.h"

namespace CommonUrl {

namespace {

using codec::Field;
using codec::Head;

inline constexpr Key<DWORD> kResv{u"dwResv"};

constexpr Field kRequestHead[] = {
    codec::Num(CmdKey::kSubCmd),
    codec::Num(CmdKey::kSubCmdVer),
    codec::Num(CmdKey::kFrom),
    codec::BufHeld(CmdKey::kReserve.name),
};
constexpr Field kRequest[] = {codec::Num(kSeqId), codec::Num(kDetailLevel), codec::Num(kUrlNum), codec::Num(kType)};
constexpr Field kReplyBody[] = {codec::Num(SubKey::kUin), codec::Num(kSeqId), codec::Num(kIsOver),
                                codec::Num(kDetailLevel), codec::Num(kNextIndex)};
constexpr Field kItem[] = {
    codec::Num(kResv),
    codec::Str(CommonUrlKey::kMiniPicUrl, Head::kWord),
    codec::Str(CommonUrlKey::kRealUrl, Head::kWord),
    codec::Str(CommonUrlKey::kPlayerUrl, Head::kWord),
    codec::Str(CommonUrlKey::kTitle, Head::kWord),
    codec::Str(CommonUrlKey::kShortUrl, Head::kWord),
};
constexpr Field kItems[] = {codec::Records(CommonUrlKey::kVideoItems.name, Head::kByte, kItem)};

}  // namespace

HRESULT CCommonUrlCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CCommonUrlCodec>(out); }

// The URLs follow one another without a count of their own: "cUrlNum" gives it.
void CCommonUrlCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  if (!Code(kRequestHead) || !Code(kRequest)) return;
  ComPtr<IMVArray> urls;
  CodeRecord()->Get(kUrls, &urls);
  for (DWORD i = 0; urls && i < urls->GetCount(); ++i) {
    std::u16string url;
    urls->GetAt(i, &url);
    const std::string bytes = EncodeText(url);
    // The length goes out as a word. A longer text breaks the codec here, because a length cut by
    // the cast below would make the reader misplace whatever follows.
    if (bytes.size() > codec::HeadMax(Head::kWord)) {
      BrokenCodec(kUrls.name);
      return;
    }
    Pack().AddWord(static_cast<WORD>(bytes.size()));
    Pack().AddBuf(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  }
}

void CCommonUrlCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (!Decode(kSubCmdReplyHead) || Decoded(CmdKey::kResult, kResultMissing) != 0 || !Decode(kReplyBody)) return;
  // The level tested is the one the reply names, not the one asked for. At other levels no item
  // list is read.
  if (Decoded(kDetailLevel) == kUrlDetailItems) Decode(kItems);
}

}  // namespace CommonUrl
