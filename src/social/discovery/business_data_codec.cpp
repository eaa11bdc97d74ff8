/*
 * Writes the request for operations content from a record of fields and reads the reply back into
 * one. Fixed runs of fields stand in tables that Code and Decode walk in order; the parts that
 * repeat, the query records and the reply's entries, are handled by loops in between, so tables
 * and loops must follow one another exactly as the bytes do. On the reply path the result byte
 * decides how far reading goes: SetDecodeStruct calls DecodeEntries, which cuts out each element's
 * bytes and hands them to DecodeElement.
 */
#include "social/discovery/business_data_codec.h"

#include "data/api/business_data.h"
#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_reply_head.h"

namespace Business {

namespace {

using codec::Field;
using codec::Head;
using codec::Num;

// Serves both the bytes skipped inside an entry and the reserved field at the end of the reply; if
// one of them changes, it needs a constant of its own.
constexpr std::size_t kEntryReservedBytes = 8;
constexpr std::size_t kIconTailBytes = 2;

constexpr Field kRequestHead[] = {Num(CmdKey::kSubCmd), Num(CmdKey::kSubCmdVer), Num(CmdKey::kFrom),
                                  codec::BufHeld(CmdKey::kReserve.name)};
constexpr Field kRequestBody[] = {Num(kQueryUin), codec::BufHeld(kReserve1.name), Num(kInfoNum)};
constexpr Field kQuery[] = {Num(BusinessKey::kDataType), codec::BufHeld(kReserved.name),
                            codec::Buf(BusinessKey::kContentKey, Head::kWord)};
constexpr Field kRequestTail[] = {codec::Str(kExt, Head::kWord)};

constexpr Field kReplyStart[] = {Num(kQueryUin), Num(u"cOver", MVT_BYTE), Num(u"dwNextDataType", MVT_DWORD)};
// DecodeEntries reads the bytes between kReplyStart and this table.
constexpr Field kReplyEnd[] = {Num(BusinessKey::kFlags), Num(BusinessKey::kSameContent),
                               codec::BufFixed(kReserved.name, kEntryReservedBytes),
                               codec::Str(u"wstrExt0", Head::kWord)};
constexpr Field kRefusal[] = {codec::Str(kError, Head::kByte)};
constexpr BYTE kResultWithText = 1;

}  // namespace

HRESULT CBusinessDataCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CBusinessDataCodec>(out); }

// The query records follow one another without a count of their own: "wInforNum" gives it.
void CBusinessDataCodec::SetCodeStruct() {
  EnableUnicodeString(TRUE);
  // The sub-command is checked between header and body, so a record made for another one gets no
  // body.
  if (!Code(kRequestHead) || CodeRecord()->Value(CmdKey::kSubCmd) != kSubCmd || !Code(kRequestBody)) return;
  ComPtr<IMVArray> queries;
  CodeRecord()->Get(kQueryInfo, &queries);
  for (DWORD i = 0; queries && i < queries->GetCount(); ++i) {
    ComPtr<IMVData> query;
    // A missing record, or one that cannot be coded, ends the request before its tail. The loop is
    // bounded by the array, while the number sent is whatever the caller put in "wInforNum", so
    // the two must agree.
    if (!queries->GetAt(i, &query) || !query || !Code(kQuery, query.get(), Pack())) return;
  }
  Code(kRequestTail);
}

void CBusinessDataCodec::SetDecodeStruct(IMVData*) {
  EnableUnicodeString(TRUE);
  if (!Decode(kSubCmdReplyHead) || Decoded(CmdKey::kSubCmd) != kSubCmd) return;
  const BYTE result = Decoded(CmdKey::kResult, kResultMissing);
  // Result 0 brings the content, 1 only an error text; on anything else reading stops after the
  // header.
  if (result == kResultWithText) {
    Decode(kRefusal);
    return;
  }
  if (result != 0 || !Decode(kReplyStart)) return;
  DecodeEntries();
  Decode(kReplyEnd);
}

std::u16string CBusinessDataCodec::Text(CMVCommPack& from, std::size_t size) {
  MVBuffer bytes;
  // The size comes from the reply and may ask for more than is left; the text is then empty, not
  // partial.
  if (!from.GetBuf(&bytes, size)) return {};
  return DecodeText(bytes.data(), bytes.size());
}

