/*
 * Translates tag commands between data records and the bytes of the protocol. Field tables
 * describe the fixed layouts, and the sub-command in the header picks the table for a request and
 * the path for a reply. Adding a tag and reading contents, user lists and item lists need code of
 * their own, because they hold counted or optional parts. Reading always moves one shared pack
 * forward, so each step must consume exactly its own bytes before the next begins.
 */
#include "discover/api/tag_codec.h"

#include <string>
#include <vector>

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
using codec::Num;
using codec::Nums;
using codec::Records;
using codec::Str;
using codec::U16;
using codec::U32;
using codec::U64;
using codec::U8;

// A table's order is the order of the bytes, so moving or inserting an entry changes the format.
// The key names must match those that callers put into the record.
constexpr Field kAddStart[] = {U32(u"dwFromUin"), U32(u"dwToUin"), U32(u"dwSetTagListFlag"), BufHeld(u"bufReserved")};
constexpr Field kAddById[] = {
    U32(u"dwFromUin"), U32(u"dwToUin"), U64(u"ddwTagID"), U32(u"dwSetTagListFlag"), BufHeld(u"bufReserved"),
};
constexpr Field kDelete[] = {U32(u"dwFromUin"), U32(u"dwToUin"), U64(u"ddwTagID"), BufHeld(u"bufReserved")};
constexpr Field kTagListRequest[] = {
    U32(u"dwToUin"),         U16(u"wFromIndex"),
    U8(u"cDetailLevel"),     U32(u"dwTagContainFlag"),
    U32(u"dwTagCategory"),   BufHeld(u"bufReserveGetReceive"),
    BufHeld(u"bufReserved"), Buf(u"bufReserveAuto", Head::kWord),
};
constexpr Field kUsersRequest[] = {
    Nums(u"arrUin", Head::kWord, MVT_DWORD),
    U16(u"wFromIndex"),
    U16(u"wCountPerUin"),
    U8(u"cDetailLevel"),
    U32(u"dwTagContainFlag"),
    U32(u"dwTagCategory"),
    BufHeld(u"buf8"),
    BufHeld(u"bufReserved"),
    U16(u"wbufResv"),
};
constexpr Field kTagInfo[] = {U32(u"dwTagUin"), U64(u"ddwTagID")};
constexpr Field kContentsRequest[] = {
    BufHeld(u"bufReserved"),
    Records(u"arrTagInfo", Head::kWord, kTagInfo),
    Nums(u"arrFieldId", Head::kWord, MVT_WORD),
};
// Used as the element of arrTLVInfo below: a type, then a value behind its own 16-bit length, with
// a 16-bit count ahead of all elements.
constexpr Field kSearchTlv[] = {U16(u"wTLVFieldID"), Buf(u"bufTLVValue", Head::kWord)};
constexpr Field kAggregateRequest[] = {
    Str(u"wStrKeyWord", Head::kWord),
    U32(u"dwNumPerPage"),
    U32(u"dwPageId"),
    U16(u"wSearchType"),
    U8(u"cSortType"),
    U32(u"dwOption"),
    U32(u"dwResultType"),
    Str(u"cstrPosition", Head::kByte),
    BufHeld(u"bufReserveSearch"),
    Records(u"arrTLVInfo", Head::kWord, kSearchTlv),
};

