/*
 * Converts between message records and the TLVs that carry them, each a 16-bit type, a 16-bit
 * length and a value. For publishing, PublishBody puts a sequence and a count before the TLVs from
 * WritePublishTlvs, whose writers each add one finished TLV or none at all. For replies, ReadTlv
 * picks a reader by type and lets it set fields on the target record. The two directions share
 * keys and type numbers but not always the layout of a value, so a change to one side does not
 * automatically hold for the other. Nothing is remembered between calls.
 */
#include "timeline/api/msg_tlv.h"

#include <string>

#include "core/text/api/common_text.h"
#include "platform/corekit/codec/mv_comm_pack.h"
#include "platform/corekit/convert.h"
#include "platform/corekit/mv_msg_pack.h"
#include "platform/services/contact.h"
#include "timeline/api/msg_record_keys.h"

namespace MsgTlv {

namespace {

using namespace MsgRecKey;

// These two bytes, one right after the other, part the source's name from its link in the block
// that ReadSource takes apart.
constexpr BYTE kSourceBreak = 0x09;
constexpr BYTE kSourceLinkStart = 0x0A;
constexpr std::size_t kSourceSkipped = 12;
constexpr std::size_t kBareLinkMax = 5;
// A type number of the entries nested inside a kTlvPraises value, separate from the kTlv types
// that ReadTlv switches on.
constexpr WORD kPraiseCountTlv = 7;
constexpr std::size_t kLocationSize = 4;

// ---- writing ----

bool AddLongString(CMVCommPack& out, std::u16string_view text) {
  // The length is that of the UTF-8 bytes, not of the characters. A refusal by AddStrALenWord is
  // passed on, so that the writer can give up its TLV.
  return out.AddStrALenWord(Util::Convert::Utf8FromWS(text)) != FALSE;
}

// A field that an item lacks goes out as an empty string.
bool AddItemString(CMVCommPack& out, IMVDataRead* item, const Key<std::u16string>& key) {
  return AddLongString(out, item->Value(key));
}

// Frames a value and is the one place that adds to the list, so a writer that returns false has
// added nothing. The size is checked before the cast: 65536 bytes would otherwise be announced as
// length 0 and the value be read as further TLVs. A two-byte tree level becomes a TLV of 2 + 2 + 2
// = 6 bytes.
bool Finish(WORD type, CMVCommPack& value, std::vector<MVBuffer>& tlvs) {
  if (value.Size() > 0xFFFF) return false;
  CMVCommPack tlv;
  tlv.AddWord(type);
  tlv.AddWord(static_cast<WORD>(value.Size()));
  tlv.AddBuf(value.Data());
  tlvs.push_back(tlv.TakeData());
  return true;
}

// Tells a missing field from one that is zero. The writers use it for fields without which their
// TLV is left out, in contrast to Value, which they use where a default may go out.
template <class T>
bool Has(IMVDataRead* r, const Key<T>& key, T* out) {
  return r->Get(key, out);
}

bool WritePublishHead(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  BYTE v[4];
  if (!Has(r, kType, &v[0]) || !Has(r, kContentType, &v[1]) || !Has(r, kFrom, &v[2]) || !Has(r, kAccessLevel, &v[3]))
    return false;
  CMVCommPack value;
  for (BYTE b : v) value.AddByte(b);
  return Finish(kTlvPublishHead, value, tlvs);
}

// The value is 8 + 4 + 8 + 4 = 24 bytes, in the order that ReadRelation expects. With any of the
// four fields missing the whole TLV is dropped, since nothing in it would mark a gap.
bool WriteRelation(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  UINT64 root = 0, parent = 0;
  DWORD root_uin = 0, parent_uin = 0;
  if (!Has(r, kRootId, &root) || !Has(r, kRootSenderUin, &root_uin) || !Has(r, kParentId, &parent) ||
      !Has(r, kParentSenderUin, &parent_uin))
    return false;
  CMVCommPack value;
  value.AddUInt64(root);
  value.AddDWord(root_uin);
  value.AddUInt64(parent);
  value.AddDWord(parent_uin);
  return Finish(kTlvRelation, value, tlvs);
}

bool WriteSource(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  DWORD pub_from = 0;
  MVBuffer reserve;
  std::u16string text;
  if (!Has(r, kPubFrom, &pub_from) || !Has(r, kReserve12, &reserve) || !Has(r, kSourceText, &text)) return false;
  CMVCommPack value;
  value.AddDWord(pub_from);
  value.AddBuf(reserve);
  // The text has an 8-bit length, so its UTF-8 form is limited to 255 bytes; when it is refused,
  // the source TLV is left out.
  if (!value.AddStrALenByte(Util::Convert::Utf8FromWS(text))) return false;
  return Finish(kTlvSource, value, tlvs);
}

bool WriteFromIp(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  DWORD ip = 0;
  if (!Has(r, kFromIp, &ip)) return false;
  CMVCommPack value;
  value.AddDWord(ip);
  return Finish(kTlvFromIp, value, tlvs);
}

// The text has no length of its own inside the value; the TLV's length alone bounds it. 20000
// characters of three bytes each make 60000 bytes and fit, while 22000 make 66000 and Finish
// refuses them.
bool WriteText(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  std::u16string text;
  if (!Has(r, kContent, &text)) return false;
  const std::string bytes = Util::Convert::Utf8FromWS(text);
  CMVCommPack value;
  value.AddBuf(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
  return Finish(kTlvText, value, tlvs);
}

bool WriteTreeLevel(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  WORD level = 0;
  if (!Has(r, kTreeLevel, &level)) return false;
  CMVCommPack value;
  value.AddWord(level);
  return Finish(kTlvTreeLevel, value, tlvs);
}

bool WriteTransfers(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  ComPtr<IMVArray> uins;
  WORD total = 0;
  if (!Has(r, kTransferUins, &uins) || !uins || !Has(r, kTotalTransfers, &total)) return false;
  // Guards the cast of the count to 16 bits. Finish sets the tighter limit: with two bytes each
  // for count and total, 16382 uins give 65532 bytes and still fit, 16383 give 65536 and do not.
  if (uins->GetCount() > 0xFFFF) return false;
  CMVCommPack value;
  value.AddWord(static_cast<WORD>(uins->GetCount()));
  for (DWORD i = 0; i < uins->GetCount(); ++i) {
    // Starts at zero so that an entry GetAt does not fill still takes up its four bytes and the
    // list agrees with the count already written.
    DWORD uin = 0;
    uins->GetAt(i, &uin);
    value.AddDWord(uin);
  }
  value.AddWord(total);
  return Finish(kTlvTransfers, value, tlvs);
}

// The items of an array TLV after an 8-bit count; false above 255 items or when one fails.
template <class WriteItem>
bool WriteItems(IMVDataRead* r, const Key<ComPtr<IMVArray>>& key, WORD type, std::vector<MVBuffer>& tlvs,
                WriteItem write) {
  ComPtr<IMVArray> items;
  if (!Has(r, key, &items) || !items || items->GetCount() > 0xFF) return false;
  CMVCommPack value;
  value.AddByte(static_cast<BYTE>(items->GetCount()));
  for (DWORD i = 0; i < items->GetCount(); ++i) {
    ComPtr<IMVData> item;
    items->GetAt(i, &item);
    // The count is already in the value, so a missing item is written as an empty record and not
    // passed over.
    if (!item) item = Util::Data::CreateMVData();
    if (!write(item.get(), value)) return false;
  }
  return Finish(type, value, tlvs);
}

// Writes the two addresses only. ReadPicture expects sizes, resolution and type after the first
// one, so a written value is not in the form that it reads.
bool WritePictures(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  return WriteItems(r, kPictures, kTlvPictures, tlvs, [](IMVDataRead* item, CMVCommPack& v) {
    return AddItemString(v, item, kPicUrl) && AddItemString(v, item, kPicUrlEx);
  });
}

bool WriteVideos(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  return WriteItems(r, kVideos, kTlvVideos, tlvs, [](IMVDataRead* item, CMVCommPack& v) {
    // A zero takes the place of the DWORD that ReadVideo stores as kReserved. The keys below stand
    // in the order in which that reader takes its strings.
    v.AddDWord(0);
    for (const auto* key : {&kMiniPicUrl, &kRealUrl, &kPlayerUrl, &kTitle, &kShortUrl})
      if (!AddItemString(v, item, *key)) return false;
    return true;
  });
}

bool WriteMusic(IMVDataRead* r, std::vector<MVBuffer>& tlvs) {
  return WriteItems(r, kMusic, kTlvMusic, tlvs, [](IMVDataRead* item, CMVCommPack& v) {
    v.AddDWord(item->Value(kMusicId));
    v.AddDWord(item->Value(kMusicSourceId));
    v.AddDWord(0);
    for (const auto* key : {&kMusicUrl, &kMusicName, &kMusicAuthor, &kMusicSource, &kShortUrl})
      if (!AddItemString(v, item, *key)) return false;
    return true;
  });
}

// ---- reading ----

MVText ReadLongString(CMVCommPack& in) {
  // The view starts out empty, so a string from which no bytes are taken becomes an empty text,
  // and the caller still sets its field.
  std::string_view bytes;
  in.GetStrALenWord(&bytes);
  return Util::Convert::Utf8ToText(bytes);
}

void ReadHead(CMVCommPack& in, IMVData* t, bool own) {
  t->Set(kTweetId, in.Read<UINT64>());
  t->Set(kTime, in.Read<DWORD>());
  // An own head carries no sender, so none may be read from it: the fields take 17 bytes against
  // 21 in the other form, and taking four bytes here would shift the status and everything after
  // it.
  t->Set(kSenderUin, own ? Util::Contact::GetSelfUin() : in.Read<DWORD>());
  t->Set(kStatus, in.Read<BYTE>());
  t->Set(kType, in.Read<BYTE>());
  t->Set(kContentType, in.Read<BYTE>());
  t->Set(kFrom, in.Read<BYTE>());
  t->Set(kAccessLevel, in.Read<BYTE>());
}

void ReadRelation(CMVCommPack& in, IMVData* t) {
  t->Set(kRootId, in.Read<UINT64>());
  t->Set(kRootSenderUin, in.Read<DWORD>());
  t->Set(kParentId, in.Read<UINT64>());
  t->Set(kParentSenderUin, in.Read<DWORD>());
}

void ReadPraises(CMVCommPack& in, IMVData* t) {
  const WORD count = in.Read<WORD>();
  for (WORD i = 0; i < count; ++i) {
    WORD type = 0, length = 0;
    DWORD praises = 0;
    if (!in.GetWord(&type) || !in.GetWord(&length) || in.Remaining() < length) return;
    // An entry may be longer than the count it holds. With length 6, four bytes are read as the
    // number, length drops to 2 and the Skip below passes over the rest. Entries of other types
    // are skipped whole.
    if (type == kPraiseCountTlv && length >= 4 && in.GetDWord(&praises)) {
      t->Set(kPraiseCount, praises);
      length -= 4;
    }
    in.Skip(length);
  }
}

void ReadLocation(CMVCommPack& in, IMVData* t) {
  for (const auto* key : {&kCountry, &kProvince, &kCity}) {
    std::string code;
    // The codes have a fixed width and no length. The first one that cannot be read ends the loop,
    // and those set before it stay.
    if (!in.GetStrA(&code, kLocationSize)) return;
    t->Set(*key, Util::Convert::Utf8ToText(code));
  }
}

void ReadSource(CMVCommPack& in, IMVData* t) {
  t->Set(kPubFrom, in.Read<DWORD>());
  BYTE length = 0;
  // With no block, or an empty one, the record keeps kPubFrom and gets neither source text nor
  // source link.
  if (!in.Skip(kSourceSkipped) || !in.GetByte(&length) || length == 0) return;
  // Read in place: the packet stays as it is while the value is read.
  const std::string_view block(reinterpret_cast<const char*>(in.Cursor()),
                               std::min<std::size_t>(length, in.Remaining()));
  in.Skip(block.size());
  // A search that finds nothing becomes the block's size, so that the checks below can compare
  // plain positions. When both bytes are missing the two positions are equal and the block is
  // rejected.
  const std::size_t text_end = std::min(block.find(static_cast<char>(kSourceBreak)), block.size());
  const std::size_t link_start = std::min(block.find(static_cast<char>(kSourceLinkStart)), block.size());
  if (link_start != text_end + 1 || text_end + 2 > length || text_end + 2 > block.size()) return;
  if (!Util::Convert::IsTextUtf8(block.substr(0, text_end))) return;
  MVText link = Util::Convert::Utf8ToText(block.substr(text_end + 2));
  // A secure link already has its scheme.
  if (link.size() > kBareLinkMax && link.view().find(u"http:") == std::u16string_view::npos &&
      !link.starts_with(u"https://"))
    link = MVText(u"http://" + std::u16string(link.view()));
  t->Set(kSourceText, Util::Convert::Utf8ToText(block.substr(0, text_end)));
  t->Set(kSourceUrl, std::move(link));
}

void ReadText(const BYTE* value, std::size_t size, IMVData* t) {
  ComPtr<IMVMsgPack> pack = Util::Msg::CreateTextMsgPack(
      Util::Convert::Utf8ToText(std::string_view(reinterpret_cast<const char*>(value), size)));
  // Received text is kept as a message pack under kMsgPack, not as the string under kContent that
  // WriteText takes.
  if (pack) t->SetInterface(kMsgPack, IMVMsgPack::kIid, pack.get());
}

void ReadTransfers(CMVCommPack& in, IMVData* t) {
  ComPtr<IMVArray> uins = Util::Data::CreateMVArray();
  t->Set(kTransferUins, uins);
  const WORD count = in.Read<WORD>();
  // The count is not trusted beyond the bytes present: with a count of 1000 and 10 bytes left, two
  // uins are read and the last two bytes serve as the total.
  for (WORD i = 0; i < count && in.Remaining() >= 4; ++i) uins->Append(in.Read<DWORD>());
  t->Set(kTotalTransfers, in.Read<WORD>());
}

// An array under `key` first, then one item per counted entry while the value lasts.
template <class ReadItem>
void ReadItems(CMVCommPack& in, IMVData* t, const Key<ComPtr<IMVArray>>& key, ReadItem read) {
  ComPtr<IMVArray> items = Util::Data::CreateMVArray();
  // Set even when no item follows, so a record with an empty list can be told from one that never
  // had this TLV. Bytes are checked for only at the start of an item, and one that breaks off
  // inside is still appended.
  t->Set(key, items);
  const BYTE count = in.Read<BYTE>();
  for (BYTE i = 0; i < count && in.Remaining() > 0; ++i) {
    ComPtr<IMVData> item = Util::Data::CreateMVData();
    read(in, item.get());
    items->Append(item);
  }
}

void ReadPicture(CMVCommPack& in, IMVData* item) {
  item->Set(kPicUrl, ReadLongString(in));
  in.Read<WORD>();  // length of the details, not needed
  // The names are in wire order: six DWORDs, 24 bytes, and then the two words below.
  for (const char16_t* key : {u"dwImgSize", u"dwImgWidth", u"dwImgHigh", u"dwImgXDPI", u"dwImgYDPI", u"dwImgNumColors"})
    item->Set(Key<DWORD>(key), in.Read<DWORD>());
  // Stored as DWORD values, as every reader expects.
  item->Set(Key<DWORD>(u"wImgType"), DWORD{in.Read<WORD>()});
  item->Set(Key<DWORD>(u"wImgFlag"), DWORD{in.Read<WORD>()});
}

void ReadVideo(CMVCommPack& in, IMVData* item) {
  item->Set(kReserved, in.Read<DWORD>());
  item->Set(kMiniPicUrl, ReadLongString(in));
  item->Set(kRealUrl, ReadLongString(in));
  // Only the player address arrives URL-encoded as far as this reader is concerned; the other
  // addresses are stored as received.
  item->Set(kPlayerUrl, std::u16string(SKCommon::API::UrlDecode(CMVStringW(ReadLongString(in).view()))));
  item->Set(kTitle, ReadLongString(in));
  item->Set(kShortUrl, ReadLongString(in));
}

void ReadMusicItem(CMVCommPack& in, IMVData* item) {
  item->Set(kMusicId, in.Read<DWORD>());
  item->Set(kMusicSourceId, in.Read<DWORD>());
  item->Set(kReserved, in.Read<DWORD>());
  for (const auto* key : {&kMusicUrl, &kMusicName, &kMusicAuthor, &kMusicSource, &kShortUrl})
    item->Set(*key, ReadLongString(in));
}

}  // namespace

std::vector<MVBuffer> WritePublishTlvs(IMVDataRead* record) {
  std::vector<MVBuffer> tlvs;
  if (!record) return tlvs;
  using Writer = bool (*)(IMVDataRead*, std::vector<MVBuffer>&);
  constexpr Writer kWriters[] = {WritePublishHead, WriteRelation,  WriteSource,   WriteFromIp, WriteText,
                                 WriteTreeLevel,   WriteTransfers, WritePictures, WriteVideos, WriteMusic};
  // The results are ignored on purpose of the format: a writer that lacks its fields leaves its
  // TLV out and the others still go. The order of kWriters is the order in the packet.
  for (Writer write : kWriters) write(record, tlvs);
  return tlvs;
}

MVBuffer PublishBody(IMVDataRead* record) {
  CMVCommPack body;
  body.AddDWord(record ? record->Value(Key<DWORD>(u"dwSeq")) : 0);
  // Built before the count is written, since only then is it known how many writers had something
  // to say. There are ten writers, so the cast below loses nothing. A null record gives sequence 0
  // and count 0, six bytes in all.
  const std::vector<MVBuffer> tlvs = WritePublishTlvs(record);
  body.AddWord(static_cast<WORD>(tlvs.size()));
  for (const MVBuffer& tlv : tlvs) body.AddBuf(tlv);
  return body.TakeData();
}

// False means only that there was no target. A type not listed here sets nothing and still returns
// true. The readers work on a view of just this value, so they neither run into the next TLV nor
// move the caller's position, and the caller has to skip the value itself.
bool ReadTlv(WORD type, const BYTE* value, std::size_t size, IMVData* target) {
  if (!target) return false;
  CMVCommPack in = CMVCommPack::View(value, size);
  switch (type) {
    case kTlvHead:
    case kTlvOwnHead:
      ReadHead(in, target, type == kTlvOwnHead);
      break;
    case kTlvRelation:
      ReadRelation(in, target);
      break;
    case kTlvSignature:
      target->SetValue(kSignature.name, mv::BytesValue(MVBytes(value, size)));
      break;
    case kTlvCounts:
      target->Set(kTransferCount, in.Read<DWORD>());
      target->Set(kCommentCount, in.Read<DWORD>());
      break;
    case kTlvPraises:
      ReadPraises(in, target);
      break;
    case kTlvReads:
      target->Set(kReadCount, in.Read<DWORD>());
      break;
    case kTlvFromIp:
      target->Set(kFromIp, in.Read<DWORD>());
      break;
    case kTlvLocation:
      ReadLocation(in, target);
      break;
    case kTlvSource:
      ReadSource(in, target);
      break;
    case kTlvText:
      ReadText(value, size, target);
      break;
    case kTlvTreeLevel:
      target->Set(kTreeLevel, in.Read<WORD>());
      break;
    case kTlvTransfers:
      ReadTransfers(in, target);
      break;
    case kTlvPictures:
      ReadItems(in, target, kPictures, ReadPicture);
      break;
    case kTlvVideos:
      ReadItems(in, target, kVideos, ReadVideo);
      break;
    case kTlvMusic:
      ReadItems(in, target, kMusic, ReadMusicItem);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace MsgTlv
