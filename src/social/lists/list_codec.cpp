#include "social/lists/list_codec.h"

#include <charconv>
#include <string>
#include <vector>

#include "net/api/cs_sub_job.h"
#include "net/api/request_keys.h"
#include "platform/services/contact.h"
#include "social/api/lists/list_keys.h"

namespace Lists {

const FieldDef kListFields[11] = {
    {15001, ListKey::kCreateUin.name, ListAttr::kCreateUin, true},
    {15003, ListKey::kUserCount.name, ListAttr::kUserCount, true},
    {15004, ListKey::kFansCount.name, ListAttr::kFansCount, true},
    {15005, ListKey::kCreateTime.name, ListAttr::kCreateTime, true},
    {15006, ListKey::kModifyTime.name, ListAttr::kModifyTime, true},
    {15007, ListKey::kStatus.name, ListAttr::kStatus, true},
    {15008, ListKey::kShareCount.name, ListAttr::kShareCount, true},
    {15009, ListKey::kMsgFilter.name, ListAttr::kMsgFilter, true},
    {25001, ListKey::kListName.name, ListAttr::kName, false},
    {25002, ListKey::kListDesc.name, ListAttr::kDesc, false},
    {25006, ListKey::kListTag.name, ListAttr::kTag, false},
};

const FieldDef kUserFields[3] = {
    {11002, ListKey::kUserCreateCount.name, ListCount::kCreated, true},
    {11001, ListKey::kUserFollowCount.name, ListCount::kFollowed, true},
    {11003, ListKey::kUserInCount.name, ListCount::kMemberOf, true},
};

namespace {

using codec::Field;
using codec::Head;

constexpr BYTE kMsgStateNoOlder = 2;
constexpr std::size_t kAttributeGap = 8;

constexpr Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr Field kDeleteRequest[] = {codec::Num(ListKey::kListId), codec::Zeros(4), codec::Zeros(8)};
constexpr Field kIdsAndFields[] = {
    codec::Nums(ListKey::kListIds.name, Head::kByte, MVT_UINT64),
    codec::Zeros(8),
    codec::Nums(ListKey::kFields.name, Head::kByte, MVT_WORD),
};
constexpr Field kUinsAndFields[] = {
    codec::Nums(ListKey::kUins.name, Head::kByte, MVT_UINT64),
    codec::Zeros(8),
    codec::Nums(ListKey::kFields.name, Head::kByte, MVT_WORD),
};
constexpr Field kUsersOfList[] = {codec::Num(ListKey::kListId),
                                  codec::Nums(ListKey::kUins.name, Head::kWord, MVT_DWORD)};
constexpr Field kListPage[] = {
    codec::Num(ListKey::kListId),
    codec::Num(ListKey::kPageFlag),
    codec::Num(ListKey::kItemCount),
    codec::Zeros(4),
};
constexpr Field kListIds[] = {codec::Nums(ListKey::kListIds.name, Head::kByte, MVT_UINT64)};
constexpr Field kUserPage[] = {
    codec::Num(ListKey::kUin),
    codec::Num(ListKey::kPageFlag),
    codec::Num(ListKey::kItemCount),
    codec::Zeros(4),
};
constexpr Field kUserInLists[] = {codec::Num(ListKey::kUin),
                                  codec::Nums(ListKey::kListIds.name, Head::kByte, MVT_UINT64)};
constexpr Field kChangeHead[] = {
    codec::Num(ListKey::kListId),
    codec::Zeros(4),
    codec::Zeros(8),
    codec::Num(ListKey::kOptType),
};
constexpr Field kMallRequest[] = {codec::Zeros(4), codec::Num(ListKey::kItemCount), codec::Zeros(4)};

constexpr Field kNewListId[] = {codec::Num(ListKey::kListId)};
constexpr Field kRefusedFields[] = {codec::Nums(ListKey::kFields.name, Head::kByte, MVT_WORD)};
constexpr Field kInListsReply[] = {codec::Num(ListKey::kUin)};

DWORD NumberFromText(std::string_view text) {
  DWORD value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

HRESULT CSkribListCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CSkribListCodec>(out); }

void CSkribListCodec::CodeBody() {
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case kSubCreate:
      Pack().AddZeros(4);
      CodeFieldBlock();
      break;
    case kSubDelete:
      Code(kDeleteRequest);
      break;
    case kSubModify:
      if (Code(kDeleteRequest)) CodeFieldBlock();
      break;
    case kSubListInfo:
      Code(kIdsAndFields);
      break;
    case kSubAddUsers:
    case kSubDelUsers:
      Code(kUsersOfList);
      break;
    case kSubMembers:
    case kSubFollowers:
      Code(kListPage);
      break;
    case kSubFollow:
    case kSubUnfollow:
      Code(kListIds);
      break;
    case kSubFollowedLists:
    case kSubCreatedLists:
    case kSubInLists:
      Code(kUserPage);
      break;
    case kSubUserCounts:
      Code(kUinsAndFields);
      break;
    case kSubUserInLists:
      Code(kUserInLists);
      break;
    case kSubChangeField:
      if (Code(kChangeHead)) CodeFieldChanges();
      break;
    case kSubListMall:
      Code(kMallRequest);
      break;
    case kSubMessages:
      CodeMessagesRequest();
      break;
    default:
      break;
  }
}

// Status, filter, name, description and tag, each only when the request holds it.
void CSkribListCodec::CodeFieldBlock() {
  static constexpr WORD kBlockFields[] = {15007, 15009, 25001, 25002, 25006};
  struct Present {
    const FieldDef* field;
    DWORD number;
  };
  std::vector<Present> present;
  for (WORD id : kBlockFields) {
    for (const FieldDef& field : kListFields) {
      if (field.id != id) continue;
      DWORD number = 0;
      std::u16string text;
      if (field.number ? CodeRecord()->GetAs(field.key, &number) : CodeRecord()->GetAs(field.key, &text)) {
        present.push_back({&field, number});
      }
    }
  }
  Pack().AddByte(static_cast<BYTE>(present.size()));
  for (const Present& p : present) {
    Pack().AddWord(p.field->id);
    if (p.field->number) {
      Pack().AddStrALenWord(std::to_string(p.number));
    } else if (!CodeStringLenHead(p.field->key, Head::kWord)) {
      return;
    }
  }
}

// A count of 256 or more does not fit the count byte: nothing of the changes is written.
void CSkribListCodec::CodeFieldChanges() {
  ComPtr<IMVArray> changes;
  if (!CodeRecord()->Get(ListKey::kFieldInfo, &changes) || !changes) return;
  const BYTE count = static_cast<BYTE>(changes->GetCount() % 256);
  if (count == 0) return;
  Pack().AddByte(count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> change;
    changes->GetAt(i, &change);
    Pack().AddWord(change ? change->Value(ListKey::kFieldId) : WORD{0});
    Pack().AddDWord(change ? change->Value(ListKey::kFieldValue) : DWORD{0});
  }
}

// The list ids go without a count: each as a small block of its own.
void CSkribListCodec::CodeMessagesRequest() {
  Pack().AddDWord(Util::Contact::GetSelfUin());
  Pack().AddWord(0);
  Pack().AddWord(0);
  ComPtr<IMVArray> ids;
  if (!CodeRecord()->Get(ListKey::kListIds, &ids) || !ids) return;
  for (DWORD i = 0; i < ids->GetCount(); ++i) {
    UINT64 id = 0;
    ids->GetAt(i, &id);
    Pack().AddWord(0);
    Pack().AddWord(sizeof(UINT64));
    Pack().AddUInt64(id);
  }
  Pack().AddWord(0);
  Pack().AddWord(0);
  Pack().AddByte(CodeRecord()->Value(ListKey::kMsgPageFlag));
  Pack().AddWord(CodeRecord()->Value(ListKey::kItemCount));
  Pack().AddDWord(CodeRecord()->Value(ListKey::kMsgTime));
  Pack().AddUInt64(CodeRecord()->Value(ListKey::kMsgId));
  Pack().AddDWord(0);
  Pack().AddByte(0);
  Pack().AddDWord(0);
  Pack().AddByte(0);
  Pack().AddByte(0);
}

void CSkribListCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const BYTE result = Decoded(CmdKey::kResult);
  const WORD sub = Decoded(CmdKey::kSubCmd);
  if ((sub == kSubCreate || sub == kSubModify) && result == kListResultFieldsRefused) {
    Decode(kRefusedFields);
    return;
  }
  if (result != 0) return;
  switch (sub) {
    case kSubCreate:
      if (Decode(kNewListId)) DecodeSkipAll();
      break;
    case kSubListInfo:
      DecodeAttributeRecords(kListFields, std::size(kListFields), ListKey::kListInfo.name, false);
      break;
    case kSubUserCounts:
      DecodeAttributeRecords(kUserFields, std::size(kUserFields), ListKey::kUsers.name, true);
      break;
    case kSubAddUsers:
    case kSubDelUsers:
      DecodeCountedIds(ListKey::kUins.name, false);
      break;
    case kSubMembers:
    case kSubFollowers:
      DecodeDatedPage(ListKey::kListId.name, MVT_UINT64, ListKey::kUsers.name, ListKey::kUin.name, MVT_DWORD);
      break;
    case kSubFollowedLists:
    case kSubCreatedLists:
    case kSubInLists:
      DecodeDatedPage(ListKey::kUin.name, MVT_DWORD, ListKey::kListInfo.name, ListKey::kListId.name, MVT_UINT64);
      break;
    case kSubFollow:
    case kSubUnfollow:
    case kSubListMall:
      DecodeCountedIds(ListKey::kListIds.name, true);
      break;
    case kSubUserInLists:
      if (Decode(kInListsReply)) DecodeCountedIds(ListKey::kListIds.name, true);
      break;
    case kSubMessages:
      DecodeMessages();
      break;
    default:
      break;
  }
}