constexpr Field kResult[] = {U8(u"cResult")};
constexpr Field kAddedId[] = {U64(u"ddwTagID")};
// The detail level read here decides how the items after it are laid out, so the head has to be
// decoded first.
constexpr Field kListHead[] = {U8(u"cIsOver"), U8(u"cDetailLevel"), U16(u"wFromIndex")};
constexpr Field kUserHead[] = {U32(u"dwTagUin"), U8(u"cIsOver"), U8(u"cDetailLevel"), U16(u"wFromIndex")};
constexpr Field kItemBrief[] = {U64(u"ddwTagID"), U32(u"dwAddTime")};
constexpr Field kItemFull[] = {
    U64(u"ddwTagID"),      U32(u"dwAddTime"), U32(u"dwTagListFlag"),
    U32(u"dwTagCategory"), U32(u"dwLevel"),   U32(u"dwAllCommentNum"),
};
// The layout of a content value inside its TLV. It differs from the body that CodeAddedTag writes,
// so the two cannot share a table.
constexpr Field kContentTlv[] = {
    U64(u"ddwTagID"),
    U32(u"dwCreateTime"),
    U32(u"dwFromUin"),
    U8(u"cStatus"),
    U32(u"dwTagCategory"),
    U32(u"dwTagFlag"),
    U32(u"dwTagContainFlag"),
    U32(u"dwRefCounter"),
    U32(u"dwLastAccessTime"),
    codec::Zeros(kTagBodyReserveBytes),
    Str(u"strTagContent", Head::kByte),
};
constexpr Field kAggregateReply[] = {
    U32(u"dwSearchTotalNum"), Str(u"cstrCostTime", Head::kByte), U32(u"dwPageId"),
    U8(u"cStorageFlag"),      BufFixed(u"bufReserveSearch", 16), Nums(u"arrSearchUin", Head::kWord, MVT_DWORD),
};
constexpr Field kSearchOther[] = {U16(u"wFieldID"), Buf(u"buffFieldValue", Head::kWord)};
constexpr Field kSearchOthers[] = {Records(u"arrSearchOhter", Head::kWord, kSearchOther)};
constexpr Field kError[] = {Str(u"strErrorMsg", Head::kByte)};

constexpr BYTE kLevelBrief = 1;
constexpr BYTE kLevelFull = 2;
// The bytes of one item at each level; every form starts with the tag's id and time.
constexpr std::size_t kBriefItemBytes = 12;
// The id takes 8 bytes and the five numbers 4 each, which makes 28; the brief form is 8 + 4 = 12.
// A field added to kItemBrief or kItemFull must be added here too, or the size test in
// DecodeListItems no longer fits.
constexpr std::size_t kFullItemBytes = 28;

// An empty result marks an unknown level. Only the lists of several users get that far, since a
// single tag list stops earlier at such a level.
Fields ItemFields(BYTE level) {
  if (level == kLevelBrief) return kItemBrief;
  if (level == kLevelFull) return kItemFull;
  return {};
}

std::u16string TextOf(const MVBuffer& bytes) {
  // The bytes carry no closing zero, so the length has to come from the buffer.
  return Util::Convert::Utf8ToWS(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The length field has 16 bits, so the caller must make sure that the value is no longer than
// 65,535 bytes; CodeAddedTag tests this before the call.
void AddTlv(CMVCommPack& to, WORD type, const MVBuffer& value) {
  to.AddWord(type);
  to.AddWord(static_cast<WORD>(value.size()));
  to.AddBuf(value);
}

// No zero byte is added, because the TLV's length already marks the end.
MVBuffer Utf8Bytes(std::u16string_view text) {
  const std::string utf8 = Util::Convert::Utf8FromWS(text);
  return MVBuffer(utf8.begin(), utf8.end());
}

}  // namespace

// A broken body whose reply record exists is turned into S_OK with what KeepHeaderAsRefusal leaves
// in the record, so the caller gets an answer to its request instead of a codec error. Without a
// record, or with any other result, the base class's code passes through.
HRESULT TagCodec::DecodeBuffer(const BYTE* data, std::size_t size, IMVData** reply, IMVData* request) {
  const HRESULT hr = CSKCmdCodecBase::DecodeBuffer(data, size, reply, request);
  if (hr != CODEC_E_BROKEN || !*reply) return hr;
  KeepHeaderAsRefusal(*reply);
  return S_OK;
}

void TagCodec::CodeBody() {
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case TagSub::kAdd:
      // The optional TLVs follow the fixed fields directly, so they are written only when those
      // went in.
      if (Code(kAddStart)) CodeAddedTag();
      break;
    case TagSub::kAddById:
      Code(kAddById);
      break;
    case TagSub::kDelete:
      Code(kDelete);
      break;
    case TagSub::kTagList:
      Code(kTagListRequest);
      break;
    case TagSub::kUsersTagLists:
      Code(kUsersRequest);
      break;
    case TagSub::kContents:
      Code(kContentsRequest);
      break;
    case TagSub::kAggregateSearch:
      Code(kAggregateRequest);
      break;
    default:
      break;  // the header alone
  }
}

