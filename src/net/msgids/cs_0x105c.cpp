#include "net/api/msgids/cs_0x105c.h"

#include "platform/services/contact.h"

namespace Cs0x105c {

namespace {

using codec::Head;

constexpr WORD kVersionValue = 1;
constexpr DWORD kReserveEntries = 4;

inline constexpr Key<WORD> kTlvNum{u"wTlvNum"};
inline constexpr Key<ComPtr<IMVArray>> kResvArray{u"dwResvArray"};
inline constexpr Key<std::u16string> kReserver1{u"wstrReserver1"};
inline constexpr Key<std::u16string> kReserver2{u"wstrReserver2"};
inline constexpr Key<ComPtr<IMVArray>> kTypeArray{u"wTypeArray"};
inline constexpr Key<ComPtr<IMVArray>> kTlvArray{u"tlvArray"};
inline constexpr Key<WORD> kTypeId{u"wTypeID"};
inline constexpr Key<WORD> kValueLen{u"wValueLen"};
inline constexpr Key<MVBuffer> kValue{u"bufValue"};
inline constexpr Key<WORD> kOperType{u"wOperType"};

// The TLV types of a reply item, and the list types asked for.
constexpr WORD kTlvTweetId = 1;
constexpr WORD kTlvTime = 2;
constexpr WORD kTlvRootId = 0x33;
constexpr WORD kTlvParentId = 0x34;
constexpr WORD kListTypes[] = {kTlvTweetId, kTlvTime, kTlvRootId, kTlvParentId};

struct RequestTlv {
  WORD type;
  MVBuffer value;
  WORD oper;
};

constexpr codec::Field kTlv[] = {codec::Num(kTypeId), codec::Num(kValueLen), codec::BufHeld(kValue.name),
                                 codec::Num(kOperType)};

// The reserve block goes out twice, without a count.
constexpr codec::Field kRequestBody[] = {
    codec::Num(kVersion),
    codec::Num(SubKey::kUin),
    codec::Nums(kResvArray.name, Head::kNone, MVT_DWORD),
    codec::Num(SubKey::kReqNum),
    codec::Num(kPageFlags),
    codec::Nums(kResvArray.name, Head::kNone, MVT_DWORD),
    codec::Str(kReserver1, Head::kWord),
    codec::Records(kTlvArray.name, Head::kWord, kTlv),
    codec::Nums(kTypeArray.name, Head::kWord, MVT_WORD),
    codec::Str(kReserver2, Head::kWord),
};

constexpr codec::Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr codec::Field kReplyHead[] = {
    codec::Num(kVersion), codec::Num(SubKey::kUpdateSequence), codec::Num(kPageFlags), codec::Num(kValidNum),
    codec::Num(kNum),
};

ComPtr<IMVArray> RequestTlvs() {
  const RequestTlv tlvs[] = {
      {1, MVBuffer(8, 0), 4},
      {2, MVBuffer(4, 0), 4},
      {4, MVBuffer{'1', '0', '0', '0'}, 3},
  };
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (const RequestTlv& tlv : tlvs) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    item->Set(kTypeId, tlv.type);
    item->Set(kValueLen, static_cast<WORD>(tlv.value.size()));
    item->Set(kValue, tlv.value);
    item->Set(kOperType, tlv.oper);
    out->Append(item);
  }
  return out;
}

}  // namespace

void CCsCodec::CodeBody() { Code(kRequestBody); }

void CCsCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult) || Decoded(CmdKey::kResult) != 0 || !Decode(kReplyHead)) return;
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  if (!items) {
    BrokenCodec(kInfo.name);
    return;
  }
  DecodeRecord()->Set(kInfo, items);
  const WORD count = Decoded(kNum);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    if (!item) {
      BrokenCodec(kInfo.name);
      return;
    }
    items->Append(item);
    if (!DecodeItem(item.get())) return;
  }
}

bool CCsCodec::DecodeItem(IMVData* item) {
  WORD tlvs = 0;
  if (!Pack().GetWord(&tlvs)) return BrokenCodec(kInfo.name);
  for (WORD i = 0; i < tlvs; ++i) {
    WORD type = 0, length = 0;
    CMVCommPack value;
    if (!Pack().GetWord(&type) || !Pack().GetWord(&length) || !Pack().GetPack(&value, length)) {
      return BrokenCodec(kInfo.name);
    }
    UINT64 id = 0;
    DWORD time = 0;
    // A value shorter than its type needs is skipped like an unknown type.
    switch (type) {
      case kTlvTweetId:
        if (value.GetUInt64(&id)) item->Set(SubKey::kTweetId, id);
        break;
      case kTlvTime:
        if (value.GetDWord(&time)) item->Set(SubKey::kTime, time);
        break;
      case kTlvRootId:
        if (value.GetUInt64(&id)) item->Set(kRootId, id);
        break;
      case kTlvParentId:
        if (value.GetUInt64(&id)) item->Set(kParentId, id);
        break;
      default:
        break;
    }
  }
  return true;
}

HRESULT CCsJob::SendSubCmd0x105c(BYTE page_flags, WORD count, IMVCallbackKey* callback, DWORD* cookie) {
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    r->Set(kVersion, kVersionValue);
    r->Set(kPageFlags, page_flags);
    r->Set(kTlvNum, WORD{0});
    r->Set(SubKey::kUin, Util::Contact::GetSelfUin());
    ComPtr<IMVArray> reserve = Util::Data::CreateMVArray();
    for (DWORD i = 0; i < kReserveEntries; ++i) reserve->Append(DWORD{0});
    r->Set(kResvArray, reserve);
    r->Set(SubKey::kReqNum, count);
    // Reserved texts; the server reads and drops them.
    r->Set(kReserver1, std::u16string());
    r->Set(kReserver2, std::u16string());
    ComPtr<IMVArray> types = Util::Data::CreateMVArray();
    for (WORD type : kListTypes) types->Append(type);
    r->Set(kTypeArray, types);
    r->Set(kTlvArray, RequestTlvs());
  });
}

}  // namespace Cs0x105c