// An inner result byte that is not 0 stands for the reply's result. Each record:
// an id, 8 bytes, then entries of id, length and value; an unknown id costs only its bytes.
void CSkribListCodec::DecodeAttributeRecords(const FieldDef* table, std::size_t size, const char16_t* array_key,
                                             bool by_uin) {
  BYTE inner = 0, count = 0;
  if (!Pack().GetByte(&inner)) {
    BrokenCodec(CmdKey::kResult.name);
    return;
  }
  if (inner != 0) {
    DecodeRecord()->Set(CmdKey::kResult, inner);
    return;
  }
  if (!Pack().GetByte(&count)) {
    BrokenCodec(array_key);
    return;
  }
  if (count == 0) return;
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  if (!records) {
    BrokenCodec(array_key);
    return;
  }
  DecodeRecord()->SetAs(array_key, records);
  for (BYTE i = 0; i < count; ++i) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    UINT64 id = 0;
    BYTE entries = 0;
    if (!record || !Pack().GetUInt64(&id) || !Pack().Skip(kAttributeGap) || !Pack().GetByte(&entries)) {
      BrokenCodec(array_key);
      return;
    }
    records->Append(record);
    if (by_uin) {
      record->Set(ListKey::kUin, static_cast<DWORD>(id));
    } else {
      record->Set(ListKey::kListId, id);
    }
    for (BYTE e = 0; e < entries; ++e) {
      WORD field = 0, length = 0;
      MVBuffer value;
      if (!Pack().GetWord(&field) || !Pack().GetWord(&length) || !Pack().GetBuf(&value, length)) {
        BrokenCodec(array_key);
        return;
      }
      for (std::size_t f = 0; f < size; ++f) {
        if (table[f].id != field) continue;
        if (table[f].number) {
          record->SetAs(table[f].key,
                        NumberFromText(std::string_view(reinterpret_cast<const char*>(value.data()), value.size())));
        } else {
          record->SetAs(table[f].key, DecodeText(value.data(), value.size()));
        }
      }
    }
  }
}