// The tag TLVs, each only when its source field is there: the body (type 2) by
// the tag text, then the description, icon and jump addresses.
void TagCodec::CodeAddedTag() {
  IMVDataRead* request = CodeRecord();
  // Collected before anything is written, because their count stands in front of them: a tag with
  // a text and an icon address gives a count of 2.
  std::vector<std::pair<WORD, MVBuffer>> tlvs;
  std::u16string text;
  if (request->Get(TagKey::kContent, &text)) {
    CMVCommPack body;
    // These fields have no types or names on the wire, so their order and widths are the format;
    // the text comes last, behind its length.
    body.AddDWord(request->Value(TagKey::kFromUin));
    body.AddDWord(request->Value(TagKey::kToUin));
    body.AddDWord(request->Value(TagKey::kCategory));
    body.AddDWord(request->Value(TagKey::kFlag));
    body.AddByte(request->Value(TagKey::kStatus));
    body.AddBuf(request->Value(TagKey::kReserveTlv));
    const std::string utf8 = Util::Convert::Utf8FromWS(text);
    // The text sits behind a one-byte length, so the limit is in UTF-8 bytes and not in
    // characters: 85 characters of three bytes make 255 and fit, 86 make 258 and break the codec.
    if (!body.AddStrALenByte(utf8)) {
      BrokenCodec(TagKey::kContent.name);
      return;
    }
    tlvs.emplace_back(kTagTlvBody, body.TakeData());
  }
  const std::pair<WORD, const Key<std::u16string>*> texts[] = {
      {kTagTlvDescription, &TagKey::kDescription},
      {kTagTlvIconUrl, &TagKey::kIconUrl},
      {kTagTlvJumpUrl, &TagKey::kJumpUrl},
  };
  for (const auto& [type, key] : texts) {
    std::u16string value;
    // A field that is present but empty still gives a TLV, with length 0; only an absent field is
    // left out.
    if (request->Get(*key, &value)) tlvs.emplace_back(type, Utf8Bytes(value));
  }
  CMVCommPack& out = Pack();
  out.AddWord(static_cast<WORD>(tlvs.size()));
  for (const auto& [type, value] : tlvs) {
    // Tested before AddTlv narrows the size to 16 bits, where 65,536 would turn into 0 and the
    // bytes would no longer match their length.
    if (value.size() > 0xFFFF) {
      BrokenCodec(u"arrTagTlv");
      return;
    }
    AddTlv(out, type, value);
  }
}

void TagCodec::DecodeBody(IMVData*) {
  const WORD sub = Decoded(CmdKey::kSubCmd);
  // Sorts out unknown sub-commands before any byte of the body is read, since only the listed ones
  // are known to begin with a result byte.
  switch (sub) {
    case TagSub::kAdd:
    case TagSub::kAddById:
    case TagSub::kDelete:
    case TagSub::kTagList:
    case TagSub::kUsersTagLists:
    case TagSub::kContents:
    case TagSub::kAggregateSearch:
      break;
    default:
      return;  // the header alone
  }
  if (!Decode(kResult)) return;
  // After a refusal the success fields are not read. Only the aggregate search goes on, to fetch
  // its error text.
  if (Decoded(CmdKey::kResult) != 0) {
    if (sub == TagSub::kAggregateSearch) Decode(kError);
    return;
  }
  switch (sub) {
    // Both ways of adding a tag answer with its id. Deleting has nothing after the result and ends
    // in the default branch.
    case TagSub::kAdd:
    case TagSub::kAddById:
      Decode(kAddedId);
      break;
    case TagSub::kTagList: {
      if (!Decode(kListHead)) return;
      const BYTE level = Decoded(TagKey::kDetailLevel);
      // An unknown level is not treated as a broken reply: the record keeps its head fields and
      // simply has no item list.
      if (level != kLevelBrief && level != kLevelFull) return;
      WORD count = 0;
      if (!Pack().GetWord(&count)) {
        BrokenCodec(TagKey::kListItems.name);
        return;
      }
      ComPtr<IMVArray> items = Util::Data::CreateMVArray();
      // The list is attached only when every item was read, so a reply broken halfway shows no
      // partial list.
      if (DecodeListItems(level, count, items.get())) DecodeRecord()->Set(TagKey::kListItems, items);
      break;
    }
    case TagSub::kUsersTagLists:
      DecodeUsers();
      break;
    case TagSub::kContents:
      DecodeContents();
      break;
    case TagSub::kAggregateSearch:
      if (Decode(kAggregateReply)) Decode(kSearchOthers);
      break;
    default:
      break;
  }
}