// A field that cannot be read stays 0 or empty; counts that outrun the reply end the
// loops there, so that a cut reply makes no run of empty entries.
void CBusinessDataCodec::DecodeEntries() {
  ComPtr<IMVArray> entries = Util::Data::CreateMVArray();
  if (!entries) {
    BrokenCodec(BusinessKey::kEntries.name);
    return;
  }
  DecodeRecord()->Set(BusinessKey::kEntries, entries);
  CMVCommPack& in = Pack();
  const WORD count = in.Read<WORD>();
  for (WORD i = 0; i < count && in.Remaining() > 0; ++i) {
    ComPtr<IMVData> entry = Util::Data::CreateMVData();
    ComPtr<IMVArray> elements = Util::Data::CreateMVArray();
    if (!entry || !elements) {
      BrokenCodec(BusinessKey::kEntries.name);
      return;
    }
    entry->Set(BusinessKey::kValueFlag, in.Read<BYTE>());
    entry->Set(BusinessKey::kDataType, in.Read<WORD>());
    const WORD length = in.Read<WORD>();
    entry->Set(Key<WORD>{u"wLen"}, length);
    // An entry of length 0 carries no version, sequence, uin or elements, yet its key, reserved
    // bytes and extension text still follow. The length serves for this test only; the elements
    // are delimited by their own count and sizes.
    if (length != 0) {
      entry->Set(Key<WORD>{u"wVersion"}, in.Read<WORD>());
      entry->Set(Key<DWORD>{u"dwSeqId"}, in.Read<DWORD>());
      entry->Set(Key<DWORD>{u"dwUin"}, in.Read<DWORD>());
      const BYTE element_count = in.Read<BYTE>();
      for (BYTE e = 0; e < element_count && in.Remaining() > 0; ++e) {
        const WORD type = in.Read<WORD>();
        const WORD size = in.Read<WORD>();
        // Each element is read from a pack of its own, so bytes it leaves unread do not shift the
        // next one. If the pack cannot be cut out, SkipAll uses up the reply: this element is
        // still added, then both loops end.
        CMVCommPack value;
        if (!in.GetPack(&value, size)) in.SkipAll();
        if (ComPtr<IMVData> element = DecodeElement(type, value)) elements->Append(element);
      }
    }
    entry->Set(BusinessKey::kElements, elements);
    const WORD key_size = in.Read<WORD>();
    MVBuffer key;
    if (!in.GetBuf(&key, key_size)) key.clear();
    entry->Set(BusinessKey::kContentKey, key);
    in.Skip(kEntryReservedBytes);
    const WORD ext_size = in.Read<WORD>();
    entry->Set(Key<std::u16string>{u"wstrExt2"}, Text(in, ext_size));
    entries->Append(entry);
  }
}

ComPtr<IMVData> CBusinessDataCodec::DecodeElement(WORD type, CMVCommPack& value) {
  ComPtr<IMVData> element = Util::Data::CreateMVData();
  if (!element) return nullptr;
  // Set before the switch, so that a type not handled there still yields an element, with its type
  // alone.
  element->Set(Key<WORD>{u"wType"}, type);
  switch (type) {
    case 1:
      for (const char16_t* key : {u"strMsgContent", u"strUrlContent", u"strReserver"}) {
        const WORD size = value.Read<WORD>();
        element->Set(Key<std::u16string>{key}, Text(value, size));
      }
      break;
    case 2:
      element->Set(Key<WORD>{u"wDisTime"}, value.Read<WORD>());
      break;
    case 3:
      element->Set(Key<DWORD>{u"dwMsgColor"}, value.Read<DWORD>());
      break;
    case 4:
      element->Set(Key<DWORD>{u"dwUrlColor"}, value.Read<DWORD>());
      break;
    case 5: {
      element->Set(Key<BYTE>{u"cIconPos"}, value.Read<BYTE>());
      element->Set(Key<BYTE>{u"cIconType"}, value.Read<BYTE>());
      // The content's length is a BYTE, the URL's a WORD. A content of 4 bytes and a URL of 20
      // make a value of 1+1+1+4+2+20+2 = 31 bytes.
      const BYTE content_size = value.Read<BYTE>();
      element->Set(Key<std::u16string>{u"strIconContent"}, Text(value, content_size));
      const WORD url_size = value.Read<WORD>();
      element->Set(Key<std::u16string>{u"strIconUrl"}, Text(value, url_size));
      value.Skip(kIconTailBytes);
      break;
    }
    case 6:
      // No length stands before this URL; it fills the value to its end.
      element->Set(Key<std::u16string>{u"wstrDefaultUrl"}, Text(value, value.Remaining()));
      break;
    default:
      break;
  }
  return element;
}

}  // namespace Business