// A count (a byte, or a word), then that many ids; a count of 0 leaves the array out.
void CSkribListCodec::DecodeCountedIds(const char16_t* key, bool byte_count) {
  DWORD count = 0;
  if (byte_count) {
    BYTE n = 0;
    if (!Pack().GetByte(&n)) {
      BrokenCodec(key);
      return;
    }
    count = n;
  } else {
    WORD n = 0;
    if (!Pack().GetWord(&n)) {
      BrokenCodec(key);
      return;
    }
    count = n;
  }
  if (count == 0) return;
  ComPtr<IMVArray> ids = Util::Data::CreateMVArray();
  if (!ids) {
    BrokenCodec(key);
    return;
  }
  DecodeRecord()->SetAs(key, ids);
  for (DWORD i = 0; i < count; ++i) {
    if (byte_count) {
      UINT64 id = 0;
      if (!Pack().GetUInt64(&id)) {
        BrokenCodec(key);
        return;
      }
      ids->Append(id);
    } else {
      DWORD uin = 0;
      if (!Pack().GetDWord(&uin)) {
        BrokenCodec(key);
        return;
      }
      ids->Append(uin);
    }
  }
}

// The owner, a word that is not kept, a count, then records of an id and a time.
void CSkribListCodec::DecodeDatedPage(const char16_t* owner_key, MV_DATA_TYPE owner_type, const char16_t* array_key,
                                      const char16_t* id_key, MV_DATA_TYPE id_type) {
  const Field owner[] = {codec::Num(owner_key, owner_type), codec::Const(MVT_WORD, 0)};
  if (!Decode(owner)) return;
  WORD count = 0;
  if (!Pack().GetWord(&count)) {
    BrokenCodec(array_key);
    return;
  }
  if (count == 0) return;
  const Field entry[] = {codec::Num(id_key, id_type), codec::Num(ListKey::kTime)};
  ComPtr<IMVArray> records = Util::Data::CreateMVArray();
  if (!records) {
    BrokenCodec(array_key);
    return;
  }
  DecodeRecord()->SetAs(array_key, records);
  for (WORD i = 0; i < count; ++i) {
    ComPtr<IMVData> record = Util::Data::CreateMVData();
    if (!record) {
      BrokenCodec(array_key);
      return;
    }
    records->Append(record);
    if (!Decode(entry, Pack(), record.get())) return;
  }
}

void CSkribListCodec::DecodeMessages() {
  BYTE state = 0;
  if (!Pack().GetByte(&state)) {
    BrokenCodec(ListKey::kDataOver.name);
    return;
  }
  DecodeRecord()->Set(ListKey::kDataOver, BOOL{state == kMsgStateNoOlder});
  static constexpr Field kMsg[] = {codec::Num(ListKey::kMsgId), codec::Num(ListKey::kMsgTime)};
  static constexpr Field kMsgs[] = {codec::Records(ListKey::kMsgInfo.name, Head::kWord, kMsg)};
  Decode(kMsgs);
}

}  // namespace Lists
