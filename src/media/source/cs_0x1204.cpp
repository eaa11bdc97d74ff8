/*
 * Asks the server for a page of message ids and turns the answer into a record. SendSubCmd0x1204
 * checks the arguments and fills the request record, with the viewed messages and the scenario
 * already packed by HistoryBlock and ScenarioBlock. CodeBody then writes that record field by
 * field, and DecodeBody reads the reply in the same manner. Reads and writes move through one
 * pack, so their order is the wire format itself.
 */
#include "media/source/cs_0x1204.h"

#include "platform/corekit/codec/mv_comm_pack.h"
#include "platform/services/contact.h"

namespace Cs0x1204 {

namespace {

constexpr BYTE kLeadByte = 1;
constexpr WORD kTlvCount = 2;
constexpr WORD kPageTlv = 1;
// One flag byte, an eight-byte id and a four-byte time: 1 + 8 + 4 = 13.
constexpr WORD kPageTlvLength = 13;
constexpr WORD kHistoryTlv = 2;
constexpr std::size_t kExtBytes = 12;
constexpr WORD kScenarioOne = 1;
constexpr WORD kGuestScenario = 3;
constexpr WORD kHallScenario = 4;
constexpr WORD kHallBlockLength = 14;
constexpr WORD kOtherBlockLength = 16;
constexpr WORD kTypeTlv = 1;
constexpr WORD kDescripeTlv = 1;

inline constexpr Key<BYTE> kResult{u"cResult"};

MVBuffer Bytes(CMVCommPack& pack) { return pack.Data(); }

}  // namespace

// Both branches write the words 1 and `scenario`, then a length that counts just the bytes after
// it, so a field added here needs its constant changed too. Scenario 4 has 1 + 1 + 4 + 4 + 4 = 14
// bytes, the others 4 + 4 + 3 + 5 = 16. `param` is written for scenario 4 alone.
MVBuffer ScenarioBlock(WORD scenario, DWORD param) {
  CMVCommPack out;
  out.AddWord(kScenarioOne);
  out.AddWord(scenario);
  if (scenario == kHallScenario) {
    out.AddWord(kHallBlockLength);
    out.AddByte(1);
    out.AddByte(4);
    out.AddDWord(param);
    out.AddDWord(0);
    out.AddDWord(0);
  } else {
    out.AddWord(kOtherBlockLength);
    out.AddDWord(4);
    out.AddDWord(3);
    out.AddZeros(3);
    out.AddZeros(5);
  }
  return Bytes(out);
}

// Gives two bytes plus twelve per entry, so three entries make 38. A null array gives the zero
// count and nothing else.
MVBuffer HistoryBlock(IMVArray* history) {
  CMVCommPack out;
  const DWORD count = history ? history->GetCount() : 0;
  out.AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> entry;
    history->GetAt(i, &entry);
    // An entry that cannot be had still goes out as zeros, because the count written above
    // promises twelve bytes for it.
    out.AddUInt64(entry ? entry->Value(kTweetId) : 0);
    out.AddDWord(entry ? entry->Value(kTime) : 0);
  }
  return Bytes(out);
}

void CCsCodec::CodeBody() {
  IMVDataRead* r = CodeRecord();
  CMVCommPack& out = Pack();
  out.AddByte(kLeadByte);
  out.AddDWord(r->Value(kToUin));
  out.AddWord(r->Value(kReqNum));
  out.AddDWord(r->Value(kFlag));
  MVBuffer ext = r->Value(kExt);
  // Cuts or zero-fills to exactly twelve bytes, since no length is written for this field.
  ext.resize(kExtBytes, 0);
  out.AddBuf(ext);
  out.AddWord(kTlvCount);
  out.AddWord(kPageTlv);
  out.AddWord(kPageTlvLength);
  out.AddByte(r->Value(kPageFlag));
  out.AddUInt64(r->Value(kTweetId));
  out.AddDWord(r->Value(kPageTime));
  const MVBuffer history = r->Value(kHistory);
  out.AddWord(kHistoryTlv);
  out.AddWord(static_cast<WORD>(history.size()));
  out.AddBuf(history);
  // Appended as it stands: ScenarioBlock has put the length in already.
  out.AddBuf(r->Value(kScenario));
  out.AddWord(0);
  out.AddWord(0);
}

