#include "social/relations/relation_codec.h"

#include "net/api/cs_sub_job.h"
#include "net/api/record_helpers.h"
#include "net/api/request_keys.h"
#include "net/api/sub_cmd_keys.h"
#include "social/api/relation_mgr.h"

namespace Relation {

namespace {

using codec::Field;
using codec::Head;

constexpr BYTE kLocationLength = 12;

constexpr Field kPageRequest[] = {
    codec::Num(SubKey::kUin),
    codec::Num(RelationKey::kSortFlag),
    codec::BufHeld(SubKey::kBufExt.name),
    codec::Num(RelationKey::kStartIndex),
    codec::Num(RelationKey::kReqNum),
};
constexpr Field kRelativeRequest[] = {
    codec::Num(RelationKey::kToUin),
    codec::Num(SubKey::kExt),
    codec::Num(RelationKey::kFlag),
    codec::Num(RelationKey::kReqNum),
};

constexpr Field kResult[] = {codec::Num(CmdKey::kResult)};
constexpr Field kPageOwner[] = {codec::Num(SubKey::kUin)};
constexpr Field kPageHead[] = {codec::Num(RelationKey::kOver), codec::Num(RelationKey::kTotal)};
constexpr Field kRelativeOwner[] = {codec::Num(RelationKey::kToUin)};
constexpr Field kRelative[] = {codec::Num(SubKey::kUin), codec::Num(RelationKey::kFrom)};
constexpr Field kRelatives[] = {codec::Records(RelationKey::kRelatives.name, Head::kByte, kRelative)};

}  // namespace

HRESULT CRelationCodec::Create(ICmdCodec** out) { return SKNetwork::MakeCodec<CRelationCodec>(out); }

void CRelationCodec::CodeBody() {
  switch (CodeRecord()->Value(CmdKey::kSubCmd)) {
    case kSubCmdIdols:
    case kSubCmdFans:
      Code(kPageRequest);
      break;
    case kSubCmdRelatives:
      if (Code(kRelativeRequest)) CodeConditions();
      break;
    default:
      break;
  }
}

// Only location conditions are defined; an element of another kind writes nothing.
void CRelationCodec::CodeConditions() {
  ComPtr<IMVArray> conditions;
  CodeRecord()->Get(RelationKey::kExt, &conditions);
  const DWORD count = conditions ? conditions->GetCount() : 0;
  Pack().AddWord(static_cast<WORD>(count));
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMVData> condition;
    conditions->GetAt(i, &condition);
    if (!condition || condition->Value(RelationKey::kFieldId) != kConditionLocation) continue;
    Pack().AddByte(kConditionLocation);
    Pack().AddByte(kLocationLength);
    for (const char16_t* key : {u"dwCountry", u"dwProvince", u"dwCity"}) {
      Pack().AddDWord(condition->Value(Key<DWORD>{key}));
    }
  }
}

void CRelationCodec::DecodeBody(IMVData*) {
  if (!Decode(kResult)) return;
  const bool ok = Decoded(CmdKey::kResult, kResultMissing) == 0;
  switch (Decoded(CmdKey::kSubCmd)) {
    case kSubCmdIdols:
    case kSubCmdFans:
      if (Decode(kPageOwner) && ok && Decode(kPageHead) && Decoded(RelationKey::kTotal) > 0) DecodeFriends();
      break;
    case kSubCmdRelatives:
      if (Decode(kRelativeOwner) && ok) Decode(kRelatives);
      break;
    default:
      break;
  }
}

// A user: uin, a counted list of follow-group ids, a counted list of TLVs (values of at most 255 bytes).
void CRelationCodec::DecodeFriends() {
  ComPtr<IMVArray> friends = Util::Data::CreateMVArray();
  if (!friends) {
    BrokenCodec(RelationKey::kFriends.name);
    return;
  }
  DecodeRecord()->Set(RelationKey::kFriends, friends);
  const WORD total = Decoded(RelationKey::kTotal);
  for (WORD i = 0; i < total; ++i) {
    ComPtr<IMVData> user = Util::Data::CreateMVData();
    ComPtr<IMVArray> groups = Util::Data::CreateMVArray();
    ComPtr<IMVArray> tlvs = Util::Data::CreateMVArray();
    DWORD uin = 0;
    if (!user || !groups || !tlvs || !Pack().GetDWord(&uin)) {
      BrokenCodec(RelationKey::kFriends.name);
      return;
    }
    friends->Append(user);
    user->Set(SubKey::kUin, uin);
    user->Set(RelationKey::kGroupIds, groups);
    user->Set(Key<ComPtr<IMVArray>>{u"arrTLVInfo"}, tlvs);
    WORD group_count = 0;
    if (!Pack().GetWord(&group_count)) {
      BrokenCodec(RelationKey::kFriends.name);
      return;
    }
    for (WORD g = 0; g < group_count; ++g) {
      WORD id = 0;
      if (!Pack().GetWord(&id)) {
        BrokenCodec(RelationKey::kFriends.name);
        return;
      }
      groups->Append(id);
    }
    BYTE tlv_count = 0;
    if (!Pack().GetByte(&tlv_count)) {
      BrokenCodec(RelationKey::kFriends.name);
      return;
    }
    for (BYTE t = 0; t < tlv_count; ++t) {
      ComPtr<IMVData> tlv = Util::Data::CreateMVData();
      WORD id = 0, length = 0;
      if (!tlv || !Pack().GetWord(&id) || !Pack().GetWord(&length) || length > kMaxTlvLength) {
        BrokenCodec(RelationKey::kFriends.name);
        return;
      }
      tlvs->Append(tlv);
      tlv->Set(UpdatedKey::kFieldId, id);
      if (length == 0) continue;
      MVBuffer value;
      if (!Pack().GetBuf(&value, length)) {
        BrokenCodec(RelationKey::kFriends.name);
        return;
      }
      tlv->Set(UpdatedKey::kValue, value);
    }
  }
}

}  // namespace Relation