// `count` items of the detail level; with a level of no known form each item is
// an empty record and takes no bytes. A count that the bytes left could not hold,
// even in the smallest form, is a malformed reply: it would otherwise make up to
// 65,535 empty records for each user of a few bytes.
bool TagCodec::DecodeListItems(BYTE level, WORD count, IMVArray* into) {
  const Fields fields = ItemFields(level);
  // An unknown level is measured by the brief size, the smallest form.
  const std::size_t item_bytes = level == kLevelFull ? kFullItemBytes : kBriefItemBytes;
  // Three full items need 84 bytes, so with 83 left the reply is refused before a single record is
  // made.
  if (std::size_t{count} * item_bytes > Pack().Remaining()) return BrokenCodec(TagKey::kListItems.name);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    // With no fields the decoding is skipped and the empty record is appended, so the list still
    // has the announced number of entries.
    if (!fields.empty() && !Decode(fields, Pack(), item.get())) return false;
    into->Append(item);
  }
  return true;
}

// Reads a count of users, each with a head, an item count and the items. The finished array is set
// only at the end, so an error in any user leaves the reply without a user list.
void TagCodec::DecodeUsers() {
  WORD users = 0;
  if (!Pack().GetWord(&users)) {
    BrokenCodec(TagKey::kUsers.name);
    return;
  }
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  for (WORD u = 0; u < users; ++u) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    WORD count = 0;
    if (!Decode(kUserHead, Pack(), user.get())) return;
    if (!Pack().GetWord(&count)) {
      BrokenCodec(TagKey::kUsers.name);
      return;
    }
    ComPtr<IMVArray> items = Util::Data::CreateMVArray();
    // The level comes from the head just read for this user, so one reply can mix brief and full
    // lists.
    if (!DecodeListItems(user->Value(TagKey::kDetailLevel), count, items.get())) return;
    user->Set(TagKey::kListItems, items);
    out->Append(user);
  }
  DecodeRecord()->Set(TagKey::kUsers, out);
}

// Each record is a count of TLVs; types other than the content and its three
// texts are passed over by their length.
void TagCodec::DecodeContents() {
  CMVCommPack& in = Pack();
  WORD records = 0;
  if (!in.GetWord(&records)) {
    BrokenCodec(TagKey::kContents.name);
    return;
  }
  ComPtr<IMVArray> out = Util::Data::CreateMVArray();
  // Set before it is filled, and each record is likewise appended while still empty. When the
  // bytes break off, what was read up to then is therefore already in place, unlike in
  // DecodeUsers.
  DecodeRecord()->Set(TagKey::kContents, out);
  for (WORD r = 0; r < records; ++r) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    out->Append(record);
    WORD tlvs = 0;
    if (!in.GetWord(&tlvs)) {
      BrokenCodec(TagKey::kContents.name);
      return;
    }
    for (WORD t = 0; t < tlvs; ++t) {
      WORD type = 0, length = 0;
      MVBuffer value;
      // The order of the tests is the order of the bytes: type, length, then that many bytes of
      // value. A length beyond the end of the pack makes the reply broken.
      if (!in.GetWord(&type) || !in.GetWord(&length) || !in.GetBuf(&value, length)) {
        BrokenCodec(TagKey::kContents.name);
        return;
      }
      switch (type) {
        case kTagTlvContent: {
          // The value gets a pack of its own, so the content fields cannot run on into the next
          // TLV, and extra bytes at its end do not shift the outer position.
          CMVCommPack inner(value);
          if (!Decode(kContentTlv, inner, record.get())) return;
          break;
        }
        case kTagTlvDescription:
          // If a type occurs twice in a record, the later text replaces the earlier one; the same
          // holds for the two addresses.
          record->Set(TagKey::kDescription, TextOf(value));
          break;
        case kTagTlvIconUrl:
          record->Set(TagKey::kIconUrl, TextOf(value));
          break;
        case kTagTlvJumpUrl:
          record->Set(TagKey::kJumpUrl, TextOf(value));
          break;
        default:
          break;
      }
    }
  }
}

HRESULT CreateTagCodec(ICmdCodec** out) {
  // Only a null out pointer is refused here; other failures come from MakeCodec, with the caller's
  // pointer already cleared.
  if (!out) return E_POINTER;
  *out = nullptr;
  return SKNetwork::MakeCodec<TagCodec>(out);
}