void CCsCodec::DecodeBody(IMVData*) {
  CMVCommPack& in = Pack();
  IMVData* reply = DecodeRecord();
  BYTE result = 0;
  if (!in.GetByte(&result)) return void(BrokenCodec(kResult.name));
  reply->Set(kResult, result);
  // Result 1 may bring an error text. Other nonzero results leave just the result in the record.
  if (result == 1) {
    std::string error;
    if (in.GetStrALenByte(&error))
      reply->Set(kError, DecodeText(reinterpret_cast<const BYTE*>(error.data()), error.size()));
    return;
  }
  if (result != 0) return;
  BYTE ver = 0, storage = 0;
  WORD count = 0;
  if (!in.GetByte(&ver) || !in.GetByte(&storage)) return void(BrokenCodec(kVer.name));
  reply->Set(kVer, ver);
  reply->Set(kStorageFlag, storage);
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  reply->Set(kIdsAndTimes, entries);
  if (!in.GetWord(&count)) return void(BrokenCodec(kIdsAndTimes.name));
  for (WORD i = 0; i < count; ++i) {
    UINT64 id = 0;
    DWORD time = 0;
    WORD tlvs = 0;
    if (!in.GetUInt64(&id) || !in.GetDWord(&time) || !in.GetWord(&tlvs)) return void(BrokenCodec(kIdsAndTimes.name));
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    entry->Set(kTweetId, id);
    entry->Set(kTime, time);
    for (WORD t = 0; t < tlvs; ++t) {
      WORD type = 0, length = 0;
      if (!in.GetWord(&type) || !in.GetWord(&length)) return void(BrokenCodec(kIdsAndTimes.name));
      WORD msg_type = 0;
      // A known type with another length is skipped like an unknown one, which keeps the next
      // entry aligned and leaves kMsgType unset.
      if (type == kTypeTlv && length == sizeof(WORD)) {
        if (!in.GetWord(&msg_type)) return void(BrokenCodec(kMsgType.name));
        entry->Set(kMsgType, msg_type);
      } else if (!in.Skip(length)) {
        return void(BrokenCodec(kIdsAndTimes.name));
      }
    }
    entries->Append(entry);
  }
  WORD extras = 0;
  // From here on the data is optional: when it runs out, decoding ends with the ids kept and no
  // BrokenCodec.
  if (!in.GetWord(&extras)) return;
  for (WORD i = 0; i < extras; ++i) {
    WORD type = 0;
    if (!in.GetWord(&type)) return;
    if (type == kDescripeTlv) {
      std::string text;
      // This read takes the text's length itself, so the branch has to come before the read of
      // `length` below.
      if (in.GetStrALenWord(&text)) {
        reply->Set(kDescripe, DecodeText(reinterpret_cast<const BYTE*>(text.data()), text.size()));
      }
      break;
    }
    WORD length = 0;
    if (!in.GetWord(&length) || !in.Skip(length)) return;
  }
  DecodeSkipAll();
}

HRESULT CCsJob::SendSubCmd0x1204(UINT64 anchor, DWORD time, BYTE page_flag, WORD scenario, DWORD param, WORD count,
                                 IMVArray* history, DWORD flag, IMVCallbackKey* callback, DWORD* cookie) {
  if (!callback) return E_INVALIDARG;
  if (IsWorking() || count > kMaxIds) return E_FAIL;
  // Paging needs both the anchor's id and its time; with either at zero the request goes out
  // unflagged.
  if (time == 0 || anchor == 0) page_flag = 0;
  return SendSubCmd(kSubCmd, callback, cookie, [&](IMVData* r) {
    // Scenario 3 addresses the request to the uin in `param`, the others to the user's own.
    r->Set(kToUin, scenario == kGuestScenario ? param : Util::Contact::GetSelfUin());
    r->Set(kReqNum, count);
    r->Set(kFlag, flag);
    r->Set(kExt, MVBuffer(kExtBytes, 0));
    r->Set(kPageFlag, page_flag);
    r->Set(kPageTime, time);
    r->Set(kTweetId, anchor);
    r->Set(kHistory, HistoryBlock(history));
    r->Set(kScenario, ScenarioBlock(scenario, param));
  });
}

}  // namespace Cs0x1204
