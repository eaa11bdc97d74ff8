#include "discover/api/search_codec.h"

#include <string>

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "platform/corekit/convert.h"

namespace {

using codec::Buf;
using codec::BufFixed;
using codec::BufHeld;
using codec::Field;
using codec::Fields;
using codec::Head;
using codec::Long;
using codec::Num;
using codec::Nums;
using codec::Records;
using codec::Short;
using codec::Str;
using codec::Strs;
using codec::U16;
using codec::U32;
using codec::U8;

constexpr Field kTlvInfo[] = {U16(u"wTLVFieldID"), Buf(u"bufTLVValue", Head::kWord)};
constexpr Field kTlvInfos = Records(u"arrTLVInfo", Head::kWord, kTlvInfo);

constexpr Field kUsersRequest[] = {
    Long(u"wStrKeyWord"), U32(u"dwNumPerPage"), U32(u"dwPageId"),       U16(u"wSearchType"),          U8(u"cSortType"),
    U16(u"wOption"),      U16(u"wResultType"),  Short(u"cstrPosition"), BufHeld(u"bufReserveSearch"), kTlvInfos,
};
constexpr Field kFullTextRequest[] = {
    Long(u"wStrKeyWord"),   U32(u"dwNumPerPage"),         U32(u"dwPageId"),    U16(u"wSearchType"), U8(u"cSortType"),
    U32(u"dwOption"),       U32(u"dwResultType"),         U8(u"cContentType"), U32(u"dwMsgType"),   U8(u"cFrom"),
    Short(u"cstrPosition"), BufHeld(u"bufReserveSearch"), kTlvInfos,
};
constexpr Field kTopicsRequest[] = {
    Long(u"wStrKeyWord"), U32(u"dwNumPerPage"), U32(u"dwPageId"),       U16(u"wSearchType"),          U8(u"cSortType"),
    U32(u"dwOption"),     U32(u"dwResultType"), Short(u"cstrPosition"), BufHeld(u"bufReserveSearch"),
};
constexpr Field kSmartRequest[] = {
    Long(u"wStrKeyWord"),         U16(u"wSmartNum"), U32(u"dwOption"), Short(u"cstrPosition"),
    BufHeld(u"bufReserveSearch"), Long(u"wStrResv"),
};
constexpr Field kSchoolRequest[] = {
    Long(u"wStrKeyWord"), U16(u"wSmartNum"),      U32(u"dwSmartSearchType"),
    U32(u"dwOption"),     Short(u"cstrPosition"), BufHeld(u"bufReserveSearch"),
    Long(u"wStrResv"),
};

constexpr Field kRecordStart[] = {U16(u"wServiceType"), U32(u"dwUserId"), BufHeld(u"bufReserved1")};
constexpr Field kRecordEnd[] = {BufHeld(u"bufReserved2"), Long(u"wstrExt")};
constexpr Field kRecordChange[] = {
    U32(u"dwSeqId"), U8(u"cOpType"), U8(u"cDropType"),
    U16(u"wPos"),    U16(u"wNum"),   Strs(u"arrRecords", Head::kNone, Head::kWord),
};
constexpr Field kRecordSeq[] = {U32(u"dwSeqId"), U16(u"wPos1"), U16(u"wPos2")};
constexpr Field kRecordFetch[] = {U16(u"wPos"), U16(u"wNum")};
constexpr Field kRecordQuery[] = {Strs(u"arrRecords", Head::kWord, Head::kWord)};

constexpr Field kResult[] = {U8(u"cResult")};
constexpr Field kError[] = {Short(u"strErrorMsg")};
constexpr Field kErrorCode[] = {Short(u"cstErrorCode")};
constexpr Field kParticipleField[] = {Long(u"strParticiple")};
constexpr Field kQcField[] = {Long(u"strQC")};

constexpr Field kSmartReply[] = {Short(u"cstrCostTime"), BufFixed(u"bufReserveSearch", 16),
                                 Strs(u"arrstrSmartPrompt", Head::kWord, Head::kByte)};

constexpr Field kMsgIdsReply[] = {
    U32(u"dwSearchTotalNum"),
    Short(u"cstrCostTime"),
    U32(u"dwPageId"),
    U8(u"cStorageFlag"),
    BufFixed(u"bufReserveSearch", 16),
    Nums(u"arrSearchddwId", Head::kWord, MVT_UINT64),
};
constexpr Field kUinsReply[] = {
    U32(u"dwSearchTotalNum"),
    Short(u"cstrCostTime"),
    U32(u"dwPageId"),
    U8(u"cStorageFlag"),
    BufFixed(u"bufReserveSearch", 16),
    Nums(u"arrSearchUin", Head::kWord, MVT_DWORD),
};
constexpr Field kTopicOther[] = {U16(u"wFieldID"), Buf(u"buffFieldValue", Head::kWord)};
constexpr Field kTopicOthers[] = {Records(u"arrSearchOhter", Head::kWord, kTopicOther)};

constexpr Field kRecordChangeReply[] = {
    U16(u"wServiceType"), U32(u"dwUserId"), U32(u"dwSeqId"),  U8(u"cOpType"),
    U8(u"cDropType"),     U32(u"dwTime"),   U8(u"cOpResult"), BufFixed(u"bufReserved", 8),
    Long(u"wstrExt"),
};
constexpr Field kRecordSeqReply[] = {
    U16(u"wServiceType"),        U32(u"dwUserId"), U32(u"dwSeqId"), U32(u"dwTime"),
    BufFixed(u"bufReserved", 8), Long(u"wstrExt"),
};
constexpr Field kFetchedRecord[] = {Long(u"wstrValue"), U32(u"dwUpdateTime"), BufFixed(u"bufReserved", 4)};
constexpr Field kRecordFetchReply[] = {
    U16(u"wServiceType"),
    U32(u"dwUserId"),
    U8(u"cOver"),
    U32(u"dwAllRecordNum"),
    Records(u"arrRecords", Head::kWord, kFetchedRecord),
    BufFixed(u"bufReserved", 8),
    Long(u"wstrExt"),
};
constexpr Field kQueriedRecord[] = {Long(u"wstrValue"), U8(u"cQueryResult"), BufFixed(u"bufReserved", 4)};
constexpr Field kRecordQueryReply[] = {
    U16(u"wServiceType"),        U32(u"dwUserId"), Records(u"arrRecords", Head::kWord, kQueriedRecord),
    BufFixed(u"bufReserved", 8), Long(u"wstrExt"),
};

// Sub-commands whose request is one table and whose reply is "cResult", then one
// table on success and "strErrorMsg" otherwise.
struct Shape {
  WORD sub;
  Fields start;
  Fields request;
  Fields end;
  Fields success;
};

const Shape kShapes[] = {
    {SearchSub::kSmartPrompt, {}, kSmartRequest, {}, kSmartReply},
    {SearchSub::kSchoolCompany, {}, kSchoolRequest, {}, kSmartReply},
    {SearchSub::kTopics, {}, kTopicsRequest, {}, kMsgIdsReply},
    {SearchSub::kHotTopicCount, {}, kFullTextRequest, {}, kMsgIdsReply},
    {SearchSub::kFullText, {}, kFullTextRequest, {}, kMsgIdsReply},
    {SearchSub::kUsers, {}, kUsersRequest, {}, kUinsReply},
    {SearchSub::kRecordChange, kRecordStart, kRecordChange, kRecordEnd, kRecordChangeReply},
    {SearchSub::kRecordSeq, kRecordStart, kRecordSeq, kRecordEnd, kRecordSeqReply},
    {SearchSub::kRecordFetch, kRecordStart, kRecordFetch, kRecordEnd, kRecordFetchReply},
    {SearchSub::kRecordQuery, kRecordStart, kRecordQuery, kRecordEnd, kRecordQueryReply},
};

const Shape* FindShape(WORD sub) {
  for (const Shape& s : kShapes)
    if (s.sub == sub) return &s;
  return nullptr;
}

// Full-text extension item types.
constexpr WORD kExtParticiple = 1;
constexpr WORD kExtRelated = 2;
constexpr WORD kExtQc = 3;
constexpr WORD kExtTotalBeforeDup = 10;

std::u16string TextOf(const MVBuffer& bytes) {
  return Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

HRESULT KeepBrokenReplyAsRefusal(HRESULT hr, IMVData* record) {
  if (hr != CODEC_E_BROKEN || !record) return hr;
  const WORD sub = record->Value(CmdKey::kSubCmd);
  const WORD version = record->Value(CmdKey::kSubCmdVer);
  const BYTE from = record->Value(CmdKey::kFrom);
  MVBuffer reserve;
  const bool has_reserve = record->Get(CmdKey::kReserve, &reserve);
  record->Clear();
  record->Set(CmdKey::kSubCmd, sub);
  record->Set(CmdKey::kSubCmdVer, version);
  record->Set(CmdKey::kFrom, from);
  if (has_reserve) record->Set(CmdKey::kReserve, reserve);
  record->Set(CmdKey::kResult, kResultMissing);
  return S_OK;
}

HRESULT CSearchCodec::DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) {
  const HRESULT hr = CSKCmdCodecBase::DecodeBuffer(data, size, reply, request);
  return KeepBrokenReplyAsRefusal(hr, reply ? *reply : nullptr);
}

void CSearchCodec::CodeBody() {
  const Shape* shape = FindShape(CodeRecord()->Value(CmdKey::kSubCmd));
  if (!shape) return;  // the header alone
  if (Code(shape->start) && Code(shape->request)) Code(shape->end);
}

void CSearchCodec::DecodeBody(IMVData*) {
  const WORD sub = Decoded(CmdKey::kSubCmd);
  const Shape* shape = FindShape(sub);
  if (!shape || !Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  if (sub == SearchSub::kUsers) {
    if (result == 0) {
      if (Decode(shape->success)) DecodeUserExtensions();
    } else if (result <= 3) {
      Decode(kErrorCode);
    }
    return;
  }
  if (result != 0) {
    Decode(kError);
    return;
  }
  if (!Decode(shape->success)) return;
  if (sub == SearchSub::kTopics) {
    Decode(kTopicOthers);
  } else if (sub == SearchSub::kFullText || sub == SearchSub::kHotTopicCount) {
    DecodeFullTextExtensions();
  }
}

// A list of TLVs: the participle, related searches, a corrected query and the
// total before duplicates were dropped; other types are passed over.
void CSearchCodec::DecodeFullTextExtensions() {
  CMVCommPack& in = Pack();
  IMVData* out = DecodeRecord();
  WORD count = 0;
  if (!in.GetWord(&count)) {
    BrokenCodec(u"arrExtInfo");
    return;
  }
  for (WORD i = 0; i < count; ++i) {
    WORD type = 0, length = 0;
    MVBuffer value;
    if (!in.GetWord(&type) || !in.GetWord(&length) || !in.GetBuf(&value, length)) {
      BrokenCodec(u"arrExtInfo");
      return;
    }
    CMVCommPack item(value);
    switch (type) {
      case kExtParticiple:
        out->Set(SearchKey::kParticiple, TextOf(value));
        break;
      case kExtQc:
        out->Set(SearchKey::kQc, TextOf(value));
        break;
      case kExtTotalBeforeDup: {
        UINT64 total = 0;
        if (!item.GetUInt64(&total)) {
          BrokenCodec(SearchKey::kTotalBeforeDup.name);
          return;
        }
        out->Set(SearchKey::kTotalBeforeDup, total);
        break;
      }
      case kExtRelated: {
        ComPtr<IMVArray> related = Util::Data::CreateMVArray();
        WORD n = 0;
        if (!item.GetWord(&n)) {
          BrokenCodec(SearchKey::kRelated.name);
          return;
        }
        for (WORD r = 0; r < n; ++r) {
          BYTE len = 0;
          MVBuffer text;
          if (!item.GetByte(&len) || !item.GetBuf(&text, len)) {
            BrokenCodec(SearchKey::kRelated.name);
            return;
          }
          // An empty entry is no search to offer.
          if (!text.empty()) related->Append(TextOf(text));
        }
        out->Set(SearchKey::kRelated, related);
        break;
      }
      default:
        break;
    }
  }
}

// A count, then per item a type: the participle and a corrected query as long
// strings, any other type as a length and bytes that are passed over.
void CSearchCodec::DecodeUserExtensions() {
  CMVCommPack& in = Pack();
  IMVData* out = DecodeRecord();
  out->Set(SearchKey::kOther, Util::Data::CreateMVArray());
  WORD count = 0;
  if (!in.GetWord(&count)) {
    BrokenCodec(u"arrExtInfo");
    return;
  }
  for (WORD i = 0; i < count; ++i) {
    WORD type = 0;
    if (!in.GetWord(&type)) {
      BrokenCodec(u"arrExtInfo");
      return;
    }
    if (type == kExtParticiple || type == kExtQc) {
      if (!Decode(type == kExtParticiple ? Fields(kParticipleField) : Fields(kQcField))) return;
      continue;
    }
    WORD length = 0;
    if (!in.GetWord(&length) || !in.Skip(length)) {
      BrokenCodec(u"arrExtInfo");
      return;
    }
  }
}

HRESULT CreateSearchCodec(ICmdCodec** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return SKNetwork::MakeCodec<CSearchCodec>(out);
}
